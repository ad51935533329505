// A widget that paints its display from paintEvent, rendered at an offset
// and through a region as Qt paints widgets: the painter writes the tiles
// straight into the image, only inside the region, where Qt put the widget.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <memory>

#include "tests/viewer/app/display/display_fixture.h"
#include "viewer/app/views/tile_painter.h"

namespace corvina::views {
namespace {

using display::test::Temp_Path;

class Painted_View : public QWidget {
public:
    explicit Painted_View(display::Screen_Display& display) : display_(display) { }
    bool direct = false;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        direct = Tile_Painter(painter).is_direct();
        paint(display_, painter, event->rect());
    }

private:
    display::Screen_Display& display_;
};

// A 300 x 200 drawing shown 1:1 from its top-left corner in a 240 x 180
// window, and the picture the engine's reference reading gives of it.
class WidgetPaint : public ::testing::Test {
protected:
    void open(const char* file)
    {
        path = std::make_unique<Temp_Path>(file);
        display::test::write_tlc(display::test::marked_drawing(300, 200), path->path);
        ASSERT_EQ(display.open_from_name(path->path.c_str()), 0);
        display.set_window(0, 0, 240, 180);
        display.set_per_tile_size(512, 512);
        display.set_anchor(0, 0);
        display.set_centre(0, 0);
        expected = display::test::reference_picture(path->path, 512, 0);
    }

    int argc = 1;
    char name[18] = "widget_paint_test";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    std::unique_ptr<Temp_Path> path;
    display::Screen_Display display;
    display::test::Picture expected;
};

TEST_F(WidgetPaint, RenderedWidgetShowsThePictureOnlyInItsRegion)
{
    ASSERT_NO_FATAL_FAILURE(open("widget-paint"));

    Painted_View view(display);
    view.resize(240, 180);
    QImage target(400, 300, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::red);
    const QPoint offset(30, 20);
    const QRegion region = QRegion(10, 10, 100, 80) + QRegion(150, 120, 60, 40);
    view.render(&target, offset, region, QWidget::RenderFlags());
    EXPECT_TRUE(view.direct);
    int wrong = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            // The region's top-left corner lands at the offset.
            const QPoint at = QPoint(x, y) - offset + region.boundingRect().topLeft();
            QRgb want = qRgb(255, 0, 0);
            if (region.contains(at))
                want = at.x() < expected.width && at.y() < expected.height
                           ? (expected.at(at.x(), at.y()) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                           : outside_gray().rgb();
            if (target.pixel(x, y) != want && ++wrong < 4)
                ADD_FAILURE() << "at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

// Shown on a screen, the widget paints into the window's backing store: the
// picture comes out there too, where the widget lies in its window.
TEST_F(WidgetPaint, ShownWidgetPaintsIntoTheBackingStore)
{
    ASSERT_NO_FATAL_FAILURE(open("widget-shown"));

    QWidget window;
    window.resize(300, 240);
    auto* view = new Painted_View(display);
    view->setParent(&window);
    view->setGeometry(25, 15, 240, 180);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    view->repaint();
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || shot.width() < 265)
        GTEST_SKIP() << "this platform cannot grab the window";
    EXPECT_TRUE(view->direct);
    int wrong = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x) {
            const QRgb want = x < expected.width && y < expected.height
                                  ? (expected.at(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                                  : outside_gray().rgb();
            if (shot.pixel(25 + x, 15 + y) != want && ++wrong < 4)
                ADD_FAILURE() << "at " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace corvina::views
