// The main window's set-up screens: the master password asked at first
// activation, the prompt set-up, the pull-down lists written back to
// Sendix.ini ciphered, the pen table choice and screen, and the force-size screen.
#include "app/requester_window.h"
#include "../find_control.h"

#include "form_site.h"
#include "jobs/job_data_panel.h"
#include "schemes/force_size_screen.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace sendix::app {

using testing_controls::control;
namespace {

using Kind = widgets::ScriptedDialogs::Kind;

// Most tests here change something through a scripted dialog, unload the window, and then look at
// the ini's bytes or open a second window on them.
class MainWindowSetup : public testing_site::FormSite {
protected:
    std::unique_ptr<RequesterWindow> load(const QByteArray& extra)
    {
        write_ini("SaveRequest=True\r\n" + extra);
        auto form = std::make_unique<RequesterWindow>(context);
        form->activate();
        return form;
    }

    // Reads the file from disk and not through the settings code, which would hide whether a value
    // is stored in plain or ciphered form. Empty if the file cannot be opened.
    QByteArray ini_bytes() const
    {
        QFile file(path("Sendix.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(MainWindowSetup, FirstActivationSetsTheMasterPasswordWhichIsStoredCiphered)
{
    // Queued before load(), because activate() inside it already asks for the password.
    dialogs.passwords = {QStringLiteral("Gatekeep")};
    auto form = load("MP=\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Password);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Set Master Password"));
    // The ini is read after unload(), so the checks see what the finished run has left on disk.
    form->unload();
    const QByteArray bytes = ini_bytes();
    ASSERT_TRUE(bytes.contains("MP="));
    // Lowered first, so the password is found in whatever case it might have been written.
    EXPECT_FALSE(bytes.toLower().contains("gatekeep"));

    // The next run has it and asks nothing; Prompt Setup then wants it.
    dialogs.shown.clear();
    // Built directly and not through load(), which would write the ini again and with it wipe out
    // the password just stored.
    auto again = std::make_unique<RequesterWindow>(context);
    again->activate();
    EXPECT_TRUE(dialogs.shown.empty());
    // The password was set as "Gatekeep" and is matched here by "gatekeep": the comparison ignores
    // case.
    EXPECT_TRUE(prompts::same_password(again->session().prompts.master.text(), QStringLiteral("gatekeep")));
    dialogs.passwords = {QStringLiteral("wrong")};
    again->findChild<QAction*>(QStringLiteral("mnuPromptSetup"))->trigger();
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Invalid Password"));
}

TEST_F(MainWindowSetup, PromptSetupSwapsTheBoxForTheListAndAddedEntriesPersistCiphered)
{
    auto form = load({});
    jobs::JobDataPanel* panel = form->job_panel();
    EXPECT_FALSE(control<QLineEdit>(panel, "txtRequester")->isHidden());
    // The action ticks one box and accepts. The panel must then swap the text box for the list at
    // once, in the same window.
    dialogs.dialog_actions.push_back([](QDialog& d) {
        d.findChild<QCheckBox*>(QStringLiteral("chkRequesterPullDown"))->setChecked(true);
        return int(QDialog::Accepted);
    });
    form->findChild<QAction*>(QStringLiteral("mnuPromptSetup"))->trigger();
    EXPECT_TRUE(control<QLineEdit>(panel, "txtRequester")->isHidden());
    EXPECT_FALSE(control<QComboBox>(panel, "cboRequester")->isHidden());

    // Plays the dialog that "Add Entry" opens. It has to be in the queue before requester_chosen
    // runs.
    dialogs.dialog_actions.push_back([](QDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("txtAddEntry"))->setText(QStringLiteral("Marguerite"));
        d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("Tulip99"));
        return int(QDialog::Accepted);
    });
    control<QComboBox>(panel, "cboRequester")->setCurrentIndex(0);  // "Add Entry" of an empty list
    panel->requester_chosen(0);
    EXPECT_EQ(panel->collect().requester.trimmed(), QStringLiteral("Marguerite"));
    form->unload();
    const QByteArray bytes = ini_bytes();
    EXPECT_TRUE(bytes.contains("[PullDownRequester]"));
    // The section name is in plain text but the entry and its password are not, in any case of
    // letters. Checking that the section is there first keeps these two from passing on a file to
    // which nothing was written.
    EXPECT_FALSE(bytes.toLower().contains("marguerite"));
    EXPECT_FALSE(bytes.toLower().contains("tulip99"));

    // A second window on the same ini proves that the ciphered values can be read back, again
    // without load(), which would overwrite them.
    auto again = std::make_unique<RequesterWindow>(context);
    const prompts::Prompts& prompts = again->session().prompts;
    EXPECT_TRUE(prompts.flags.RequesterPullDown);
    ASSERT_EQ(prompts.requesters.size(), 1);
    EXPECT_EQ(prompts.requesters.entries()[0].entry, QStringLiteral("Marguerite"));
    EXPECT_TRUE(prompts.requesters.password_fits(0, QStringLiteral("TULIP99")));
}

TEST_F(MainWindowSetup, PenChoiceLoadsTheTableAndABrokenFileKeepsThePrevious)
{
    // Thin.pen is rewritten with 200 dots per inch because the table loaded at the start has 400;
    // equal numbers would not show whether the choice took effect. Both files are written before
    // load(), and Broken makes the third entry beside the site's two.
    penfile::PenTable wide;
    wide.PlotFileDPI = 200;
    write("Pens/Thin.pen", QByteArray::fromStdString(penfile::pen_file_text(wide)));
    write("Pens/Broken.Pen", "[PenSettings]\r\nPen0Width=9\r\n");
    auto form = load({});
    jobs::JobDataPanel* panel = form->job_panel();
    ASSERT_EQ(control<QComboBox>(panel, "cboPenTable")->count(), 3);
    EXPECT_EQ(form->session().pens.table.PlotFileDPI, 400);
    const int thin = control<QComboBox>(panel, "cboPenTable")->findText(QStringLiteral("Thin"));
    control<QComboBox>(panel, "cboPenTable")->setCurrentIndex(thin);
    panel->pen_table_chosen(thin);
    EXPECT_EQ(form->session().pens.chosen, path("Pens/Thin.pen"));
    EXPECT_EQ(form->session().pens.table.PlotFileDPI, 200);

    const int broken = control<QComboBox>(panel, "cboPenTable")->findText(QStringLiteral("Broken"));
    control<QComboBox>(panel, "cboPenTable")->setCurrentIndex(broken);
    panel->pen_table_chosen(broken);
    // One message in all: Thin loaded silently and Broken was reported. The box returns to Thin
    // and the file in use stays, so box and table in memory do not drift apart.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(control<QComboBox>(panel, "cboPenTable")->currentText(), QStringLiteral("Thin"));
    EXPECT_EQ(form->session().pens.in_use, path("Pens/Thin.pen"));

    form->findChild<QAction*>(QStringLiteral("mnuPlotFileSetup"))->trigger();
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("frmPenTableScreen"));
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Pen Table Setup Screen"));
    form->unload();
    // The last table that loaded is remembered, not the last one picked in the box, which was
    // Broken.
    EXPECT_TRUE(ini_bytes().contains("LastPen=" + path("Pens/Thin.pen").toUtf8() + "\r\n"));
}

TEST_F(MainWindowSetup, ATableTheBoxCannotShowIsNotChosenNorSentNorKeptAsLastPen)
{
    // A table saved before under a name without ".Pen": a whole pen file, but
    // not one the Pen Table box lists.
    penfile::PenTable fine;
    // 200 against the usual 400, so that plot_dpi below shows whether this table got into the job.
    fine.PlotFileDPI = 200;
    write("Pens/Fine", QByteArray::fromStdString(penfile::pen_file_text(fine)));
    auto form = load("LastPen=" + path("Pens/Fine").toUtf8() + "\r\n");
    jobs::JobDataPanel* panel = form->job_panel();
    // An index of -1 means that no entry is selected. The chosen table and the file in use must be
    // empty as well, since a job would otherwise carry pens the user cannot see in the box.
    EXPECT_EQ(control<QComboBox>(panel, "cboPenTable")->currentIndex(), -1);
    EXPECT_TRUE(form->session().pens.chosen.isEmpty());
    EXPECT_TRUE(form->pen_file_in_use().isEmpty());
    EXPECT_EQ(form->job_write_input().plot_dpi, 400) << "what the box shows is what the job gets";
    form->unload();
    EXPECT_FALSE(ini_bytes().contains("LastPen=" + path("Pens/Fine").toUtf8() + "\r\n"));
}

TEST_F(MainWindowSetup, ForceSizeOpensTheScreenAndCancelGoesBackToTheScale)
{
    auto form = load({});
    jobs::JobDataPanel* panel = form->job_panel();
    // Entry 5 is 66.7%. A definite scale is chosen first so that there is something to go back to
    // when Force Size is cancelled.
    control<QComboBox>(panel, "cboPrintScale")->setCurrentIndex(5);
    panel->print_scale_chosen(5);
    control<QComboBox>(panel, "cboPrintScale")->setCurrentIndex(0);
    panel->print_scale_chosen(0);
    // No action was queued for this dialog, and the scripted answer then counts as Cancel: the box
    // is back at 66.7%.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("ForceSize"));
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("66.7%"));
    EXPECT_TRUE(QDir(path("Settings")).exists());

    // OK keeps "Force Size", and the screen's values stay for the job writer.
    dialogs.dialog_actions.push_back([](QDialog& d) {
        auto& screen = static_cast<schemes::ForceSizeScreen&>(d);
        // click() is used rather than setChecked() because it also sends `clicked`, as a user's
        // press would.
        control<QRadioButton>(&screen, "IPLowerRight")->click();
        return int(QDialog::Accepted);
    });
    control<QComboBox>(panel, "cboPrintScale")->setCurrentIndex(0);
    panel->print_scale_chosen(0);
    EXPECT_TRUE(panel->collect().force_size);
    // LowerRight reaches the job writer's values as 5, the same number the job file's record holds
    // for it.
    EXPECT_EQ(form->job_state().force_size.values().placement, 5);
}

}  // namespace
}  // namespace sendix::app
