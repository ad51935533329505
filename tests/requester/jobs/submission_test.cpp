// Submission into a request folder: the checks before anything is written,
// the folder's files, the requested-moment stamps, the recent-job history,
// and failures that must never leave a Done.Zor on an incomplete job.
#include "jobs/submission.h"

#include "jobfile/job_file.h"
#include "widgets/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/mount.h>

namespace sendix::jobs {
namespace {

// Fails every write once `budget` bytes have been written, as a full disk does.
struct FullDisk final : platform::FileWriting {
    // Bytes that may still be written, shared by transfer and write. At 0 both fail, except for a
    // write of no bytes.
    long long budget = 0;
    // Makes each sync fail with EIO, whatever is left of the budget.
    bool fail_sync = false;
    long long transfer(int in, int out, std::size_t length) override
    {
        if (budget <= 0) {
            errno = ENOSPC;
            return -1;
        }
        // Asks for no more than is left, so the disk fills in the middle of a file: with 20000
        // left and 65536 wanted, at most 20000 are copied, and once the budget is used up the next
        // call fails.
        const long long n =
            platform::FileWriting::transfer(in, out, std::min<std::size_t>(length, std::size_t(budget)));
        // Only real progress is charged; the end of the input (0) and an error (-1) leave the
        // budget alone.
        if (n > 0)
            budget -= n;
        return n;
    }
    long long write(int fd, const void* data, std::size_t length) override
    {
        // Unlike transfer, this takes all or nothing: a piece larger than the budget fails as a
        // whole and uses none of it.
        if (budget < static_cast<long long>(length)) {
            errno = ENOSPC;
            return -1;
        }
        budget -= static_cast<long long>(length);
        return platform::FileWriting::write(fd, data, length);
    }
    int sync(int fd) override
    {
        if (fail_sync) {
            errno = EIO;
            return -1;
        }
        return platform::FileWriting::sync(fd);
    }
};

// Sets up a valid submission in a temporary folder, so that a test only changes what it is about.
// The dialogs record what was shown and hand out prepared answers. Dialogs and memory belong to
// the fixture and last over several submissions, while each call of submit makes a new Submission.
class SubmitJob : public ::testing::Test {
public:
    // Also called by hand in the tests that loop over cases, to put the input back. It does not
    // clear the folder or the recorded dialogs, so whatever an earlier case left there is still
    // present.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir root(dir.path());
        for (const char* f : {"req", "plots", "Pens"})
            root.mkpath(QString::fromLatin1(f));
        plot("a.plt", QByteArray(3000, 'a'));
        // Larger than the 20000 bytes and the 64k that the full-disk tests allow, while a.plt with
        // its 3000 fits both.
        plot("b.tif", QByteArray(70000, 'b'));
        write("Pens/Default.Pen", "[PenSettings]\r\n");
        // The blanks around the path must be trimmed, or none of the files expected under req
        // would be found there.
        input.request_dir = QStringLiteral("  ") + path("req") + QStringLiteral(" ");
        // Not created here: the first submission that gets as far as the history has to make it.
        input.recall_dir = path("Recall");
        input.pen_file = path("Pens/Default.Pen");
        input.request_date = QStringLiteral("2027-01-05");
        input.request_time = QStringLiteral("8:00");
        // Without this the typed 8:00 would be passed over and the clock's time of day used with
        // the requested date.
        input.time_typed = true;
        input.multiple_requests = true;
        input.job.job.job_name = QStringLiteral("BADOKEMI");
        input.job.job.requester = QStringLiteral("Anna");
        input.job.entries = {path("plots/a.plt"), path("plots/b.tif")};
    }

    QString path(const QString& relative) const { return QDir(dir.path()).filePath(relative); }
    QString path(const char* relative) const { return path(QString::fromLatin1(relative)); }
    void write(const char* relative, const QByteArray& contents)
    {
        QFile f(path(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    void plot(const char* name, const QByteArray& contents) { write((std::string("plots/") + name).c_str(), contents); }
    // A missing file reads as empty, so a match with contents that are not empty also proves that
    // the file exists.
    QByteArray read(const QString& file) const
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A missing folder gives an empty list, the same as an empty folder.
    QStringList job_folder_files(const QString& name = QStringLiteral("BADOKEMI")) const
    {
        return QDir(path("req/" + name)).entryList(QDir::Files, QDir::Name);
    }
    SubmitEnd submit(platform::FileWriting& writing = platform::system_file_writing())
    {
        Submission submission(dialogs, memory, writing);
        // Reads the member at the time of the call, so a test can fix the present by setting now
        // before it submits.
        submission.clock = [this] { return now; };
        return submission.submit_job(input);
    }

    QTemporaryDir dir;
    widgets::ScriptedDialogs dialogs;
    JobWriterMemory memory;
    SubmitInput input;
    QDateTime now = QDateTime::currentDateTime();
};

TEST_F(SubmitJob, WritesTheWholeFolderWithTheMarkerLast)
{
    ASSERT_EQ(submit(), SubmitEnd::Continue);
    // Sorted without QDir::IgnoreCase, capitals come first, which puts Done.Zor ahead of a.plt.
    // The order says nothing about when each file was written.
    EXPECT_EQ(job_folder_files(), (QStringList{"BADOKEMI.PEN", "BADOKEMI.ZOR", "Done.Zor", "a.plt", "b.tif"}));
    EXPECT_EQ(read(path("req/BADOKEMI/Done.Zor")), QByteArray("Done!\r\n"));
    EXPECT_EQ(read(path("req/BADOKEMI/b.tif")), QByteArray(70000, 'b'));
    EXPECT_EQ(read(path("req/BADOKEMI/BADOKEMI.PEN")), QByteArray("[PenSettings]\r\n"));
    // Two records of 323 bytes, one for each plot file.
    EXPECT_EQ(QFileInfo(path("req/BADOKEMI/BADOKEMI.ZOR")).size(), 646);
    // The requested moment stamps the job's files; the marker carries the time of writing.
    const QDateTime requested(QDate(2027, 1, 5), QTime(8, 0));
    for (const char* name : {"BADOKEMI.ZOR", "BADOKEMI.PEN", "a.plt", "b.tif"})
        EXPECT_EQ(QFileInfo(path(QStringLiteral("req/BADOKEMI/") + QLatin1String(name))).lastModified(), requested)
            << name;
    EXPECT_GT(QFileInfo(path("req/BADOKEMI/Done.Zor")).lastModified(), QDateTime::currentDateTime().addSecs(-60));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Submit Completed Successfully"));
    EXPECT_EQ(dialogs.shown[0].icon, widgets::Icon::None);
}

TEST_F(SubmitJob, WithoutMultipleRequestsTheProgramEndsSilently)
{
    input.multiple_requests = false;
    EXPECT_EQ(submit(), SubmitEnd::EndProgram);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(QFile::exists(path("req/BADOKEMI/Done.Zor")));
}

TEST_F(SubmitJob, UnreadableMomentStampsThePresent)
{
    input.request_date = QStringLiteral("soon");
    // No milliseconds, so that the file's time can be compared for equality. The typed 8:00 is
    // readable, but without a readable date the whole moment falls back to the clock.
    now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    ASSERT_EQ(submit(), SubmitEnd::Continue);
    EXPECT_EQ(QFileInfo(path("req/BADOKEMI/a.plt")).lastModified(), now);
}

TEST_F(SubmitJob, ChecksStopBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        // Runs after SetUp and gets the fixture as its argument, so it can spoil the input or the
        // folder for its own case.
        std::function<void(SubmitJob&)> arrange;
        QString message;
    };
    // The missing path is given with a blank at its end, which the message must not repeat.
    const Case cases[] = {
        {"missing printer path", [](SubmitJob& t) { t.input.request_dir = t.path("nowhere") + QStringLiteral(" "); },
         QStringLiteral("Error: Cant Find Printer Path : ") + path("nowhere")},
        {"job folder exists", [](SubmitJob& t) { QDir(t.path("req")).mkdir(QStringLiteral("BADOKEMI")); },
         QStringLiteral("Error: Destination folder already exists - Can not complete request.\n\nFolder: ") +
             path("req/BADOKEMI")},
        {"same name from two folders",
         [](SubmitJob& t) {
             QDir(t.path("plots")).mkdir(QStringLiteral("sub"));
             t.plot("sub/a.plt", QByteArray(10, 'z'));
             t.input.job.entries = {t.path("plots/a.plt"), t.path("plots/b.tif"), t.path("plots/sub/a.plt")};
         },
         QStringLiteral("Two of the selected files have the same name, so one would replace the other in the job "
                        "folder. Rename one of them, or submit them in separate jobs:\n") +
             path("plots/a.plt") + u'\n' + path("plots/sub/a.plt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The BADOKEMI folder made by the second case is still there in the third, so the clash of
        // file names has to be reported ahead of the existing folder.
        SetUp();
        // Messages of the earlier case would otherwise upset the count of one below.
        dialogs.shown.clear();
        c.arrange(*this);
        EXPECT_EQ(submit(), SubmitEnd::NotSubmitted);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        EXPECT_EQ(dialogs.shown[0].icon, widgets::Icon::Critical);
        EXPECT_FALSE(QFile::exists(path("req/BADOKEMI/Done.Zor")));
        // A refused job must not touch the history, not even by creating its folder.
        EXPECT_FALSE(QFileInfo::exists(path("Recall")));
    }
}

TEST_F(SubmitJob, HistoryAfterSixteenSubmissionsKeepsTheLastFifteen)
{
    // One submission more than the history holds, so JOB00001 has to drop out.
    for (int i = 1; i <= 16; ++i) {
        input.job.job.job_name = QStringLiteral("JOB%1").arg(i, 5, 10, QLatin1Char('0'));
        // A different pen file for each job shows whether job and pen files move through the
        // history together.
        write("Pens/Default.Pen", QByteArray("pen ") + QByteArray::number(i));
        ASSERT_EQ(submit(), SubmitEnd::Continue) << i;
    }
    const QStringList history = QDir(path("Recall")).entryList(QDir::Files, QDir::Name);
    // Fifteen entries with a .Job and a .Pen file each.
    ASSERT_EQ(history.size(), 30);
    for (int n = 1; n <= 15; ++n) {
        SCOPED_TRACE(n);
        // Entry 1 is job 16 and entry 15 is job 2, the oldest one left.
        const int job = 17 - n;  // Recall01 is the newest
        const jobfile::JobFileRead job_file =
            jobfile::read_job_file(path("Recall/" + recall_name(n, QStringLiteral("Job"))).toStdString());
        ASSERT_TRUE(job_file.ok) << job_file.error;
        EXPECT_EQ(job_file.records[0].JobName, QStringLiteral("JOB%1").arg(job, 5, 10, QLatin1Char('0')).toStdString());
        EXPECT_EQ(read(path("Recall/" + recall_name(n, QStringLiteral("Pen")))),
                  QByteArray("pen ") + QByteArray::number(job));
    }
}

TEST_F(SubmitJob, RecalledRecall01LeavesTheHistoryAlone)
{
    ASSERT_EQ(submit(), SubmitEnd::Continue);
    const QByteArray before = read(path("Recall/Recall01.Job"));
    // The pen file's path is all that ties this job to the newest entry. The changed job name does
    // not earn it an entry of its own.
    input.pen_file = path("Recall/Recall01.Pen");
    input.job.job.job_name = QStringLiteral("SECONDJB");
    ASSERT_EQ(submit(), SubmitEnd::Continue);
    EXPECT_EQ(read(path("Recall/Recall01.Job")), before);
    EXPECT_FALSE(QFile::exists(path("Recall/Recall02.Job")));
    EXPECT_TRUE(QFile::exists(path("req/SECONDJB/Done.Zor")));
}

// A recalled older entry's pen file is overwritten by the rotation before the
// new Recall01.Pen is made: the new entry takes the pen file the job went out with.
TEST_F(SubmitJob, RecalledOlderEntryKeepsItsOwnPenFile)
{
    // The pen file holds the name of its job, so its contents later tell whose it is. After the
    // loop Recall01 belongs to SECONDJB and Recall02 to FIRSTJOB.
    for (const char* name : {"FIRSTJOB", "SECONDJB"}) {
        input.job.job.job_name = QString::fromLatin1(name);
        write("Pens/Default.Pen", name);
        ASSERT_EQ(submit(), SubmitEnd::Continue);
    }
    input.pen_file = path("Recall/Recall02.Pen");  // FIRSTJOB's
    input.job.job.job_name = QStringLiteral("THIRDJOB");
    ASSERT_EQ(submit(), SubmitEnd::Continue);
    EXPECT_EQ(read(path("req/THIRDJOB/THIRDJOB.PEN")), QByteArray("FIRSTJOB"));
    // Copied from Recall02.Pen after the rotation, this would read SECONDJB.
    EXPECT_EQ(read(path("Recall/Recall01.Pen")), QByteArray("FIRSTJOB"));
}

TEST_F(SubmitJob, RecallFolderThatCannotBeMadeIsReportedAndTheJobCompletes)
{
    // The parent folders are missing as well, which is more than the submission will create.
    input.recall_dir = path("no/such/folder");
    ASSERT_EQ(submit(), SubmitEnd::Continue);
    // Trouble with the history is reported first and does not stop the job, so a second message
    // still follows.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Unable to create Recall Folder: '") + path("no/such/folder") + u'\'');
    EXPECT_TRUE(QFile::exists(path("req/BADOKEMI/Done.Zor")));
}

TEST_F(SubmitJob, CopyFailureAnswers)
{
    struct Case {
        const char* what;
        // Handed out in order. With none left, the box counts as closed.
        std::deque<widgets::Answer> answers;
        SubmitEnd end;
        QStringList files;  // of the job folder afterwards
    };
    // The ignore case comes last because it leaves a job folder behind, and a case after it would
    // be refused for the existing folder.
    const Case cases[] = {
        {"abort removes the job folder", {widgets::Answer::Abort}, SubmitEnd::NotSubmitted, {}},
        {"a closed box aborts", {}, SubmitEnd::NotSubmitted, {}},
        {"ignore leaves the file out",
         {widgets::Answer::Ignore},
         SubmitEnd::Continue,
         {"BADOKEMI.PEN", "BADOKEMI.ZOR", "Done.Zor", "a.plt", "b.tif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        dialogs.shown.clear();
        dialogs.answers = c.answers;
        // This source does not exist. SetUp assigns the entry list anew, so the name is added once
        // per case and does not pile up.
        input.job.entries << path("plots/gone.plt");
        EXPECT_EQ(submit(), c.end);
        ASSERT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("File Copy Error"));
        EXPECT_EQ(dialogs.shown[0].buttons, widgets::Buttons::AbortRetryIgnore);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Error Copying File \nFrom: '") +
                                                     path("plots/gone.plt") + QStringLiteral("' \nTo:   '") +
                                                     path("req/BADOKEMI/gone.plt") + QStringLiteral("'\n\n")))
            << dialogs.shown[0].text.toStdString();
        EXPECT_TRUE(dialogs.shown[0].text.contains(QStringLiteral("No such file")));
        EXPECT_EQ(job_folder_files(), c.files);
        // The file list would also be empty for an empty folder, so the folder itself is checked
        // as well.
        if (c.end == SubmitEnd::NotSubmitted) {
            EXPECT_FALSE(QFileInfo::exists(path("req/BADOKEMI")));
        }
    }
}

TEST_F(SubmitJob, RetryCopiesAgain)
{
    // Fails the very first transfer of the submission and passes on all later ones, so a single
    // retry is enough.
    struct FailsOnce final : platform::FileWriting {
        int calls = 0;
        long long transfer(int in, int out, std::size_t length) override
        {
            if (calls++ == 0) {
                errno = EIO;
                return -1;
            }
            return platform::FileWriting::transfer(in, out, length);
        }
    } writing;
    // Only one answer is prepared: a second failure would find the box closed and abort the job.
    dialogs.answers = {widgets::Answer::Retry};
    ASSERT_EQ(submit(writing), SubmitEnd::Continue);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("File Copy Error"));
    EXPECT_EQ(read(path("req/BADOKEMI/a.plt")), QByteArray(3000, 'a'));
    EXPECT_TRUE(QFile::exists(path("req/BADOKEMI/Done.Zor")));
}

TEST_F(SubmitJob, PenFileThatCannotBeCopiedAbortsTheJob)
{
    input.pen_file = path("Pens/Missing.Pen");
    dialogs.answers = {widgets::Answer::Abort};
    EXPECT_EQ(submit(), SubmitEnd::NotSubmitted);
    EXPECT_FALSE(QFileInfo::exists(path("req/BADOKEMI")));
    // An aborted job must not enter the history.
    EXPECT_FALSE(QFile::exists(path("Recall/Recall01.Job")));
}

// A disk that fills up during a copy: reported, nothing left behind, and the
// next submission (once there is room) goes through.
TEST_F(SubmitJob, FullDiskDuringACopyLeavesNoMarker)
{
    // Once a.plt is copied, at most 17000 of the 20000 bytes are left, so b.tif with its 70000 is
    // cut off midway.
    FullDisk disk;
    disk.budget = 20000;  // a.plt fits, b.tif does not
    dialogs.answers = {widgets::Answer::Abort};
    EXPECT_EQ(submit(disk), SubmitEnd::NotSubmitted);
    ASSERT_FALSE(dialogs.shown.empty());
    // The message has to carry the system's own reason, which reaches it through the errno set by
    // the fake disk.
    EXPECT_TRUE(dialogs.shown[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << dialogs.shown[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("req/BADOKEMI")));

    dialogs.shown.clear();
    disk.budget = 1 << 30;
    // The same job name again: this can only succeed because the aborted job's folder is gone, as
    // an existing one is refused.
    EXPECT_EQ(submit(disk), SubmitEnd::Continue);
    EXPECT_TRUE(QFile::exists(path("req/BADOKEMI/Done.Zor")));
}

TEST_F(SubmitJob, MarkerThatCannotBeFlushedIsNotLeft)
{
    FullDisk disk;
    // Room enough for everything, so that the failing sync is the only trouble.
    disk.budget = 1 << 30;
    disk.fail_sync = true;
    EXPECT_EQ(submit(disk), SubmitEnd::NotSubmitted);
    EXPECT_FALSE(QFileInfo::exists(path("req/BADOKEMI")));
}

// The same on a real, small file system, where mounting is allowed.
TEST_F(SubmitJob, FullTmpfsDuringACopyLeavesNoMarker)
{
    const QString small = path("small");
    QDir().mkpath(small);
    // Mounting needs privileges, so the test is skipped where they are lacking. The 64k are 65536
    // bytes, fewer than b.tif needs.
    if (::mount("tmpfs", small.toLocal8Bit().constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    // Unmounts on every way out of the test, a failed assertion included. As a local it goes
    // before the fixture, so the temporary folder is deleted only after the file system has been
    // detached from it.
    struct Unmount {
        QString at;
        ~Unmount() { ::umount(at.toLocal8Bit().constData()); }
    } unmount{small};
    input.request_dir = small;
    dialogs.answers = {widgets::Answer::Abort};
    EXPECT_EQ(submit(), SubmitEnd::NotSubmitted);
    // The whole file system has to be empty again, the job folder included.
    EXPECT_TRUE(QDir(small).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(SubmitJob, ScanFileEndsWithThePlaceholder)
{
    Submission submission(dialogs, memory);
    ASSERT_TRUE(submission.write_scan_file(path("scan.zor"), input.job));
    const jobfile::JobFileRead read = jobfile::read_job_file(path("scan.zor").toStdString());
    ASSERT_TRUE(read.ok) << read.error;
    // The two entries and the placeholder after them; FileCount in the first record counts the
    // placeholder too.
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[2].Path, "\\PlaceHolderFile");
    // The name is cut to twelve characters, while the path keeps all of PlaceHolderFile.
    EXPECT_EQ(read.records[2].FileName, "PlaceHolderF");
    EXPECT_EQ(read.records[0].FileCount, 3);
    // Nothing was copied anywhere.
    EXPECT_TRUE(QDir(path("req")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // A folder that does not exist makes the call return false and show a message; it is not
    // created on the way.
    EXPECT_FALSE(submission.write_scan_file(path("nowhere/scan.zor"), input.job));
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(QStringLiteral("The scan file could not be written:")));
}

TEST(RequestedMoment, TypedTimeOrThePresent)
{
    const QDateTime now(QDate(2026, 12, 21), QTime(14, 5, 9));
    EXPECT_EQ(requested_moment(QStringLiteral("2026-12-22"), QStringLiteral("8:00"), true, now),
              QDateTime(QDate(2026, 12, 22), QTime(8, 0)));
    // With no typed time, the date comes from the request and the time of day from the clock,
    // seconds included.
    EXPECT_EQ(requested_moment(QStringLiteral("2026-12-22"), QStringLiteral("8:00"), false, now),
              QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9)));
    // An unreadable date discards the typed time as well: the result is now, not today at 8:00.
    EXPECT_EQ(requested_moment(QStringLiteral("x"), QStringLiteral("8:00"), true, now), now);
    // Two digits keep the entries in number order when sorted by name; without the zero, Recall10
    // would come before Recall3.
    EXPECT_EQ(recall_name(3, QStringLiteral("Job")), QStringLiteral("Recall03.Job"));
    EXPECT_EQ(recall_name(15, QStringLiteral("Pen")), QStringLiteral("Recall15.Pen"));
}

}  // namespace
}  // namespace sendix::jobs
