// Band rasteriser: the primitives of a display list drawn into 1-bit lines
// (MSB first, ink = 1) band after band, in the order the plot drew them, so
// that opaque pens cover what came before. A pixel is inked when its centre
// lies inside a shape: a horizontal line w pixels wide covers exactly w
// rows wherever it lies.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "tools/vector2tlc/display_list.h"

namespace vector2tlc {

// A display list's rows cut into bands of band_rows from the group's first
// row, and for each band the primitives whose first row falls in it, in
// drawing order. Built once per group; every thread that rasterises the
// group reads it.
class Band_Schedule {
public:
    Band_Schedule(const Display_List& list, std::int32_t band_rows);
    std::int32_t bands() const { return static_cast<std::int32_t>(offsets_.size()) - 1; }
    std::int32_t first_row(std::int32_t band) const { return first_row_ + band * band_rows_; }
    std::int32_t rows(std::int32_t band) const { return std::min(band_rows_, end_row_ - first_row(band)); }
    std::span<const std::uint32_t> starting(std::int32_t band) const
    {
        return std::span<const std::uint32_t>(order_).subspan(offsets_[static_cast<std::size_t>(band)],
                                                              offsets_[static_cast<std::size_t>(band) + 1] -
                                                                  offsets_[static_cast<std::size_t>(band)]);
    }

private:
    std::int32_t first_row_, end_row_, band_rows_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> offsets_;  // bands + 1
};

class Band_Rasterizer {
public:
    Band_Rasterizer(const Display_List& list, const Plot_Tables& tables, const Band_Schedule& schedule)
        : list_(list), tables_(tables), schedule_(schedule)
    {
    }

    // Draws one band of the schedule into its lines, stride bytes apart,
    // cleared first. Bands come top to bottom; one rasteriser may leave
    // out bands that others draw.
    void render(std::int32_t band, std::uint8_t* lines, std::size_t stride);

private:
    struct Edge {
        float x0, y0, x1, y1;
        int direction;
    };
    void draw(const Stored_Primitive& p, std::int32_t first, std::int32_t end, std::uint8_t* lines, std::size_t stride);
    void draw_polygon(const Stored_Primitive& p, std::int32_t first, std::int32_t end, std::uint8_t* lines,
                      std::size_t stride);
    void paint(std::uint8_t* line, double x0, double x1, const Ink& ink, const Pixel_Clip& clip, std::int32_t row);

    const Display_List& list_;
    const Plot_Tables& tables_;
    const Band_Schedule& schedule_;
    // The primitives still drawing from earlier bands, in drawing order.
    std::vector<std::uint32_t> active_, merged_, incoming_;
    std::int32_t last_band_ = -1;
    std::vector<Edge> edges_;
    std::vector<std::uint32_t> polygon_edges_;
    std::vector<std::pair<float, int>> crossings_;
};

}  // namespace vector2tlc
