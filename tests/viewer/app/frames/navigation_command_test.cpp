// The navigation users of drawing viewers expect, through the real main
// window under the offscreen platform: keyboard zoom and edges, the status
// bar's readout, Measure, the Ctrl+drag zoom, refit at a size change, Full
// Screen, the help window, and a pan that scrolls the pixels already shown.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "tests/viewer/app/frames/frame_fixture.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/display/navigation.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {
namespace {

// Records the region of every paint the viewport gets.
class Paint_Recorder : public QObject {
public:
    // Adds each paint's region to painted and returns false, so the viewport still handles the
    // event and really paints. Other event types pass through untouched.
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only an event of type Paint may be cast to QPaintEvent, so the type is tested first.
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    // A union: a pixel painted twice counts once. Nothing resets it, so it covers all paints since
    // the filter was installed.
    QRegion painted;
};

class Navigation : public corvina_test::Frame_Test {
protected:
    // The frame shown and active with one drawing open; its view.
    views::CCorvinaView* open(CMainFrame& frame, corvina_test::Drawing_Shape shape = {3000, 2000, 300})
    {
        // RefitOnResize widens the frame from this size and later returns to it.
        frame.resize(900, 700);
        frame.show();
        frame.activateWindow();
        // The tests send keys to the view, which needs the focus in an active window. A failure
        // here is recorded, but the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        EXPECT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc", shape))));
        views::CCorvinaView* view = frame.active_view();
        // Callers read view->display() as soon as open() returns, so the first update is made here
        // and not left to the event loop.
        view->ensure_initial_update();
        view->setFocus();
        QApplication::processEvents();
        // Gives each test that opens a drawing the same known zoom to start from.
        view->on_zoom_screen_fit();
        return view;
    }
    // 1:1 from a picture larger than the window (no placement frame).
    static void one_to_one(views::CCorvinaView* view)
    {
        view->on_zoom_in_2();
        view->on_zoom_1_1();
        // A fatal assertion returns from this helper only; the calling test goes on after the
        // failure.
        ASSERT_EQ(view->frame_tracker(), nullptr);
    }
    static void settle()
    {
        // Handling one event can post others, as when a resize leads to a paint, so one pass may
        // not be enough.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    corvina_test::Drawings files;
};

TEST_F(Navigation, KeyboardZoomsAndGoesToTheEdges)
{
    CMainFrame frame;
    views::CCorvinaView* view = open(frame);
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    // The scale as window pixels for one tile of 512 image pixels; the tests compare zooms through
    // it.
    const display::Size fit = view->display()->per_tile_size();
    // Leaves the fitted size first, so that the second Ctrl+0 has something to restore.
    view->on_zoom_out_2();
    QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(view->display()->per_tile_size(), fit);
    QTest::keyClick(view, Qt::Key_Plus);
    // The tolerance of 1 allows for rounding to whole pixels, here and after the zoom back.
    EXPECT_NEAR(view->display()->per_tile_size().width, 2 * fit.width, 1);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_NEAR(view->display()->per_tile_size().width, fit.width, 1);
    // From a picture larger than the window, 1:1 comes at once.
    QTest::keyClick(view, Qt::Key_Plus);
    QTest::keyClick(view, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(view->display()->extent(), (display::Size{3000, 2000}));
    QTest::keyClick(view, Qt::Key_End);
    display::Edges shown = view->display()->visible_edges(false);
    // The right and bottom edges lie one past the last pixel: a drawing 3000 wide has columns 0 to
    // 2999 and ends at 3000.
    EXPECT_EQ(shown.right, 3000);
    EXPECT_EQ(shown.bottom, 2000);
    QTest::keyClick(view, Qt::Key_Home);
    shown = view->display()->visible_edges(false);
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.top, 0);
}

TEST_F(Navigation, StatusBarReadsTheZoomAndThePointer)
{
    CMainFrame frame;
    views::CCorvinaView* view = open(frame);
    one_to_one(view);
    // With the drawing's corner at the viewport's corner and a zoom of 1:1, a viewport point and
    // the image pixel under it have the same coordinates.
    view->on_home();
    settle();
    EXPECT_EQ(frame.zoom_pane()->text(), QStringLiteral("Zoom 100%"));
    QTest::mouseMove(view->viewport(), QPoint(150, 60));
    settle();
    // 300 pixels an inch.
    const QString text = frame.position_pane()->text();
    // 150 / 300 is 0.5 inch or 12.7 mm, and 60 / 300 is 0.2 inch or 5.08 mm. The test sets no
    // unit, so either one passes.
    EXPECT_TRUE(text == QStringLiteral("150, 60 px  0.500, 0.200 in") ||
                text == QStringLiteral("150, 60 px  12.70, 5.08 mm"))
        << text.toStdString();
    view->on_zoom_screen_fit();
    settle();
    // The expected text comes from the display's own zoom, so this checks that the pane follows a
    // change; the wording itself is checked at 100% above.
    EXPECT_EQ(frame.zoom_pane()->text(),
              QString::fromStdString(display::zoom_text(display::zoom_percent(*view->display()))));
}

TEST_F(Navigation, MeasureShowsDistanceAndAngleUntilEsc)
{
    CMainFrame frame;
    views::CCorvinaView* view = open(frame);
    one_to_one(view);
    view->on_home();
    const display::Size zoom = view->display()->per_tile_size();
    frame.action(ID_MEASURE)->trigger();
    EXPECT_TRUE(view->measuring());
    // From (100, 400) to (400, 0) is 300 across and 400 up. At 1:1 that is a distance of 500 image
    // pixels, and the angle, whose tangent is 400 / 300, is 53.1 degrees.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, 400));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(400, 0));
    settle();
    EXPECT_EQ(frame.status_message(), view->measure_text());
    EXPECT_TRUE(view->measure_text().startsWith(QStringLiteral("Distance 500.0 px = ")))
        << view->measure_text().toStdString();
    EXPECT_TRUE(view->measure_text().endsWith(QStringLiteral("angle 53.1\u00b0")))
        << view->measure_text().toStdString();
    // The clicks measured; they ran no click action.
    EXPECT_EQ(view->display()->per_tile_size(), zoom);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->measuring());
    // Leaving Measure also takes its text off the status bar.
    EXPECT_EQ(frame.status_message(), string_text(57345));
}

TEST_F(Navigation, CtrlDragZoomsToTheRectangleAndAPlainDragDoesNot)
{
    CMainFrame frame;
    views::CCorvinaView* view = open(frame);
    const display::Size fit = view->display()->per_tile_size();
    // Mapped before the drag, because the zoom changes what these window points refer to. The
    // edges 301 and 251 are one past the last dragged point, (300, 250).
    const display::Edges wanted = view->display()->window_to_image_edges({100, 100, 301, 251});
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    // QTest::mouseMove takes no modifiers, so the move is built by hand: no button changes, while
    // the left button and Ctrl are held.
    QMouseEvent drag(QEvent::MouseMove, QPointF(300, 250), view->viewport()->mapToGlobal(QPointF(300, 250)),
                     Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(view->viewport(), &drag);
    ASSERT_NE(view->zoom_band(), nullptr);
    EXPECT_TRUE(view->zoom_band()->isVisible());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(300, 250));
    EXPECT_FALSE(view->zoom_band()->isVisible());
    const display::Edges shown = view->display()->visible_edges(false);
    const int k = view->display()->per_tile_size().width;
    // The rectangle is 201 pixels wide in a frame of 900, a factor of at most about 4.5 before
    // borders and bars take their share. So a lower bound is checked, not an exact value.
    EXPECT_GT(k, 3 * fit.width);
    // The dragged part shows whole, to a window pixel's rounding.
    const int slack = 512 / k + 1;
    EXPECT_LE(shown.left, wanted.left + slack);
    EXPECT_GE(shown.right, wanted.right - slack);
    EXPECT_LE(shown.top, wanted.top + slack);
    EXPECT_GE(shown.bottom, wanted.bottom - slack);
    // Without Ctrl no rectangle is stretched.
    view->on_zoom_screen_fit();
    const display::Size refit = view->display()->per_tile_size();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(300, 250));
    // The band from the first drag still exists, hidden, so it can be asked directly.
    EXPECT_FALSE(view->zoom_band()->isVisible());
    EXPECT_EQ(view->display()->per_tile_size(), refit);
}

TEST_F(Navigation, RefitOnResizeRepeatsTheLastFitUntilAZoomIsChosen)
{
    CMainFrame frame;
    // A tall drawing tells the two fits apart: Screen Fit is bound by the height, which the resize
    // below leaves at 700, so only a repeated Fit Width makes the picture wider.
    views::CCorvinaView* view = open(frame, {3000, 8000, 300});
    frame.action(ID_ZOOM_REFIT_ON_RESIZE)->trigger();
    EXPECT_TRUE(view->refit_on_resize());
    EXPECT_TRUE(QSettings().value(QStringLiteral("View/Refit on resize")).toBool());
    frame.action(ID_ZOOM_FIT_WIDTH)->trigger();
    const int before = view->display()->extent().width;
    frame.resize(1300, 700);
    settle();
    const int client = view->logic().client_width();
    EXPECT_GT(view->display()->extent().width, before);
    EXPECT_LE(view->display()->extent().width, client);
    // Within a twentieth of the client width: for a client of 1200 the picture must be wider than
    // 1140.
    EXPECT_GT(view->display()->extent().width, client - client / 20);
    // A zoom chosen by hand ends the refitting, so the next resize must leave the scale alone.
    view->on_zoom_in_2();
    const display::Size chosen = view->display()->per_tile_size();
    frame.resize(900, 700);
    settle();
    EXPECT_EQ(view->display()->per_tile_size(), chosen);
}

TEST_F(Navigation, FullScreenTogglesAndComesBack)
{
    CMainFrame frame;
    open(frame);
    QTest::keyClick(&frame, Qt::Key_F11);
    EXPECT_TRUE(frame.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(frame.action(ID_VIEW_FULL_SCREEN)->isChecked());
    // Entered by the key and left by the command: both ways must keep the window state and the
    // action's check mark in step.
    frame.action(ID_VIEW_FULL_SCREEN)->trigger();
    EXPECT_FALSE(frame.windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(frame.action(ID_VIEW_FULL_SCREEN)->isChecked());
}

TEST_F(Navigation, HelpOpensTheGuideInsideWithItsPictures)
{
    CMainFrame frame;
    frame.action(ID_HELP_FINDER)->trigger();
    ASSERT_NE(frame.help_window(), nullptr);
    EXPECT_TRUE(frame.help_window()->isVisible());
    auto* browser = frame.help_window()->findChild<QTextBrowser*>(QStringLiteral("helpText"));
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("Corvina")));
    // Asked of the document under a relative name, as a page refers to its pictures. Data that is
    // found but is no image would give a null QImage, hence the second check.
    const QVariant picture =
        browser->document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("images/corvina-drawing.png")));
    EXPECT_TRUE(picture.isValid() && !picture.value<QImage>().isNull());
    EXPECT_TRUE(scripted.messages.empty());
    // A second Help Topics shows the same window.
    QWidget* first = frame.help_window();
    frame.action(ID_HELP_FINDER)->trigger();
    EXPECT_EQ(frame.help_window(), first);
}

TEST_F(Navigation, APanScrollsWhatIsShownAndPaintsOnlyTheUncoveredStrips)
{
    CMainFrame frame;
    views::CCorvinaView* view = open(frame);
    one_to_one(view);
    view->on_home();
    // Paints everything before the recorder is installed, so that paints left over from showing
    // and zooming are not counted.
    view->viewport()->repaint();
    settle();
    Paint_Recorder recorder;
    view->viewport()->installEventFilter(&recorder);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    view->viewport()->repaint(QRect());  // nothing more: flushes what is pending
    settle();
    const QSize client = view->viewport()->size();
    // Two strips of 10 pixels, never the whole client.
    int area = 0;
    // The rectangles of a QRegion do not overlap, so the sum of their areas counts each pixel
    // once.
    for (const QRect& r : recorder.painted)
        area += r.width() * r.height();
    EXPECT_GT(area, 0);
    // The strips come to 10 * (width + height), and the bound allows twice that. For a client of
    // 800 x 600 it is 28,000 pixels, against 480,000 for the whole.
    EXPECT_LE(area, 2 * 10 * (client.width() + client.height()));
    // What the scrolled window shows equals a paint of the whole.
    QScreen* screen = frame.windowHandle()->screen();
    const QPoint at = view->viewport()->mapTo(&frame, QPoint(0, 0));
    // Grabbed from the screen, because QWidget::grab() would render the widget anew and hide a
    // wrong scroll.
    const QImage scrolled =
        screen->grabWindow(frame.winId(), at.x(), at.y(), client.width(), client.height()).toImage();
    view->viewport()->repaint();
    settle();
    const QImage whole = screen->grabWindow(frame.winId(), at.x(), at.y(), client.width(), client.height()).toImage();
    // Two null images compare equal, so without this a failed grab would pass.
    ASSERT_FALSE(whole.isNull());
    EXPECT_EQ(scrolled, whole);
}

}  // namespace
}  // namespace corvina::frames
