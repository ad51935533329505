// How grey and colour pixels become ink: a pixel is ink when its luminance
// (Rec. 601 weights: 299 R + 587 G + 114 B) is below half of full scale;
// transparent pixels are laid over white first. Exactly half is white.
#pragma once

#include <cstdint>

namespace convert {

// value and max as in a grey sample (max > 0).
inline bool grey_is_ink(std::uint32_t value, std::uint32_t max)
{
    return std::uint64_t{value} * 2 < max;
}

// 8-bit samples.
inline bool rgba_is_ink(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255)
{
    const std::uint32_t luminance = (299 * r + 587 * g + 114 * b) / 1000;
    const std::uint32_t over_white = (luminance * a + 255 * (255 - a)) / 255;
    return over_white * 2 < 255;
}

// Sets bit x of an MSB-first line (the line starts zeroed).
inline void set_ink(std::uint8_t* line, std::uint32_t x)
{
    line[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

}  // namespace convert
