// Tiles onto a QPainter through the one shared monochrome tile image.
#include "viewer/app/views/tile_painter.h"

#include <cstring>

namespace views {

namespace {

constexpr int tile_side = 512;
constexpr int tile_line_bytes = tile_side / 8;

}  // namespace

QColor outside_gray() { return QColor(128, 128, 128); }

QImage& shared_tile_image()
{
    static QImage image = [] {
        QImage made(tile_side, tile_side, QImage::Format_Mono);
        // Index 0 is a clear bit (paper), index 1 a set bit (ink).
        made.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        made.fill(0);
        return made;
    }();
    return image;
}

void Tile_Painter::fill_outside(const display::Rect& area)
{
    painter_.fillRect(QRect(area.x, area.y, area.width, area.height), outside_gray());
}

void Tile_Painter::draw_tile(const std::uint8_t* tile, std::int32_t tile_x, std::int32_t tile_y, std::int32_t width,
                             std::int32_t height, std::int32_t window_x, std::int32_t window_y)
{
    QImage& image = shared_tile_image();
    // Format_Mono keeps the tile's own bit order (leftmost pixel in the most
    // significant bit) and, at 512 pixels, its 64-byte lines: whole lines copy.
    const qsizetype stride = image.bytesPerLine();
    std::uint8_t* bits = image.bits();
    if (stride == tile_line_bytes) {
        std::memcpy(bits + static_cast<qsizetype>(tile_y) * stride, tile + static_cast<std::size_t>(tile_y) * tile_line_bytes,
                    static_cast<std::size_t>(height) * tile_line_bytes);
    } else {
        for (int y = tile_y; y < tile_y + height; ++y)
            std::memcpy(bits + static_cast<qsizetype>(y) * stride, tile + static_cast<std::size_t>(y) * tile_line_bytes,
                        tile_line_bytes);
    }
    painter_.drawImage(QPoint(window_x, window_y), image, QRect(tile_x, tile_y, width, height));
}

void paint(display::Screen_Display& display, QPainter& painter, const QRect& dirty)
{
    Tile_Painter surface(painter);
    display.set_surface(&surface);
    if (dirty.isEmpty())
        display.paint_window();
    else
        display.paint(display::Rect{dirty.x(), dirty.y(), dirty.width(), dirty.height()});
    display.set_surface(nullptr);
}

}  // namespace views
