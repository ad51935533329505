// The bird frame's sizing rule.
#include "viewer/app/bird/bird_sizing.h"

#include <algorithm>

namespace corvina::bird {

namespace {

// Room the frame keeps around the picture inside its client area.
constexpr std::int64_t margin = 4;

std::int64_t ceil_div(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

}  // namespace

Frame_Placement place_bird_frame(display::Size oriented, display::Size border, display::Size work_area,
                                 display::Point work_origin)
{
    const std::int64_t w = oriented.width, h = oriented.height;
    const std::int64_t bw = border.width, bh = border.height;
    const std::int64_t sw = work_area.width, sh = work_area.height;
    std::int64_t cw = sw / 4 - bw - margin;
    std::int64_t ch = sh / 4 - bh - margin;
    if (w > 0 && h > 0) {
        // The shorter side grows to the image's proportions.
        if (ch * w > cw * h)
            cw = ceil_div(ch * w, h);
        else
            ch = ceil_div(cw * h, w);
        if (cw > sw - bw - margin) {
            cw = sw - bw - margin;
            ch = ceil_div(cw * h, w);
        }
        if (ch > sh - bh - margin) {
            ch = sh - bh - margin;
            cw = ceil_div(ch * w, h);
        }
    }
    // A screen smaller than its borders, or a sliver of an image, would give
    // a client of no pixels (or fewer): a window needs one.
    cw = std::max<std::int64_t>(cw, 1);
    ch = std::max<std::int64_t>(ch, 1);
    Frame_Placement placement;
    placement.client = {static_cast<std::int32_t>(cw + margin), static_cast<std::int32_t>(ch + margin)};
    placement.frame = {static_cast<std::int32_t>(cw + bw + margin), static_cast<std::int32_t>(ch + bh + margin)};
    placement.position = work_origin;
    return placement;
}

}  // namespace corvina::bird
