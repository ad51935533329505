// The miniview built while the image streams past: every square of
// factor x factor pixels becomes one pixel, inked when any of its pixels is
// (OR reduction keeps thin lines visible). Only the small result and one
// line of the image are held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace convert {

// The largest MiniSize accepted: a 4 096 x 4 096 miniview takes 2 MiB.
inline constexpr std::int32_t max_mini_size = 4096;

// The reduction for a miniview whose longer side is at most mini_size
// pixels: the smallest power of two from 2 up to the tile width (512) that
// gets there, so that the miniview shows each tile at a whole number of
// pixels, one of the zooms the viewer steps through by halving. 0 when
// mini_size is 0 (no miniview). An image larger than 512 x mini_size gets
// the factor 512 and a miniview one pixel per tile.
std::int32_t miniview_factor(std::int64_t width, std::int64_t height, std::int32_t mini_size);

class Miniview_Reducer {
public:
    Miniview_Reducer(std::int32_t width, std::int32_t height, std::int32_t factor);

    std::int32_t width() const { return mini_width_; }
    std::int32_t height() const { return mini_height_; }
    std::size_t line_bytes() const { return mini_line_bytes_; }
    // The next image line, (width + 7) / 8 bytes with zero padding bits.
    void add_line(const std::uint8_t* line);
    // Reduces the last, possibly short, group of lines.
    void finish();
    // The miniview's lines, line_bytes() apart; complete after finish().
    const std::uint8_t* lines() const { return mini_.data(); }

private:
    void reduce_accumulated();

    std::int32_t factor_;
    std::int32_t mini_width_;
    std::int32_t mini_height_;
    std::size_t line_bytes_;
    std::size_t mini_line_bytes_;
    std::int32_t lines_in_group_ = 0;
    std::int32_t mini_line_ = 0;
    std::vector<std::uint8_t> accumulated_;
    std::vector<std::uint8_t> mini_;
};

}  // namespace convert
