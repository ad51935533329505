// The job forms under the offscreen platform: the size dialog, the copy
// progress, the save dialog's keys and the recall list's tabs.
#include "jobs/copy_progress_dialog.h"
#include "../find_control.h"
#include "jobs/recall_dialog.h"
#include "jobs/save_job_dialog.h"
#include "jobs/paper_size_dialog.h"
#include "widgets/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

namespace sendix::jobs {

using testing_controls::control;
namespace {

// Runs the job dialogs with no user present: a test builds a form, looks up its controls by object
// name, sets or clicks them, and reads back what the form shows or answers. The size dialog is
// also run through ask_paper_size, where an action queued in ScriptedDialogs plays the user. Every
// test calls forms_application first, because Qt needs a QApplication before a widget is built.
// That one application is shared by the tests and lives until the process ends.
QApplication& forms_application()
{
    // Qt allows one application object per process, so an existing one is reused. The cast gives
    // null when there is none or when it is a plain QCoreApplication, which could not carry
    // widgets.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *app;
    // QApplication keeps a reference to argc and uses the argv strings for its whole life, so all
    // three must be static. Locals would dangle once this function returned.
    static int argc = 1;
    static char name[] = "requester_jobs_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(SizeDialog, ListsAndDefaultsFollowUnits)
{
    forms_application();
    PaperSizeDialog metric(QStringLiteral("METRIC"));
    EXPECT_EQ(metric.windowTitle(), QStringLiteral("Select Conversion Size"));
    EXPECT_EQ(control<QComboBox>(&metric, "cboWidth")->count(), 11);
    // List entries carry a leading space, but the text that prepare puts in the box does not: "
    // 914mm" in the list, "914mm" as current text.
    EXPECT_EQ(control<QComboBox>(&metric, "cboWidth")->itemText(1), QStringLiteral(" 914mm"));
    // The last false marks the answer as not given, so its zero width and length are not shown.
    // The form falls back to its defaults, 914 by 1219 for metric.
    metric.prepare(QStringLiteral("plan.cgm"), true, jobfile::SizeAnswer{0, 0, false, false});
    EXPECT_EQ(control<QComboBox>(&metric, "cboWidth")->currentText(), QStringLiteral("914mm"));
    EXPECT_EQ(control<QComboBox>(&metric, "cboLength")->currentText(), QStringLiteral("1219mm"));
    EXPECT_EQ(control<QLabel>(&metric, "lblFilename")->text(), QStringLiteral("plan.cgm"));

    PaperSizeDialog english(QStringLiteral("english"));
    EXPECT_EQ(control<QComboBox>(&english, "cboWidth")->count(), 10);
    EXPECT_EQ(control<QComboBox>(&english, "cboWidth")->itemText(9), QStringLiteral(" 8.5\""));
    // The second argument picks the caption of chkOption: true gives "Use Size in Image", false
    // gives "Enhanced Quality". Only the first of these ties the size boxes to the tick.
    english.prepare(QStringLiteral("a.ps"), false, jobfile::SizeAnswer{0, 0, false, false});
    EXPECT_EQ(control<QComboBox>(&english, "cboWidth")->currentText(), QStringLiteral("36.0\""));
    EXPECT_EQ(control<QCheckBox>(&english, "chkOption")->text(), QStringLiteral("Enhanced Quality"));
    // The answer holds bare numbers in the form's own unit: 36.0" comes back as 36 and not as
    // millimetres.
    const jobfile::SizeAnswer a = english.answer();
    EXPECT_EQ(a.width, 36);
    EXPECT_EQ(a.length, 48);
}

TEST(SizeDialog, UseSizeInImageGreysTheSizes)
{
    forms_application();
    PaperSizeDialog form(QStringLiteral("METRIC"));
    form.prepare(QStringLiteral("a.pdf"), true, jobfile::SizeAnswer{0, 0, true, false});
    EXPECT_EQ(control<QCheckBox>(&form, "chkOption")->text(), QStringLiteral("Use Size in Image"));
    EXPECT_FALSE(control<QComboBox>(&form, "cboWidth")->isEnabled());
    // The form starts ticked and grey, so this click unticks it and must enable both boxes. The
    // second click ticks it again and must grey them again, which shows that the state follows
    // every toggle and not just prepare.
    control<QCheckBox>(&form, "chkOption")->click();
    EXPECT_TRUE(control<QComboBox>(&form, "cboWidth")->isEnabled());
    EXPECT_TRUE(control<QComboBox>(&form, "cboLength")->isEnabled());
    control<QCheckBox>(&form, "chkOption")->click();
    EXPECT_FALSE(control<QComboBox>(&form, "cboLength")->isEnabled());

    // "Enhanced Quality" leaves the sizes enabled whatever the box says.
    form.prepare(QStringLiteral("a.eps"), false, jobfile::SizeAnswer{0, 0, true, false});
    EXPECT_TRUE(control<QComboBox>(&form, "cboWidth")->isEnabled());
    control<QCheckBox>(&form, "chkOption")->click();
    EXPECT_TRUE(control<QComboBox>(&form, "cboWidth")->isEnabled());
}

TEST(SizeDialog, TypedSizesAndSetRemainingReachTheWriter)
{
    forms_application();
    PaperSizeDialog form(QStringLiteral("METRIC"));
    widgets::ScriptedDialogs dialogs;
    // This action plays the user while ask_paper_size has the form open. It types a width, presses
    // Set Remaining and hands back the result code which that button left in the dialog. The cast
    // holds because the form passed below is a PaperSizeDialog.
    dialogs.dialog_actions.push_back([](QDialog& dialog) {
        auto& size = static_cast<PaperSizeDialog&>(dialog);
        control<QComboBox>(&size, "cboWidth")->setEditText(QStringLiteral(" 600mm"));
        control<QPushButton>(&size, "cmdSetRemaining")->click();
        return size.result();
    });
    const SizeReply reply =
        ask_paper_size(dialogs, form, jobfile::SizeGroup::Cgm, "x.cgm", jobfile::SizeAnswer{0, 0, false, false});
    // The typed " 600mm" is read as 600 despite its space and unit. The length was not touched, so
    // the metric default of 1219 comes back.
    EXPECT_EQ(reply.answer.width, 600);
    EXPECT_EQ(reply.answer.length, 1219);
    EXPECT_TRUE(reply.set_remaining);
    // A remembered answer is shown again; closed by its frame, it keeps it.
    const SizeReply again = ask_paper_size(dialogs, form, jobfile::SizeGroup::Cgm, "y.cgm", reply.answer);
    EXPECT_EQ(again.answer.width, 600);
    // Set Remaining counts for one showing: it was pressed for x.cgm and does not carry over to
    // y.cgm.
    EXPECT_FALSE(again.set_remaining);
}

TEST(CopyProgress, AppearsAfterTheDelayAndCancelAborts)
{
    forms_application();
    // With a delay this long the progress window cannot come up during the test, yet step must
    // still return true so that copying goes on.
    CopyProgressDialog late(nullptr, 60000);
    EXPECT_TRUE(late.step(QStringLiteral("/p/a.plt"), 1, 10));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    late.finished();

    CopyProgressDialog now(nullptr, 0);
    EXPECT_TRUE(now.step(QStringLiteral("/p/a.plt"), 1, 10));
    QProgressDialog* shown = nullptr;
    // The progress window is not reachable through the form's interface, so it is found among the
    // top-level widgets. The visibility test matters because late is still in scope and could own
    // a hidden window of the same name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("dlgCopyProgress") && w->isVisible())
            shown = static_cast<QProgressDialog*>(w);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->labelText().endsWith(QStringLiteral("a.plt")));
    // Cancelling does not stop anything by itself. It is the next call of step that returns false,
    // and the copying code has to act on that.
    shown->cancel();
    EXPECT_FALSE(now.step(QStringLiteral("/p/a.plt"), 2, 10));
    now.finished();
}

TEST(SaveDialog, KeysOutsideTheRuleSoundTheBellAndAddNothing)
{
    forms_application();
    widgets::ScriptedDialogs dialogs;
    SaveJobDialog form(dialogs, QStringLiteral("/srv/recall"), QStringLiteral("KOBEDAMI"));
    // The 16 equals what the full path adds to the name: 11 characters of /srv/recall, one slash
    // and the four of .JOB. That leaves 224.
    EXPECT_EQ(control<QLineEdit>(&form, "txtJobName")->maxLength(), 240 - 16);
    EXPECT_EQ(control<QLineEdit>(&form, "txtJobName")->text(), QStringLiteral("KOBEDAMI"));
    control<QLineEdit>(&form, "txtJobName")->clear();
    // Keys are sent one at a time, so each is judged alone. The slash and the dot are dropped,
    // while letters, digits and the space pass.
    QTest::keyClicks(control<QLineEdit>(&form, "txtJobName"), QStringLiteral("Site/Plan.2 x"));
    EXPECT_EQ(control<QLineEdit>(&form, "txtJobName")->text(), QStringLiteral("SitePlan2 x"));
    // Backspace is no name character either, but it must still edit: it removes the x and leaves
    // the space before it.
    QTest::keyClick(control<QLineEdit>(&form, "txtJobName"), Qt::Key_Backspace);
    EXPECT_EQ(control<QLineEdit>(&form, "txtJobName")->text(), QStringLiteral("SitePlan2 "));
    // A pasted name outside the rule is refused on OK, nothing written.
    bool saved = false;
    form.save_job = [&](const QString&, const QString&) { return saved = true; };
    // setText sends no key events, so the key filter does not see this name. ok_clicked therefore
    // has to check the whole text again before it calls save_job.
    control<QLineEdit>(&form, "txtJobName")->setText(QStringLiteral("../x"));
    form.ok_clicked();
    EXPECT_FALSE(saved);
    // Blanks around the name are trimmed and those inside are kept, so the path ends in "Site Plan
    // 2.JOB".
    control<QLineEdit>(&form, "txtJobName")->setText(QStringLiteral("  Site Plan 2 "));
    QString job_file;
    // The returned true reports a successful save, and the form then closes as accepted.
    form.save_job = [&](const QString& job, const QString&) {
        job_file = job;
        return true;
    };
    form.ok_clicked();
    EXPECT_EQ(job_file, QStringLiteral("/srv/recall/Site Plan 2.JOB"));
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(RecallForm, TabsFollowTheMode)
{
    forms_application();
    RecallDialog form;
    // False asks for the list that is not the recent one. Recent jobs are tab 0, so tab 1 must be
    // current after refresh_rows.
    form.set_list(QString(), false);
    form.refresh_rows();
    EXPECT_EQ(control<QTabBar>(&form, "tabJobList")->currentIndex(), 1);
    EXPECT_EQ(control<QTabBar>(&form, "tabJobList")->tabText(0), QStringLiteral("Recent Job List"));
    // Changing the tab from code raises the same signal as a user's click, so the form's mode and
    // its rows must follow at once.
    control<QTabBar>(&form, "tabJobList")->setCurrentIndex(0);
    EXPECT_TRUE(form.recent());
    EXPECT_EQ(form.model().rowCount(), 15);
}

}  // namespace
}  // namespace sendix::jobs
