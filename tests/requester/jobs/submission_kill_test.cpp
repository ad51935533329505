// A submission killed (SIGKILL) at many moments during its copies: no folder
// of the request folder may carry a Done.Zor unless it holds every file of
// its job, each complete.
#include "jobfile/job_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Starts a separate submitting program again and again, kills it at later and later moments, and
// then inspects the request folder left behind. A first undisturbed run is timed, and the forty
// that follow are cut short at even fractions of that time. The runs submit the same eight plot
// files, so one check at the end serves for all the job folders.
extern char** environ;

namespace sendix::jobs {
namespace {

QByteArray contents_of(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

pid_t start_child(const std::vector<std::string>& args)
{
    // The pointers lead into args, which therefore has to outlive the spawn call. The null pointer
    // added last ends the list for posix_spawn.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
}

TEST(SubmissionKilled, NoMarkerOnAPartialJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir root(dir.path());
    root.mkpath(QStringLiteral("req"));
    root.mkpath(QStringLiteral("plots"));
    std::vector<std::string> files;
    for (int i = 0; i < 8; ++i) {
        const QString path = root.filePath(QStringLiteral("plots/p%1.plt").arg(i));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Distinct contents, so that a cut copy cannot pass for a whole one.
        QByteArray bytes((i + 1) * 512 * 1024, char('a' + i));
        // The last byte differs from the fill, so a copy of full size with a wrong tail is noticed
        // too.
        bytes[bytes.size() - 1] = 'Z';
        f.write(bytes);
        files.push_back(path.toStdString());
    }
    const QString pen = root.filePath(QStringLiteral("Default.Pen"));
    {
        // The enclosing block closes the file, so its bytes are written out before a child reads
        // it.
        QFile f(pen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[PenSettings]\r\n");
    }
    // Run 7 submits as JOB00007. With a name of its own, no run meets the folder that a killed one
    // left behind.
    auto args = [&](int run) {
        std::vector<std::string> a = {SUBMIT_CHILD, root.filePath(QStringLiteral("req")).toStdString(),
                                      root.filePath(QStringLiteral("Recall")).toStdString(), pen.toStdString(),
                                      QStringLiteral("JOB%1").arg(run, 5, 10, QLatin1Char('0')).toStdString()};
        a.insert(a.end(), files.begin(), files.end());
        return a;
    };

    // One whole run tells how long a submission takes here.
    const auto started = std::chrono::steady_clock::now();
    pid_t pid = start_child(args(0));
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto whole = std::chrono::steady_clock::now() - started;

    constexpr int kills = 40;
    for (int run = 1; run <= kills; ++run) {
        pid = start_child(args(run));
        // Stop here if the start failed: a kill with pid -1 would signal every process this user
        // may signal.
        ASSERT_GT(pid, 0);
        // If the whole run took 2 s, run 1 is killed after 50 ms, run 20 after 1 s and run 40
        // after 2 s.
        std::this_thread::sleep_for(whole * run / kills);
        ::kill(pid, SIGKILL);
        // Reaped only after the kill: until then the pid of a child that already ended cannot pass
        // to another process. Waiting also keeps two children from writing at once.
        waitpid(pid, &status, 0);
    }

    int complete = 0;
    int partial = 0;
    const QDir requests(root.filePath(QStringLiteral("req")));
    for (const QString& name : requests.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        SCOPED_TRACE(name.toStdString());
        const QDir job(requests.filePath(name));
        // A folder without the marker may hold anything, so it is only counted.
        if (!QFile::exists(job.filePath(QStringLiteral("Done.Zor")))) {
            ++partial;
            continue;
        }
        ++complete;
        EXPECT_EQ(contents_of(job.filePath(QStringLiteral("Done.Zor"))), QByteArray("Done!\r\n"));
        const jobfile::JobFileRead read =
            jobfile::read_job_file(job.filePath(name + QStringLiteral(".ZOR")).toStdString());
        ASSERT_TRUE(read.ok) << read.error;
        ASSERT_EQ(read.records.size(), files.size());
        // Path names the source and FileName the copy in the job folder, so every record is
        // compared byte for byte with its original.
        for (const jobfile::JobRecord& record : read.records)
            EXPECT_EQ(contents_of(job.filePath(QString::fromStdString(record.FileName))),
                      contents_of(QString::fromStdString(record.Path)))
                << record.FileName;
        EXPECT_EQ(contents_of(job.filePath(name + QStringLiteral(".PEN"))), contents_of(pen));
    }
    // At least the whole first run; the late kills may have missed their child.
    EXPECT_GE(complete, 1);
    // How the runs divide depends on timing, so the counts go into the test report and are not
    // asserted.
    RecordProperty("complete", complete);
    RecordProperty("partial", partial);
}

}  // namespace
}  // namespace sendix::jobs
