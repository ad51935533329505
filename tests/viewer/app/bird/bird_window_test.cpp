// The bird's-eye window through the real widgets under the offscreen
// platform: opening it for an image view, the frame following the view,
// moves panning and resizes zooming the view, turning, idle order, closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/bird/bird_frame.h"
#include "viewer/app/bird/bird_sizing.h"
#include "viewer/app/bird/bird_view.h"
#include "viewer/app/bird/bird_window.h"
#include "tests/viewer/app/frames/frame_fixture.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::bird {
namespace {

using display::Edges;

// The right edge is exclusive: a whole image 3000 pixels wide has edges 0 and 3000, so no 1 is
// added.
int width_of(const Edges& e)
{
    return e.right - e.left;
}
int height_of(const Edges& e)
{
    return e.bottom - e.top;
}

class Bird_Window : public corvina_test::Frame_Test {
protected:
    void SetUp() override
    {
        Frame_Test::SetUp();
        // The main window gets a fixed size before any document opens, because the zoom that fits
        // an image, and with it the size of the bird's frame, depends on it.
        frame.resize(900, 700);
        frame.show();
    }

    // A drawing opened in the main frame, its first display made.
    views::CCorvinaView* open(const char* name, corvina_test::Drawing_Shape shape = {3000, 2000})
    {
        // A null result means the document was refused, so callers must assert on the view before
        // using it. The initial update is forced here because the tests go on to use the view's
        // display without waiting for events.
        if (!frame.open_document(QString::fromStdString(files.make(name, shape))))
            return nullptr;
        views::CCorvinaView* view = frame.active_view();
        view->ensure_initial_update();
        // The first display was made at the window's first size, before it
        // was maximized: fit to the size it has now.
        view->on_zoom_screen_fit();
        return view;
    }
    // The cast gives null both when the view has no bird and when it holds something of another
    // class.
    CCorvinaBirdView* bird_of(views::CCorvinaView* view) { return qobject_cast<CCorvinaBirdView*>(view->bird_view()); }
    // The command goes to the main frame and not to the view, so the view passed in must be the
    // active one; otherwise the bird looked up here is not the one just opened.
    CCorvinaBirdView* open_bird(views::CCorvinaView* view)
    {
        frame.run_command(frames::ID_WINDOW_BIRD);
        return bird_of(view);
    }
    // The image view's visible area in the bird's window.
    static Edges shown_in_bird(CCorvinaBirdView* bird, views::CCorvinaView* view)
    {
        // This is the expected value for the tracker in nearly all tests: the view's visible area,
        // not clipped to the image, converted to the bird's window coordinates. Comparing with it
        // after an action shows that both windows agree again.
        return bird->display()->image_to_window_edges(view->display()->visible_edges(false));
    }
    static void let_deletions_run()
    {
        // Deferred deletions are sent explicitly because processEvents alone does not run them
        // here. Several rounds are needed since one deletion can queue the next: closing an image
        // window deletes its view, and the bird's own close and deletion follow after that.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // Members are destroyed in reverse order, so the frame and its open documents go before the
    // drawings they were opened from. Swapping these two lines would reverse that.
    corvina_test::Drawings files;
    frames::CMainFrame frame;
};

using BirdWindow = Bird_Window;

TEST_F(BirdWindow, OpensAtTheTopLeftShowingTheViewsVisibleArea)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    EXPECT_TRUE(frame.action(frames::ID_WINDOW_BIRD)->isEnabled());
    // Zooming in first leaves part of the image outside the view, so the tracker's frame is
    // clearly smaller than the bird.
    view->on_zoom_in_2();
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird);
    EXPECT_EQ(bird->image_view(), view);
    auto* bird_frame = qobject_cast<CBirdFrame*>(bird->window());
    ASSERT_TRUE(bird_frame);
    EXPECT_TRUE(bird_frame->isVisible());
    EXPECT_EQ(bird_frame->parentWidget(), &frame);
    EXPECT_TRUE(bird_frame->windowFlags() & Qt::Tool);
    EXPECT_TRUE(bird_frame->windowFlags() & Qt::WindowStaysOnTopHint);
    // Placed and sized by the sizing rule for the 3:2 image.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // The borders are zero because the offscreen platform draws no decorations, so client size and
    // frame size are the same. The rule's position is not used here: the window is compared with
    // the corner of the work area.
    const bird::Frame_Placement expected = bird::place_bird_frame({3000, 2000}, {0, 0}, {work.width(), work.height()});
    EXPECT_EQ(bird_frame->pos(), work.topLeft());
    EXPECT_EQ(bird_frame->size(), QSize(expected.client.width, expected.client.height));
    EXPECT_EQ(bird->size(), bird_frame->size());
    // The whole image in the bird, the frame around the view's part of it.
    ASSERT_TRUE(bird->display() && bird->tracker());
    EXPECT_EQ(bird->display()->visible_edges(true), (Edges{0, 0, 3000, 2000}));
    const Edges rect = bird->tracker()->rectangle();
    EXPECT_EQ(rect, shown_in_bird(bird, view));
    EXPECT_GT(width_of(rect), 10);
    EXPECT_LT(width_of(rect), bird->width() * 2 / 3);
    EXPECT_EQ(bird->tracker()->size(), bird->size());
    // It paints ink from its own display.
    const QImage shot = bird->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink += shot.pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(ink, 50);
}

TEST_F(BirdWindow, MovingTheFramePansTheViewAndKeepsItsZoom)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    // Zooming in twice leaves the view enough hidden image to pan by the full distance without
    // being stopped at an edge.
    view->on_zoom_in_2();
    view->on_zoom_in_2();
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird && bird->tracker());
    const display::Size zoom = view->display()->per_tile_size();
    const Edges area = view->display()->visible_edges(false);
    const Edges before = bird->tracker()->rectangle();
    const Edges moved{before.left + 20, before.top + 10, before.right + 20, before.bottom + 10};
    // The arguments are the new rectangle, the old one and whether the button was released. With
    // false the drag is still going on, and the view must pan all the same.
    bird->frame_moved(moved, before, false);
    const Edges panned = view->display()->visible_edges(false);
    EXPECT_EQ(view->display()->per_tile_size(), zoom);
    // 20 and 10 bird pixels, each some image pixels wide.
    const double scale = 3000.0 / bird->display()->extent().width;
    EXPECT_NEAR(panned.left - area.left, 20 * scale, 2 * scale);
    EXPECT_NEAR(panned.top - area.top, 10 * scale, 2 * scale);
    EXPECT_EQ(bird->tracker()->rectangle(), shown_in_bird(bird, view));
    // Many small steps there and back: no zoom creeps in, the view returns.
    for (int i = 0; i < 30; ++i) {
        const Edges r = bird->tracker()->rectangle();
        bird->frame_moved({r.left + 1, r.top, r.right + 1, r.bottom}, r, false);
    }
    for (int i = 0; i < 30; ++i) {
        const Edges r = bird->tracker()->rectangle();
        bird->frame_moved({r.left - 1, r.top, r.right - 1, r.bottom}, r, i == 29);
    }
    EXPECT_EQ(view->display()->per_tile_size(), zoom);
    EXPECT_NEAR(view->display()->visible_edges(false).left, panned.left, 3 * scale);
    // A step that goes nowhere moves nothing.
    const Edges still = view->display()->visible_edges(false);
    const Edges r = bird->tracker()->rectangle();
    bird->frame_moved(r, r, true);
    EXPECT_EQ(view->display()->visible_edges(false), still);
}

TEST_F(BirdWindow, DraggingPastAnEdgeStopsAtTheImagesEdge)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    view->on_zoom_in_2();
    view->on_zoom_in_2();
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird && bird->tracker());
    const display::Size zoom = view->display()->per_tile_size();
    struct Push {
        const char* name;
        int dx, dy;
    };
    // The distances are far larger than the bird needs, so each push must be stopped. Left and top
    // come last and start from the right and bottom edges, which makes them cross the whole image.
    for (const Push& push :
         {Push{"right", 1000, 0}, Push{"bottom", 0, 1000}, Push{"left", -3000, 0}, Push{"top", 0, -3000}}) {
        const Edges r = bird->tracker()->rectangle();
        bird->frame_moved({r.left + push.dx, r.top + push.dy, r.right + push.dx, r.bottom + push.dy}, r, false);
        const Edges shown = view->display()->visible_edges(false);
        const Edges clipped = view->display()->visible_edges(true);
        // The image's edge is at the view's edge: within one window pixel.
        const int pixel = 512 / zoom.width + 1;
        if (push.dx > 0) {
            EXPECT_NEAR(shown.right, 3000, pixel) << push.name;
        }
        if (push.dy > 0) {
            EXPECT_NEAR(shown.bottom, 2000, pixel) << push.name;
        }
        if (push.dx < 0) {
            EXPECT_NEAR(shown.left, 0, pixel) << push.name;
        }
        if (push.dy < 0) {
            EXPECT_NEAR(shown.top, 0, pixel) << push.name;
        }
        // The area clipped to the image equals the unclipped one, so the view shows nothing beyond
        // the image on any side.
        EXPECT_EQ(clipped, shown) << push.name;
        EXPECT_EQ(bird->tracker()->rectangle(), shown_in_bird(bird, view)) << push.name;
    }
}

TEST_F(BirdWindow, MouseDragsOnTheTrackerPanAndZoomTheView)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    view->on_zoom_in_2();
    view->on_zoom_in_2();
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird && bird->tracker());
    views::Frame_Tracker* tracker = bird->tracker();
    const display::Size zoom = view->display()->per_tile_size();
    const Edges area = view->display()->visible_edges(false);
    const double scale = 3000.0 / bird->display()->extent().width;

    // A left drag inside the frame moves it: the view pans at every step.
    Edges r = tracker->rectangle();
    // The press lands in the middle of the frame, well away from its edges, so the drag moves the
    // frame and does not resize it.
    QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mousePress(tracker, Qt::LeftButton, {}, at);
    QTest::mouseMove(tracker, at + QPoint(6, 0));
    const int midway = view->display()->visible_edges(false).left;
    EXPECT_NEAR(midway - area.left, 6 * scale, 2 * scale);
    // Both moves are measured from the press, so the whole drag is 12 by 4 pixels and not the sum
    // of the steps. The view must have followed the first move already, before any release.
    QTest::mouseMove(tracker, at + QPoint(12, 4));
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, at + QPoint(12, 4));
    Edges shown = view->display()->visible_edges(false);
    EXPECT_NEAR(shown.left - area.left, 12 * scale, 2 * scale);
    EXPECT_NEAR(shown.top - area.top, 4 * scale, 2 * scale);
    EXPECT_EQ(view->display()->per_tile_size(), zoom);
    EXPECT_EQ(tracker->rectangle(), shown_in_bird(bird, view));

    // Dragged to the bird window's right edge: the view shows the image's.
    r = tracker->rectangle();
    at = QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mousePress(tracker, Qt::LeftButton, {}, at);
    // The loop advances by 10 pixels and may stop short of the border, so the move after it goes
    // to the last pixel explicitly.
    for (int x = at.x() + 10; x < tracker->width(); x += 10)
        QTest::mouseMove(tracker, QPoint(x, at.y()));
    QTest::mouseMove(tracker, QPoint(tracker->width() - 1, at.y()));
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, QPoint(tracker->width() - 1, at.y()));
    EXPECT_NEAR(view->display()->visible_edges(false).right, 3000, 512 / zoom.width + 1);
    EXPECT_EQ(view->display()->per_tile_size(), zoom);

    // The left edge dragged inwards: nothing zooms until the release.
    r = tracker->rectangle();
    const Edges before_resize = view->display()->visible_edges(false);
    // One pixel left of the rectangle at half its height is on the frame's left border, away from
    // the corners, so the drag changes the left edge alone.
    const QPoint edge(r.left - 1, (r.top + r.bottom) / 2);
    QTest::mousePress(tracker, Qt::LeftButton, {}, edge);
    QTest::mouseMove(tracker, edge + QPoint(8, 0));
    QTest::mouseMove(tracker, edge + QPoint(16, 0));
    EXPECT_EQ(view->display()->visible_edges(false), before_resize);
    // During the drag the tracker's rectangle already shrinks while the view stays as it was; the
    // two agree again after the release.
    EXPECT_LT(width_of(tracker->rectangle()), width_of(r));
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, edge + QPoint(16, 0));
    // A narrower frame means that less of the image fills the same view, so the zoom rises and a
    // tile covers more window pixels.
    EXPECT_GT(view->display()->per_tile_size().width, zoom.width);
    EXPECT_EQ(tracker->rectangle(), shown_in_bird(bird, view));
}

TEST_F(BirdWindow, ResizingTheFrameZoomsOnlyOnRelease)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    view->on_zoom_in_2();
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird && bird->tracker());
    const display::Size zoom = view->display()->per_tile_size();
    const Edges area = view->display()->visible_edges(false);
    const Edges before = bird->tracker()->rectangle();
    // The top left corner stays and both sides are halved: {100, 50, 300, 190} would become {100,
    // 50, 200, 120}.
    const Edges half{before.left, before.top, before.left + width_of(before) / 2, before.top + height_of(before) / 2};
    bird->frame_resized(half, before, false);
    EXPECT_EQ(view->display()->per_tile_size(), zoom);
    EXPECT_EQ(view->display()->visible_edges(false), area);
    // Same rectangles, now with the release flag, so the flag alone decides whether the view
    // zooms. The new zoom need not match the drawn rectangle exactly, hence the loose bound of two
    // thirds and the check that the tracker was set back to what the view shows.
    bird->frame_resized(half, before, true);
    EXPECT_GT(view->display()->per_tile_size().width, zoom.width);
    EXPECT_LT(width_of(view->display()->visible_edges(false)), width_of(area) * 2 / 3);
    EXPECT_EQ(bird->tracker()->rectangle(), shown_in_bird(bird, view));
    bird->frame_double_clicked(bird->tracker()->rectangle());  // does nothing
    EXPECT_EQ(bird->tracker()->rectangle(), shown_in_bird(bird, view));
}

TEST_F(BirdWindow, ZoomingAndPanningTheViewMoveTheFrame)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird && bird->tracker());
    // The view is still fitted to its window here, which gives the widest frame to compare the
    // zoomed one with.
    const Edges fitted = bird->tracker()->rectangle();
    view->on_zoom_in_2();
    const Edges zoomed = bird->tracker()->rectangle();
    EXPECT_LT(width_of(zoomed), width_of(fitted) * 2 / 3);
    EXPECT_EQ(zoomed, shown_in_bird(bird, view));
    // The scroll goes to the view's logic directly, so the tracker is not compared until the
    // update step on the next line has run. The first argument selects the horizontal direction,
    // as the check on the left edge shows.
    view->logic().scroll(true, display::Scroll_Request::page_forward);
    view->pan_visible_area({0, 0});  // the update step
    const Edges panned = bird->tracker()->rectangle();
    EXPECT_GT(panned.left, zoomed.left);
    EXPECT_EQ(panned, shown_in_bird(bird, view));
}

TEST_F(BirdWindow, RotatingTurnsTheBirdAndSwapsItsProportions)
{
    // Sides of 3 to 1 make the quarter turn unmistakable: the bird must change from wider than
    // high to higher than wide.
    views::CCorvinaView* view = open("wide.tlc", {3000, 1000});
    ASSERT_TRUE(view);
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird);
    QWidget* bird_frame = bird->window();
    EXPECT_GT(bird_frame->width(), bird_frame->height());
    view->on_rotate();
    EXPECT_EQ(bird->display()->orientation(), view->display()->orientation());
    EXPECT_LT(bird_frame->width(), bird_frame->height());
    EXPECT_EQ(bird->display()->extent().height > bird->display()->extent().width, true);
    EXPECT_EQ(bird->tracker()->rectangle(), shown_in_bird(bird, view));
    // Mirroring keeps the proportions but changes the orientation, so the bird must follow that
    // even when its size has no reason to change.
    view->on_mirror();
    EXPECT_EQ(bird->display()->orientation(), view->display()->orientation());
    EXPECT_EQ(bird->tracker()->rectangle(), shown_in_bird(bird, view));
}

TEST_F(BirdWindow, SecondBirdWindowOnlyActivates)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird);
    // A minimized bird makes the second command do visible work: it must bring back the same
    // window instead of creating one or doing nothing.
    bird->window()->showMinimized();
    EXPECT_EQ(open_bird(view), bird);
    EXPECT_FALSE(bird->window()->isMinimized());
    EXPECT_TRUE(bird->window()->isVisible());
    EXPECT_EQ(frame.findChildren<CBirdFrame*>().size(), 1);
    // Another window on the same document has a bird of its own.
    frame.run_command(frames::ID_WINDOW_NEW);
    // The new window becomes the active one, so the next bird command acts on it. It has its own
    // view and needs its own first display before a bird can open.
    views::CCorvinaView* second = frame.active_view();
    ASSERT_NE(second, view);
    second->ensure_initial_update();
    CCorvinaBirdView* other = open_bird(second);
    ASSERT_TRUE(other);
    EXPECT_NE(other, bird);
    EXPECT_EQ(frame.findChildren<CBirdFrame*>().size(), 2);
}

TEST_F(BirdWindow, ClosingTheImageWindowClosesItsBird)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    // A QPointer turns null when its object is destroyed, so the test can ask whether the bird is
    // gone without touching freed memory.
    QPointer<CCorvinaBirdView> bird = open_bird(view);
    ASSERT_TRUE(bird);
    frame.active_child()->close();
    let_deletions_run();
    EXPECT_TRUE(bird.isNull());
    EXPECT_TRUE(frame.findChildren<CBirdFrame*>().isEmpty());
}

TEST_F(BirdWindow, ClosingTheBirdLeavesTheViewForANewOne)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    QPointer<CCorvinaBirdView> bird = open_bird(view);
    ASSERT_TRUE(bird);
    bird->window()->close();
    let_deletions_run();
    EXPECT_TRUE(bird.isNull());
    // The view must drop its pointer to the closed bird. A leftover one would be used by the next
    // zoom and would keep a new bird from being opened.
    EXPECT_EQ(view->bird_view(), nullptr);
    // The view still pans and zooms without it.
    view->on_zoom_in_2();
    CCorvinaBirdView* again = open_bird(view);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->tracker()->rectangle(), shown_in_bird(again, view));
}

TEST_F(BirdWindow, StartBirdOnOpenGivesEveryListEntryItsBird)
{
    settings::viewer_options().start_bird_on_open = 1;
    const QString a = QString::fromStdString(files.make("a.tlc"));
    const QString b = QString::fromStdString(files.make("b.tlc", {1000, 2000}));
    frame.open_list({a, b});
    for (frames::CChildFrame* child : frame.children())
        child->view()->ensure_initial_update();
    // Each bird opens once the event that made its view's first display is over.
    EXPECT_TRUE(frame.findChildren<CBirdFrame*>().isEmpty());
    QCoreApplication::processEvents();
    const QList<CBirdFrame*> birds = frame.findChildren<CBirdFrame*>();
    // One bird for each list entry, not one for the active window alone, and all of them start at
    // the same corner of the work area.
    ASSERT_EQ(birds.size(), 2);
    const QPoint corner = QGuiApplication::primaryScreen()->availableGeometry().topLeft();
    for (CBirdFrame* bird : birds) {
        EXPECT_EQ(bird->pos(), corner);
        EXPECT_TRUE(bird->view()->tracker());
    }
    for (frames::CChildFrame* child : frame.children())
        EXPECT_TRUE(child->view()->bird_view());
}

// The bird borrows the view's document: a file replaced under the window
// after it opened changes neither: both read the file opened once.
TEST_F(BirdWindow, BirdShowsTheViewsDocumentOpenedOnce)
{
    views::CCorvinaView* view = open("gone.tlc");
    ASSERT_TRUE(view);
    const Edges area = view->display()->visible_edges(false);
    const std::string junk = files.write("junk", "not a drawing");
    // Renaming puts the junk under the old name, while the file already open keeps its old
    // content. The bird opens after this, so one that opened the path by itself would find no
    // drawing.
    ASSERT_EQ(std::rename(junk.c_str(), files.path("gone.tlc").c_str()), 0);
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird);
    ASSERT_NE(bird->display(), nullptr);
    // Equal pointers for document and reader prove the sharing directly; a picture alone could not
    // tell a shared document from a second copy.
    EXPECT_EQ(bird->display()->document(), view->document());
    EXPECT_EQ(bird->display()->main_reader(), view->display()->main_reader());
    EXPECT_EQ(view->display()->visible_edges(false), area);
    const QImage shot = bird->grab().toImage();
    EXPECT_FALSE(shot.isNull());
}

TEST_F(BirdWindow, IdleStepsServeTheBirdFirstThenTheView)
{
    // The larger image is meant to leave idle work in both windows after painting; the two
    // assertions below check this, since the order could not be observed without it.
    views::CCorvinaView* view = open("big.tlc", {6000, 4000});
    ASSERT_TRUE(view);
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird);
    // Calling repaint paints at once instead of queueing an event, so both displays have their
    // pending work before the first idle step.
    bird->repaint();
    view->viewport()->repaint();
    ASSERT_TRUE(bird->display()->idle_work_left());
    ASSERT_TRUE(view->display()->idle_work_left());
    int steps = 0;
    // The limit keeps a step that makes no progress from hanging the test. The count carries on
    // into the second loop, which stops at 20000 steps in total; the final checks fail if either
    // limit cut the work short.
    while (bird->display()->idle_work_left() && steps < 10000) {
        EXPECT_TRUE(frame.idle_step());
        ++steps;
    }
    // The bird's work was done first; the view's is left.
    EXPECT_TRUE(view->display()->idle_work_left());
    while (frame.idle_step() && steps < 20000)
        ++steps;
    EXPECT_FALSE(view->display()->idle_work_left());
    EXPECT_FALSE(bird->display()->idle_work_left());
}

TEST_F(BirdWindow, ImageViewGoneLeavesOwnerOperationsInert)
{
    views::CCorvinaView* view = open("a.tlc");
    ASSERT_TRUE(view);
    CCorvinaBirdView* bird = open_bird(view);
    ASSERT_TRUE(bird);
    // The bird will be deleted during the test, so this pointer tells whether the plain one may
    // still be used.
    QPointer<CCorvinaBirdView> watch = bird;
    const Edges r = bird->tracker()->rectangle();
    frame.active_child()->close();
    // Deferred deletions are sent once and no other events are processed. That destroys the view
    // but leaves the bird's close in the queue, the short state this test is about.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The view is gone; the bird's close is still on its way.
    ASSERT_FALSE(watch.isNull());
    EXPECT_EQ(bird->image_view(), nullptr);
    // With the image view null, these calls have nothing to pan, zoom or follow and must return
    // without reaching for it. The released flag is true so that the zooming path is taken as
    // well.
    bird->frame_moved({r.left + 5, r.top, r.right + 5, r.bottom}, r, true);
    bird->frame_resized(r, r, true);
    bird->follow_image_view();
    bird->follow_orientation();
    bird->idle_step();  // its own display only
    let_deletions_run();
    EXPECT_TRUE(watch.isNull());
}

}  // namespace
}  // namespace corvina::bird
