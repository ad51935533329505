// Hit testing, cursors and the two resize rules of the frame tracker.
#include "viewer/app/views/tracker_geometry.h"

#include <utility>

namespace corvina::views::tracker {

int hit_code(const Edges& r, Point p)
{
    if (p.x < r.left - border || p.x > r.right + border || p.y < r.top - border || p.y > r.bottom + border)
        return 0;
    if (r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom)
        return hit_inside;
    return (p.x < r.left ? hit_left : 0) | (p.x > r.right ? hit_right : 0) | (p.y < r.top ? hit_top : 0) |
           (p.y > r.bottom ? hit_bottom : 0);
}

Cursor_Shape cursor_for(int hit)
{
    switch (hit) {
    case hit_inside:
        return Cursor_Shape::move;
    case hit_left:
    case hit_right:
        return Cursor_Shape::size_we;
    case hit_top:
    case hit_bottom:
        return Cursor_Shape::size_ns;
    case hit_left | hit_top:
    case hit_right | hit_bottom:
        return Cursor_Shape::size_nwse;
    case hit_right | hit_top:
    case hit_left | hit_bottom:
        return Cursor_Shape::size_nesw;
    default:
        return Cursor_Shape::arrow;
    }
}

Edges move_edges(const Edges& rect, int code, Point p)
{
    Edges r = rect;
    // The pointer stays one pixel outside the edge it holds, in the border
    // where the next hit test finds that edge again.
    if (code & hit_left) {
        if (p.x < r.right) {
            r.left = p.x + 1;
        } else {
            r.left = r.right - 1;
            r.right = p.x - 1;
        }
    } else if (code & hit_right) {
        if (r.left < p.x) {
            r.right = p.x - 1;
        } else {
            r.right = r.left + 1;
            r.left = p.x + 1;
        }
    }
    if (code & hit_top) {
        if (p.y < r.bottom) {
            r.top = p.y + 1;
        } else {
            r.top = r.bottom - 1;
            r.bottom = p.y - 1;
        }
    } else if (code & hit_bottom) {
        if (r.top < p.y) {
            r.bottom = p.y - 1;
        } else {
            r.bottom = r.top + 1;
            r.top = p.y + 1;
        }
    }
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    return r;
}

namespace {

// One axis of the symmetric resize: low and high edges, the pointer's
// coordinate and the client's length along it.
void mirror_axis(std::int32_t& low, std::int32_t& high, std::int32_t p, std::int32_t length)
{
    const std::int64_t s = std::int64_t{low} + high;
    if (2 * std::int64_t{p} < s) {
        high = s < std::int64_t{length} + p + 1 ? static_cast<std::int32_t>(s - p - 1) : length - 1;
        low = p + 1;
    } else {
        low = s + 1 < p ? 0 : static_cast<std::int32_t>(s - p + 1);
        high = p - 1;
    }
    // A pointer on the centre would leave the edges crossed.
    if (high < low)
        std::swap(low, high);
}

}  // namespace

Edges resize_symmetrically(const Edges& rect, int code, Point p, Size client)
{
    Edges r = rect;
    if (code & (hit_left | hit_right))
        mirror_axis(r.left, r.right, p.x, client.width);
    if (code & (hit_top | hit_bottom))
        mirror_axis(r.top, r.bottom, p.y, client.height);
    return r;
}

std::array<display::Rect, 4> frame_strips(const Edges& r)
{
    const std::int32_t width = r.right - r.left + 2 * border;
    const std::int32_t side = r.bottom - r.top > 0 ? r.bottom - r.top : 0;
    return {display::Rect{r.left - border, r.top - border, width, border},
            display::Rect{r.left - border, r.bottom, width, border},
            display::Rect{r.left - border, r.top, border, side}, display::Rect{r.right, r.top, border, side}};
}

}  // namespace corvina::views::tracker
