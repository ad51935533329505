// Printing a TLC image, or a part of it, onto one page: the image is turned
// when that fits the page better, scaled in run form to fill it keeping its
// proportions, and handed to a sink as batches of finished raster lines.
#pragma once

#include <cstdint>

namespace engine {

// The page output, implemented by the caller.
class Line_Sink {
public:
    virtual ~Line_Sink() = default;
    // The area the renderer fills, in pixels, and the image's density in
    // pixels per inch.
    virtual void begin_page(std::int32_t width, std::int32_t height, std::int32_t density) = 0;
    // count lines of page_width pixels rounded up to a multiple of 32, most
    // significant bit first, a set bit being ink; null bits means count
    // blank lines.
    virtual void put_lines(const std::uint8_t* bits, std::int32_t count) = 0;
    virtual void end_page() = 0;

    void* reserved = nullptr;  // set to null by the renderer
    // The printable page in pixels.
    std::int32_t page_width = 0;
    std::int32_t page_height = 0;
};

// Bytes of one line handed to put_lines.
inline std::uint32_t sink_line_bytes(const Line_Sink& sink)
{
    return (static_cast<std::uint32_t>(sink.page_width) + 31) / 32 * 4;
}

// A rectangle of the image in image pixels.
struct Print_Part {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// Renders the whole image (part null) or part of it onto the sink's page.
// Returns 0; 1 after "Input file invalid", "Image subsection not inside
// image" or, for a scaled print onto a page area of 2^32 pixels or more,
// "Too many pixels to scale onto one page" went to the error reporter.
std::int32_t render_print(const char* path, Line_Sink* sink, const Print_Part* part, bool no_enlargement);

// The program's band pool: one tile buffer per tile column of the printed
// part. Too few buffers end the program with "No enough tile buffers".
std::int32_t band_pool_attach(std::int32_t tile_width, std::int32_t tile_height, std::int32_t count);
void band_pool_detach();
// Buffer i, or null beyond the count.
std::uint8_t* band_pool_get(std::int32_t i);

// What render_print decided, for callers that lay out around it.
struct Print_Layout {
    std::int32_t orientation;  // 0, or 1 when turned a quarter turn clockwise
    // The part in the oriented tile grid, and its size there.
    std::int32_t grid_x;
    std::int32_t grid_y;
    std::int32_t part_width;
    std::int32_t part_height;
    // The output size.
    std::int32_t output_width;
    std::int32_t output_height;
};
// The turning and output size for a part of width x height pixels on a page
// of page_width x page_height; grid position is left 0. Only 512 x 512 tiles
// can be turned: with other tiles the part is laid out unturned.
Print_Layout plan_print(std::int32_t width, std::int32_t height, std::int32_t page_width,
                        std::int32_t page_height, bool no_enlargement, bool can_turn = true);

}  // namespace engine
