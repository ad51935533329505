// The viewer's page output: the renderer's finished lines drawn on a printer
// (or preview, or PDF) through a QPainter, one device pixel per pixel.
#pragma once

#include <QSize>

#include <cstdint>
#include <vector>

#include "viewer/engine/print_render.h"

class QPainter;

namespace corvina::printing {

// Lines go from the printable area's top-left corner downwards and are cut at
// its right and bottom edges. Each batch is drawn as one 1-bit image, so a
// 1-bit page stays 1-bit in what the printer or the PDF file receives and no
// more than one batch of lines is ever held as pixels.
class Page_Sink final : public engine::Line_Sink {
public:
    // area: the printable area in device pixels; painter coordinates are
    // device pixels with (0, 0) at its top-left corner.
    Page_Sink(QPainter& painter, QSize area);

    void begin_page(std::int32_t width, std::int32_t height, std::int32_t density) override;
    void put_lines(const std::uint8_t* bits, std::int32_t count) override;
    void end_page() override;

    // Lines placed on the page so far, blank ones included.
    std::int32_t lines_placed() const { return top_; }

private:
    QPainter& painter_;
    QSize area_;
    std::int32_t fill_width_ = 0;  // pixels of each line the renderer fills
    std::int32_t top_ = 0;         // the next line's row on the page
};

}  // namespace corvina::printing
