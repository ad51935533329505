// sendix --make-site: the folders a site's Sendix.ini names, made with the
// modes that let a group of users share them, and made again after a change.
#include "startup/make_site.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::startup {
namespace {

// Each test gets its own scratch folder with a Sendix.ini whose folders lie under it, except
// TempDir, which is whatever temp holds when SetUp runs.
class MakeSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        root = scratch.path();
        QFile ini(root + QStringLiteral("/Sendix.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The file is closed, and so written out, when ini goes out of scope at the end of SetUp;
        // the tests therefore read it complete.
        ini.write(("[GENERAL]\r\nLastDir=" + root + "/srv/Drawings\r\nRecallDir=" + root +
                   "/srv/Recall\r\nTempDir=" + temp + "\r\n\r\n[MultiplePrinters]\r\nRequestDir0=" + root +
                   "/srv/P1/Request\r\nStatusDir0=" + root + "/srv/P1/Status\r\nMachineType0=4650\r\n")
                      .toUtf8());
    }
    // Uses lstat, so a symbolic link would show its own mode and not that of its target. The mask
    // drops the file type and keeps the set-group-ID and sticky bits, so a result looks like
    // 02775. A failed lstat is reported and gives 0, because st starts zeroed.
    unsigned mode_of(const char* folder) const
    {
        struct stat st { };
        EXPECT_EQ(::lstat(QFile::encodeName(root + QLatin1String(folder)).constData(), &st), 0) << folder;
        return st.st_mode & 07777;
    }
    // The owner of a folder may give it to a group he belongs to without being root, so the tests
    // can run as an ordinary user.
    static QString own_group() { return QString::fromLocal8Bit(::getgrgid(::getgid())->gr_name); }

    QTemporaryDir scratch;
    QString root;
    QString temp = QStringLiteral("%TMPDIR");
};

TEST_F(MakeSite, MakesEveryFolderWithItsMode)
{
    EXPECT_EQ(make_site({root, own_group()}, {}, {}), 0);
    // The leading 2 is the set-group-ID bit: on Linux, new entries take over the folder's group.
    // The leading 1 is the sticky bit: in a shared folder users cannot remove each other's files.
    // With 01730 the group can enter and create files but not list them.
    const struct {
        const char* folder;
        unsigned mode;
    } expected[] = {
        {"/srv/P1/Request", 02770}, {"/srv/P1/Status", 02775}, {"/srv/Recall", 01730}, {"/srv/Drawings", 02775}};
    for (const auto& one : expected)
        EXPECT_EQ(mode_of(one.folder), one.mode) << one.folder;

    // A folder whose mode was changed is mended by running it again.
    ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("/srv/Recall")).constData(), 0777), 0);
    EXPECT_EQ(make_site({root, own_group()}, {}, {}), 0);
    EXPECT_EQ(mode_of("/srv/Recall"), 01730u);
}

TEST_F(MakeSite, OneTempFolderForAllIsNamed)
{
    temp = root + QStringLiteral("/srv/Temp");
    // Run a second time to write the new TempDir: opening with WriteOnly empties the old file, and
    // scratch, and with it root, stays the same.
    SetUp();
    const SitePlan plan = plan_site(root, {}, {});
    ASSERT_EQ(plan.warnings.size(), 1);
    EXPECT_TRUE(plan.warnings[0].contains(QStringLiteral("%TMPDIR")));
    for (const SiteFolder& folder : plan.folders)
        EXPECT_NE(folder.path, temp) << "a shared temporary folder is not made";
}

TEST_F(MakeSite, RefusesWhatItCannotUse)
{
    // A missing argument ends with 2; arguments that are complete but cannot be used end with 1.
    EXPECT_EQ(make_site({root}, {}, {}), 2) << "no group";
    EXPECT_EQ(make_site({root, QStringLiteral("no-such-group-here")}, {}, {}), 1);
    EXPECT_EQ(make_site({root + QStringLiteral("/nowhere"), own_group()}, {}, {}), 1) << "no Sendix.ini";
    // A file where a folder should be.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("srv/P1")));
    // Opening for writing creates the file but not its parent folders, hence the mkpath before it.
    QFile blocker(root + QStringLiteral("/srv/P1/Request"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // One folder that cannot be made turns the result to 1 but does not stop the run, as the mode
    // of Status shows.
    EXPECT_EQ(make_site({root, own_group()}, {}, {}), 1);
    EXPECT_EQ(mode_of("/srv/P1/Status"), 02775u) << "the other folders are still made";
}

}  // namespace
}  // namespace sendix::startup
