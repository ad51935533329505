// The temporary folder after a run: its files gone at exit, all kept while
// a viewer started from the run lives, and what a crashed
// run left removed at the next start; nobody else's files touched.
#include "platform/temp_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace sendix::platform {
namespace {

class TempRunFolder : public ::testing::Test {
protected:
    void SetUp() override { t = scratch.path(); }
    void write(const QString& name, const QByteArray& contents = "x")
    {
        QFile file(t + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    bool has(const char* name) const { return QFileInfo::exists(t + u'/' + QLatin1String(name)); }
    // What a run leaves: working files, a view list naming an import here
    // and the user's own file elsewhere, and files that are not ours.
    void leave_a_run()
    {
        for (const char* name : {"Vector2Tlc.Dat", "Tlc2Rast.Dat", "Temp.Tlc", "Temp2.Tlc", "RTlc01.Tlc", "ROut01.TIF",
                                 "scan one.001", "plan.002", "notes.txt", "other.001", "Temperature.Tlc"})
            write(QLatin1String(name));
        write(QStringLiteral("ViewList.Dat"),
              ("/elsewhere/given.tlc\r\n\"" + t + "/scan one.001\"\r\n\"" + t + "/plan.002\"\r\n").toUtf8());
    }
    void expect_not_ours_kept()
    {
        for (const char* name : {"notes.txt", "other.001", "Temperature.Tlc"})
            EXPECT_TRUE(has(name)) << name << " is not the requester's";
    }
    void expect_work_files(bool present)
    {
        for (const char* name : {"Vector2Tlc.Dat", "Tlc2Rast.Dat", "Temp.Tlc", "Temp2.Tlc", "RTlc01.Tlc", "ROut01.TIF"})
            EXPECT_EQ(has(name), present) << name;
    }
    void expect_view_files(bool present)
    {
        for (const char* name : {"ViewList.Dat", "scan one.001", "plan.002"})
            EXPECT_EQ(has(name), present) << name;
    }

    QTemporaryDir scratch;
    QString t;
};

TEST_F(TempRunFolder, ExitRemovesWhatTheRunLeft)
{
    auto run = std::make_unique<TempRun>(t);
    leave_a_run();
    run.reset();
    expect_work_files(false);
    expect_view_files(false);
    expect_not_ours_kept();
}

TEST_F(TempRunFolder, StartRemovesWhatACrashedRunLeft)
{
    leave_a_run();
    TempRun run(t);
    expect_work_files(false);
    expect_view_files(false);
    expect_not_ours_kept();
}

TEST_F(TempRunFolder, AViewerStartedFromTheRunKeepsItsFiles)
{
    auto run = std::make_unique<TempRun>(t);
    leave_a_run();
    // A started program inherits the lock, as the viewer does.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t viewer = ::fork();
    if (viewer == 0) {
        ::close(ends[1]);
        char c;
        while (::read(ends[0], &c, 1) < 0) { }
        ::_exit(0);
    }
    ::close(ends[0]);
    run.reset();
    expect_work_files(true);
    expect_view_files(true);

    // Another run meanwhile leaves them too; once the viewer has ended, the
    // next start removes them.
    {
        TempRun meanwhile(t);
    }
    expect_view_files(true);
    ::close(ends[1]);
    ASSERT_EQ(::waitpid(viewer, nullptr, 0), viewer);
    TempRun next(t);
    expect_work_files(false);
    expect_view_files(false);
    expect_not_ours_kept();
}

TEST_F(TempRunFolder, AnotherLiveRunKeepsItsFiles)
{
    TempRun first(t);
    leave_a_run();
    {
        TempRun second(t);
        expect_work_files(true);
        expect_view_files(true);
    }
    // Nor does the second run's exit: the first may still be converting.
    expect_work_files(true);
    expect_view_files(true);
}

}  // namespace
}  // namespace sendix::platform
