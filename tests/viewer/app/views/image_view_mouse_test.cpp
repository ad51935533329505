// The image view and the mouse, offscreen with the default options: click
// and double-click actions through the buttons' timers (driven directly),
// the cursor of a press-and-hold, panning by mouse moves in both pan modes,
// the variable frame and the 1:1 placement frame, and mouse activation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>

#include <memory>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::views {
namespace {

using display::Edges;
using display::Size;
using mouse::Click_State;

// Feeds mouse events to a real CCorvinaView showing a 2000 by 1500 drawing in a 400 by 300 window,
// and reads the outcome from its display, click states, cursor and frame tracker. Timer ticks are
// made by calling the handlers directly, so no test waits for a double-click interval to pass.
// SetUp must leave the window active and the first display made, since the tests compare later
// zooms with the fitted extent stored there. Options and the pointer count are reached without the
// view, so a test can leave traces in them that outlive it.
class ImageViewMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "image_view_mouse_test";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        // The options are shared by the whole process and one test changes the pan settings, so
        // each test starts by putting the defaults back.
        settings::viewer_options() = settings::Viewer_Options{};
        view = std::make_unique<CCorvinaView>(document::Tlc_Document::opened(files.make("plan.tlc", {2000, 1500})));
        view->resize(400, 300);
        view->show();
        view->activateWindow();
        // A press on an inactive window activates it and does nothing else, so the clicks in the
        // tests would be lost without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        view->ensure_initial_update();
        ASSERT_NE(view->display(), nullptr);
        fitted = view->display()->extent();
        // If the picture already fitted at full size, a zoom to 1:1 would not change the extent
        // and the click tests could not tell the two apart.
        ASSERT_LT(fitted.width, 2000);
    }
    void TearDown() override
    {
        view.reset();
        app.reset();
    }
    QWidget* client() const { return view->viewport(); }
    void click(Qt::MouseButton button, QPoint at = {50, 50})
    {
        QTest::mousePress(client(), button, {}, at);
        QTest::mouseRelease(client(), button, {}, at);
    }
    // The event is built by hand so that a test states the held buttons itself, without a real
    // press before it. The changed button is NoButton, as Qt has it for moves, and sendEvent
    // returns after the view has handled it.
    void move(QPoint at, Qt::MouseButtons held)
    {
        QMouseEvent event(QEvent::MouseMove, at, client()->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
        QApplication::sendEvent(client(), &event);
    }
    Size extent() const { return view->display()->extent(); }

    corvina_test::Drawings files;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<CCorvinaView> view;
    Size fitted;
};

// After the release the click is still pending, because a second click could make it a
// double-click. The extent therefore stays fitted until the tick, which zooms and returns the
// state to idle.
TEST_F(ImageViewMouse, SingleClickZoomsToOneToOneOnlyAfterTheTimer)
{
    click(Qt::LeftButton);
    EXPECT_EQ(view->click_state(Qt::LeftButton), Click_State::released);
    EXPECT_TRUE(view->click_timer(Qt::LeftButton).isActive());
    EXPECT_EQ(view->click_timer(Qt::LeftButton).interval(), QGuiApplication::styleHints()->mouseDoubleClickInterval());
    EXPECT_EQ(extent(), fitted);
    view->on_click_timer(Qt::LeftButton);
    EXPECT_EQ(extent(), (Size{2000, 1500}));
    EXPECT_EQ(view->click_state(Qt::LeftButton), Click_State::idle);
}

TEST_F(ImageViewMouse, DoubleClickFitsAndPerformsNoClickAction)
{
    // Starts at 1:1, since from the fitted picture the double-click's fit would change nothing
    // that the test could see.
    view->logic().one_to_one_about_centre();
    click(Qt::LeftButton);
    QTest::mouseDClick(client(), Qt::LeftButton, {}, {50, 50});
    QTest::mouseRelease(client(), Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(extent(), fitted);
    EXPECT_FALSE(view->click_timer(Qt::LeftButton).isActive());
    // A late tick after the double-click must find no click left to perform; otherwise it would
    // zoom back to 1:1.
    view->on_click_timer(Qt::LeftButton);
    EXPECT_EQ(extent(), fitted);
}

// No tick comes between the clicks, so the first is still pending when the second press arrives as
// a plain press. That press performs the waiting zoom at once and then begins a click of its own,
// hence the pressed state.
TEST_F(ImageViewMouse, TwoSeparateClicksPerformTheFirstOnTheSecondPress)
{
    click(Qt::LeftButton);
    QTest::mousePress(client(), Qt::LeftButton, {}, {60, 60});
    EXPECT_EQ(extent(), (Size{2000, 1500}));
    EXPECT_EQ(view->click_state(Qt::LeftButton), Click_State::pressed);
    QTest::mouseRelease(client(), Qt::LeftButton, {}, {60, 60});
}

TEST_F(ImageViewMouse, RightClickStartsTheVariableFrame)
{
    click(Qt::RightButton);
    EXPECT_EQ(view->frame_tracker(), nullptr);
    view->on_click_timer(Qt::RightButton);
    ASSERT_NE(view->frame_tracker(), nullptr);
    const int cw = client()->width(), ch = client()->height();
    // The frame starts as the middle third of the client in integer arithmetic: a client 400 wide
    // gives 133 to 266.
    EXPECT_EQ(view->frame_tracker()->rectangle(), (Edges{cw / 3, ch / 3, 2 * cw / 3, 2 * ch / 3}));
    EXPECT_EQ(view->frame_tracker()->geometry(), client()->rect());
}

// A tick that comes while the button is still down turns the press into a hold. The pointer count
// drops to -1 and a blank override cursor is set. The release must undo both, and must not count
// as a click, so the picture stays fitted.
TEST_F(ImageViewMouse, HeldPressHidesThePointerUntilTheRelease)
{
    QTest::mousePress(client(), Qt::LeftButton, {}, {50, 50});
    view->on_click_timer(Qt::LeftButton);
    EXPECT_EQ(view->click_state(Qt::LeftButton), Click_State::panning);
    EXPECT_EQ(pointer_count().count(), -1);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    // Ticks while panning change nothing; the release ends the hold.
    view->on_click_timer(Qt::LeftButton);
    QTest::mouseRelease(client(), Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(pointer_count().count(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(extent(), fitted);
}

// The override cursor belongs to the application, not to the view. A view destroyed during a hold
// has to give it back, or the pointer would stay hidden over other windows.
TEST_F(ImageViewMouse, ClosingAViewInAHoldShowsThePointerAgain)
{
    QTest::mousePress(client(), Qt::LeftButton, {}, {50, 50});
    view->on_click_timer(Qt::LeftButton);
    ASSERT_EQ(pointer_count().count(), -1);
    view.reset();
    EXPECT_EQ(pointer_count().count(), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ImageViewMouse, MovesPanByTheExtentOverTheClientInBothModes)
{
    click(Qt::LeftButton);
    view->on_click_timer(Qt::LeftButton);
    ASSERT_EQ(extent(), (Size{2000, 1500}));
    struct Case {
        int pan_mode;
        int pan_with_buttons_up;
        Qt::MouseButtons held;
        int sign;  // of the centre's move for a move to the right and down
    };
    // Pan mode 1 reverses the direction of mode 0. With pan_with_buttons_up set, moves without a
    // button pan too, and the last two rows expect no pan at all.
    const Case cases[] = {
        {0, 0, Qt::LeftButton, 1},
        {1, 0, Qt::LeftButton, -1},
        {0, 1, Qt::NoButton, 1},
        {1, 1, Qt::NoButton, -1},
        // The right button does not pan by default, nor moves without a button.
        {0, 0, Qt::RightButton, 0},
        {0, 0, Qt::NoButton, 0},
    };
    const QPoint middle(client()->width() / 2, client()->height() / 2);
    for (const Case& c : cases) {
        settings::viewer_options().pan_mode = c.pan_mode;
        settings::viewer_options().pan_with_buttons_up = c.pan_with_buttons_up;
        // After these two moves the last pointer position is the middle, whatever the previous
        // case left behind, so the next move counts as exactly 40 by 30.
        move(middle, c.held);
        QApplication::processEvents();
        move(middle, c.held);
        const display::Point before = view->display()->centre();
        move(middle + QPoint(40, 30), c.held);
        // In a client 400 by 300 the centre would move by 40 * 2000 / 400 = 200 and 30 * 1500 /
        // 300 = 150. The real client size is used because the scroll bars shown at 1:1 can make it
        // smaller.
        const display::Point after = view->display()->centre();
        // (x - last x) x extent width / client width, and likewise down.
        EXPECT_EQ(after.x - before.x, c.sign * 40 * 2000 / client()->width()) << c.pan_mode << " " << c.held;
        EXPECT_EQ(after.y - before.y, c.sign * 30 * 1500 / client()->height()) << c.pan_mode << " " << c.held;
        move(middle, c.held);
    }
}

// A scroll bar's repaint costs as much as the picture's: in a stream of
// pans the bars take the first position at once and the newest when their
// timer ticks, never one in between.
TEST_F(ImageViewMouse, ScrollBarsFollowAStreamOfPansAtTheirOwnPace)
{
    click(Qt::LeftButton);
    view->on_click_timer(Qt::LeftButton);
    ASSERT_TRUE(view->logic().horizontal_shown());
    const auto bars = [this] {
        return std::pair{view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
    };
    // The position the logic asks for, as against bars, which reads what the scroll bar widgets
    // hold at that moment.
    const auto wanted = [this] {
        const display::Scroll_Positions p = view->logic().scroll_positions();
        return std::pair{p.horizontal, p.vertical};
    };
    const QPoint middle(client()->width() / 2, client()->height() / 2);
    move(middle, Qt::LeftButton);
    move(middle, Qt::LeftButton);
    move(middle + QPoint(20, 10), Qt::LeftButton);
    const auto first = wanted();
    EXPECT_EQ(bars(), first);
    for (int i = 1; i <= 3; ++i) {
        move(middle, Qt::LeftButton);
        move(middle + QPoint(20, 10), Qt::LeftButton);
    }
    // The stream must really have changed the wanted position; if it equalled the first one, the
    // check that the bars lag behind would prove nothing.
    ASSERT_NE(wanted(), first);
    EXPECT_EQ(bars(), first);
    view->on_bar_timer();
    EXPECT_EQ(bars(), wanted());
}

TEST_F(ImageViewMouse, DoubleClickInTheFrameZoomsToItsArea)
{
    view->on_zoom_variable();
    Frame_Tracker* tracker = view->frame_tracker();
    ASSERT_NE(tracker, nullptr);
    // Read before the double-click, because the zoom changes how window positions map to the
    // image.
    const Edges area = view->display()->window_to_image_edges(tracker->rectangle());
    QTest::mouseClick(tracker, Qt::LeftButton, {}, {200, 150});
    QTest::mouseDClick(tracker, Qt::LeftButton, {}, {200, 150});
    // The release still goes to the tracker, so the frame has to survive its own double-click; it
    // is the repaint at the end that removes it.
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, {200, 150});
    // The frame's area fills the window (less what the scroll bars that
    // now show take from it).
    const Edges shown = view->display()->visible_edges(false);
    const int width = area.right - area.left;
    // The sums below are twice the centre, so their tolerance of a tenth of the width allows the
    // centre itself to be off by a twentieth.
    EXPECT_NEAR(shown.right - shown.left, width, width / 20);
    EXPECT_NEAR(shown.left + shown.right, area.left + area.right, width / 10);
    EXPECT_NEAR(shown.top + shown.bottom, area.top + area.bottom, width / 10);
    // The frame is a third of the client wide, so filling the window with it enlarges the picture
    // about three times; twice is a cautious lower bound.
    EXPECT_GT(extent().width, 2 * fitted.width);
    // Gone at the next paint.
    view->viewport()->repaint();
    EXPECT_EQ(view->frame_tracker(), nullptr);
}

TEST_F(ImageViewMouse, ZeroWidthFrameIsWidenedBeforeTheZoom)
{
    view->on_zoom_variable();
    view->frame_tracker()->set_rectangle({100, 100, 100, 150});
    // The expected area is one pixel wide, 100 to 101, which is what the empty frame has to become
    // before it can be used for a zoom.
    const Edges column = view->display()->window_to_image_edges({100, 100, 101, 150});
    view->frame_double_clicked(view->frame_tracker()->rectangle());
    // One column asks for the closest zoom there is, at that column (give
    // or take the scroll bars that now show).
    EXPECT_GE(extent().width, 2000);
    const Edges shown = view->display()->visible_edges(false);
    EXPECT_NEAR(shown.left, column.left, 8);
    EXPECT_NEAR(shown.top, column.top, 8);
}

TEST_F(ImageViewMouse, OneToOnePlacesAFrameWhenThePictureFits)
{
    view->on_zoom_1_1();
    Frame_Tracker* tracker = view->frame_tracker();
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(view->one_to_one_placement());
    const Size f = view->display()->footprint();
    const int cw = client()->width(), ch = client()->height();
    // The frame is the footprint centred in the client: a footprint 80 wide in a client 400 wide
    // runs from 160 to 240. Placing it leaves the zoom alone until the double-click.
    EXPECT_EQ(tracker->rectangle(),
              (Edges{(cw - f.width) / 2, (ch - f.height) / 2, (cw + f.width) / 2, (ch + f.height) / 2}));
    EXPECT_EQ(extent(), fitted);
    view->frame_double_clicked(tracker->rectangle());
    EXPECT_EQ(extent(), (Size{2000, 1500}));
    // Now larger than the window both ways: 1:1 again zooms at once.
    view->viewport()->repaint();
    view->on_zoom_1_1();
    EXPECT_EQ(view->frame_tracker(), nullptr);
}

TEST_F(ImageViewMouse, CancelZoomRemovesTheFrameAtOnceAndKeepsTheZoom)
{
    // Cancelling with no frame shown is allowed and changes nothing.
    view->on_cancel_zoom();
    EXPECT_EQ(extent(), fitted);
    view->on_zoom_variable();
    ASSERT_NE(view->frame_tracker(), nullptr);
    view->on_cancel_zoom();
    // There is no repaint before this check: cancelling drops the frame at once, unlike a
    // double-click, which leaves it until the next paint.
    EXPECT_EQ(view->frame_tracker(), nullptr);
    EXPECT_EQ(extent(), fitted);
}

TEST_F(ImageViewMouse, ClickOnAnInactiveWindowOnlyActivatesIt)
{
    // A second top-level window takes the activation away from the view. It is local to the test
    // body, so it is destroyed before TearDown ends the application.
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::mousePress(client(), Qt::LeftButton, {}, {50, 50});
    EXPECT_EQ(view->click_state(Qt::LeftButton), Click_State::idle);
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
    QTest::mouseRelease(client(), Qt::LeftButton, {}, {50, 50});
    // Now that the window is active, the same click is taken as a click and waits for its timer.
    click(Qt::LeftButton);
    EXPECT_EQ(view->click_state(Qt::LeftButton), Click_State::released);
}

}  // namespace
}  // namespace corvina::views
