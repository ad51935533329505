// Plain geometry shared by the display object, the view commands and the
// painter: rectangles in position-and-size and in edge form, sizes, points.
#pragma once

#include <cstdint>

namespace corvina::display {

// x, y of the top-left pixel and the size; a rectangle with no width or no
// height holds no pixel.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The same rectangle by its edges: right = x + width, bottom = y + height
// (the edges lie just past the last column and row).
struct Edges {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    friend bool operator==(const Edges&, const Edges&) = default;
};

struct Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

constexpr Edges to_edges(const Rect& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}
constexpr Rect to_rect(const Edges& e)
{
    return {e.left, e.top, e.right - e.left, e.bottom - e.top};
}

// Where a display paints: the view's device for the duration of one paint.
// Everything is in window pixels; the display has already cut every call to
// the window and the picture, so an implementation copies and fills only.
class Paint_Surface {
public:
    virtual ~Paint_Surface() = default;
    // Fills the area with the gray shown outside the picture.
    virtual void fill_outside(const Rect& area) = 0;
    // Copies the part (tile_x, tile_y, width, height) of a tile (tile_width
    // x tile_height pixels, tile_line_bytes a line, most significant bit
    // leftmost, a set bit is ink) so that its top-left pixel lands at window
    // point (window_x, window_y). Ink shows black, clear bits white.
    virtual void draw_tile(const std::uint8_t* tile, std::int32_t tile_x, std::int32_t tile_y, std::int32_t width,
                           std::int32_t height, std::int32_t window_x, std::int32_t window_y) = 0;

    // The shape of the tiles draw_tile is given, set by the display before
    // each call: the sources' tiles are 512 x 512 in most files, but any
    // size the format allows is shown.
    std::int32_t tile_width = 512;
    std::int32_t tile_height = 512;
    std::int32_t tile_line_bytes = 64;
};

}  // namespace corvina::display
