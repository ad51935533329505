// copy_with_retry: a copy replaces its target whole or leaves it alone,
// and a failure asks Abort, Retry or Ignore.
#include "widgets/copy_with_retry.h"
#include "platform/file_copy.h"

#include "widgets/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sendix::widgets {
namespace {

class FileCopy : public ::testing::Test {
protected:
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const char* name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(FileCopy, ReplacesTheTargetWholeWithUsualPermissions)
{
    write("source", QByteArray(3 << 20, 'x'));
    write("target", "old");
    EXPECT_EQ(copy_with_retry(dialogs, path("source"), path("target")), copy_done);
    EXPECT_EQ(read("target"), read("source"));
    struct stat info { };
    ASSERT_EQ(::stat(path("target").toUtf8().constData(), &info), 0);
    EXPECT_NE(info.st_mode & 0044, 0u);  // not the private mode of a temporary file
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(FileCopy, FailureLeavesTheTargetAndAsksWhatToDo)
{
    write("target", "old");
    dialogs.answers = {Answer::Retry, Answer::Ignore};
    EXPECT_EQ(copy_with_retry(dialogs, path("missing"), path("target")), copy_ignore);
    ASSERT_EQ(dialogs.shown.size(), 2u);  // asked again after Retry
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("File Copy Error"));
    EXPECT_EQ(dialogs.shown[0].buttons, Buttons::AbortRetryIgnore);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Error Copying File \nFrom: '") + path("missing") +
                                                 QStringLiteral("' \nTo:   '") + path("target") + u'\''));
    EXPECT_EQ(read("target"), "old");

    // A folder is not a file to copy; a box closed without an answer is Abort.
    dialogs.shown.clear();
    EXPECT_EQ(copy_with_retry(dialogs, dir.path(), path("target")), copy_abort);
    EXPECT_EQ(read("target"), "old");
    // A target in a folder that does not exist leaves nothing behind.
    write("source", "new");
    EXPECT_EQ(copy_with_retry(dialogs, path("source"), path("nowhere/target")), copy_abort);
}

}  // namespace
}  // namespace sendix::widgets
