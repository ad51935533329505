// Band rasteriser: the primitives of a display list drawn into 1-bit lines
// (MSB first, ink = 1) band after band, in the order the plot drew them, so
// that opaque pens cover what came before. A pixel is inked when its centre
// lies inside a shape: a horizontal line w pixels wide covers exactly w
// rows wherever it lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/vector2tlc/display_list.h"

namespace vector2tlc {

class Band_Rasterizer {
public:
    Band_Rasterizer(const Display_List& list, const Plot_Tables& tables);

    // Draws page rows [first, first + count) of the group into lines,
    // stride bytes apart, cleared first. Bands come in order, top to bottom.
    void render(std::int32_t first, std::int32_t count, std::uint8_t* lines, std::size_t stride);

private:
    struct Edge {
        float x0, y0, x1, y1;
        int direction;
    };
    void draw(const Stored_Primitive& p, std::int32_t first, std::int32_t end, std::uint8_t* lines,
              std::size_t stride);
    void draw_polygon(const Stored_Primitive& p, std::int32_t first, std::int32_t end, std::uint8_t* lines,
                      std::size_t stride);
    void paint(std::uint8_t* line, double x0, double x1, const Ink& ink, const Pixel_Clip& clip, std::int32_t row);

    const Display_List& list_;
    const Plot_Tables& tables_;
    // Primitives by the band of rows their first row falls in, and those
    // still drawing from earlier bands; both in drawing order.
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> active_, merged_;
    std::size_t next_ = 0;
    std::vector<Edge> edges_;
    std::vector<std::pair<float, int>> crossings_;
};

}  // namespace vector2tlc
