/*
 * Runs real programs and waits for their exit codes, then sets file times in a temporary folder
 * and reads them back from disk. The tests rely on /bin/sh and /usr/bin/touch being present.
 */
#include "platform/file_stamps.h"
#include "platform/processes.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::platform {
namespace {

TEST(RunAndWaitResult, ExitCodeOfTheProgram)
{
    int slices = 0;
    const RunResult r =
        run_and_wait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, [&] { ++slices; });
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 3);
}

TEST(RunAndWaitResult, ArgumentsWithBlanksStayWhole)
{
    QTemporaryDir dir;
    // Were the argument split at its blanks or handed to a shell, touch would not create one file
    // with exactly this name.
    const QString target = dir.filePath(QStringLiteral("a name with blanks; rm -rf x"));
    const RunResult r = run_and_wait(QStringLiteral("/usr/bin/touch"), {target}, [] {});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST(RunAndWaitResult, MissingProgramDoesNotStart)
{
    const RunResult r = run_and_wait(QStringLiteral("/nonexistent/program"), {}, [] {});
    EXPECT_FALSE(r.started);
}

TEST(FileStamps, EveryFileOfTheFolderGetsTheTime)
{
    QTemporaryDir dir;
    for (const char* name : {"a.plt", "JOB.ZOR", "noext"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        // Each file closes when f leaves scope, so all three are closed before they are stamped.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The time has no milliseconds, so the comparison below does not depend on fractions of a
    // second being stored.
    const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6));
    EXPECT_EQ(stamp_folder_files(dir.path(), when), 3);
    for (const char* name : {"a.plt", "JOB.ZOR", "noext"})
        EXPECT_EQ(QFileInfo(dir.filePath(QString::fromLatin1(name))).lastModified(), when) << name;
    EXPECT_FALSE(stamp_file(dir.filePath(QStringLiteral("missing")), when));
}

}  // namespace
}  // namespace sendix::platform
