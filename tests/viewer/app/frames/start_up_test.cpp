// Start-up and exit of the application object: what is opened and shown for
// each kind of command line, and the options written at exit.
#include <gtest/gtest.h>

#include <QApplication>

#include <fstream>

#include "tests/viewer/app/frames/frame_fixture.h"
#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/app/corvina_app.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/views/corvina_view.h"
#include "viewer/support/error_report.h"

namespace corvina::frames {
namespace {

// Start-up also makes its error handler current: the test's comes back after.
class Start_Up : public corvina_test::Frame_Test {
protected:
    void SetUp() override
    {
        Frame_Test::SetUp();
        // Taken before a test makes its application object, whose start-up replaces the current
        // handler.
        handler = support::current_error_handler();
    }
    void TearDown() override
    {
        Frame_Test::TearDown();
        // The handler is global to the process, so one left in place would reach the tests that
        // follow.
        support::set_error_handler(handler);
    }
    std::string ini() const { return (config.path() + "/VORNELL.INI").toStdString(); }
    corvina_test::Drawings files;
    support::Error_Handler handler = nullptr;
};

using StartUp = Start_Up;

TEST_F(StartUp, NoArgumentsShowsTheMainWindowAlone)
{
    // Written before init_instance(), which reads the options. The unnamed stream closes at the
    // end of the statement, so the text is on disk by then.
    std::ofstream(ini(), std::ios::binary) << "[Corvina]\r\nOptions=1,0,1,0,2,3,0,0,0,0,1\r\n";
    app::CCorvinaApp app(false);
    ASSERT_TRUE(app.init_instance(settings::parse_command_line({})));
    EXPECT_TRUE(app.main_frame()->isVisible());
    EXPECT_FALSE(app.main_frame()->isMaximized());  // maximize_at_launch is 0 in the file
    EXPECT_EQ(app.main_frame()->current_menu(), Menu_Set::without_image);
    EXPECT_TRUE(app.main_frame()->children().isEmpty());
    EXPECT_NE(support::current_error_handler(), handler);  // ours, installed last
}

// The first picture of every kind of start equals Screen Fit in the window
// as it is shown: one file, three files, a list file; the main window
// maximized or not, the image windows maximized or not.
TEST_F(StartUp, FirstPictureIsScreenFitInTheShownWindow)
{
    const std::string a = files.make("a.tlc", {6000, 4000});
    const std::string b = files.make("b.tlc", {3000, 5000});
    const std::string c = files.make("c.tlc", {9000, 2500});
    const std::string list = files.write("view.lst", a + "\r\n" + b + "\r\n" + c + "\r\n");
    // The six starts are these three command lines under each of two option strings, which differ
    // only in their last two numbers.
    const std::vector<std::vector<std::string>> lines = {{a}, {a, b, c}, {"-m", list}};
    for (const char* options : {"1,0,1,0,2,3,0,0,0,1,1", "1,0,1,0,2,3,0,0,0,0,0"}) {
        for (const std::vector<std::string>& line : lines) {
            // Rewritten for each start, since exit_instance() at the end of the round before wrote
            // the options to the same file.
            std::ofstream(ini(), std::ios::binary | std::ios::trunc) << "[Corvina]\r\nOptions=" << options << "\r\n";
            app::CCorvinaApp app(false);
            ASSERT_TRUE(app.init_instance(settings::parse_command_line(line)));
            // Showing and maximizing windows takes several rounds of events. The picture must be
            // measured at the final window size, not at one on the way.
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents();
            views::CCorvinaView* view = app.main_frame()->active_view();
            ASSERT_TRUE(view);
            view->ensure_initial_update();
            QApplication::processEvents();
            ASSERT_TRUE(view->display());
            // Recorded before the test itself asks for a fit. If the first picture was already
            // fitted to the shown window, fitting again changes neither its scale nor its centre.
            const display::Size first = view->display()->per_tile_size();
            const display::Point centre = view->display()->centre();
            view->on_zoom_screen_fit();
            QApplication::processEvents();
            EXPECT_EQ(view->display()->per_tile_size(), first) << options << " " << line.size() << " argument(s)";
            EXPECT_EQ(view->display()->centre(), centre) << options << " " << line.size() << " argument(s)";
            // Ends this application before the next round constructs another.
            app.exit_instance();
        }
    }
}

TEST_F(StartUp, EmbeddingKeepsTheWindowHidden)
{
    app::CCorvinaApp app(false);
    // A file is named as well, yet with -Embedding it is not opened and start-up still succeeds.
    ASSERT_TRUE(app.init_instance(settings::parse_command_line({"-Embedding", files.make("a.tlc")})));
    EXPECT_FALSE(app.main_frame()->isVisible());
    EXPECT_TRUE(app.main_frame()->children().isEmpty());
}

TEST_F(StartUp, ListModeOpensEveryNameEitherOrder)
{
    // Covers the forms a list may take: two names on one line parted by a blank, a quoted name
    // that itself holds a blank, and a name on a line of its own.
    const std::string list = files.write("list.dat", files.make("a.tlc") + " \"" + files.make("b c.tlc") + "\"\r\n" +
                                                         files.make("d.tlc") + "\r\n");
    // The switch may stand before or after the list's name, and with a dash or a slash.
    for (const auto& args : {std::vector<std::string>{"-m", list}, std::vector<std::string>{list, "/m"}}) {
        app::CCorvinaApp app(false);
        ASSERT_TRUE(app.init_instance(settings::parse_command_line(args)));
        QStringList names;
        for (CChildFrame* child : app.main_frame()->children())
            names << QString::fromStdString(child->path().toStdString()).section('/', -1);
        // Compares the order too: the windows come in the order of the list.
        EXPECT_EQ(names, (QStringList{"a.tlc", "b c.tlc", "d.tlc"}));
    }
}

TEST_F(StartUp, MissingListOpensNothingSilently)
{
    app::CCorvinaApp app(false);
    // path() only composes a name here, so there is no such file. Start-up succeeds all the same,
    // with no window and no message.
    ASSERT_TRUE(app.init_instance(settings::parse_command_line({"-m", files.path("none.dat")})));
    EXPECT_TRUE(app.main_frame()->children().isEmpty());
    EXPECT_TRUE(scripted.messages.isEmpty());
}

TEST_F(StartUp, SingleFileThatIsNotTlcFailsStartUp)
{
    app::CCorvinaApp app(false);
    // Unlike a missing list, a single unreadable drawing makes init_instance() return false, after
    // exactly one message.
    EXPECT_FALSE(app.init_instance(settings::parse_command_line({files.write("x.tlc", "nothing")})));
    EXPECT_EQ(scripted.messages.size(), 1);
}

TEST_F(StartUp, ExitWritesTheOptions)
{
    {
        // The inner block destroys the application before the file is read back.
        app::CCorvinaApp app(false);
        ASSERT_TRUE(app.init_instance(settings::parse_command_line({})));
        settings::viewer_options().left_click_action = settings::do_nothing;
        app.exit_instance();
    }
    // Compares every byte, line ends included. Against the first option string of the Screen Fit
    // test only the second number differs, 3 for 0: the click action set above.
    EXPECT_EQ(corvina_test::read_all(ini()), "[Corvina]\r\nOptions=1,3,1,0,2,3,0,0,0,1,1\r\n");
}

}  // namespace
}  // namespace corvina::frames
