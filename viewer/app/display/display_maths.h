// Integer helpers of the display's geometry: divisions that round toward
// minus or plus infinity, intervals of pixels turned with the orientation
// flags, and the bounds every zoom is kept within.
#pragma once

#include <algorithm>
#include <cstdint>

#include "viewer/app/display/display_types.h"
#include "viewer/engine/orientation.h"

namespace corvina::display {

// The largest enlargement: one tile drawn 16 tiles wide. Beyond it the
// scaled image's work buffer (a piece of a x a bits) would grow past 8 MiB
// for a single source tile, and nobody reads a drawing at that size.
inline constexpr std::int64_t max_enlargement = 16;

constexpr std::int64_t floor_divide(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr std::int64_t ceiling_divide(std::int64_t a, std::int64_t b)
{
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) == (b < 0))) ? q + 1 : q;
}

constexpr std::int32_t clamp_to(std::int64_t value, std::int64_t low, std::int64_t high)
{
    return static_cast<std::int32_t>(std::clamp(value, low, std::max(low, high)));
}

// A per-tile size the display can show for tiles of side tile_side.
constexpr std::int64_t clamp_per_tile(std::int64_t side, std::int64_t tile_side)
{
    return std::clamp<std::int64_t>(side, 1, max_enlargement * tile_side);
}

inline Rect clamp_rect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom)
{
    const std::int32_t l = clamp_to(left, INT32_MIN / 2, INT32_MAX / 2);
    const std::int32_t t = clamp_to(top, INT32_MIN / 2, INT32_MAX / 2);
    const std::int32_t r = clamp_to(right, l, INT32_MAX / 2);
    const std::int32_t b = clamp_to(bottom, t, INT32_MAX / 2);
    return Rect{l, t, r - l, b - t};
}

// Pixels first .. last - 1 along one axis.
struct Interval {
    std::int64_t first = 0;
    std::int64_t last = 0;
};
struct Interval_Pair {
    Interval x;
    Interval y;
};

inline engine::Orientation_Flags flags_of(std::int32_t code)
{
    return engine::orientation_flags(code);
}

// Unoriented source pixels to oriented ones, in the order the orientation
// applies them: flip-y, flip-x, then the swap. size is the unoriented size.
inline Interval_Pair orient(engine::Orientation_Flags f, Interval x, Interval y, Size size)
{
    if (f.flip_y)
        y = Interval{size.height - y.last, size.height - y.first};
    if (f.flip_x)
        x = Interval{size.width - x.last, size.width - x.first};
    if (f.swap)
        std::swap(x, y);
    return {x, y};
}

// The inverse of orient.
inline Interval_Pair unorient(engine::Orientation_Flags f, Interval x, Interval y, Size size)
{
    if (f.swap)
        std::swap(x, y);
    if (f.flip_x)
        x = Interval{size.width - x.last, size.width - x.first};
    if (f.flip_y)
        y = Interval{size.height - y.last, size.height - y.first};
    return {x, y};
}

}  // namespace corvina::display
