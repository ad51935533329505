// Pull-down lists, their passwords and the master password: what a click
// does, what is asked, and what Sendix.ini keeps of them.
#include "config/cipher.h"
#include "config/sendix_ini.h"
#include "widgets/scripted_dialogs.h"
#include "prompts/prompts.h"
#include "prompts/pull_down_choice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace sendix::prompts {
namespace {

// Makes the one QApplication of the process on first use and never deletes it. Qt keeps references
// to argc and argv, so both must be static to outlive this call.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "requester_prompts_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

const QString key = QString::fromLatin1(config::default_cipher_key);

using Kind = widgets::ScriptedDialogs::Kind;

TEST(SamePassword, IgnoresCaseAndOuterBlanksOnly)
{
    // Blanks at either end are dropped before comparing, so a stored password of ten blanks equals
    // an empty one, while a blank inside "Sec ret" still counts.
    struct Case {
        const char* typed;
        const char* stored;
        bool same;
    } cases[] = {
        {"Secret", "Secret", true},
        {"sECRET", "Secret", true},
        {"  Secret ", "Secret    ", true},
        {"Sec ret", "Secret", false},
        {"Secre", "Secret", false},
        {"", "          ", true},
        {"x", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(same_password(QString::fromLatin1(c.typed), QString::fromLatin1(c.stored)), c.same)
            << c.typed << " / " << c.stored;
}

TEST(PullDownList, RemovingAnEntryKeepsTheLaterEntriesPasswords)
{
    PullDownList list({{"Ann", "a1"}, {"Bob", ""}, {"Cy", "c3"}});
    const QStringList items = list.items();
    // Three entries plus the two action rows, which follow the entries. An entry row is padded to
    // 30 characters.
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0], QStringLiteral("Ann").leftJustified(30, u' '));
    EXPECT_EQ(items[3], QStringLiteral("Add Entry"));
    EXPECT_EQ(items[4], QStringLiteral("Remove Entry"));
    list.remove(1);
    // Cy moves from index 2 to 1, and its password must move along. A password left at its old
    // index would give Cy the empty one of Bob and open the entry to anyone.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.entries()[1].entry, QStringLiteral("Cy"));
    EXPECT_TRUE(list.password_fits(1, QStringLiteral("C3")));
    EXPECT_FALSE(list.is_free(1));
    list.remove(7);  // out of range: nothing
    EXPECT_EQ(list.size(), 2);
    // Longer names are cut to the same 30 characters that shorter ones are padded to in the list.
    list.add(QString(40, u'x'), QStringLiteral("p"));
    EXPECT_EQ(list.entries().back().entry.size(), 30);
}

TEST(MasterPassword, AskedUntilGivenRightThenNotAgain)
{
    widgets::ScriptedDialogs dialogs;
    MasterPassword master(QStringLiteral("Boss      "), true);
    ASSERT_TRUE(master.guards());
    // No answer has been scripted yet, which the dialogs treat as a cancelled question. Cancelling
    // is reported apart from a wrong password, and no message follows it.
    EXPECT_EQ(master.check(dialogs), MasterPassword::Check::Cancelled);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Password);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Set Master Password"));
    dialogs.passwords = {QStringLiteral("wrong")};
    EXPECT_EQ(master.check(dialogs), MasterPassword::Check::Refused);
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Invalid Password"));
    dialogs.passwords = {QStringLiteral(" bOSS ")};
    EXPECT_EQ(master.check(dialogs), MasterPassword::Check::Passed);
    // The count is taken after the first success, so an unchanged count proves that the second
    // check asked nothing.
    const std::size_t asked = dialogs.shown.size();
    EXPECT_EQ(master.check(dialogs), MasterPassword::Check::Passed);
    EXPECT_EQ(dialogs.shown.size(), asked);
    // No typed password ever reaches what the dialogs record.
    for (const auto& s : dialogs.shown)
        EXPECT_FALSE(s.text.contains(QStringLiteral("wrong")) || s.text.contains(QStringLiteral("bOSS")));
}

TEST(MasterPassword, BlankGuardsNothingAndNewOneIsPadded)
{
    widgets::ScriptedDialogs dialogs;
    MasterPassword none;
    EXPECT_EQ(none.check(dialogs), MasterPassword::Check::Passed);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(none.configured());

    dialogs.passwords = {QStringLiteral("Key")};
    none.ask_new(dialogs);
    // Padded with blanks to ten characters, as in the stored form used above.
    EXPECT_EQ(none.text(), QStringLiteral("Key       "));
    EXPECT_TRUE(none.guards());
    // The one who set it is not asked for it again.
    EXPECT_EQ(none.check(dialogs), MasterPassword::Check::Passed);
    EXPECT_EQ(dialogs.shown.size(), 1u);

    MasterPassword declined;
    declined.ask_new(dialogs);  // cancelled
    // Declining is remembered as ten blanks: the password then counts as configured, although it
    // guards nothing. A fresh object, by contrast, is not configured.
    EXPECT_EQ(declined.text(), QString(10, u' '));
    EXPECT_TRUE(declined.configured());
    EXPECT_FALSE(declined.guards());
}

// A combo box wired to a PullDownChoice, with scripted answers in place of real dialogs. Members
// are built in the order declared, so the application must come before the window, and the dialogs
// before the choice that uses them. The window is destroyed after the choice, and takes the combo
// box with it.
class PullDown : public testing::Test {
protected:
    void SetUp() override
    {
        list = new QComboBox(&window);
        choice.set_list(list);
        choice.attach(entries, master);
        // Filling comes last, since the rows are made from the entries attached just before.
        choice.fill();
    }

    void click(int index)
    {
        // As with a real click, the combo box has already moved to the new row when the choice
        // handles it. A refused click must therefore set the old row back.
        list->setCurrentIndex(index);
        choice.click(index);
    }

    // The add dialog's answer: its two fields filled and OK pressed.
    void will_add(const QString& entry, const QString& password)
    {
        // The action runs later, inside click(), so it holds its own copies of both texts. Fields
        // are found by object name, which ties the dialog to these names.
        dialogs.dialog_actions.push_back([entry, password](QDialog& d) {
            d.findChild<QLineEdit*>(QStringLiteral("txtAddEntry"))->setText(entry);
            d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(password);
            EXPECT_EQ(d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->echoMode(), QLineEdit::Password);
            return int(QDialog::Accepted);
        });
    }

    // Drops the padding, so tests can compare plain names.
    QString chosen() const { return choice.chosen().trimmed(); }

    // The application before any widget.
    struct ApplicationFirst {
        ApplicationFirst() { application(); }
    } application_first;
    QWidget window;
    widgets::ScriptedDialogs dialogs;
    // Rows 0 to 2 are these entries, row 3 adds and row 4 removes. Ann has no password, so
    // clicking row 0 selects her without a question.
    PullDownList entries{{{"Ann", ""}, {"Bob", "Bobs Pw"}, {"Cy", "c3"}}};
    MasterPassword master;
    PullDownChoice choice{dialogs, QStringLiteral("frmDeleteEntry")};
    QComboBox* list = nullptr;
};

TEST_F(PullDown, EntryPasswordRightWrongCancelledAndInOtherCase)
{
    click(0);
    EXPECT_EQ(chosen(), QStringLiteral("Ann"));
    // The chosen text keeps its padding to 30 characters.
    EXPECT_EQ(choice.chosen().size(), 30);
    EXPECT_TRUE(dialogs.shown.empty());

    click(1);  // cancelled: Ann stays, nothing said
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(chosen(), QStringLiteral("Ann"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Set Password"));

    dialogs.passwords = {QStringLiteral("nope")};
    click(1);
    EXPECT_EQ(chosen(), QStringLiteral("Ann"));
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Invalid Password"));

    dialogs.passwords = {QStringLiteral("  BOBS pw ")};
    click(1);
    EXPECT_EQ(chosen(), QStringLiteral("Bob"));
    // The accepted row is now the remembered one, no longer Ann's row 0.
    EXPECT_EQ(choice.previous(), 1);
}

TEST_F(PullDown, AddWithoutMasterPasswordOpensTheDialogAndSelectsTheNewEntry)
{
    click(0);
    will_add(QStringLiteral("Dee"), QStringLiteral("d4"));
    // add_item() is 3 at this moment, with three entries. Afterwards the new entry holds row 3,
    // "Add Entry" has moved to row 4, and the box counts 4 + 2 = 6 rows. Callers must therefore
    // ask for the index anew after each change.
    click(entries.add_item());
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(list->count(), 6);
    EXPECT_EQ(list->currentIndex(), 3);
    EXPECT_EQ(chosen(), QStringLiteral("Dee"));
    EXPECT_EQ(list->itemText(4), QStringLiteral("Add Entry"));
    EXPECT_TRUE(entries.password_fits(3, QStringLiteral("D4")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Dialog);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Add Pull Down Entry"));

    // An empty name, or a cancelled dialog, changes nothing.
    will_add(QString(), QStringLiteral("x"));
    // The first click uses up the scripted answer with the empty name; the second finds none and
    // counts as cancelled.
    click(entries.add_item());
    click(entries.add_item());
    EXPECT_EQ(entries.size(), 4);
    EXPECT_EQ(list->currentIndex(), 3);
}

TEST_F(PullDown, AFullListTakesNoMoreEntries)
{
    // These entries are added behind the combo box's back, so fill() must rebuild its rows before
    // the next click.
    while (entries.size() < config::max_pull_down_entries)
        entries.add(QStringLiteral("E%1").arg(entries.size()), QString());
    choice.fill();
    click(0);
    will_add(QStringLiteral("One too many"), QString());
    click(entries.add_item());
    EXPECT_EQ(entries.size(), config::max_pull_down_entries);
    EXPECT_EQ(list->currentIndex(), 0);
    // One message and no dialog: the limit is checked before the user is asked to type anything.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, Kind::Message);
}

TEST_F(PullDown, AddAndRemoveAskForTheMasterPasswordOnce)
{
    // The choice was attached to this object in SetUp, so the test needs the new value to be seen
    // through that connection.
    master = MasterPassword(QStringLiteral("Boss"), true);
    click(0);
    dialogs.passwords = {QStringLiteral("bad")};
    // A wrong master password puts the box back on row 0 and stops before the add dialog.
    click(entries.add_item());
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Invalid Password"));
    EXPECT_EQ(entries.size(), 3);

    // Forgets the refused attempt, so the count below covers just the two successful additions.
    dialogs.shown.clear();
    dialogs.passwords = {QStringLiteral("boss")};
    will_add(QStringLiteral("Dee"), QString());
    click(entries.add_item());
    EXPECT_EQ(entries.size(), 4);
    will_add(QStringLiteral("Eve"), QString());
    click(entries.add_item());
    EXPECT_EQ(entries.size(), 5);
    int asked = 0;
    for (const auto& s : dialogs.shown)
        asked += s.kind == Kind::Password;
    // Two entries were added but the password was asked for once, because the master password
    // remembers that it was given.
    EXPECT_EQ(asked, 1);
}

TEST_F(PullDown, RemovingTheSecondEntryLeavesNothingChosen)
{
    click(0);
    dialogs.dialog_actions.push_back([](QDialog& d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmDeleteEntry"));
        // The dialog offers only the three entries, not the two action rows, so its row numbers
        // are entry indexes.
        auto* rows = d.findChild<QListWidget*>(QStringLiteral("lstDeleteEntry"));
        EXPECT_EQ(rows->count(), 3);
        rows->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    click(entries.remove_item());
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(list->count(), 4);
    // The selection is cleared even though Ann, who was chosen before, is still in the list. Index
    // -1 is how a combo box shows that nothing is selected.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_TRUE(choice.chosen().isEmpty());
    // Cy moved up and kept its own password.
    dialogs.passwords = {QStringLiteral("c3")};
    click(1);
    EXPECT_EQ(chosen(), QStringLiteral("Cy"));
}

TEST(PromptSetup, MasterPasswordFirstThenTheFlags)
{
    application();
    widgets::ScriptedDialogs dialogs;
    Prompts prompts;
    prompts.master = MasterPassword(QStringLiteral("Boss"), true);
    dialogs.passwords = {QStringLiteral("nope")};
    // A wrong password ends the setup before its dialog opens, so the last thing shown is the
    // message.
    EXPECT_FALSE(run_prompt_setup(prompts, dialogs, QStringLiteral("&Requester:"), QStringLiteral("&Distribution:")));
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Invalid Password"));

    dialogs.shown.clear();
    dialogs.passwords = {QStringLiteral("BOSS")};
    dialogs.dialog_actions.push_back([](QDialog& d) {
        auto* box = d.findChild<QCheckBox*>(QStringLiteral("chkRequesterPullDown"));
        // The captions are built from the prompt labels passed in, here "&Requester:" followed by
        // " Pull Down".
        EXPECT_EQ(box->text(), QStringLiteral("&Requester: Pull Down"));
        EXPECT_EQ(d.findChild<QCheckBox*>(QStringLiteral("chkDistributionRequired"))->text(),
                  QStringLiteral("&Distribution: Required"));
        box->setChecked(true);
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(run_prompt_setup(prompts, dialogs, QStringLiteral("&Requester:"), QStringLiteral("&Distribution:")));
    // Only the ticked box changes its flag; the other is read back as it was.
    EXPECT_TRUE(prompts.flags.RequesterPullDown);
    EXPECT_FALSE(prompts.flags.DistributionRequired);
    ASSERT_EQ(dialogs.shown.back().kind, Kind::Dialog);
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Prompt Setup Screen"));

    // Cancel keeps the flags.
    EXPECT_FALSE(run_prompt_setup(prompts, dialogs, QString(), QString()));
    EXPECT_TRUE(prompts.flags.RequesterPullDown);
}

TEST(PromptsInSendixIni, KeptCipheredAndReadBackAlike)
{
    // The second case is a declined master password. Its ten blanks must survive the file as
    // configured but not guarding, or the user's refusal would be lost.
    struct Case {
        const char* name;
        QString master;
    } cases[] = {{"set", QStringLiteral("Zebra7    ")}, {"declined", QString(10, u' ')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prompts prompts;
        // One flag differs from the rest, so a flag lost or swapped on the way shows up in the
        // comparison.
        prompts.flags = {true, false, true, true};
        prompts.master = MasterPassword(c.master, true);
        prompts.requesters.add(QStringLiteral("Quentin Requester"), QStringLiteral("Hush1234"));
        prompts.requesters.add(QStringLiteral("Free Entry"), QString());
        prompts.distributions.add(QStringLiteral("Drawing Office"), QStringLiteral("OfficeKey"));
        config::SendixConfig config;
        prompts.to_config(config);
        // The same context, and with it the same key, serves writing and reading; the texts could
        // not be recovered with another key.
        const config::IniContext context{QStringLiteral("/nowhere"), {}, key};
        const QByteArray bytes = config::format_sendix_ini(config, context);
        // Both sides are put in lower case first, so a name or password stored in clear is found
        // even if its case was changed.
        for (const char* clear : {"Zebra7", "Quentin", "Hush1234", "Drawing Office", "OfficeKey", "Free Entry"})
            EXPECT_FALSE(bytes.toLower().contains(QByteArray(clear).toLower())) << clear;

        const Prompts back = Prompts::from_config(config::parse_sendix_ini(bytes, context));
        EXPECT_EQ(back.flags, prompts.flags);
        EXPECT_TRUE(back.master.configured());
        EXPECT_EQ(back.master.guards(), prompts.master.guards());
        // Compared by the password rule, so the padding need not come back exactly.
        EXPECT_TRUE(same_password(back.master.text(), c.master));
        ASSERT_EQ(back.requesters.size(), 2);
        EXPECT_EQ(back.requesters.entries()[0].entry, QStringLiteral("Quentin Requester"));
        EXPECT_TRUE(back.requesters.password_fits(0, QStringLiteral("hush1234")));
        // An entry stored without a password must still be free after reading, not guarded by some
        // leftover text.
        EXPECT_TRUE(back.requesters.is_free(1));
        EXPECT_TRUE(back.distributions.password_fits(0, QStringLiteral("officekey")));
    }
}

}  // namespace
}  // namespace sendix::prompts
