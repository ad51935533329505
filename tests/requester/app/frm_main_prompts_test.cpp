// The main window's prompts: the master password asked at first activation,
// the prompt set-up from the Option menu, and the pull-down lists written
// back to Sendix.ini ciphered.
#include "app/frm_main.h"

#include "form_site.h"
#include "jobs/job_data_panel.h"

#include <QAction>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>

#include <memory>

namespace sendix {
namespace {

using Kind = ScriptedDialogs::Kind;

// Runs the main window against scripted dialogs: passwords and dialog actions queued beforehand
// serve as the user's answers, and dialogs.shown records what was asked. Persistence is checked by
// unloading one window and building a second from the same context.
class MainWindowPrompts : public testing_site::FormSite {
protected:
    // SaveRequest=True makes Form_Unload write the ini back, which the persistence checks depend
    // on. Form_Activate is called by hand because the master password is asked at activation,
    // after construction.
    std::unique_ptr<frmMain> load(const QByteArray &extra)
    {
        write_ini("SaveRequest=True\r\n" + extra);
        auto form = std::make_unique<frmMain>(context);
        form->Form_Activate();
        return form;
    }

    // Returns an empty array when the file can't be opened. A check that some text is absent would
    // pass on that, so the tests first assert that an expected key or section is present.
    QByteArray ini_bytes() const
    {
        QFile file(path("Sendix.ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(MainWindowPrompts, FirstActivationSetsTheMasterPasswordWhichIsStoredCiphered)
{
    dialogs.passwords = {QStringLiteral("Gatekeep")};
    auto form = load("MP=\r\n");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Password);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Set Master Password"));
    form->Form_Unload();
    const QByteArray bytes = ini_bytes();
    ASSERT_TRUE(bytes.contains("MP="));
    // Lower-casing the bytes first catches the clear password in whatever case it might have been
    // written.
    EXPECT_FALSE(bytes.toLower().contains("gatekeep"));

    // The next run has it and asks nothing; Prompt Setup then wants it.
    dialogs.shown.clear();
    auto again = std::make_unique<frmMain>(context);
    again->Form_Activate();
    EXPECT_TRUE(dialogs.shown.empty());
    // The password was entered as "Gatekeep" and matches "gatekeep", so the comparison ignores
    // case.
    EXPECT_TRUE(same_password(again->session().prompts.master.text(), QStringLiteral("gatekeep")));
    dialogs.passwords = {QStringLiteral("wrong")};
    again->findChild<QAction *>(QStringLiteral("mnuPromptSetup"))->trigger();
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Invalid Password"));
}

TEST_F(MainWindowPrompts, PromptSetupSwapsTheBoxForTheListAndAddedEntriesPersistCiphered)
{
    auto form = load({});
    JobDataPanel *panel = form->job_panel();
    EXPECT_FALSE(panel->txtRequester->isHidden());
    // The action must be queued before the menu is triggered, since it runs in place of the user
    // while the dialog is open.
    dialogs.dialog_actions.push_back([](QDialog &d) {
        d.findChild<QCheckBox *>(QStringLiteral("chkRequesterPullDown"))->setChecked(true);
        return int(QDialog::Accepted);
    });
    form->findChild<QAction *>(QStringLiteral("mnuPromptSetup"))->trigger();
    EXPECT_TRUE(panel->txtRequester->isHidden());
    EXPECT_FALSE(panel->cboRequester->isHidden());

    dialogs.dialog_actions.push_back([](QDialog &d) {
        d.findChild<QLineEdit *>(QStringLiteral("txtAddEntry"))->setText(QStringLiteral("Marguerite"));
        d.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(QStringLiteral("Tulip99"));
        return int(QDialog::Accepted);
    });
    panel->cboRequester->setCurrentIndex(0);  // "Add Entry" of an empty list
    panel->cboRequester_Click(0);
    EXPECT_EQ(panel->txtRequester->text().trimmed(), QStringLiteral("Marguerite"));
    form->Form_Unload();
    const QByteArray bytes = ini_bytes();
    EXPECT_TRUE(bytes.contains("[PullDownRequester]"));
    EXPECT_FALSE(bytes.toLower().contains("marguerite"));
    EXPECT_FALSE(bytes.toLower().contains("tulip99"));

    // Building the window is enough here: the prompts are read back during construction, without
    // an activation.
    auto again = std::make_unique<frmMain>(context);
    const Prompts &prompts = again->session().prompts;
    EXPECT_TRUE(prompts.flags.RequesterPullDown);
    ASSERT_EQ(prompts.requesters.size(), 1);
    EXPECT_EQ(prompts.requesters.entries()[0].entry, QStringLiteral("Marguerite"));
    EXPECT_TRUE(prompts.requesters.password_fits(0, QStringLiteral("TULIP99")));
}

} // namespace
} // namespace sendix
