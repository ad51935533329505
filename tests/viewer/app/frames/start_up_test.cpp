// Start-up and exit of the application object: what is opened and shown for
// each kind of command line, and the options written at exit.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <fstream>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/app/corvina_app.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/support/error_report.h"

namespace corvina {
namespace {

class Start_Up : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        QSettings().clear();
        set_dialogs(&scripted);
        handler = support::current_error_handler();
    }
    void TearDown() override
    {
        set_dialogs(nullptr);
        support::set_error_handler(handler);
    }
    std::string ini() const { return (config.path() + "/VORNELL.INI").toStdString(); }
    QTemporaryDir config;
    ScriptedDialogs scripted;
    corvina_test::Drawings files;
    support::Error_Handler handler = nullptr;
};

using StartUp = Start_Up;

TEST_F(StartUp, NoArgumentsShowsTheMainWindowAlone)
{
    std::ofstream(ini(), std::ios::binary) << "[Corvina]\r\nOptions=1,0,1,0,2,3,0,0,0,0,1\r\n";
    CCorvinaApp app(false);
    ASSERT_TRUE(app.init_instance(parse_command_line({})));
    EXPECT_TRUE(app.main_frame()->isVisible());
    EXPECT_FALSE(app.main_frame()->isMaximized());  // maximize_at_launch is 0 in the file
    EXPECT_EQ(app.main_frame()->current_menu(), 128);
    EXPECT_TRUE(app.main_frame()->children().isEmpty());
    EXPECT_NE(support::current_error_handler(), handler);  // ours, installed last
}

TEST_F(StartUp, EmbeddingKeepsTheWindowHidden)
{
    CCorvinaApp app(false);
    ASSERT_TRUE(app.init_instance(parse_command_line({"-Embedding", files.make("a.tlc")})));
    EXPECT_FALSE(app.main_frame()->isVisible());
    EXPECT_TRUE(app.main_frame()->children().isEmpty());
}

TEST_F(StartUp, ListModeOpensEveryNameEitherOrder)
{
    const std::string list = files.write("list.dat", files.make("a.tlc") + " \"" + files.make("b c.tlc") + "\"\r\n" +
                                                         files.make("d.tlc") + "\r\n");
    for (const auto& args : {std::vector<std::string>{"-m", list}, std::vector<std::string>{list, "/m"}}) {
        CCorvinaApp app(false);
        ASSERT_TRUE(app.init_instance(parse_command_line(args)));
        QStringList names;
        for (CChildFrame* child : app.main_frame()->children())
            names << QString::fromStdString(child->document()->path().toStdString()).section('/', -1);
        EXPECT_EQ(names, (QStringList{"a.tlc", "b c.tlc", "d.tlc"}));
    }
}

TEST_F(StartUp, MissingListOpensNothingSilently)
{
    CCorvinaApp app(false);
    ASSERT_TRUE(app.init_instance(parse_command_line({"-m", files.path("none.dat")})));
    EXPECT_TRUE(app.main_frame()->children().isEmpty());
    EXPECT_TRUE(scripted.messages.isEmpty());
}

TEST_F(StartUp, SingleFileThatIsNotTlcFailsStartUp)
{
    CCorvinaApp app(false);
    EXPECT_FALSE(app.init_instance(parse_command_line({files.write("x.tlc", "nothing")})));
    EXPECT_EQ(scripted.messages.size(), 1);
}

TEST_F(StartUp, ExitWritesTheOptions)
{
    {
        CCorvinaApp app(false);
        ASSERT_TRUE(app.init_instance(parse_command_line({})));
        viewer_options().left_click_action = do_nothing;
        app.exit_instance();
    }
    EXPECT_EQ(corvina_test::read_all(ini()), "[Corvina]\r\nOptions=1,3,1,0,2,3,0,0,0,1,1\r\n");
}

}  // namespace
}  // namespace corvina
