// The frame tracker widget offscreen, driven by QTest mouse events: edge
// drags that swap, symmetric right drags, moves, what it paints and repaints,
// and the calls its owner hears.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <memory>
#include <vector>

#include "viewer/app/views/frame_tracker.h"

namespace corvina::views {
namespace {

// Sends synthetic mouse events to a Frame_Tracker over a white 400 by 300 view, then checks its
// rectangle, drag code, cursor and pixels. Recording_Owner appends each notification in order, so
// a test can check how many calls a drag makes and which of them is final. The fixture gives each
// test a new application, view, owner and tracker, with the frame starting at 100,100 to 200,150.
// TearDown destroys the view before the application, because a widget must not outlive its
// QApplication.
struct Owner_Call {
    char kind;  // 'm' moved, 'r' resized, 'd' double-clicked
    Frame_Rect now;
    bool final;
};

class Recording_Owner : public Tracker_Owner {
public:
    void frame_moved(const Frame_Rect& now, const Frame_Rect&, bool final) override
    {
        calls.push_back({'m', now, final});
    }
    void frame_resized(const Frame_Rect& now, const Frame_Rect&, bool final) override
    {
        calls.push_back({'r', now, final});
    }
    // A double-click carries no final flag, so false is a filler here; check kind before reading
    // final.
    void frame_double_clicked(const Frame_Rect& rect) override { calls.push_back({'d', rect, false}); }
    std::vector<Owner_Call> calls;
};

// A white client under the tracker, as the view's own paint would be.
class White_View : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override { QPainter(this).fillRect(event->rect(), Qt::white); }
};

// Collects the regions the tracker is asked to paint.
class Paint_Spy : public QObject {
public:
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Regions add up over several paint events, so an update split into parts still compares
        // as one region. Returning false afterwards lets the tracker handle the event as usual.
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

class FrameTracker : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QApplication keeps a reference to argc and the argv pointer for its whole life, so these
        // must outlast SetUp; locals without static would dangle.
        static int argc = 1;
        static char name[] = "frame_tracker_test";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        view = std::make_unique<White_View>();
        view->resize(400, 300);
        tracker = new Frame_Tracker(view.get(), owner);
        tracker->set_rectangle({100, 100, 200, 150});
        view->show();
        // The paint tests depend on a window that is really exposed, since Qt does not deliver
        // paint events to a hidden one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        app.reset();
    }
    static QPoint at(int x, int y) { return {x, y}; }

    std::unique_ptr<QApplication> app;
    std::unique_ptr<White_View> view;
    Recording_Owner owner;
    Frame_Tracker* tracker = nullptr;
};

// The press is one pixel outside the left edge, and that offset is kept: pointer 150 gives left
// 151. At 250 the left edge would pass the right one, so the edges trade places and the offset
// changes side, giving 199 to 249.
TEST_F(FrameTracker, LeftEdgeDraggedPastTheRightEdgeSwaps)
{
    QTest::mousePress(tracker, Qt::LeftButton, {}, at(99, 120));
    EXPECT_EQ(tracker->drag_code(), tracker::hit_left);
    EXPECT_EQ(tracker->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(tracker, at(150, 120));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{151, 100, 200, 150}));
    QTest::mouseMove(tracker, at(250, 120));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{199, 100, 249, 150}));
    // The pointer now holds the right edge.
    EXPECT_EQ(tracker->drag_code(), tracker::hit_right);
    QTest::mouseMove(tracker, at(270, 120));
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, at(270, 120));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{199, 100, 269, 150}));
    // Three moves and the release make one call each; the press makes none.
    ASSERT_EQ(owner.calls.size(), 4u);
    for (const Owner_Call& call : owner.calls)
        EXPECT_EQ(call.kind, 'r');
    EXPECT_FALSE(owner.calls[2].final);
    EXPECT_TRUE(owner.calls[3].final);
    EXPECT_EQ(tracker->drag_code(), 0);
    EXPECT_EQ(tracker->cursor().shape(), Qt::ArrowCursor);
}

// The press at 201 is one pixel outside the right edge, so pointer 221 puts that edge at 220. The
// centre at x = 150 stays put, which moves the left edge by the same 20 pixels to 80. Going in to
// 181 gives 120 to 180.
TEST_F(FrameTracker, RightDragOnTheRightEdgeResizesAboutTheCentre)
{
    QTest::mousePress(tracker, Qt::RightButton, {}, at(201, 120));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{100, 100, 200, 150}));
    // The drag code of a right drag is the code of the edge plus right_drag, so comparing it with
    // hit_right alone would fail.
    EXPECT_EQ(tracker->drag_code(), tracker::hit_right + tracker::right_drag);
    QTest::mouseMove(tracker, at(221, 120));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{80, 100, 220, 150}));
    QTest::mouseMove(tracker, at(181, 120));
    QTest::mouseRelease(tracker, Qt::RightButton, {}, at(181, 120));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{120, 100, 180, 150}));
    ASSERT_FALSE(owner.calls.empty());
    EXPECT_TRUE(owner.calls.back().final);
}

TEST_F(FrameTracker, RightPressInsideAndDragChangeNothing)
{
    QTest::mousePress(tracker, Qt::RightButton, {}, at(150, 120));
    // The last point lies far outside the frame but still inside the 400 by 300 client, so this is
    // not the case of a drag that leaves the client.
    for (const QPoint p : {at(170, 130), at(190, 140), at(160, 110), at(380, 280)})
        QTest::mouseMove(tracker, p);
    QTest::mouseRelease(tracker, Qt::RightButton, {}, at(380, 280));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{100, 100, 200, 150}));
    for (const Owner_Call& call : owner.calls)
        EXPECT_NE(call.kind, 'm');
}

// The frame follows the pointer's distance from the press at 150,120. The first move is 10,5 and
// gives 110,105; the total of 20,15 gives 120,115. The size stays 100 by 50 throughout.
TEST_F(FrameTracker, LeftDragInsideMovesTheFrame)
{
    QTest::mousePress(tracker, Qt::LeftButton, {}, at(150, 120));
    EXPECT_EQ(tracker->cursor().shape(), Qt::SizeAllCursor);
    QTest::mouseMove(tracker, at(160, 125));
    QTest::mouseMove(tracker, at(170, 135));
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, at(170, 135));
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{120, 115, 220, 165}));
    ASSERT_EQ(owner.calls.size(), 3u);
    EXPECT_EQ(owner.calls[0].kind, 'm');
    EXPECT_EQ(owner.calls[0].now, (Frame_Rect{110, 105, 210, 155}));
    EXPECT_TRUE(owner.calls[2].final);
}

TEST_F(FrameTracker, DragLeavingTheClientEndsWithoutTellingTheOwner)
{
    QTest::mousePress(tracker, Qt::LeftButton, {}, at(150, 120));
    // A negative x is outside the client, which ends the drag before the frame has moved. The
    // later move and release must then find no drag to continue.
    QTest::mouseMove(tracker, at(-5, 120));
    EXPECT_EQ(tracker->drag_code(), 0);
    QTest::mouseMove(tracker, at(160, 120));
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, at(160, 120));
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{100, 100, 200, 150}));
}

TEST_F(FrameTracker, LeftDoubleClickTellsTheOwnerOnce)
{
    // Counts just the 'd' calls, so whatever the presses and releases of the clicks report does
    // not disturb the result.
    const auto double_clicks = [this] {
        std::vector<Frame_Rect> rects;
        for (const Owner_Call& call : owner.calls)
            if (call.kind == 'd')
                rects.push_back(call.now);
        return rects;
    };
    QTest::mouseClick(tracker, Qt::LeftButton, {}, at(150, 120));
    QTest::mouseDClick(tracker, Qt::LeftButton, {}, at(150, 120));
    QTest::mouseRelease(tracker, Qt::LeftButton, {}, at(150, 120));
    EXPECT_EQ(double_clicks(), (std::vector<Frame_Rect>{{100, 100, 200, 150}}));
    // A right double-click must add nothing, so the count stays at the one from the left button.
    QTest::mouseDClick(tracker, Qt::RightButton, {}, at(150, 120));
    QTest::mouseRelease(tracker, Qt::RightButton, {}, at(150, 120));
    EXPECT_EQ(double_clicks().size(), 1u);
    EXPECT_EQ(tracker->rectangle(), (Frame_Rect{100, 100, 200, 150}));
}

// The strips are two pixels wide and lie outside the rectangle, whose right and bottom are
// exclusive. Across the left edge, 97 is white, 98 and 99 are magenta and 100 is white; across the
// right edge, 199 is white, 200 and 201 are magenta and 202 is white.
TEST_F(FrameTracker, PaintsOnlyTheStripsOverTheView)
{
    const QImage shot = view->grab().toImage();
    const QRgb magenta = qRgb(255, 0, 255);
    const QRgb white = qRgb(255, 255, 255);
    struct Probe {
        int x, y;
        QRgb colour;
    };
    const Probe probes[] = {{98, 98, magenta},  {201, 151, magenta}, {150, 99, magenta}, {150, 150, magenta},
                            {99, 120, magenta}, {200, 120, magenta}, {97, 120, white},   {100, 120, white},
                            {150, 120, white},  {199, 120, white},   {202, 120, white},  {150, 97, white},
                            {150, 152, white}};
    for (const Probe& p : probes)
        EXPECT_EQ(shot.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(FrameTracker, MovingOneEdgeRepaintsOnlyTheChangedStripPixels)
{
    // Delivers paints still waiting from SetUp before the spy is installed, or they would be
    // counted as part of this change.
    QApplication::processEvents();
    Paint_Spy spy;
    tracker->installEventFilter(&spy);
    tracker->set_rectangle({100, 100, 210, 150});
    // The repaint after set_rectangle may be queued, so the events have to run before the spy is
    // taken off.
    QApplication::processEvents();
    tracker->removeEventFilter(&spy);
    // The right strip moves by 10; the top and bottom strips grow by 10.
    const QRegion expected =
        QRegion(200, 100, 2, 50) + QRegion(210, 100, 2, 50) + QRegion(202, 98, 10, 2) + QRegion(202, 150, 10, 2);
    // The regions must be equal, so repainting too much fails just as a missed pixel does. The old
    // right strip at 200 is included because it has to be cleared.
    EXPECT_EQ(spy.painted, expected);
}

}  // namespace
}  // namespace corvina::views
