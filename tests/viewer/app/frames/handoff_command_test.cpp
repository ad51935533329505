// "&ZOR Requestor" in the main window: its state from VORNELL.INI, read
// again at each update, and the hand-off it runs on the active drawing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/frames/main_frame.h"

namespace corvina::frames {
namespace {

// Drives the requestor command of a real CMainFrame, with small shell scripts written by the tests
// in the place of the external program. A test writes VORNELL.INI into a temporary settings
// folder, creates the frame, opens a drawing and then checks the action's state or what the script
// was given. SetUp comes before any frame, so that the frame finds only this folder's settings.
// TMP names a second folder, where the tests look for hand-off files left behind.
class Handoff_Command : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("TMP", temp.path().toLocal8Bit());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        QSettings().clear();
        dialogs::set_dialogs(&scripted);
        settings::viewer_options() = settings::Viewer_Options{};
    }
    void TearDown() override
    {
        // The scripted dialogs are a member of the fixture, so the global pointer to them is
        // cleared before they are destroyed.
        dialogs::set_dialogs(nullptr);
        qunsetenv("TMP");
    }
    void write_ini(const std::string& text) const
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before a
        // frame reads it. A second call replaces the first text.
        std::ofstream(config.path().toStdString() + "/VORNELL.INI", std::ios::binary) << text;
    }
    // A requester that keeps what it was given in "seen".
    std::string recording_requester() const
    {
        const std::string path = files.path("sendix");
        // The script's argument is a file, and it copies that file's contents; the copy can still
        // be read once the hand-off file is gone. The stream must be closed before the script is
        // run, since Linux refuses to execute a file open for writing.
        std::ofstream(path) << "#!/bin/sh\ncat \"$1\" >\"" << files.path("seen") << "\"\n";
        ::chmod(path.c_str(), 0755);
        return path;
    }
    std::string seen() const
    {
        std::ifstream in(files.path("seen"), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The File menu while an image window is active, as the user opens it.
    static void open_file_menu(CMainFrame& frame) { emit frame.menuBar()->actions().first()->menu()->aboutToShow(); }

    QTemporaryDir config;
    QTemporaryDir temp;
    dialogs::ScriptedDialogs scripted;
    corvina_test::Drawings files;
};

using HandoffCommand = Handoff_Command;

TEST_F(HandoffCommand, EnabledExactlyWhenARequesterIsSet)
{
    struct Case {
        const char* ini;  // nullptr: no VORNELL.INI at all
        bool enabled;
    };
    // An empty value counts as no requester and a key in another section is ignored, but the
    // section name matches in either case.
    const Case cases[] = {
        {nullptr, false},
        {"[Corvina]\r\nOptions=1\r\n", false},
        {"[Corvina]\r\nRequestor=\r\n", false},
        {"[Other]\r\nRequestor=/opt/sendix\r\n", false},
        {"[corvina]\r\nRequestor=/opt/sendix\r\n", true},
    };
    for (const Case& c : cases) {
        // The cases share one folder, so this keeps the nullptr case true wherever it stands in
        // the table.
        QFile::remove(config.path() + QStringLiteral("/VORNELL.INI"));
        if (c.ini)
            write_ini(c.ini);
        CMainFrame frame;
        EXPECT_FALSE(frame.action(ID_ZOR_REQUESTOR)->isEnabled()) << "no image window";
        ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc"))));
        EXPECT_EQ(frame.action(ID_ZOR_REQUESTOR)->isEnabled(), c.enabled) << (c.ini ? c.ini : "no file");
    }
}

TEST_F(HandoffCommand, ReadAgainWhenTheMenuOpens)
{
    write_ini("[Corvina]\r\nRequestor=/opt/sendix\r\n");
    CMainFrame frame;
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc"))));
    EXPECT_TRUE(frame.action(ID_ZOR_REQUESTOR)->isEnabled());
    write_ini("[Corvina]\r\nRequestor=\r\n");
    open_file_menu(frame);
    EXPECT_FALSE(frame.action(ID_ZOR_REQUESTOR)->isEnabled());
    write_ini("[Corvina]\r\nRequestor=/opt/other\r\n");
    open_file_menu(frame);
    EXPECT_TRUE(frame.action(ID_ZOR_REQUESTOR)->isEnabled());
}

TEST_F(HandoffCommand, HandsTheActiveDrawingOver)
{
    write_ini("[Corvina]\r\nRequestor=" + recording_requester() + "\r\n");
    CMainFrame frame;
    // The space in the name checks that the path arrives whole.
    const std::string drawing = files.make("floor plan.tlc");
    ASSERT_TRUE(frame.open_document(QString::fromStdString(drawing)));
    frame.action(ID_ZOR_REQUESTOR)->trigger();
    EXPECT_EQ(seen(), drawing);
    EXPECT_TRUE(scripted.messages.isEmpty());
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("@@CVname*")}, QDir::Files).isEmpty());
    EXPECT_TRUE(frame.action(ID_ZOR_REQUESTOR)->isEnabled());
}

TEST_F(HandoffCommand, WindowStaysOpenWhileTheRequesterRuns)
{
    const std::string go = files.path("go");
    const std::string requester = files.path("sendix");
    std::ofstream(requester) << "#!/bin/sh\nwhile [ ! -f \"" << go << "\" ]; do sleep 0.02; done\n";
    ::chmod(requester.c_str(), 0755);
    write_ini("[Corvina]\r\nRequestor=" + requester + "\r\n");
    CMainFrame frame;
    frame.show();
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc"))));
    bool closed_meanwhile = true;
    bool enabled_meanwhile = true;
    // The timer can fire only if the hand-off runs the event loop while it waits. Both flags start
    // as true, so a timer that never ran fails the test.
    QTimer::singleShot(50, [&] {
        enabled_meanwhile = frame.action(ID_ZOR_REQUESTOR)->isEnabled();
        closed_meanwhile = frame.close();
        // Ends the script's loop, and only after the attempt to close.
        std::ofstream(go) << "";
    });
    frame.action(ID_ZOR_REQUESTOR)->trigger();
    EXPECT_FALSE(closed_meanwhile);
    EXPECT_FALSE(enabled_meanwhile);
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(frame.close());
}

TEST_F(HandoffCommand, FailedStartIsReported)
{
    const std::string missing = files.path("no sendix here");
    write_ini("[Corvina]\r\nRequestor=" + missing + "\r\n");
    CMainFrame frame;
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc"))));
    frame.action(ID_ZOR_REQUESTOR)->trigger();
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_TRUE(scripted.messages.first().text.contains(QString::fromStdString(missing)));
    EXPECT_EQ(scripted.messages.first().icon, dialogs::Icon::Error);
    // A requester that never started must leave no hand-off file either.
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("@@CVname*")}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace corvina::frames
