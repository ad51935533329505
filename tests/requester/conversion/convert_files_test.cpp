// convert_files through the recording stand-in: targets and working files,
// the same-file refusal, replace answers, Abort, Escape and failed copies.
#include "conversion_site.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace sendix::conversion {
namespace {

using testing_conversion::ConversionSite;

// A .tif source takes one converter run to reach TLC (the import) and two to reach TIF (import,
// then export). The run counts in the tests rest on this.
const OutputType to_tlc{QStringLiteral("TLC"), QStringLiteral("TLC Trevalon TLC"), QStringLiteral("TL")};
const OutputType to_tif{QStringLiteral("TIF"), QStringLiteral("TIF TIFF Group 4"), QStringLiteral("G4")};

class Batch : public ConversionSite {
protected:
    // A scripted press of one of the confirm-replace dialog's buttons
    // (nullptr: the dialog is closed from its frame).
    void answer_replace(const char* button)
    {
        // Actions queue up, one for each dialog expected. The status and file name are noted
        // before the button is pressed, while the question still stands. The lambda keeps the bare
        // pointer, so `button` must be a string literal or otherwise outlive the batch.
        dialogs.dialog_actions.push_back([this, button](QDialog& dialog) {
            asked_status.push_back(progress->status());
            asked_names.push_back(dialog.findChild<QLineEdit*>(QStringLiteral("txtFileName"))->text());
            if (!button) {
                dialog.reject();
                return int(QDialog::Rejected);
            }
            dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
            return int(QDialog::Accepted);
        });
    }
    QStringList drawings(int count, const char* extension)
    {
        QStringList paths;
        // Numbering starts at 1 to match the batch position: drawings(2, "tif") gives plots/f1.tif
        // and plots/f2.tif.
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("plots/f%1.%2").arg(i).arg(QString::fromLatin1(extension));
            write(name, "drawing");
            paths << path(name);
        }
        return paths;
    }

    std::vector<QString> asked_status;
    QStringList asked_names;
};

TEST_F(Batch, SameFileIsRefusedInItsOwnFolderAndCopiedUnchangedElsewhere)
{
    write("plots/a.tlc", "tlc bytes");
    // The empty folder means beside the source. The target would be a.TLC, which differs from
    // a.tlc in case alone, and that still counts as the same file.
    conversion->convert_files({path("plots/a.tlc")}, to_tlc, QString());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Source and Destination files can not be the same: ") + path("plots/a.tlc"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Can Not Convert File."));

    dialogs.shown.clear();
    conversion->convert_files({path("plots/a.tlc")}, to_tlc, path("out"));
    EXPECT_EQ(read(path("out/a.TLC")), QByteArray("tlc bytes"));
    EXPECT_TRUE(dialogs.shown.empty());
    // TLC to TLC is a plain copy, so no converter runs.
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->status(), QString());
}

TEST_F(Batch, SameFileThroughALinkIsRefusedToo)
{
    write("plots/a.TLC", "tlc bytes");
    // The folder plots is now reachable by two paths. Comparing the path texts would find two
    // different files, and the copy would then be made from the file onto itself.
    ASSERT_TRUE(QFile::link(path("plots"), path("linked")));
    conversion->convert_files({path("plots/a.TLC")}, to_tlc, path("linked"));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Can Not Convert File."));
    EXPECT_EQ(read(path("plots/a.TLC")), QByteArray("tlc bytes"));
}

TEST_F(Batch, TlcSourceIsExportedWithoutAnImport)
{
    write("plots/a.tlc", "tlc bytes");
    // The trailing slash must not upset the target path, which is still out/a.TIF.
    conversion->convert_files({path("plots/a.tlc")}, to_tif, path("out/"));
    ASSERT_EQ(calls().size(), 1u);
    // The exporter is given a parameter file, not the file names themselves; those stand at the
    // end of Tlc2Rast.Dat, the output first and then the source. With a TLC source that is the
    // drawing itself and not a working file from Temp.
    EXPECT_EQ(calls()[0][1], temp("Tlc2Rast.Dat"));
    EXPECT_TRUE(read(temp("Tlc2Rast.Dat"))
                    .endsWith((" -o " + temp("ROut0001.TIF") + u' ' + path("plots/a.tlc") + "\r\n").toUtf8()));
    EXPECT_EQ(read(path("out/a.TIF")), read(temp("ROut0001.TIF")));
}

TEST_F(Batch, WorkingFilesAreNamedAfterTheBatchPosition)
{
    // Twelve files take the position from one digit to two, which shows the padding to four: 0001,
    // 0012.
    const QStringList sources = drawings(12, "tif");
    conversion->convert_files(sources, to_tif, path("out"));
    const auto runs = calls();
    // Two runs a file, import then export, make 24. The import of file n is at index 2(n - 1), so
    // file 12 is at 22.
    ASSERT_EQ(runs.size(), 24u);
    EXPECT_EQ(runs[0][3], temp("RTlc0001.Tlc"));
    EXPECT_EQ(runs[22][3], temp("RTlc0012.Tlc"));
    EXPECT_EQ(runs[22][4], sources[11]);
    // Tlc2Rast.Dat is written anew in the course of the batch; at the end it holds the command for
    // file 12.
    EXPECT_TRUE(
        read(temp("Tlc2Rast.Dat")).contains((" -o " + temp("ROut0012.TIF") + u' ' + temp("RTlc0012.Tlc")).toUtf8()));
    for (int i = 1; i <= 12; ++i)
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("out/f%1.TIF").arg(i)))) << i;
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Batch, ReplaceAnswersHoldAsTheDialogSays)
{
    struct Case {
        const char* name;
        std::vector<const char*> buttons;  // pressed in order
        std::vector<bool> replaced;        // per target
        std::size_t asked;
        std::size_t runs;  // converter runs (Abort stops the batch)
    } cases[] = {
        {"YesThenNo", {"cmdYes", "cmdNo", "cmdYes"}, {true, false, true}, 3, 3},
        {"YesToAll", {"cmdYestoAll"}, {true, true, true}, 1, 3},
        {"NoToAll", {"cmdNo", "cmdNotoAll"}, {false, false, false}, 2, 3},
        {"Abort", {"cmdYes", "cmdAbort"}, {true, false, false}, 2, 2},
        {"FrameCloseIsNo", {nullptr, "cmdYes"}, {false, true, false}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log would otherwise go on growing from case to case and spoil the run count.
        QFile::remove(path("calls.log"));
        asked_status.clear();
        asked_names.clear();
        const QStringList sources = drawings(3, "tlc");
        // Puts targets with known contents in place, both to provoke the question and to show
        // afterwards which of them were overwritten.
        for (int i = 1; i <= 3; ++i)
            write(QStringLiteral("out/f%1.TIF").arg(i), "old");
        for (const char* button : c.buttons)
            answer_replace(button);
        conversion->convert_files(sources, to_tif, path("out"));
        // count_if returns a signed count, so the expected number is cast to match.
        EXPECT_EQ(std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                                [](const auto& s) { return s.kind == widgets::ScriptedDialogs::Kind::Dialog; }),
                  long(c.asked));
        EXPECT_EQ(calls().size(), c.runs);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read(path(QStringLiteral("out/f%1.TIF").arg(i + 1))) != "old", c.replaced[i]) << i;
        if (!asked_names.isEmpty()) {
            EXPECT_EQ(asked_names[0], path("out/f1.TIF"));
            EXPECT_EQ(asked_status[0], QStringLiteral("Converting File 1 of 3"));
        }
        // Drops actions and records left from this case, so that a case which asked too seldom
        // does not answer the questions of the next.
        dialogs.dialog_actions.clear();
        dialogs.shown.clear();
    }
}

// A process that has ended, reaped or not.
bool process_ended(const QByteArray& pid_line)
{
    QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid_line.trimmed()) + QStringLiteral("/stat"));
    // A process that has been reaped has no entry in /proc any more.
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    // The program name stands in brackets and may itself hold blanks or brackets, so the state is
    // looked for after the last one. In "12 (a b) Z 1" the bracket is followed by a blank and then
    // Z, a process that has ended but is not yet reaped.
    const qsizetype after_name = fields.lastIndexOf(')');
    return after_name > 0 && fields.mid(after_name + 2, 1) == "Z";
}

// The signal reaches the whole group at once, but a process acts on it when
// it next runs: wait for its end, within a limit no loaded machine reaches.
bool process_gone(const QByteArray& pid_line)
{
    QElapsedTimer waited;
    waited.start();
    // Looks again every 20 ms and gives up after 30 seconds, so a child that survives fails the
    // test instead of hanging it.
    while (!process_ended(pid_line)) {
        if (waited.elapsed() > 30000)
            return false;
        QThread::msleep(20);
    }
    return true;
}

TEST_F(Batch, EscapeEndsTheRunningConverterWithItsChildrenAndTheBatch)
{
    const QStringList sources = drawings(2, "tif");
    qputenv("STANDIN_HANG_ON", "f1.tif");  // without Escape the batch would never end
    QString status_after_escape;
    // Both the hang and the Escape have to be arranged before convert_files, which does not return
    // while the converter hangs.
    escape_when_hanging(status_after_escape);
    conversion->convert_files(sources, to_tif, path("out"));
    EXPECT_EQ(status_after_escape, QStringLiteral("Aborting - one moment please"));
    EXPECT_EQ(calls().size(), 1u);  // the import was ended; no export, no copy, no next file
    // The target folder stays empty, so the abort leaves no half-made result there.
    EXPECT_TRUE(QDir(path("out")).isEmpty());
    EXPECT_TRUE(process_gone(read(path("child.pid")))) << "the converter's own child is ended too";
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(progress->isVisible());

    qunsetenv("STANDIN_HANG_ON");
    qunsetenv("STANDIN_CHILD_PID");
    // The same Conversion and progress window are used again: an abort request still standing from
    // the first batch would stop this one before f2.TIF.
    conversion->convert_files(sources, to_tif, path("out"));
    EXPECT_TRUE(QFileInfo::exists(path("out/f2.TIF")));
}

TEST_F(Batch, ConverterPastItsTimeLimitIsEndedAndTheBatchGoesOn)
{
    const QStringList sources = drawings(3, "tif");
    // The hanging second file is ended after two seconds, with a healthy file on each side to show
    // that the batch goes on past it.
    conversion->converters.setup.time_limit_seconds = 2;
    qputenv("STANDIN_HANG_ON", "f2.tif");
    conversion->convert_files(sources, to_tif, path("out"));
    EXPECT_TRUE(QFileInfo::exists(path("out/f1.TIF")));
    EXPECT_FALSE(QFileInfo::exists(path("out/f2.TIF")));
    EXPECT_TRUE(QFileInfo::exists(path("out/f3.TIF")));
    ASSERT_EQ(messages().size(), 1u) << "one report at the end, no copy error for the ended file";
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("The converter ran past its time limit and was stopped:\n") + sources[1]);
    EXPECT_EQ(messages()[0].icon, widgets::Icon::Information);
}

TEST_F(Batch, PagesLeftOutAreReportedPerFile)
{
    const QStringList sources = drawings(3, "tif");
    write("plots/f4.tlc", "tlc bytes");
    qputenv("STANDIN_PAGES", "3");
    // The file in the middle is already TLC and is merely copied, so it has no pages to leave out
    // and must not appear in the report. The other two have 3 pages each, of which 1 is converted
    // and 2 are left out.
    conversion->convert_files({sources[0], path("plots/f4.tlc"), sources[2]}, to_tlc, path("out"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("Only the first page of a file is converted to TLC. Pages left out:\n") + sources[0] +
                  QStringLiteral(": 2\n") + sources[2] + QStringLiteral(": 2"));
    // Pages count from 0, so page 0 is the first one.
    EXPECT_EQ(read(path("out/f1.TLC")), "converted " + sources[0].toUtf8() + " page 0\n");

    // The further pages of the earlier batch are not counted again.
    dialogs.shown.clear();
    qunsetenv("STANDIN_PAGES");
    conversion->convert_files({sources[0]}, to_tif, path("out"));
    EXPECT_TRUE(messages().empty());
}

TEST_F(Batch, CommandsStartedWhileABatchRunsDoNothing)
{
    const QStringList sources = drawings(2, "tif");
    qputenv("STANDIN_SLEEP_MS", "700");
    // With a viewer set, an empty viewer_calls shows that the command was turned away, not that
    // there was nothing to start.
    conversion->view_exe = QStringLiteral("/opt/corvina/corvina");
    // Fires 100 ms into a run that lasts at least 700 ms, so both commands arrive while the batch
    // is handling events. Capturing by reference is sound because convert_files below returns
    // after the timer has fired.
    QTimer::singleShot(100, progress.get(), [&] {
        conversion->convert_files({sources[1]}, to_tlc, path("out"));
        conversion->view_selected({sources[1]});
    });
    conversion->convert_files({sources[0]}, to_tlc, path("out"));
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_TRUE(viewer_calls.empty());
    EXPECT_TRUE(QFileInfo::exists(path("out/f1.TLC")));
    EXPECT_FALSE(QFileInfo::exists(path("out/f2.TLC")));
    EXPECT_FALSE(conversion->running());
}

TEST_F(Batch, NothingWrittenAsksAbortRetryIgnore)
{
    const QStringList sources = drawings(2, "tif");
    qputenv("STANDIN_FAIL", "1");
    // Answers are used in order: Ignore passes over the first file and lets the second be tried,
    // Abort then ends the batch. That gives two messages and two runs.
    dialogs.answers = {widgets::Answer::Ignore, widgets::Answer::Abort};
    conversion->convert_files(sources, to_tlc, path("out"));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].buttons, widgets::Buttons::AbortRetryIgnore);
    EXPECT_EQ(messages()[0].title, QStringLiteral("File Copy Error"));
    EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("Error Copying File \nFrom: '") + temp("RTlc0001.Tlc")));
    EXPECT_TRUE(messages()[1].text.contains(path("out/f2.TLC")));
    EXPECT_EQ(calls().size(), 2u);

    // Abort at the first file ends the batch there.
    QFile::remove(path("calls.log"));
    dialogs.shown.clear();
    // With Abort as the first answer the second file is not converted, so one run and one message
    // remain.
    dialogs.answers = {widgets::Answer::Abort};
    conversion->convert_files(sources, to_tlc, path("out"));
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(Batch, MissingConverterIsReportedOnceAndNothingIsCopied)
{
    const QStringList sources = drawings(3, "tif");
    conversion->converters.setup.raster2tlc = path("no-such-raster2tlc");
    conversion->convert_files(sources, to_tif, path("out"));
    // Three files need the missing program, yet there is one message, and no copy error follows
    // it.
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].text,
              QStringLiteral("The converter program could not be started:\n") + path("no-such-raster2tlc"));
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(QDir(path("out")).isEmpty());

    // A file of no listed kind is not imported; its copy then fails.
    write("plots/notes.txt", "text");
    dialogs.shown.clear();
    dialogs.answers = {widgets::Answer::Ignore};
    // raster2tlc still points to the missing program. The single message is the copy error and not
    // a failed start, which shows that no import was tried for this file.
    conversion->convert_files({path("plots/notes.txt")}, to_tlc, path("out"));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, QStringLiteral("File Copy Error"));
}

}  // namespace
}  // namespace sendix::conversion
