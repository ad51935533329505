// The largest images the converters accept. Beyond them a file's header
// cannot describe a real drawing, and believing it would mean unbounded
// memory or work: the widest wide-format roll (60 inches) at 1 200 dpi is
// 72 000 pixels, and 2^21 lines are 145 feet at that density.
#pragma once

#include <cstdint>

#include "viewer/engine/tlc_store.h"

namespace convert {

inline constexpr std::int64_t max_width = std::int64_t{1} << 18;
inline constexpr std::int64_t max_height = std::int64_t{1} << 21;
inline constexpr std::int64_t max_pixels = engine::tlc_max_image_pixels;

// Density written when a file states none, in pixels per inch.
inline constexpr std::int32_t default_density = 200;
// Densities above this are taken as a damaged tag and replaced by the default.
inline constexpr std::int32_t max_density = 100000;

// Empty when width x height may be converted, else why not.
const char* image_size_problem(std::int64_t width, std::int64_t height);

}  // namespace convert
