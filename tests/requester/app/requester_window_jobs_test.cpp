// The main window's job commands on a throw-away site: Submit, recalling
// recent and saved jobs, saving, scan mode's OK and the saved-job hook.
#include "app/requester_window.h"
#include "../find_control.h"

#include "form_site.h"
#include "jobs/recall_dialog.h"
#include "jobs/save_job_dialog.h"
#include "jobs/job_data_panel.h"
#include "jobfile/job_file.h"
#include "penfile/pen_file.h"
#include "schemes/force_size_screen.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QFileInfo>
#include <QKeySequence>
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>

// Google Test finds PrintTo by argument-dependent lookup, so it has to stand in the global
// namespace, where QString lives. Moved into sendix::app it would no longer be picked up, and
// failed comparisons would not print the text in quotes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace sendix::app {

using testing_controls::control;
namespace {

// Dialogs are scripted: a test queues a function in dialogs.dialog_actions before the command that
// opens the dialog, and that function plays the user. What was shown is then read from
// dialogs.shown.
class MainWindowJobs : public testing_site::FormSite {
protected:
    // Writes the ini afresh on every call and builds the window from `context`, so a test must
    // change `context` before calling this. The extra lines follow RecallDir in the file and each
    // needs its own "\r\n".
    std::unique_ptr<RequesterWindow> load(const QByteArray& extra = {})
    {
        write_ini("RecallDir=" + path("Recall").toUtf8() + "\r\n" + extra);
        auto form = std::make_unique<RequesterWindow>(context);
        form->activate();
        return form;
    }
    // One folder under req0 stands for one submitted job, so the size of this list counts
    // submissions. It is also empty while req0 does not exist.
    QStringList job_folders() const { return QDir(path("req0")).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    void fill(RequesterWindow& form, const QString& requester, int copies)
    {
        // Starts from what the panel holds, so fields not set here, the job name among them, keep
        // their values. The files go in as b.plt, then A.PLT, which is not alphabetical: a test
        // that expects this order also proves that it is kept and not sorted.
        jobs::JobData job = form.job_panel()->collect();
        job.requester = requester;
        job.copies = QString::number(copies);
        job.mirror = true;
        form.job_panel()->show(job);
        form.append_selected(path("plots/b.plt"));
        form.append_selected(path("plots/A.PLT"));
        form.update_controls();
    }
    // Chooses row `row` of the recall list and presses OK.
    static std::function<int(QDialog&)> recall_row(int row)
    {
        // The cast is unchecked, so this must be queued directly before a command that opens the
        // recall dialog. The row is made current before OK is pressed, because ok_clicked takes no
        // row of its own. Returning the dialog's result lets the window go on as after a real run.
        return [row](QDialog& dialog) {
            auto& recall = static_cast<jobs::RecallDialog&>(dialog);
            control<QTableView>(&recall, "vaJobList")->setCurrentIndex(recall.model().index(row, 0));
            recall.ok_clicked();
            return recall.result();
        };
    }
    static std::function<int(QDialog&)> save_as(const QString& name)
    {
        // `name` is captured by value because the function runs later from the queue, when the
        // caller's temporary string is gone.
        return [name](QDialog& dialog) {
            auto& save = static_cast<jobs::SaveJobDialog&>(dialog);
            control<QLineEdit>(&save, "txtJobName")->setText(name);
            save.ok_clicked();
            return save.result();
        };
    }
};

TEST_F(MainWindowJobs, SubmitWritesAJobFolderAndStartsANewJob)
{
    auto form = load();
    for (const char* item : {"mnuSaveCurrentJob", "mnuRecallSavedJob", "mnuRecallRecentJob"}) {
        const QAction* action = form->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(action->isVisible());
    }
    fill(*form, QStringLiteral("Anna"), 3);
    // Taken before Submit, since a submission leaves the panel with a new job name and the folder
    // carries the old one.
    const QString first_name = form->job_panel()->collect().job_name;
    form->job_panel()->submit_clicked();
    ASSERT_EQ(job_folders(), QStringList{first_name});
    const QDir job(path("req0/" + first_name));
    // QDir sorts without regard to case by default while std::sort goes by character code, and the
    // generated job name may fall anywhere. Sorting both lists the same way makes the comparison
    // independent of that.
    QStringList files = job.entryList(QDir::Files);
    QStringList expected{"A.PLT", "Done.Zor", first_name + ".PEN", first_name + ".ZOR", "b.plt"};
    std::sort(files.begin(), files.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files, expected);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Submit Completed Successfully"));
    EXPECT_EQ(form->selected_files().count(), 0);
    EXPECT_NE(form->job_panel()->collect().job_name, first_name);
    // Submitting also leaves a copy in the recall folder; this is the file the recent-job recall
    // reads back in a later test.
    EXPECT_TRUE(QFile::exists(path("Recall/Recall01.Job")));
}

// Events run while a job is written (the size dialog, the copies): a Submit
// pressed meanwhile must not start a second submission of the same job.
TEST_F(MainWindowJobs, SubmitDuringASubmissionIsIgnored)
{
    auto form = load("Units=METRIC\r\n");
    write("plots/plan.cgm", "cgm");
    form->append_selected(path("plots/plan.cgm"));
    form->update_controls();
    RequesterWindow* window = form.get();
    // Runs while the size dialog of the first submit_clicked is still open, so the second call is
    // nested inside the first. Had the second one gone ahead, there would be another dialog or
    // another job folder, and both are counted below.
    dialogs.dialog_actions.push_back([window](QDialog& dialog) {
        window->job_panel()->submit_clicked();
        return dialog.result();
    });
    form->job_panel()->submit_clicked();
    ASSERT_EQ(job_folders().size(), 1);
    // The size dialog was shown once, with its defaults: 914 mm by 1219 mm.
    ASSERT_EQ(std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                            [](const auto& s) { return s.kind == widgets::ScriptedDialogs::Kind::Dialog; }),
              1);
    for (const auto& shown : dialogs.shown)
        EXPECT_NE(shown.icon, widgets::Icon::Critical) << shown.text.toStdString();
    const QString name = job_folders().front();
    const jobfile::JobFileRead read = jobfile::read_job_file(path("req0/" + name + "/" + name + ".ZOR").toStdString());
    ASSERT_TRUE(read.ok);
    // Millimetres are stored as inches: 914 / 25.4 is 35.984 and 1219 / 25.4 is 47.992. The
    // tolerance of 0.01 is tight enough that a width of a plain 36, off by 0.016, would fail.
    EXPECT_NEAR(read.records[0].PaperWidth, 914 / 25.4, 0.01);
    EXPECT_NEAR(read.records[0].PaperLength, 1219 / 25.4, 0.01);
    EXPECT_EQ(read.records[0].PaperOption, 1.0f);
}

TEST_F(MainWindowJobs, RecallOfARecentJobFillsThePanelAndTheList)
{
    auto form = load();
    fill(*form, QStringLiteral("Anna"), 3);
    form->job_panel()->submit_clicked();
    // The panel is changed after the submission, so that "Anna" and the mirror flag can come back
    // from the recalled job alone and not from values left over in the panel.
    jobs::JobData changed = form->job_panel()->collect();
    changed.requester = QStringLiteral("someone else");
    changed.mirror = false;
    form->job_panel()->show(changed);
    const QString name_before = changed.job_name;

    dialogs.dialog_actions.push_back(recall_row(0));
    form->recall_recent_job();
    const jobs::JobData job = form->job_panel()->collect();
    EXPECT_EQ(job.requester, QStringLiteral("Anna"));
    EXPECT_EQ(job.copies, QStringLiteral("3"));
    EXPECT_TRUE(job.mirror);
    // Submit emptied the selection, so both entries, in their first order, come from the job. They
    // are the original paths in plots, not the copies in the job folder.
    EXPECT_EQ(form->selected_files().entries(), (QStringList{path("plots/b.plt"), path("plots/A.PLT")}));
    EXPECT_EQ(form->pen_file_in_use(), path("Recall/Recall01.Pen"));
    // A recalled job gets a name other than the one the panel had, while its remaining settings
    // are those of the old job.
    EXPECT_NE(job.job_name, name_before);
    EXPECT_FALSE(form->recall_form()->isVisible());
}

TEST_F(MainWindowJobs, EmptyRowOnlySoundsTheBell)
{
    auto form = load();
    // No job has been saved, so row 3 holds nothing. Pressing OK on it must select no files, and
    // the dialog stays on tab 1, the one for saved jobs.
    dialogs.dialog_actions.push_back(recall_row(3));
    form->recall_saved_job();
    EXPECT_EQ(form->selected_files().count(), 0);
    EXPECT_EQ(control<QTabBar>(form->recall_form(), "tabJobList")->currentIndex(), 1);
}

TEST_F(MainWindowJobs, SavedJobIsKeptAndRecalledAsItWas)
{
    auto form = load();
    // Called before anything is selected: one message is shown and no name dialog, which is why no
    // action is queued for it.
    form->save_current_job();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("No Files Selected."));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Nothing To Save"));

    fill(*form, QStringLiteral("Dora"), 7);
    QDir().mkpath(path("Recall"));
    dialogs.dialog_actions.push_back(save_as(QStringLiteral("Site Plan 2")));
    form->save_current_job();
    const QString saved = path("Recall/Site Plan 2.JOB");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(QFile::exists(path("Recall/Site Plan 2.PEN")));
    EXPECT_TRUE(job_folders().isEmpty());  // nothing copied, nothing submitted
    // Read in full straight after the first save, as the reference for the attempt to overwrite.
    const QByteArray before = [&] {
        QFile f(saved);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    // Saving again under the name asks; Cancel writes nothing.
    form->append_selected(path("plots/sub/d.plt"));
    // d.plt has joined the selection, which now holds three files instead of two. A job file has a
    // record for each file, so one written in spite of Cancel would be longer, and comparing sizes
    // is enough.
    dialogs.answers = {widgets::Answer::Cancel};
    dialogs.dialog_actions.push_back(save_as(QStringLiteral("Site Plan 2")));
    form->save_current_job();
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Job file already exist. OK to overwrite?"));
    EXPECT_EQ(QFileInfo(saved).size(), before.size());

    // Empties the list, so that the two entries expected below must come from the job file. That
    // d.plt is missing from them shows once more that the cancelled save left no trace.
    form->deselect_all();
    dialogs.dialog_actions.push_back(recall_row(0));
    form->recall_saved_job();
    EXPECT_EQ(form->job_panel()->collect().requester, QStringLiteral("Dora"));
    EXPECT_EQ(form->job_panel()->collect().copies, QStringLiteral("7"));
    EXPECT_EQ(form->selected_files().entries(), (QStringList{path("plots/b.plt"), path("plots/A.PLT")}));
    EXPECT_EQ(form->pen_file_in_use(), path("Recall/Site Plan 2.PEN"));
}

// A recalled job's own pen table is the one in memory (what the pen screen
// shows and the records carry) until the job goes out or another table is
// chosen; the chosen table stays chosen meanwhile.
TEST_F(MainWindowJobs, RecalledJobsPenTableIsInMemoryUntilTheJobGoesOut)
{
    auto form = load();
    fill(*form, QStringLiteral("Dora"), 1);
    QDir().mkpath(path("Recall"));
    dialogs.dialog_actions.push_back(save_as(QStringLiteral("Coarse")));
    form->save_current_job();
    // The pen file saved with the job is replaced by one with 100 dots per inch. The site's own
    // table has 400, so this one number tells which table is in memory.
    penfile::PenTable coarse;
    coarse.PlotFileDPI = 100;
    const QByteArray coarse_text = QByteArray::fromStdString(penfile::pen_file_text(coarse));
    write("Recall/Coarse.PEN", coarse_text);
    const QString chosen = form->session().pens.chosen;

    // The pass that submits has to come first. The other one chooses Thin, after which pens.chosen
    // would no longer equal the path remembered in `chosen`. As one pass alone submits,
    // job_folders() holds exactly one folder when it is checked.
    for (const bool choose_another : {false, true}) {
        form->deselect_all();
        dialogs.dialog_actions.push_back(recall_row(0));
        form->recall_saved_job();
        EXPECT_EQ(form->session().pens.table.PlotFileDPI, 100);
        EXPECT_EQ(form->session().pens.chosen, chosen);
        EXPECT_EQ(form->pen_file_in_use(), path("Recall/Coarse.PEN"));
        if (choose_another) {
            jobs::JobDataPanel* panel = form->job_panel();
            const int thin = control<QComboBox>(panel, "cboPenTable")->findText(QStringLiteral("Thin"));
            control<QComboBox>(panel, "cboPenTable")->setCurrentIndex(thin);
            // Choosing a table by hand ends the recalled table's turn: the file in use is now the
            // chosen one, with no submission needed.
            panel->pen_table_chosen(thin);
            EXPECT_EQ(form->pen_file_in_use(), path("Pens/Thin.pen"));
            continue;
        }
        form->job_panel()->submit_clicked();
        ASSERT_EQ(job_folders().size(), 1);
        const QString name = job_folders().front();
        QFile sent(path("req0/" + name + "/" + name + ".PEN"));
        ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
        // The job's pen file is the recalled one byte for byte, and the record carries its 100 as
        // well, so file and record agree.
        EXPECT_EQ(sent.readAll(), coarse_text);
        const jobfile::JobFileRead read =
            jobfile::read_job_file(path("req0/" + name + "/" + name + ".ZOR").toStdString());
        ASSERT_TRUE(read.ok);
        EXPECT_EQ(read.records[0].PlotFileDPI, 100);
        // Once the job is out, the file in use falls back to the chosen table, and the table in
        // memory with it: 100 becomes 400 again.
        EXPECT_EQ(form->pen_file_in_use(), chosen);
        EXPECT_EQ(form->session().pens.table.PlotFileDPI, 400);
    }
}

// A force-sized job is written from the run's force-size values without the
// screen, and reads back as "Force Size" with them; the first choice of
// Force Size after the recall opens the screen showing them.
TEST_F(MainWindowJobs, ForceSizedJobReadsBackItsValuesAndTheScreenShowsThem)
{
    auto form = load();
    fill(*form, QStringLiteral("Anna"), 1);
    jobs::JobData job = form->job_panel()->collect();
    job.force_size = true;
    form->job_panel()->show(job);
    // The four margins all differ, so a mix-up of sides would show. The first is the top, 0.50,
    // and the last the left, 2.00, which the record must hold as MarginLeft 2.0.
    const schemes::ForceSizeScheme sized{
        "36.0\"", "48.00\"", "50.0%", schemes::Placement::LowerRight, {"0.50\"", "0.25\"", "1.00\"", "2.00\""}};
    // Sets the values in the job state directly, as if the screen had been confirmed, so that the
    // test can prove the writer needs no screen.
    form->job_state().force_size.set(sized, true);
    QDir().mkpath(path("Recall"));
    dialogs.dialog_actions.push_back(save_as(QStringLiteral("Sized")));
    form->save_current_job();
    ASSERT_TRUE(QFile::exists(path("Recall/Sized.JOB")));
    const jobfile::JobFileRead saved = jobfile::read_job_file(path("Recall/Sized.JOB").toStdString());
    ASSERT_TRUE(saved.ok);
    // The record stores the placement as a number; LowerRight is 5.
    EXPECT_EQ(saved.records[0].Placement, 5);
    EXPECT_FLOAT_EQ(saved.records[0].MarginLeft, 2.0f);
    EXPECT_EQ(form->findChild<schemes::ForceSizeScreen*>(), nullptr) << "writing a force-sized job makes no screen";

    // Clears both the values and the panel's flag before loading. Otherwise the checks below would
    // pass on what was set above, even if the load had restored nothing.
    form->job_state().force_size.set(schemes::ForceSizeScheme{}, false);
    job.force_size = false;
    form->job_panel()->show(job);
    ASSERT_TRUE(form->load_job_file(path("Recall/Sized.JOB")));
    EXPECT_TRUE(form->job_panel()->collect().force_size);
    const schemes::ForceSizeScheme& back = form->job_state().force_size.scheme();
    EXPECT_EQ(back.RollSize, "36.0\"");
    EXPECT_EQ(back.Length, "48.00\"");
    // Saved as "50.0%" and read back as "50%": the record keeps a number, and the text is formed
    // anew from it. The roll size and the lengths happen to come back in the same spelling.
    EXPECT_EQ(back.EnlargeReduce, "50%");
    EXPECT_EQ(back.placement, schemes::Placement::LowerRight);
    EXPECT_EQ(back.Margins[schemes::MarginTop], "0.50\"");
    EXPECT_EQ(back.Margins[schemes::MarginLeft], "2.00\"");
    EXPECT_EQ(form->findChild<schemes::ForceSizeScreen*>(), nullptr) << "reading a job back makes no screen";

    // The user's first choice of Force Size opens the screen with them.
    bool shown = false;
    // Captures `shown` by reference, which holds because the action is used up by
    // print_scale_chosen below, within this scope. The checks sit inside the action since they
    // concern the screen while it is open.
    dialogs.dialog_actions.push_back([&](QDialog& d) {
        auto& screen = static_cast<schemes::ForceSizeScreen&>(d);
        shown = true;
        EXPECT_EQ(control<QComboBox>(&screen, "RollSize")->currentText(), QStringLiteral("36.0\""));
        EXPECT_EQ(control<QLineEdit>(&screen, "txtLength")->text(), QStringLiteral("48.00\""));
        EXPECT_TRUE(control<QRadioButton>(&screen, "IPLowerRight")->isChecked());
        EXPECT_EQ(screen.txtMargin[schemes::MarginLeft]->text(), QStringLiteral("2.00\""));
        return int(QDialog::Accepted);
    });
    control<QComboBox>(form->job_panel(), "cboPrintScale")->setCurrentIndex(0);
    // Qt does not send `activated` for an index set by code, so the panel's handler is called by
    // hand after the box is set. Both steps are needed to stand for a user's choice, here of entry
    // 0, Force Size.
    form->job_panel()->print_scale_chosen(0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->job_state().force_size.scheme(), back);
}

TEST_F(MainWindowJobs, UntrustedJobFileChangesNothing)
{
    auto form = load();
    fill(*form, QStringLiteral("Anna"), 2);
    const jobs::JobData before = form->job_panel()->collect();
    // The shapes differ in length and filling: nothing at all, 100 letters, 340 zero bytes (323
    // and 17 over), and 646 bytes of 0xff, which is twice 323 with no remainder. Each must end in
    // a single message of the same kind.
    const QByteArray shapes[] = {QByteArray(), QByteArray(100, 'x'), QByteArray(323 + 17, '\0'),
                                 QByteArray(646, '\xff')};
    for (const QByteArray& bytes : shapes) {
        write("junk.JOB", bytes);
        dialogs.shown.clear();
        EXPECT_FALSE(form->load_job_file(path("junk.JOB")));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("The job file could not be read:")));
        // The whole panel is compared, not single fields, and the two files from fill() must still
        // be selected: a failed load may not leave the form half changed.
        EXPECT_EQ(form->job_panel()->collect(), before);
        EXPECT_EQ(form->selected_files().count(), 2);
    }
}

TEST_F(MainWindowJobs, SavedJobOnTheCommandLineIsLoaded)
{
    jobfile::JobRecord r;
    // Differs from the file's name on purpose: the panel must take the job name "Saved" from
    // Saved.JOB and not this one from the record.
    r.JobName = "OLDNAME1";
    r.Requester = "Carl";
    r.Path = path("plots/b.plt").toStdString();
    r.FileName = "b.plt";
    r.FileCount = 2;
    r.Copies = 4;
    r.Scale = 66.7f;
    jobfile::JobRecord missing = r;
    // The second record is a copy of the first that points to a file which does not exist. It must
    // drop out of the selection, so one entry is expected although two records were written.
    missing.Path = path("plots/gone.plt").toStdString();
    const jobfile::JobRecord records[] = {r, missing};
    ASSERT_TRUE(jobfile::write_job_file(path("Saved.JOB").toStdString(), records).ok);
    // Set before load(), because the window is constructed from the context there.
    context.start.CommandFile = path("Saved.JOB");
    auto form = load();
    const jobs::JobData job = form->job_panel()->collect();
    EXPECT_EQ(job.requester, QStringLiteral("Carl"));
    EXPECT_EQ(job.copies, QStringLiteral("4"));
    EXPECT_EQ(job.scale, QStringLiteral("66.7%"));
    EXPECT_EQ(job.job_name, QStringLiteral("Saved"));
    EXPECT_EQ(form->selected_files().entries(), QStringList{path("plots/b.plt")});
}

TEST_F(MainWindowJobs, ScanModeOkWritesTheScanFileAndEnds)
{
    context.start.ScanMode = true;
    context.start.ScanFile = path("scan.zor");
    auto form = load();
    ASSERT_TRUE(form->isVisible());
    // In scan mode the same button needs no selected file: it writes a single record with a
    // placeholder path to ScanFile and hides the window, and no job folder is made.
    form->job_panel()->submit_clicked();
    const jobfile::JobFileRead read = jobfile::read_job_file(path("scan.zor").toStdString());
    ASSERT_TRUE(read.ok) << read.error;
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].Path, "\\PlaceHolderFile");
    EXPECT_EQ(read.records[0].Requester, form->job_panel()->collect().requester.toStdString());
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(job_folders().isEmpty());
}

TEST_F(MainWindowJobs, ScanModeIsCancelledByEscapeOrItsOwnAccelerator)
{
    context.start.ScanMode = true;
    context.start.ScanFile = path("scan.zor");
    // Each pass builds its own window, since cancelling hides the one before. Neither pass may
    // leave a scan file, so the second starts as clean as the first.
    for (const bool escape : {true, false}) {
        auto form = load();
        ASSERT_TRUE(form->isVisible());
        jobs::JobDataPanel* panel = form->job_panel();
        if (escape) {
            // From a box, as a user in the form would press it.
            QTest::keyClick(control<QLineEdit>(panel, "txtRequester"), Qt::Key_Escape);
        } else {
            // Alt+C is Cancel's alone: "# of Copies" no longer takes it.
            EXPECT_EQ(QKeySequence::mnemonic(control<QPushButton>(panel, "cmdExit")->text()),
                      QKeySequence(Qt::ALT | Qt::Key_C));
            EXPECT_NE(QKeySequence::mnemonic(control<QLabel>(panel, "lblCopies")->text()),
                      QKeySequence(Qt::ALT | Qt::Key_C));
            control<QPushButton>(panel, "cmdExit")->click();
        }
        EXPECT_FALSE(form->isVisible()) << (escape ? "Escape" : "Cancel");
        EXPECT_FALSE(QFileInfo::exists(path("scan.zor")));
    }
}

// The accelerators a user can reach in the window: captions of boxes (through
// their buddy), buttons and the menu bar's menus, each shown one.
std::map<QKeySequence, QStringList> accelerators(QWidget& form)
{
    // Maps each key to the names of the controls that claim it, so a clash is a list longer than
    // one and the names tell where it is.
    std::map<QKeySequence, QStringList> found;
    auto add = [&](const QString& caption, const QString& name) {
        // mnemonic() gives Alt plus the letter after a single "&", whatever its case, and an empty
        // sequence if there is none. "&Copy" and "&cancel" would therefore meet under the same
        // key, Alt+C.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            found[key] << name;
    };
    // A label passes its accelerator on to its buddy, so one without a buddy takes no key.
    // isVisibleTo asks whether the control would be seen if the form were shown, so controls on a
    // hidden page or frame are left out.
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->buddy() && label->isVisibleTo(&form))
            add(label->text(), label->objectName());
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&form))
            add(button->text(), button->objectName());
    // The cast gives null for a plain widget, in which case the menu bar is skipped. Just the
    // menus of the bar count here, not the items inside them, whose letters matter once a menu is
    // open.
    if (auto* window = qobject_cast<QMainWindow*>(&form); window && window->menuBar()->isVisibleTo(&form))
        for (QAction* menu : window->menuBar()->actions())
            if (menu->isVisible())
                add(menu->text(), menu->objectName());
    return found;
}

TEST_F(MainWindowJobs, EveryAcceleratorIsOnOneControlInBothModes)
{
    context.start.ScanFile = path("scan.zor");
    for (const bool scan : {false, true}) {
        context.start.ScanMode = scan;
        auto form = load();
        const auto keys = accelerators(*form);
        // Guards the loop below: with an empty map it would check nothing and the test would pass.
        EXPECT_GE(keys.size(), 8u);
        for (const auto& [key, names] : keys)
            EXPECT_EQ(names.size(), 1) << (scan ? "scan mode: " : "") << key.toString().toStdString() << " on "
                                       << names.join(u',').toStdString();
    }
}

}  // namespace
}  // namespace sendix::app
