// A file that changes under its windows: read again by "&Reload" and by the
// watcher, keeping the zoom, centre and orientation when the size allows;
// a file that cannot be read leaves the picture read before and says why.
// And what depends on how the file is stored: the turning commands.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

#include "tests/viewer/app/display/display_fixture.h"
#include "tests/viewer/app/views/drawing_fixture.h"
#include "tests/viewer/app/frames/frame_fixture.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {
namespace {

class Reload : public corvina_test::Frame_Test {
protected:
    void SetUp() override
    {
        Frame_Test::SetUp();
        frame.resize(900, 700);
        frame.show();
    }

    views::CCorvinaView* open(const std::string& path)
    {
        if (!frame.open_document(QString::fromStdString(path)))
            return nullptr;
        views::CCorvinaView* view = frame.active_view();
        view->ensure_initial_update();
        QApplication::processEvents();
        return view;
    }
    // A new file renamed over path, as converters and editors write.
    void replace(const std::string& path, corvina_test::Drawing_Shape shape)
    {
        const std::string next = files.make("next.tlc", shape);
        ASSERT_EQ(std::rename(next.c_str(), path.c_str()), 0);
    }
    // Waits for the watcher's event (generously: the machine may be busy).
    bool wait_for(const std::function<bool()>& done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }

    corvina_test::Drawings files;
    CMainFrame frame;
};

TEST_F(Reload, ReloadKeepsZoomCentreAndOrientationWhenTheSizeAllows)
{
    const std::string path = files.make("plan.tlc", {4000, 3000});
    views::CCorvinaView* view = open(path);
    ASSERT_TRUE(view && view->display());
    view->on_zoom_in_2();
    view->on_rotate();
    view->pan_visible_area({37, -21});
    const display::Size zoom = view->display()->per_tile_size();
    const display::Point centre = view->display()->centre();
    const auto before = frame.active_child()->document();

    replace(path, {4000, 3000});
    frame.run_command(ID_VIEW_RELOAD);
    EXPECT_NE(frame.active_child()->document(), before);
    EXPECT_EQ(view->document(), frame.active_child()->document());
    EXPECT_EQ(view->display()->document(), view->document());
    EXPECT_EQ(view->display()->per_tile_size(), zoom);
    EXPECT_EQ(view->display()->centre(), centre);
    EXPECT_EQ(view->display()->orientation(), 1);
    EXPECT_TRUE(frame.status_message().contains(QStringLiteral("plan.tlc was read again")))
        << frame.status_message().toStdString();

    // Another size: the orientation stays and the picture is fitted.
    replace(path, {2000, 5000});
    frame.run_command(ID_VIEW_RELOAD);
    EXPECT_EQ(view->display()->image_size(), (display::Size{2000, 5000}));
    EXPECT_EQ(view->display()->orientation(), 1);
    const display::Size fitted = view->display()->per_tile_size();
    view->on_zoom_screen_fit();
    EXPECT_EQ(view->display()->per_tile_size(), fitted);
    EXPECT_TRUE(scripted.messages.isEmpty());
}

// Damaged, cut or not a drawing any more: the windows keep the document read
// before, the user is told, and a file rewritten in place has its picture
// held rather than painted from what the file now holds.
TEST_F(Reload, UnreadableFileKeepsThePictureAndSaysWhy)
{
    const std::string path = files.make("plan.tlc", {3000, 2000});
    views::CCorvinaView* view = open(path);
    ASSERT_TRUE(view && view->display());
    const auto before = frame.active_child()->document();
    const std::string good = corvina_test::read_all(path);

    // Replaced by a file that is not a drawing: the old file stays readable.
    const std::string junk = files.write("junk.tlc", "not a drawing");
    ASSERT_EQ(std::rename(junk.c_str(), path.c_str()), 0);
    frame.run_command(ID_VIEW_RELOAD);
    EXPECT_EQ(frame.active_child()->document(), before);
    EXPECT_FALSE(view->holding_picture());
    ASSERT_EQ(scripted.messages.size(), 1);
    EXPECT_TRUE(scripted.messages[0].text.contains(QStringLiteral("cannot be read now")))
        << scripted.messages[0].text.toStdString();
    EXPECT_TRUE(frame.status_message().contains(QStringLiteral("The picture shown is the one read before")));

    // Rewritten in place and cut: held.
    files.write("plan.tlc", good);
    frame.run_command(ID_VIEW_RELOAD);
    ASSERT_TRUE(view->display());
    EXPECT_FALSE(view->holding_picture());
    const auto whole = frame.active_child()->document();
    files.write("plan.tlc", good.substr(0, good.size() * 2 / 3));
    frame.run_command(ID_VIEW_RELOAD);
    EXPECT_EQ(frame.active_child()->document(), whole);
    EXPECT_TRUE(view->holding_picture());
    EXPECT_FALSE(view->has_idle_work());

    // Whole again: shown again.
    files.write("plan.tlc", good);
    frame.run_command(ID_VIEW_RELOAD);
    EXPECT_NE(frame.active_child()->document(), whole);
    EXPECT_FALSE(view->holding_picture());
}

// Nobody presses anything: the watcher sees a replaced file and one written
// in place, and the windows follow.
TEST_F(Reload, ChangedFilesAreReadAgainByThemselves)
{
    const std::string path = files.make("plan.tlc", {3000, 2000});
    views::CCorvinaView* view = open(path);
    ASSERT_TRUE(view && view->display());
    const auto first = frame.active_child()->document();
    replace(path, {3000, 2000});
    ASSERT_TRUE(wait_for([&] { return frame.active_child()->document() != first; }));
    EXPECT_TRUE(frame.status_message().contains(QStringLiteral("changed on disk and was read again")));

    const auto second = frame.active_child()->document();
    files.write("plan.tlc", corvina_test::read_all(files.make("wider.tlc", {5000, 2000})));
    ASSERT_TRUE(wait_for([&] { return frame.active_child()->document() != second; }));
    EXPECT_EQ(view->display()->image_size(), (display::Size{5000, 2000}));
    EXPECT_TRUE(scripted.messages.isEmpty());
}

// A file stored in tiles other than 512 x 512 opens and shows; Rotate and
// Mirror are off for it, their tool tips saying why, and on again for a
// 512-tile file.
TEST_F(Reload, TurningCommandsSayWhyTheyAreOffForOtherTileSizes)
{
    const std::string odd = files.path("odd.tlc");
    display::test::write_tlc_in_tiles(display::test::marked_drawing(3000, 2000), odd, 256);
    views::CCorvinaView* view = open(odd);
    ASSERT_TRUE(view && view->display());
    for (int id : {ID_ROTATE, ID_MIRROR}) {
        EXPECT_FALSE(frame.action(id)->isEnabled());
        EXPECT_TRUE(frame.action(id)->toolTip().contains(QStringLiteral("512 x 512 tiles; this one has 256 x 256")))
            << frame.action(id)->toolTip().toStdString();
    }
    EXPECT_TRUE(frame.action(ID_ZOOM_IN_2)->isEnabled());
    ASSERT_TRUE(open(files.make("plan.tlc")));
    for (int id : {ID_ROTATE, ID_MIRROR}) {
        EXPECT_TRUE(frame.action(id)->isEnabled());
        EXPECT_FALSE(frame.action(id)->toolTip().contains(QStringLiteral("tiles")));
    }
}

}  // namespace
}  // namespace corvina::frames
