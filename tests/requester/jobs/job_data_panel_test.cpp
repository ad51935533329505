// The job data panel: start values, refresh, checks, and showing and collecting a job.
#include "jobs/job_data_panel.h"
#include "../find_control.h"

#include "widgets/scripted_dialogs.h"
#include "prompts/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sendix::jobs {

using testing_controls::control;
namespace {

// Qt allows one application object per process, so all tests share this one. argc and argv are
// static because QApplication keeps using them after its constructor returns. The object is never
// deleted, which avoids tearing Qt down during static destruction.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "requester_jobs_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Gives each test a fresh panel whose callbacks end in the fixture: the clock and the file count
// are read from members, and the other calls only raise counters that the tests compare.
class JobPanel : public testing::Test {
protected:
    void SetUp() override
    {
        // Widgets can be created only once a QApplication exists, so this comes before the panel.
        application();
        panel = std::make_unique<JobDataPanel>(dialogs);
        // The lambda reads now at each call, so a test moves the time by assigning to now and then
        // calling clock_ticked.
        panel->clock = [this] { return now; };
        panel->selected_count = [this] { return files; };
        panel->submit_job = [this] { ++submitted; };
        panel->finish_scan = [this] { ++scan_finished; };
        panel->show_force_size = [this] { ++force_size_shown; };
        // Comes after the clock is set, since the start values of the date and time boxes are
        // taken from it.
        panel->fill_date_and_time();
    }

    // Also checks that nothing else was shown before. The result refers to the recorded entry, so
    // read it before the panel shows another message.
    const widgets::ScriptedDialogs::Shown& only_message() const
    {
        EXPECT_EQ(dialogs.shown.size(), 1u);
        return dialogs.shown.back();
    }

    // Derives the prompts from the configuration and hands both to the panel. They are kept in the
    // fixture, so they outlive this call.
    void apply(const config::SendixConfig& config)
    {
        prompts = prompts::Prompts::from_config(config);
        panel->apply_prompts(config, prompts);
    }

    // Members are destroyed in reverse order, so dialogs and prompts, declared before the panel,
    // are still there while the panel goes away.
    widgets::ScriptedDialogs dialogs;
    prompts::Prompts prompts;
    std::unique_ptr<JobDataPanel> panel;
    // Five seconds before midnight at the year's end: adding ten seconds changes day, month, year,
    // hour and minute at once, so a box that was not refreshed is noticed.
    QDateTime now{QDate(2026, 12, 31), QTime(23, 59, 55)};
    int files = 0;
    int submitted = 0;
    int scan_finished = 0;
    int force_size_shown = 0;
};

TEST_F(JobPanel, StartValuesAndCaptions)
{
    EXPECT_EQ(control<QLineEdit>(panel, "txtNumCopies")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(panel, "txtNumCopies")->maxLength(), 4);
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->maxLength(), 40);
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2026-12-31"));
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("23:59"));
    // The ampersand marks the letter Qt uses as the shortcut, so its place is part of the expected
    // caption.
    EXPECT_EQ(control<QLabel>(panel, "lblCopies")->text(), QStringLiteral("# of Copie&s:"));
    EXPECT_EQ(control<QLabel>(panel, "lblTime")->text(), QStringLiteral("Requested &Time:"));
    EXPECT_EQ(control<QCheckBox>(panel, "chkFoldSet")->text(), QStringLiteral("Fold Set"));
    EXPECT_FALSE(control<QCheckBox>(panel, "chkCollate")->isChecked());
    const QStringList scales = {QStringLiteral("Force Size"), QStringLiteral("400.0%"), QStringLiteral("200.0%"),
                                QStringLiteral("150.0%"),     QStringLiteral("100.0%"), QStringLiteral("66.7%"),
                                QStringLiteral("50.0%"),      QStringLiteral("25.0%")};
    ASSERT_EQ(control<QComboBox>(panel, "cboPrintScale")->count(), scales.size());
    // The order matters beyond looks: other tests choose entries by index, 0 for "Force Size" and
    // 2 for "200.0%".
    for (int i = 0; i < scales.size(); ++i)
        EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->itemText(i), scales[i]);
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("100.0%"));
}

TEST_F(JobPanel, RefreshFollowsTheClockUntilTheUserTyped)
{
    now = now.addSecs(10);  // past midnight
    panel->clock_ticked();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2027-01-01"));
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("00:00"));
    // The arrow key alters no text but still counts as typing, which stops the refresh of the time
    // box. The date box has its own mark and goes on.
    QTest::keyClick(control<QLineEdit>(panel, "txtRequestTime"), Qt::Key_Left);
    // The clock is now at 01:00:05 on 2 January. The date follows, while the time stays at 00:00
    // instead of showing 01:00.
    now = now.addDays(1).addSecs(3600);
    panel->clock_ticked();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2027-01-02"));
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("00:00"));
    // Sets the date's typed mark directly, without a key event; from here on the date stands still
    // too.
    panel->request_date_typed();
    now = now.addDays(1);
    panel->clock_ticked();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2027-01-02"));
}

// Tab walks the panel's rows top to bottom, the switches and buttons last.
// Every value of the panel comes back as it was shown, the lists keeping
// their entries; the typed marks travel with the job, not in the boxes.
TEST_F(JobPanel, ShowsAndCollectsEveryValue)
{
    // The lists are filled before the job is shown, so that its media type and pen table are found
    // among the entries.
    panel->set_media_types({QStringLiteral("Bond"), QStringLiteral("Vellum")});
    panel->set_pen_tables({QStringLiteral("/site/Pens/Default.pen"), QStringLiteral("/site/Pens/Thin.pen")},
                          QStringLiteral("/site/Pens/Default.pen"));
    // The values differ from the panel's start values, so a field that show leaves untouched would
    // be noticed in collect.
    JobData job;
    job.job_name = QStringLiteral("ABCDEFGH");
    job.requester = QStringLiteral("Ann");
    job.distribution = QStringLiteral("Site office");
    job.description = QStringLiteral("Ground floor");
    job.copies = QStringLiteral("3");
    job.collate = true;
    job.media_type = QStringLiteral("Vellum");
    job.scale = QStringLiteral("66.7%");
    job.invert = true;
    job.mirror = true;
    job.fold_set = true;
    job.pen_table = QStringLiteral("/site/Pens/Thin.pen");
    job.request_date = QStringLiteral("2027-03-04");
    job.request_time = QStringLiteral("07:30");
    job.date_typed = true;
    panel->show(job);
    // Comparing the whole job includes date_typed, which no box displays.
    EXPECT_EQ(panel->collect(), job);
    EXPECT_EQ(control<QComboBox>(panel, "cboMediaType")->count(), 2);
    // The list shows the pen table's file name without folder and extension, while collect returns
    // the full path.
    EXPECT_EQ(control<QComboBox>(panel, "cboPenTable")->currentText(), QStringLiteral("Thin"));

    // The date was typed, the time was not: only the time follows the clock.
    now = now.addSecs(10);
    // The clock stands at 2027-01-01 00:00:05. The shown 07:30 gives way to 00:00, but the typed
    // date is not pulled back to 1 January.
    panel->clock_ticked();
    EXPECT_EQ(panel->collect().request_date, QStringLiteral("2027-03-04"));
    EXPECT_EQ(panel->collect().request_time, QStringLiteral("00:00"));

    // A typed scale that is no entry, then force size.
    job.scale = QStringLiteral("12.5%");
    // The scale box can be edited, so a value outside its list is shown as plain text and
    // collected unchanged.
    panel->show(job);
    EXPECT_EQ(panel->collect().scale, QStringLiteral("12.5%"));
    EXPECT_FALSE(panel->collect().force_size);
    // force_size takes precedence over the scale text: the job still carries "12.5%", yet the box
    // shows "Force Size".
    job.force_size = true;
    panel->show(job);
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("Force Size"));
    EXPECT_TRUE(panel->collect().force_size);
}

TEST_F(JobPanel, TabFollowsTheRowsAsLaidOut)
{
    // The expected order, starting with the box where the walk begins.
    const std::vector<QWidget*> rows = {
        control<QLineEdit>(panel, "txtRequester"),   control<QLineEdit>(panel, "txtDistribution"),
        control<QLineEdit>(panel, "txtDescription"), control<QLineEdit>(panel, "txtNumCopies"),
        control<QCheckBox>(panel, "chkCollate"),     control<QComboBox>(panel, "cboMediaType"),
        control<QComboBox>(panel, "cboPrintScale"),  control<QComboBox>(panel, "cboPenTable"),
        control<QLineEdit>(panel, "txtRequestDate"), control<QLineEdit>(panel, "txtRequestTime"),
        control<QCheckBox>(panel, "chkInvert"),      control<QCheckBox>(panel, "chkMirror"),
        control<QCheckBox>(panel, "chkFoldSet"),     control<QPushButton>(panel, "cmdSubmitJob"),
        control<QPushButton>(panel, "cmdExit")};
    std::vector<QWidget*> walked;
    QWidget* w = control<QLineEdit>(panel, "txtRequester");
    // The focus chain is a ring that also holds widgets not listed here. The walk notes listed
    // ones at their first appearance and ends when it has them all; the 200 steps keep it from
    // circling forever if one is missing.
    for (int step = 0; step < 200 && walked.size() < rows.size(); ++step, w = w->nextInFocusChain()) {
        if (std::find(rows.begin(), rows.end(), w) != rows.end() &&
            std::find(walked.begin(), walked.end(), w) == walked.end())
            walked.push_back(w);
    }
    // Fails on a wrong order and also on a missing widget, which leaves the walked list shorter.
    EXPECT_EQ(walked, rows);
}

// Tabbing through the form passes the date and time boxes: that is no
// typing, so they must go on following the clock.
TEST_F(JobPanel, TabbingThroughTheBoxesKeepsTheRefresh)
{
    QTest::keyClick(control<QLineEdit>(panel, "txtRequestDate"), Qt::Key_Tab);
    QTest::keyClick(control<QLineEdit>(panel, "txtRequestTime"), Qt::Key_Tab);
    // Qt reports Shift+Tab as its own key, Backtab, so going backwards has to be exempted as well
    // as Tab.
    QTest::keyClick(control<QLineEdit>(panel, "txtRequestTime"), Qt::Key_Backtab, Qt::ShiftModifier);
    now = now.addSecs(10);
    panel->clock_ticked();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2027-01-01"));
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("00:00"));
}

// Middle-click or menu paste changes the box without a key: the pasted
// date and time must not be overwritten by the next refresh.
TEST_F(JobPanel, PastedDateAndTimeAreKept)
{
    QApplication::clipboard()->setText(QStringLiteral("2027-03-04"));
    // The box already holds the start date. Selecting it makes the paste replace that text instead
    // of being inserted into it.
    control<QLineEdit>(panel, "txtRequestDate")->selectAll();
    control<QLineEdit>(panel, "txtRequestDate")->paste();
    QApplication::clipboard()->setText(QStringLiteral("07:30"));
    control<QLineEdit>(panel, "txtRequestTime")->selectAll();
    control<QLineEdit>(panel, "txtRequestTime")->paste();
    // Without the typed marks this tick would put 2027-01-01 and 00:00 into the boxes.
    now = now.addSecs(10);
    panel->clock_ticked();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2027-03-04"));
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("07:30"));
}

TEST_F(JobPanel, InvalidDateIsReportedAndValidOneRewritten)
{
    control<QLineEdit>(panel, "txtRequestDate")->setText(QStringLiteral("2027-2-30"));
    // Setting the text does not move the focus, so the test itself calls the function for leaving
    // the box.
    panel->request_date_left();
    const auto& shown = only_message();
    EXPECT_EQ(shown.text, QStringLiteral("The date entered is invalid.  Please enter a valid date."));
    EXPECT_EQ(shown.title, QStringLiteral("Invalid Date"));
    EXPECT_EQ(shown.icon, widgets::Icon::None);
    control<QLineEdit>(panel, "txtRequestDate")->setText(QStringLiteral("2027-1-5"));
    panel->request_date_left();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2027-01-05"));
    // The count is still one: a valid date is rewritten without a message.
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// A date typed in the desktop's own short form is taken and shown in ours;
// the empty box says which forms it takes.
TEST_F(JobPanel, DateInTheLocalesShortFormIsTaken)
{
    // Changing the locale of the living panel must also renew the hint in the empty box; the ISO
    // form stays first and the locale's short form follows.
    panel->setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->placeholderText(), QStringLiteral("yyyy-MM-dd, dd.MM.yyyy"));
    control<QLineEdit>(panel, "txtRequestDate")->setText(QStringLiteral("24.12.2026"));
    panel->request_date_left();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2026-12-24"));
    control<QLineEdit>(panel, "txtRequestTime")->setText(QStringLiteral("18:30"));
    panel->request_time_left();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("18:30"));

    // The new locale's form takes the place of the German one instead of being added to it. In
    // M/d/yyyy the month comes first, so 12/24 is 24 December.
    panel->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->placeholderText(), QStringLiteral("yyyy-MM-dd, M/d/yyyy"));
    control<QLineEdit>(panel, "txtRequestDate")->setText(QStringLiteral("12/24/2026"));
    panel->request_date_left();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestDate")->text(), QStringLiteral("2026-12-24"));
    control<QLineEdit>(panel, "txtRequestTime")->setText(QStringLiteral("6:30 PM"));
    panel->request_time_left();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("18:30"));
    // All four entries so far were accepted, in both locales, so no message may have appeared.
    EXPECT_TRUE(dialogs.shown.empty());
    // The German form is no American date.
    control<QLineEdit>(panel, "txtRequestDate")->setText(QStringLiteral("24.12.2026"));
    panel->request_date_left();
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(JobPanel, InvalidTimeIsReportedAndValidOneRewritten)
{
    // The date box still holds the valid start date, so only the time itself is in question here.
    control<QLineEdit>(panel, "txtRequestTime")->setText(QStringLiteral("8:00 pm"));
    panel->request_time_left();
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequestTime")->text(), QStringLiteral("20:00"));
    control<QLineEdit>(panel, "txtRequestTime")->setText(QStringLiteral("25:00"));
    panel->request_time_left();
    // Being the only message also shows that "8:00 pm" was accepted silently.
    const auto& shown = only_message();
    EXPECT_EQ(shown.text, QStringLiteral("The time entered is invalid.  Please enter a valid time."));
    EXPECT_EQ(shown.title, QStringLiteral("Invalid Time"));
}

TEST_F(JobPanel, ScaleBoxTakesOnlyDigitsPercentAndPoint)
{
    // Emptied first, because the typed keys would otherwise join the "100.0%" already there.
    control<QComboBox>(panel, "cboPrintScale")->setEditText(QString());
    // The letters are swallowed one by one while the rest arrives in order, leaving "12.5%".
    QTest::keyClicks(control<QComboBox>(panel, "cboPrintScale")->lineEdit(), QStringLiteral("1a2x.5%q"));
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("12.5%"));
    // Backspace is not a character of a scale, but the key filter has to let it through or the box
    // could not be corrected.
    QTest::keyClick(control<QComboBox>(panel, "cboPrintScale")->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("12.5"));
    // Leaving the box brings the value into its standard form, here by putting the percent sign
    // back.
    panel->print_scale_left();
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("12.5%"));
    // Text set by the program does not pass the key filter, so the limits are applied when the box
    // is left: 2.5 rises to 5.0.
    control<QComboBox>(panel, "cboPrintScale")->setEditText(QStringLiteral("2.5%"));
    panel->print_scale_left();
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("5.0%"));
    // Ctrl with a letter arrives as a control character numbered by its place in the alphabet: C
    // is 3, V is 22 and X is 24. Copy and paste are accepted, cut is not.
    EXPECT_TRUE(JobDataPanel::scale_key_accepted(QChar(3)));    // Ctrl-C
    EXPECT_TRUE(JobDataPanel::scale_key_accepted(QChar(22)));   // Ctrl-V
    EXPECT_FALSE(JobDataPanel::scale_key_accepted(QChar(24)));  // Ctrl-X
    EXPECT_FALSE(JobDataPanel::scale_key_accepted(QChar(u'-')));
}

TEST_F(JobPanel, ForceSizeOpensTheScreenEvenWhenALoadedJobPutItThere)
{
    // Setting the index from code does not count as a user's choice in Qt, so print_scale_chosen
    // is called separately to play that part.
    control<QComboBox>(panel, "cboPrintScale")->setCurrentIndex(0);
    panel->print_scale_chosen(0);
    EXPECT_EQ(force_size_shown, 1);
    // Leaving the box keeps "Force Size" as chosen.
    panel->print_scale_left();
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("Force Size"));
    // A loaded job's "Force Size" is shown without opening the screen and
    // survives leaving the box; the user's first choice of it opens it.
    JobData loaded = panel->collect();
    loaded.force_size = true;
    // Showing a job only fills the box, so the counter stays at one.
    panel->show(loaded);
    EXPECT_EQ(force_size_shown, 1);
    panel->print_scale_left();
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("Force Size"));
    // The entry was already current, so the screen has to open on the choice itself and not on a
    // change of index.
    panel->print_scale_chosen(0);
    EXPECT_EQ(force_size_shown, 2);
}

TEST_F(JobPanel, SubmitChecksRequiredFieldsThenFiles)
{
    config::SendixConfig config;
    config.RequesterRequired = true;
    config.DistributionRequired = true;
    config.RequesterPrompt = QStringLiteral("&Engineer:");
    apply(config);
    // Blanks alone do not satisfy a required field.
    control<QLineEdit>(panel, "txtRequester")->setText(QStringLiteral("   "));
    panel->submit_clicked();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The configured prompt goes into the message as it is, with its ampersand and colon.
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("&Engineer: information must be entered!"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Attention"));
    control<QLineEdit>(panel, "txtRequester")->setText(QStringLiteral("Ann"));
    panel->submit_clicked();
    ASSERT_EQ(dialogs.shown.size(), 2u);
    // No prompt was configured for this field, so its default caption is used.
    EXPECT_EQ(dialogs.shown[1].text, QStringLiteral("&Distribution: information must be entered!"));
    control<QLineEdit>(panel, "txtDistribution")->setText(QStringLiteral("Site"));
    panel->submit_clicked();
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].text, QStringLiteral("No Files Selected to be Submitted!"));
    EXPECT_EQ(submitted, 0);
    // The panel asks for the count through its selected_count callback at each click, so changing
    // the member is enough. The job then goes out once and no further message appears.
    files = 2;
    panel->submit_clicked();
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(dialogs.shown.size(), 3u);
}

TEST_F(JobPanel, CancelledForceSizeGoesBackToTheScaleChosenBefore)
{
    control<QComboBox>(panel, "cboPrintScale")->setCurrentIndex(0);
    panel->print_scale_chosen(0);
    // No scale was chosen before, so the start value "100.0%" is what cancelling returns to.
    panel->force_size_cancelled();
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("100.0%"));
    // Entry 2 is "200.0%". Choosing it makes it the scale to return to; choosing "Force Size"
    // afterwards must not replace it.
    control<QComboBox>(panel, "cboPrintScale")->setCurrentIndex(2);
    panel->print_scale_chosen(2);
    control<QComboBox>(panel, "cboPrintScale")->setCurrentIndex(0);
    panel->print_scale_chosen(0);
    panel->force_size_cancelled();
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("200.0%"));
    // Counts the two choices of "Force Size"; choosing "200.0%" and cancelling open nothing.
    EXPECT_EQ(force_size_shown, 2);
}

TEST_F(JobPanel, ScanModeOkSkipsTheFileCheck)
{
    // Scan mode renames the buttons and sends the click to finish_scan. The file count is still
    // zero, yet no message about missing files comes.
    panel->set_scan_mode(true);
    EXPECT_EQ(control<QPushButton>(panel, "cmdSubmitJob")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(control<QPushButton>(panel, "cmdExit")->text(), QStringLiteral("&Cancel"));
    panel->submit_clicked();
    EXPECT_EQ(scan_finished, 1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(JobPanel, PullDownTakesFreeEntriesAndAsksForAGuardedOnesPassword)
{
    config::SendixConfig config;
    config.RequesterPullDown = true;
    // Each entry is a name with its password; an empty password makes the entry free to choose.
    config.PullDownRequester = {{QStringLiteral("Ann"), QString()}, {QStringLiteral("Bob"), QStringLiteral("pw")}};
    apply(config);
    // The list is longer than the two configured names: "Add Entry" follows them at index 2, and
    // one more entry comes after it.
    ASSERT_EQ(control<QComboBox>(panel, "cboRequester")->count(), 4);
    EXPECT_EQ(control<QComboBox>(panel, "cboRequester")->itemText(2), QStringLiteral("Add Entry"));
    EXPECT_TRUE(control<QLineEdit>(panel, "txtRequester")->isHidden());
    control<QComboBox>(panel, "cboRequester")->setCurrentIndex(0);
    panel->requester_chosen(0);
    EXPECT_EQ(panel->collect().requester.trimmed(), QStringLiteral("Ann"));
    // The chosen name is padded with blanks to 30 characters, the width of the requester field in
    // the job record. That is why the other checks trim it.
    EXPECT_EQ(panel->collect().requester.size(), 30);
    // A cancelled password keeps the previous entry.
    control<QComboBox>(panel, "cboRequester")->setCurrentIndex(1);
    // No password has been scripted, so the dialog counts as cancelled. The index set just before
    // has to go back to 0, or the list would show a name that the job does not carry.
    panel->requester_chosen(1);
    EXPECT_EQ(control<QComboBox>(panel, "cboRequester")->currentIndex(), 0);
    EXPECT_EQ(panel->collect().requester.trimmed(), QStringLiteral("Ann"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, widgets::ScriptedDialogs::Kind::Password);
    // The stored password is "pw": letter case and outer blanks make no difference.
    dialogs.passwords.push_back(QStringLiteral(" PW "));
    // The index has to be set again, since the cancelled attempt moved it back.
    control<QComboBox>(panel, "cboRequester")->setCurrentIndex(1);
    panel->requester_chosen(1);
    EXPECT_EQ(panel->collect().requester.trimmed(), QStringLiteral("Bob"));
    // The choice is the panel's own, not a hidden box's: whatever that box
    // holds, the job goes out with the entry chosen.
    control<QLineEdit>(panel, "txtRequester")->setText(QStringLiteral("Mallory"));
    EXPECT_EQ(panel->collect().requester.trimmed(), QStringLiteral("Bob"));

    // A job shown puts its requester in and the list shows its entry; back
    // to a text box, the text goes there.
    JobData job = panel->collect();
    // The name is taken as the list holds it, so the whole job can be compared below without
    // trimming.
    job.requester = control<QComboBox>(panel, "cboRequester")->itemText(0);
    panel->show(job);
    EXPECT_EQ(control<QComboBox>(panel, "cboRequester")->currentIndex(), 0);
    EXPECT_EQ(panel->collect(), job);
    // Applying the configuration again without the pull-down switches back to the text box. The
    // current requester must move along, or the job would go out with the old text set in the
    // hidden box above.
    config.RequesterPullDown = false;
    apply(config);
    EXPECT_FALSE(control<QLineEdit>(panel, "txtRequester")->isHidden());
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequester")->text(), job.requester);
    EXPECT_EQ(panel->collect().requester, job.requester);
}

}  // namespace
}  // namespace sendix::jobs
