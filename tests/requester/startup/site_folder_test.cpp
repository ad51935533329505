// Where the site is: the variable, a portable site beside the program, the
// system folder; and whether its Sendix.ini can be replaced.
#include "startup/site_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace sendix::startup {
namespace {

TEST(SiteFolder, VariableThenPortableSiteThenSystemFolder)
{
    QTemporaryDir portable;  // holds a Sendix.ini
    QTemporaryDir bare;      // an installed program's folder
    ASSERT_TRUE(portable.isValid() && bare.isValid());
    // The file stays empty: its presence alone makes the folder a portable site, and its content
    // plays no part in the decision.
    QFile ini(QDir(portable.path()).filePath(QStringLiteral("Sendix.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    const QString system = QStringLiteral("/etc/trevalon");
    struct Case {
        QString program, setting, expected;
    };
    // A setting wins even over a portable site, and this test does not create /srv/site first. A
    // slash at the end is removed, so /srv/site/ becomes /srv/site, but the root folder "/" must
    // stay as it is and not become an empty path.
    const Case cases[] = {
        {portable.path(), {}, portable.path()},
        {portable.path() + u'/', {}, portable.path()},
        {bare.path(), {}, system},
        {bare.path(), QStringLiteral("/srv/site/"), QStringLiteral("/srv/site")},
        {portable.path(), QStringLiteral("/srv/site"), QStringLiteral("/srv/site")},
        {bare.path(), QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decide_site_folder(c.program, c.setting), c.expected)
            << c.program.toStdString() << " " << c.setting.toStdString();
    // Together with the bare row above, this ties the constant system_site_folder to the literal
    // path.
    EXPECT_EQ(decide_site_folder(bare.path(), {}), QString::fromLatin1(system_site_folder));
}

TEST(SiteFolder, SiteFileWritableNeedsTheFileAndItsFolder)
{
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    const QString path = QDir(site.path()).filePath(QStringLiteral("Sendix.ini"));
    EXPECT_FALSE(site_file_writable(path)) << "a missing file is not replaced";
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    EXPECT_TRUE(site_file_writable(path));
    EXPECT_FALSE(site_file_writable(site.path())) << "a folder is no site file";
    // The checks before this point hold for root too. The ones after it expect refusals that root
    // never meets, and the skip leaves the test here.
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    // The folder is still writable here, so a rename would work; the refusal comes from the file's
    // own permission.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    EXPECT_FALSE(site_file_writable(path));
    // The file is made writable again first, so that the folder's missing write permission alone
    // decides the next check.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(site.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(site_file_writable(path)) << "the rename needs a writable folder";
    // Write permission is given back so that QTemporaryDir can delete the file and the folder at
    // the end.
    QFile::setPermissions(site.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

}  // namespace
}  // namespace sendix::startup
