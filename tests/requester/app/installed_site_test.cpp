// An installed requester's site: a site folder named by SENDIX_SITE away
// from the program, and a site file the run may not write.
#include "app/requester_window.h"
#include "../find_control.h"

#include "form_site.h"
#include "jobs/job_data_panel.h"
#include "platform/string_table.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <unistd.h>

#include <memory>

namespace sendix::app {

using testing_controls::control;
namespace {

// Keeps two temporary folders apart: the base class's site folder holds the configuration, and
// `program` stands for the folder the program was installed in. A file looked for or written in
// the wrong one of the two then shows up in the checks.
class InstalledSite : public testing_site::FormSite {
protected:
    void TearDown() override
    {
        // The environment belongs to the whole test process, so a variable left set would lead
        // later tests to this test's deleted folder. TearDown also runs after a failed ASSERT,
        // which code at the end of a test body would not.
        qunsetenv(startup::site_variable);
        // The temporary folder must be able to remove what it holds.
        QFile::setPermissions(site.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Opened without text mode, so "\r\n" is compared as it stands on disk. A file that cannot be
    // opened gives an empty array.
    QByteArray site_file() const
    {
        QFile ini(path("Sendix.ini"));
        return ini.open(QIODevice::ReadOnly) ? ini.readAll() : QByteArray();
    }

    QTemporaryDir program;
};

TEST_F(InstalledSite, SiteVariableNamesTheFolderOfConfigurationAndPens)
{
    ASSERT_TRUE(program.isValid());
    write_ini("SaveRequest=yes\r\n");
    // The slash is added on purpose: the decided folder must equal site.path() without it, or
    // paths joined to it later would not compare equal.
    qputenv(startup::site_variable, site.path().toUtf8() + "/");
    context.program_folder = program.path();
    context.site_folder =
        startup::decide_site_folder(context.program_folder, qEnvironmentVariable(startup::site_variable));
    EXPECT_EQ(context.site_folder, site.path());
    EXPECT_EQ(context.ini_path(), path("Sendix.ini"));
    EXPECT_EQ(context.settings_folder(), path("Settings"));

    auto form = std::make_unique<RequesterWindow>(context);
    ASSERT_TRUE(form->loaded());
    EXPECT_EQ(control<QComboBox>(form->job_panel(), "cboPenTable")->count(), 2)
        << "the pens of the site, not of the program folder";
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("pnlRollInfo"))->text(), QStringLiteral("36in Bond: 140 ft"));
    form->exit_request();
    EXPECT_TRUE(site_file().startsWith("[GENERAL]\r\n"));
    EXPECT_TRUE(QDir(program.path()).isEmpty()) << "nothing is written beside the program";
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(InstalledSite, ReadOnlySiteFileIsLeftWholeAndSaidForTheWholeRun)
{
    write_ini("SaveRequest=yes\r\n");
    // Read before the permissions are taken away, as the reference for the byte comparison at the
    // end.
    const QByteArray before = site_file();
    ASSERT_TRUE(QFile::setPermissions(path("Sendix.ini"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The file's own permission is not enough: in a writable folder a new file could still be
    // renamed over it. The folder keeps its execute bit, since without it the entries inside could
    // not be reached at all.
    ASSERT_TRUE(QFile::setPermissions(site.path(), QFile::ReadOwner | QFile::ExeOwner));
    // Permissions do not hold root back; the run is told what a user would find.
    if (geteuid() == 0)
        context.can_write_site_file = [](const QString&) { return false; };
    // Hidden entries are listed too, so a temporary file with a leading dot would also count as a
    // difference.
    const QStringList entries_before =
        QDir(site.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    auto form = std::make_unique<RequesterWindow>(context);
    ASSERT_TRUE(form->loaded());
    const QString notice = platform::load_string(startup::str::ConfigReadOnly) + u' ' + path("Sendix.ini");
    auto* field = form->findChild<QLabel*>(QStringLiteral("pnlSiteFileNotice"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), notice);
    EXPECT_FALSE(field->isHidden());
    // The roll line's refresh, every 5 s, leaves the notice where it is.
    form->roll_timer_fired();
    form->title_clicked();
    EXPECT_EQ(field->text(), notice);
    EXPECT_FALSE(field->isHidden());
    EXPECT_NE(form->findChild<QLabel*>(QStringLiteral("pnlRollInfo"))->text(), notice);
    // Activation, a folder change and the exit all come before the comparison, so it covers a run
    // from start to end and not just the loading.
    form->activate();
    QString folder = path("plots/sub");
    form->load_folder(folder);
    form->exit_request();

    EXPECT_TRUE(dialogs.shown.empty()) << "no message box, at load or at exit";
    EXPECT_EQ(site_file(), before) << "the site file is unchanged byte for byte";
    EXPECT_EQ(QDir(site.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entries_before)
        << "no temporary file is left beside it";
}

}  // namespace
}  // namespace sendix::app
