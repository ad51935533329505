// Page_Sink on a plain image device: where lines land, where they are cut.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

#include "tests/viewer/app/printing/page_checks.h"
#include "viewer/app/printing/page_sink.h"

namespace corvina::printing::test {

namespace {

bool black(const QImage& page, int x, int y)
{
    return qGray(page.pixel(x, y)) < 128;
}

}  // namespace

// Lines wider and longer than the printable area: cut at the right edge,
// dropped below the bottom; blank lines move down without drawing.
TEST(PageSink, PlacesLinesFromTopLeftAndCutsAtEdges)
{
    application();
    QImage page(60, 12, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    Page_Sink sink(painter, QSize(40, 8));
    ASSERT_EQ(sink.page_width, 40);
    sink.begin_page(40, 8, 300);
    const std::size_t stride = engine::sink_line_bytes(sink);  // 8 bytes
    ASSERT_EQ(stride, 8u);
    std::vector<std::uint8_t> lines(stride * 3, 0);
    lines[0] = 0x80;               // line 0: pixel 0
    lines[stride + 4] = 0xff;      // line 1: pixels 32..39 (the last in the area)
    lines[2 * stride + 5] = 0xff;  // line 2: pixels 40..47, beyond the area
    sink.put_lines(lines.data(), 3);
    sink.put_lines(nullptr, 2);
    sink.put_lines(lines.data(), 3);  // lines 5..7
    sink.put_lines(lines.data(), 3);  // all below the page
    sink.end_page();
    painter.end();

    EXPECT_EQ(sink.lines_placed(), 8);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool expected = ((y == 0 || y == 5) && x == 0) || ((y == 1 || y == 6) && x >= 32 && x < 40);
            EXPECT_EQ(black(page, x, y), expected) << x << "," << y;
        }
}

}  // namespace corvina::printing::test
