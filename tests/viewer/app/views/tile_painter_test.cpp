// The tile painter: a view painted into a QImage shows ink black, paper white
// and gray outside, pixel for pixel as the engine's reduced image, through
// the one shared tile image.
#include <algorithm>
#include <string>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "tests/viewer/app/display/display_fixture.h"
#include "viewer/app/display/view_commands.h"
#include "viewer/app/views/tile_painter.h"

namespace corvina::views {
namespace {

using display::test::Temp_Path;

class TilePainterTest : public display::test::Display_Test { };

// What a view anchored at its window's top left shows at (x, y): ink black,
// paper white, gray outside the picture.
QRgb shown(const display::test::Picture& expected, int x, int y)
{
    return x < expected.width && y < expected.height ? (expected.at(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255))
                                                     : outside_gray().rgb();
}

// The view painted into a red image of the window's size.
QImage painted(display::Screen_Display& view, int width, int height, QImage::Format format)
{
    QImage target(width, height, format);
    target.fill(Qt::red);
    {
        QPainter painter(&target);
        paint(view, painter, QRect());
    }
    return target;
}

// The pixels of target that differ from what the view shows, the first
// three reported under label.
int wrong_pixels(const QImage& target, const display::test::Picture& expected, const std::string& label)
{
    int wrong = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            if (target.pixel(x, y) != shown(expected, x, y) && ++wrong < 4)
                ADD_FAILURE() << label << " at " << x << "," << y;
    return wrong;
}

TEST_F(TilePainterTest, PaintedViewEqualsTheReducedImage)
{
    Temp_Path path("painter");
    display::test::write_tlc(display::test::marked_drawing(1500, 1100), path.path);
    display::Screen_Display view;
    ASSERT_EQ(view.open_from_name(path.path.c_str()), 0);
    const QImage& tile_image = shared_tile_image();
    const uchar* tile_bits = tile_image.constBits();
    for (const std::int32_t a : {512, 90}) {
        for (const std::int32_t code : {0, 3, 6}) {
            view.set_orientation(code);
            view.set_per_tile_size(a, a);
            const display::test::Picture expected = display::test::reference_picture(path.path, a, code);
            const int width = expected.width + 9, height = expected.height + 4;
            view.set_window(0, 0, width, height);
            view.set_anchor(0, 0);
            view.set_centre(0, 0);
            const QImage target = painted(view, width, height, QImage::Format_RGB32);
            EXPECT_EQ(wrong_pixels(target, expected, std::to_string(a) + " " + std::to_string(code)), 0);
        }
    }
    // Every tile went through the one shared image, never a copy of it.
    EXPECT_EQ(shared_tile_image().constBits(), tile_bits);
    EXPECT_EQ(shared_tile_image().format(), QImage::Format_Mono);
    EXPECT_EQ(view.surface(), nullptr);
}

// Straight into the device's lines, or through Qt's own drawing: every way
// shows the same pixels, where the painter's transform and clip put them.
TEST_F(TilePainterTest, EveryDeviceShowsTheSamePixels)
{
    struct Case {
        const char* name;
        QImage::Format format;
        QPoint shift;
        bool clip;
        bool scaled;  // a scaling transform: never the direct way
        bool direct;
    };
    const Case cases[] = {
        {"rgb32", QImage::Format_RGB32, {0, 0}, false, false, true},
        {"argb32 premultiplied", QImage::Format_ARGB32_Premultiplied, {0, 0}, false, false, true},
        {"rgb888", QImage::Format_RGB888, {0, 0}, false, false, false},
        {"translated and clipped", QImage::Format_RGB32, {7, 3}, true, false, true},
        {"scaled by 1", QImage::Format_RGB32, {0, 0}, false, true, false},
    };
    Temp_Path path("painter-devices");
    display::test::write_tlc(display::test::marked_drawing(700, 600), path.path);
    display::Screen_Display view;
    ASSERT_EQ(view.open_from_name(path.path.c_str()), 0);
    view.set_per_tile_size(300, 300);
    const display::test::Picture expected = display::test::reference_picture(path.path, 300, 0);
    const int width = expected.width + 6, height = expected.height + 6;
    view.set_window(0, 0, width, height);
    view.set_anchor(0, 0);
    view.set_centre(0, 0);
    const QRect clip(20, 10, 200, 150);
    for (const Case& c : cases) {
        QImage target(width + 10, height + 10, c.format);
        target.fill(Qt::red);
        {
            QPainter painter(&target);
            painter.translate(c.shift);
            if (c.scaled)
                painter.scale(1.0001, 1.0);
            if (c.clip)
                painter.setClipRect(clip);
            EXPECT_EQ(Tile_Painter(painter).is_direct(), c.direct) << c.name;
            if (c.scaled)
                painter.resetTransform();
            paint(view, painter, QRect());
        }
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const int vx = x - c.shift.x(), vy = y - c.shift.y();
                QRgb want = qRgb(255, 0, 0);
                if (vx >= 0 && vy >= 0 && vx < width && vy < height && (!c.clip || clip.contains(vx, vy)))
                    want = shown(expected, vx, vy);
                if (target.pixel(x, y) != want && ++wrong < 4)
                    ADD_FAILURE() << c.name << " at " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// Tiles of other sizes than 512 reach the screen the same way, straight
// into the device's lines and through the shared tile image.
TEST_F(TilePainterTest, EveryTileSizePaintsTheReducedImage)
{
    for (const std::int32_t side : {64, 2048}) {
        Temp_Path path("painter-tiles");
        display::test::write_tlc_in_tiles(display::test::marked_drawing(2500, 1300), path.path, side);
        display::Screen_Display view;
        ASSERT_EQ(view.open_from_name(path.path.c_str()), 0);
        for (const std::int32_t a : {side, side / 5}) {
            view.set_per_tile_size(a, a);
            const display::test::Picture expected = display::test::reference_picture(path.path, a, 0);
            const int width = std::min(expected.width + 5, 900), height = std::min(expected.height + 5, 700);
            view.set_window(0, 0, width, height);
            view.set_anchor(0, 0);
            view.set_centre(0, 0);
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888}) {
                const QImage target = painted(view, width, height, format);
                const std::string label =
                    std::to_string(side) + " " + std::to_string(a) + " " + std::to_string(static_cast<int>(format));
                EXPECT_EQ(wrong_pixels(target, expected, label), 0) << label;
            }
        }
    }
}

// The rectangle covers x 10 to 39 and y 20 to 59. Of the three probes, 5, 5 and 45, 25 lie outside
// and must stay red; 15, 25 lies inside and may have any other colour.
TEST_F(TilePainterTest, DirtyRectangleLimitsThePaint)
{
    Temp_Path path("painter-dirty");
    display::test::write_tlc(display::test::marked_drawing(600, 400), path.path);
    display::Screen_Display view;
    ASSERT_EQ(view.open_from_name(path.path.c_str()), 0);
    display::first_display(view, {300, 200});
    QImage target(300, 200, QImage::Format_RGB32);
    target.fill(Qt::red);
    {
        QPainter painter(&target);
        paint(view, painter, QRect(10, 20, 30, 40));
    }
    EXPECT_EQ(target.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(target.pixel(45, 25), qRgb(255, 0, 0));
    EXPECT_NE(target.pixel(15, 25), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace corvina::views
