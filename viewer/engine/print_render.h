// Printing a TLC image, or a part of it, onto one page: the image is turned
// when that fits the page better, scaled in run form to fill it keeping its
// proportions, and handed to a sink as batches of finished raster lines.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/engine/print_plan.h"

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

// Renders the whole image (part null) or part of it onto the sink's page.
// Returns 0; 1 after "Input file invalid", "Image subsection not inside
// image" or, for a scaled print onto a page area of 2^32 pixels or more,
// "Too many pixels to scale onto one page" went to the error reporter, and
// 1 when a tile could not be read: the page is still printed whole, that
// tile blank, and the store has reported why.
std::int32_t render_print(const char* path, Line_Sink* sink, const Print_Part* part, bool no_enlargement);
// Renders the whole image turned a quarter clockwise or not, as the caller
// decided, scaled to exactly the sink's page (its proportions are the
// caller's business). Turning needs 512 x 512 tiles: with others it is
// "Input file invalid". Returns as render_print.
std::int32_t render_print_exact(const char* path, Line_Sink* sink, bool turned);

class Tlc_Store;

// What printing from an image already open came to.
struct Print_Result {
    // 0, or 1 as render_print returns it.
    std::int32_t status = 0;
    // The first problem reported during the call, as the user reads it (the
    // message, then the code's text in parentheses); "" when none was.
    std::string message;
    bool ok() const { return status == 0 && message.empty(); }
};

// Renders from an image whose header is read and tile geometry set (a
// viewer's document), as render_print does; every report of the call comes
// back in the result instead of going to the error handler, so the caller
// goes on whatever the file holds.
Print_Result render_print_image(Tlc_Store& image, Line_Sink* sink, const Print_Part* part, bool no_enlargement);

// The program's band pool: one tile buffer per tile column of the printed
// part. Too few buffers end the program with "No enough tile buffers".
std::int32_t band_pool_attach(std::int32_t tile_width, std::int32_t tile_height, std::int32_t count);
void band_pool_detach();
// Buffer i, or null beyond the count.
std::uint8_t* band_pool_get(std::int32_t i);

}  // namespace engine
