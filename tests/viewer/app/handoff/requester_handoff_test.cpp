// The requester's list file and the hand-off, with small shell scripts as
// the requester: what it is given, what it finds, and that no list file is
// left after any way out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "viewer/app/display/temp_files.h"
#include "viewer/app/handoff/requester_handoff.h"
#include "viewer/app/handoff/requester_list_file.h"

namespace corvina::handoff {
namespace {

// Reads in binary, so bytes come back unchanged. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class Handoff_Folders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test's body from running.
        ASSERT_TRUE(work.isValid());
        // This folder and the requester's have a blank in their names, so a path split at blanks
        // on its way to the requester would fail the tests.
        temp = work.path().toStdString() + "/temp folder";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(temp)));
        ASSERT_TRUE(QDir().mkpath(work.path() + QStringLiteral("/re quester")));
    }
    // Only joins the names; nothing is created.
    std::string at(const std::string& name) const { return work.path().toStdString() + "/" + name; }
    // A requester: the script's body after "#!/bin/sh".
    QString script(const std::string& body, mode_t mode = 0755) const
    {
        const std::string path = at("re quester/sendix");
        // The unnamed stream closes at the end of the statement. That matters, because Linux can
        // refuse to run a file still open for writing. Each call writes the same file, so a test
        // has one script at a time.
        std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), mode);
        return QString::fromStdString(path);
    }
    // The list files in the temporary folder now.
    QStringList list_files() const
    {
        // Hidden files are listed too, so a leftover cannot escape the check that way.
        return QDir(QString::fromStdString(temp)).entryList({QStringLiteral("@@CVname*")}, QDir::Files | QDir::Hidden);
    }
    // Removes the whole folder, scripts and marker files included, when the fixture is destroyed.
    QTemporaryDir work;
    std::string temp;
};

using RequesterListFile = Handoff_Folders;

TEST_F(RequesterListFile, HoldsThePathAloneWhileItLives)
{
    // Blanks, non-ASCII letters and bytes that are no UTF-8 at all: written
    // as given, with no line end.
    const std::string paths[] = {"/srv/plans/a.tlc", "/srv/my plans/floor plan .tlc",
                                 "/srv/Pl\xc3\xa4ne/Grundri\xc3\x9f.tlc", "/srv/\xff\xfe.tlc"};
    // Eight lower-case letters or digits between the fixed prefix and the extension.
    const QRegularExpression name(QStringLiteral("^@@CVname[0-9a-z]{8}\\.fnl$"));
    for (const std::string& document : paths) {
        // Declared outside the block, so that the name can still be checked once the list object
        // is gone.
        std::string made;
        {
            Requester_List_File list(temp, document);
            ASSERT_TRUE(list.valid()) << list.error();
            made = list.path();
            EXPECT_LE(made.size(), Requester_List_File::max_name_bytes);
            // The file lies directly in the given folder: the name starts with the folder and one
            // slash, and the pattern below allows no other slash.
            EXPECT_EQ(made.substr(0, temp.size() + 1), temp + "/");
            EXPECT_TRUE(name.match(QString::fromStdString(made.substr(temp.size() + 1))).hasMatch()) << made;
            EXPECT_EQ(read_bytes(made), document);
            struct stat info { };
            ASSERT_EQ(::stat(made.c_str(), &info), 0);
            // Only the owner may read or write the file.
            EXPECT_EQ(info.st_mode & 0777, 0600u);
        }
        // The destructor has removed the file.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(made)));
    }
    EXPECT_EQ(display::live_temp_file_count(), 0);
}

TEST_F(RequesterListFile, TwoAtOnceGetTwoNames)
{
    Requester_List_File first(temp, "/a.tlc");
    Requester_List_File second(temp, "/b.tlc");
    ASSERT_TRUE(first.valid() && second.valid());
    EXPECT_NE(first.path(), second.path());
    EXPECT_EQ(read_bytes(first.path()), "/a.tlc");
    // The count takes in both live files. It is shared by the whole process, so this also relies
    // on earlier tests having left none.
    EXPECT_EQ(display::live_temp_file_count(), 2);
}

TEST_F(RequesterListFile, NoFileWhereNoneCanBeMade)
{
    // /proc takes no new files, not even from root.
    const std::string folders[] = {"/proc", at("missing"), std::string(250, 'x')};
    // The third folder does not exist either and is long besides: 250 characters, a slash and a
    // name of 20 make a path of 271 bytes. Each failure gives an empty path and a reason, and
    // leaves nothing counted as live.
    for (const std::string& folder : folders) {
        Requester_List_File list(folder, "/a.tlc");
        EXPECT_FALSE(list.valid()) << folder;
        EXPECT_TRUE(list.path().empty());
        EXPECT_FALSE(list.error().empty());
    }
    EXPECT_EQ(display::live_temp_file_count(), 0);
}

using RequesterHandoff = Handoff_Folders;

TEST_F(RequesterHandoff, RequesterGetsTheListFileAndItGoesAfterwards)
{
    // The script saves its argument count, its first argument and the list's contents, since the
    // list file is gone once run() returns. printf '%s' adds no line end, so the results compare
    // exactly.
    const QString requester = script("printf '%s' \"$#\" >\"" + at("count") + "\"\nprintf '%s' \"$1\" >\"" +
                                     at("name") + "\"\ncat \"$1\" >\"" + at("seen") + "\"");
    Requester_Handoff handoff;
    const QString document = QString::fromUtf8("/srv/my plans/Grundri\xc3\x9f 1.tlc");
    // Returns only after the requester has ended, so the files it wrote can be read at once.
    const Handoff_Result result = handoff.run(requester, document, temp);
    EXPECT_EQ(result.outcome, Handoff_Result::Outcome::Ended);
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(read_bytes(at("count")), "1");
    // The 9 characters after the folder are the slash and the 8 of the prefix.
    EXPECT_EQ(read_bytes(at("name")).substr(0, temp.size() + 9), temp + "/@@CVname");
    EXPECT_EQ(read_bytes(at("seen")), document.toUtf8().toStdString());
    EXPECT_TRUE(list_files().isEmpty());
    EXPECT_FALSE(handoff.running());
}

TEST_F(RequesterHandoff, EventsFlowWhileWaitingAndASecondHandoffIsRefused)
{
    // The requester ends when the test, from a timer in the wait, says so.
    const QString requester = script("while [ ! -f \"" + at("go") + "\" ]; do sleep 0.02; done");
    Requester_Handoff handoff;
    bool timer_ran = false;
    Handoff_Result second;
    QStringList during;
    // Fires inside the wait of the run() below. If that wait did not process events, the file "go"
    // would never be made and the requester would never end.
    QTimer::singleShot(50, [&] {
        timer_ran = true;
        EXPECT_TRUE(handoff.running());
        // Listed before the second hand-off is tried, so the one file found belongs to the first.
        during = list_files();
        // Must return at once: the first requester is released only by the next statement.
        second = handoff.run(requester, QStringLiteral("/b.tlc"), temp);
        std::ofstream(at("go")) << "";
    });
    const Handoff_Result result = handoff.run(requester, QStringLiteral("/a.tlc"), temp);
    EXPECT_TRUE(timer_ran);
    EXPECT_EQ(result.outcome, Handoff_Result::Outcome::Ended);
    EXPECT_EQ(second.outcome, Handoff_Result::Outcome::Busy);
    EXPECT_EQ(during.size(), 1);
    EXPECT_TRUE(list_files().isEmpty());
}

TEST_F(RequesterHandoff, CrashingRequesterLeavesNoListFile)
{
    // $$ is the shell's own process number, so the script kills itself by a signal. The outcome is
    // Ended, as for a normal exit.
    const QString requester = script("kill -SEGV $$");
    Requester_Handoff handoff;
    EXPECT_EQ(handoff.run(requester, QStringLiteral("/a.tlc"), temp).outcome, Handoff_Result::Outcome::Ended);
    EXPECT_TRUE(list_files().isEmpty());
}

TEST_F(RequesterHandoff, FailedStartNamesTheProgramAndTheReason)
{
    struct Case {
        const char* what;
        QString program;
        const char* reason;
    };
    // The file exists and is a proper script; only its execute permission is missing.
    const QString not_executable = script("exit 0", 0644);
    const Case cases[] = {
        {"missing", QString::fromStdString(at("re quester/none")), "the file does not exist"},
        {"not executable", not_executable, "the file is not executable"},
        {"a folder", QString::fromStdString(at("re quester")), "it is a folder, not a program"},
        {"not on PATH", QStringLiteral("no-such-requester-program"), "no program of that name"},
    };
    // The last program has no slash and is therefore looked for on PATH. In each case the message
    // must hold the program as it was given, and the list file must be gone.
    for (const Case& c : cases) {
        Requester_Handoff handoff;
        const Handoff_Result result = handoff.run(c.program, QStringLiteral("/a.tlc"), temp);
        EXPECT_EQ(result.outcome, Handoff_Result::Outcome::NotStarted) << c.what;
        EXPECT_TRUE(result.message.contains(c.program)) << c.what << ": " << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QLatin1String(c.reason))) << c.what << ": " << result.message.toStdString();
        EXPECT_TRUE(list_files().isEmpty()) << c.what;
    }
}

TEST_F(RequesterHandoff, UnwritableTemporaryFolderStartsNothing)
{
    // The marker file would show that the requester ran. Its absence proves that no program is
    // started without a list file.
    const QString requester = script("touch \"" + at("ran") + "\"");
    Requester_Handoff handoff;
    const Handoff_Result result = handoff.run(requester, QStringLiteral("/a.tlc"), "/proc");
    EXPECT_EQ(result.outcome, Handoff_Result::Outcome::NoListFile);
    EXPECT_TRUE(result.message.contains(QLatin1String("/proc")));
    EXPECT_TRUE(result.message.contains(QLatin1String("not started")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(at("ran"))));
}

TEST_F(RequesterHandoff, EmptyRequesterDoesNothing)
{
    Requester_Handoff handoff;
    const Handoff_Result result = handoff.run(QString(), QStringLiteral("/a.tlc"), temp);
    EXPECT_EQ(result.outcome, Handoff_Result::Outcome::NoRequester);
    // No requester is a quiet outcome of its own, not an error to show.
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_TRUE(list_files().isEmpty());
}

TEST_F(RequesterHandoff, QuitDuringTheWaitRemovesTheListFileAndLeavesTheRequesterOpen)
{
    // "started" and "ended" mark the script's progress; between them it waits for "go".
    const QString requester = script("touch \"" + at("started") + "\"\nwhile [ ! -f \"" + at("go") +
                                     "\" ]; do sleep 0.02; done\ntouch \"" + at("ended") + "\"");
    Requester_Handoff handoff;
    // Fires while run() waits and makes that wait end, although the requester is still running.
    QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
    const Handoff_Result result = handoff.run(requester, QStringLiteral("/a.tlc"), temp);
    EXPECT_EQ(result.outcome, Handoff_Result::Outcome::LeftRunning);
    EXPECT_TRUE(list_files().isEmpty());
    // The hand-off no longer counts as running, even though its requester is.
    EXPECT_FALSE(handoff.running());
    // The request to quit stays pending until a main loop has run; the next
    // tests need working loops again.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    // Still running: it ends only when told.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(at("ended"))));
    // Lets the script finish before the fixture removes the folder. Without the file its loop
    // would go on after the test.
    std::ofstream(at("go")) << "";
    // Polls every 10 milliseconds, 500 times at most, so the test waits about 5 seconds before it
    // fails.
    for (int i = 0; i < 500 && !QFile::exists(QString::fromStdString(at("ended"))); ++i)
        ::usleep(10000);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(at("ended"))));
}

}  // namespace
}  // namespace corvina::handoff
