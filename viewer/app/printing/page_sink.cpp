// Page_Sink: batches of renderer lines as Format_Mono images on the painter.
#include "viewer/app/printing/page_sink.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace corvina::printing {

namespace {

// Qt's PDF writer keeps an image 1-bit only when its colour table is exactly
// black then white, so ink (a set bit) becomes a clear one here.
const QList<QRgb>& ink_black_table()
{
    static const QList<QRgb> table{qRgb(0, 0, 0), qRgb(255, 255, 255)};
    return table;
}

}  // namespace

Page_Sink::Page_Sink(QPainter& painter, QSize area) : painter_(painter), area_(area)
{
    page_width = std::max(0, area.width());
    page_height = std::max(0, area.height());
    fill_width_ = page_width;
}

void Page_Sink::begin_page(std::int32_t width, std::int32_t, std::int32_t)
{
    // The renderer fills width x height of the page; its lines keep the
    // page's stride, so page_width stays as it was.
    fill_width_ = std::max<std::int32_t>(width, 0);
    top_ = 0;
}

void Page_Sink::put_lines(const std::uint8_t* bits, std::int32_t count)
{
    const std::int32_t room = std::max(0, area_.height() - top_);
    const std::int32_t lines = std::min(std::max(count, 0), room);
    const std::int32_t width = std::min(fill_width_, area_.width());
    if (lines == 0)
        return;
    // Blank lines are white paper: nothing to draw.
    if (bits && width > 0) {
        const std::size_t stride = engine::sink_line_bytes(*this);
        const std::size_t used = (static_cast<std::size_t>(width) + 7) / 8;
        // A new image for every batch: Qt's PDF writer reuses an image it has
        // seen by its cache key, and a fresh image always has a fresh one.
        QImage band(width, lines, QImage::Format_Mono);
        if (band.isNull())
            return;
        band.setColorTable(ink_black_table());
        for (std::int32_t y = 0; y < lines; ++y) {
            const std::uint8_t* from = bits + stride * static_cast<std::size_t>(y);
            std::uint8_t* to = band.scanLine(y);
            for (std::size_t i = 0; i < used; ++i)
                to[i] = static_cast<std::uint8_t>(~from[i]);
        }
        painter_.drawImage(QPoint(0, top_), band);
    }
    top_ += lines;
}

void Page_Sink::end_page() { }

}  // namespace corvina::printing
