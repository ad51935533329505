// Tiles onto a QPainter through the one shared monochrome tile image. When
// the painter's device is a 32-bit image drawn without scaling (the widget
// backing store on the raster engine, or an offscreen image), tile bits are
// expanded straight into its lines by a byte table: Qt's generic path would
// convert the monochrome source pixel by pixel on every paint.
#include "viewer/app/views/tile_painter.h"

#include <QPaintEngine>
#include <QRegion>

#include <array>
#include <algorithm>
#include <cstring>

namespace corvina::views {

namespace {

constexpr int tile_side = 512;
constexpr QRgb ink_colour = 0xff000000u;
constexpr QRgb paper_colour = 0xffffffffu;

// Eight pixels for every byte of tile bits, most significant bit first.
const std::array<std::array<QRgb, 8>, 256>& byte_pixels()
{
    static const auto table = [] {
        std::array<std::array<QRgb, 8>, 256> made{};
        for (int byte = 0; byte < 256; ++byte)
            for (int bit = 0; bit < 8; ++bit)
                made[byte][bit] = (byte & (0x80 >> bit)) ? ink_colour : paper_colour;
        return made;
    }();
    return table;
}

bool is_direct_format(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// One line of tile bits from pixel x, count pixels, into out.
void expand_line(const std::uint8_t* bits, int x, int count, QRgb* out)
{
    const auto& table = byte_pixels();
    // Up to the next whole byte pixel by pixel, then whole bytes.
    while (count > 0 && (x & 7) != 0) {
        *out++ = (bits[x >> 3] & (0x80 >> (x & 7))) ? ink_colour : paper_colour;
        ++x;
        --count;
    }
    const std::uint8_t* byte = bits + (x >> 3);
    while (count >= 8) {
        std::memcpy(out, table[*byte++].data(), 8 * sizeof(QRgb));
        out += 8;
        count -= 8;
    }
    for (int bit = 0; bit < count; ++bit)
        *out++ = table[*byte][bit];
}

}  // namespace

QColor outside_gray()
{
    return QColor(128, 128, 128);
}

QImage& shared_tile_image(int width, int height)
{
    static QImage image;
    if (image.isNull() || image.width() < width || image.height() < height) {
        QImage made(std::max({width, image.width(), tile_side}), std::max({height, image.height(), tile_side}),
                    QImage::Format_Mono);
        // Index 0 is a clear bit (paper), index 1 a set bit (ink).
        made.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        made.fill(0);
        image = std::move(made);
    }
    return image;
}

Tile_Painter::Tile_Painter(QPainter& painter) : painter_(painter)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    auto* image = static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    if (!is_direct_format(image->format()) || image->devicePixelRatio() != 1.0 ||
        transform.type() > QTransform::TxTranslate || transform.dx() != static_cast<int>(transform.dx()) ||
        transform.dy() != static_cast<int>(transform.dy()) ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0)
        return;
    offset_ = QPoint(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    // Where the device may be written: the system clip (the widget's dirty
    // region), the painter's own clip, and the image.
    QRegion allowed(image->rect());
    if (!engine->systemClip().isEmpty())
        allowed &= engine->systemClip();
    if (painter.hasClipping())
        allowed &= painter.clipRegion().translated(offset_);
    for (const QRect& r : allowed)
        clip_.push_back(r);
    direct_ = image;
}

void Tile_Painter::fill_outside(const display::Rect& area)
{
    painter_.fillRect(QRect(area.x, area.y, area.width, area.height), outside_gray());
}

void Tile_Painter::draw_tile(const std::uint8_t* tile, std::int32_t tile_x, std::int32_t tile_y, std::int32_t width,
                             std::int32_t height, std::int32_t window_x, std::int32_t window_y)
{
    if (direct_) {
        const QRect wanted(window_x + offset_.x(), window_y + offset_.y(), width, height);
        for (const QRect& allowed : clip_) {
            const QRect part = wanted & allowed;
            if (part.isEmpty())
                continue;
            const int sx = tile_x + (part.x() - wanted.x());
            const int sy = tile_y + (part.y() - wanted.y());
            for (int y = 0; y < part.height(); ++y)
                expand_line(tile + static_cast<std::size_t>(sy + y) * static_cast<std::size_t>(tile_line_bytes), sx,
                            part.width(), reinterpret_cast<QRgb*>(direct_->scanLine(part.y() + y)) + part.x());
        }
        return;
    }
    QImage& image = shared_tile_image(tile_width, tile_height);
    // Format_Mono keeps the tile's own bit order (leftmost pixel in the most
    // significant bit) and, when its lines are the tile's (512 pixels: 64
    // bytes), whole lines copy at once.
    const qsizetype stride = image.bytesPerLine();
    const auto line = static_cast<std::size_t>(tile_line_bytes);
    std::uint8_t* bits = image.bits();
    if (stride == tile_line_bytes) {
        std::memcpy(bits + static_cast<qsizetype>(tile_y) * stride, tile + static_cast<std::size_t>(tile_y) * line,
                    static_cast<std::size_t>(height) * line);
    } else {
        for (int y = tile_y; y < tile_y + height; ++y)
            std::memcpy(bits + static_cast<qsizetype>(y) * stride, tile + static_cast<std::size_t>(y) * line, line);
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

}  // namespace corvina::views
