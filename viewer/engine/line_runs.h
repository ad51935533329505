// A picture line held as run lengths: the form in which the scaler combines
// and resizes lines without ever building their bitmap.
#pragma once

#include <cstdint>

namespace engine {

// lengths points at caller-owned room for at least as many runs as the line
// has pixels (a line of n pixels has at most n runs). Lengths are real
// lengths, never 0 in a finished line; colours alternate from first_colour.
struct Line_Runs {
    std::uint32_t* lengths = nullptr;
    std::int32_t count = 0;
    std::uint32_t first_colour = 0;
};

// A line of width pixels of one colour.
void set_line(Line_Runs& line, std::uint32_t width, std::uint32_t colour);
std::uint64_t line_width(const Line_Runs& line);

// result = a OR b and result = a XOR b; result must not share storage with a
// or b. Lines of different widths end the program with "Error in or_line".
void or_line(Line_Runs& result, const Line_Runs& a, const Line_Runs& b);
void xor_line(Line_Runs& result, const Line_Runs& a, const Line_Runs& b);

// Rescale a line of W pixels to w pixels in place. reduce_runs gives every
// run that would vanish one pixel again where the neighbours can spare it,
// so that thin lines stay visible; enlarge_runs needs w >= W.
void reduce_runs(Line_Runs& line, std::uint32_t W, std::uint32_t w);
void enlarge_runs(Line_Runs& line, std::uint32_t W, std::uint32_t w);

// Lines of up to bit_line_words * 64 pixels held as bits, for dense lines (a
// dithered scan has a run every pixel or two), where merging runs branches
// at every run end. Pixel p is bit p % 64 of word p / 64, from the least
// significant. A line's change map has bit p set where pixel p differs from
// pixel p - 1 (pixel -1 being clear); change maps are linear under XOR.
inline constexpr std::uint32_t bit_line_words = 64;
// In place, over count words: a change map into its pixels, and back.
void changes_to_pixels(std::uint64_t* words, std::uint32_t count);
void pixels_to_changes(std::uint64_t* words, std::uint32_t count);
// The runs of a line of width pixels from its change map (bits at width and
// beyond are ignored): the fewest runs, as or_line and xor_line give them.
void runs_from_changes(Line_Runs& result, const std::uint64_t* changes, std::uint64_t width);

}  // namespace engine
