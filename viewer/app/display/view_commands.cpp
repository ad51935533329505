// Zoom, rotate and mirror commands, scroll bars and sizing of the image view,
// as arithmetic on its display. Divisions truncate toward zero.
#include "viewer/app/display/view_commands.h"

#include <algorithm>
#include <cstdint>

#include "viewer/engine/orientation.h"

namespace corvina::display {

// Both comparisons are strict: an 800 x 600 client over an 800 x 900 picture returns false because
// the widths are equal, and the display is left as it was.
bool command_one_to_one(Screen_Display& display, Size client)
{
    const Size extent = display.extent();
    if (client.width < extent.width && client.height < extent.height) {
        display.one_to_one();
        return true;
    }
    return false;
}

void command_screen_fit(Screen_Display& display)
{
    const Size image = display.image_size();
    display.set_visible_edges(Edges{0, 0, image.width, image.height});
    // Read after the edges are set, so the centre is half of the size the picture has once fitted.
    const Size extent = display.extent();
    display.set_centre_point(Point{extent.width / 2, extent.height / 2});
}

// Each edge moves inward by a quarter of the span, so the middle stays put: left 100 and right 500
// give (500 + 300) / 4 = 200 and (100 + 1500) / 4 = 400. The sums are 64-bit because three times a
// 32-bit edge can overflow.
Edges zoom_in_area(const Edges& visible)
{
    const std::int64_t L = visible.left, T0 = visible.top, R = visible.right, B = visible.bottom;
    return Edges{static_cast<std::int32_t>((R + 3 * L) / 4), static_cast<std::int32_t>((B + 3 * T0) / 4),
                 static_cast<std::int32_t>((L + 3 * R) / 4), static_cast<std::int32_t>((T0 + 3 * B) / 4)};
}

// Each edge moves outward by half the span: 20..220 becomes -80..320. A negative left or top is
// then shifted to 0 and the opposite edge moves by the same amount, giving 0..400, so the doubled
// size survives at that side.
Edges zoom_out_area(const Edges& visible, Size image)
{
    const std::int64_t L = visible.left, T0 = visible.top, R = visible.right, B = visible.bottom;
    std::int64_t left = (3 * L - R) / 2, top = (3 * T0 - B) / 2;
    std::int64_t right = (3 * R - L) / 2, bottom = (3 * B - T0) / 2;
    if (left < 0) {
        right += -left;
        left = 0;
    }
    if (top < 0) {
        bottom += -top;
        top = 0;
    }
    // Here the area is cut, not shifted: 600..800 in an image 850 wide becomes 500..900 and then
    // 500..850, less than twice the old width.
    right = std::min<std::int64_t>(right, image.width);
    bottom = std::min<std::int64_t>(bottom, image.height);
    return Edges{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
                 static_cast<std::int32_t>(bottom)};
}

void command_zoom_in(Screen_Display& display)
{
    display.set_visible_edges(zoom_in_area(display.visible_edges(false)));
}

void command_zoom_out(Screen_Display& display)
{
    display.set_visible_edges(zoom_out_area(display.visible_edges(false), display.image_size()));
}

void command_miniview(Screen_Display& display)
{
    display.miniview();
}

// A file with tiles other than 512 x 512 cannot be turned: nothing changes.
void command_rotate(Screen_Display& display)
{
    if (display.can_turn())
        display.turn(engine::orientation_turn_clockwise);
}

// Like command_rotate, this leaves the display unchanged when can_turn() is false, and the caller
// gets no result that says so.
void command_mirror(Screen_Display& display)
{
    if (display.can_turn())
        display.turn(engine::orientation_mirror_vertical);
}

// Equality shows the bar: an 800 wide picture in an 800 wide client has one.
Scroll_Bars scroll_bars_shown(const Screen_Display& display, Size client)
{
    const Size extent = display.extent();
    return Scroll_Bars{extent.width >= client.width, extent.height >= client.height};
}

Scroll_Positions scroll_positions(const Screen_Display& display)
{
    const Size extent = display.extent();
    const Point centre = display.centre();
    // For an extent of 1000, centre 500 gives 500 * 4097 / 1000 = 2048, and centre 1000 gives
    // 4097, which the clamp brings back to 4096. An empty extent answers 0 to avoid dividing by
    // zero.
    const auto position = [](std::int64_t c, std::int64_t length) {
        if (length <= 0)
            return std::int32_t{0};
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(c * (scroll_range_max + 1) / length, 0, scroll_range_max));
    };
    return Scroll_Positions{position(centre.x, extent.width), position(centre.y, extent.height)};
}

void scroll(Screen_Display& display, Scroll_Axis axis, Scroll_Request request, std::int32_t thumb_position, Size client)
{
    const bool across = axis == Scroll_Axis::horizontal;
    const std::int32_t page = across ? client.width : client.height;
    std::int32_t step = 0;
    switch (request) {
    case Scroll_Request::line_back:
        step = -scroll_line_step;
        break;
    case Scroll_Request::line_forward:
        step = scroll_line_step;
        break;
    case Scroll_Request::page_back:
        step = -page;
        break;
    case Scroll_Request::page_forward:
        step = page;
        break;
    // The thumb sets the centre directly instead of panning, and the other axis keeps its value.
    // Position 2048 of 4096 on an extent of 1000 gives centre 500.
    case Scroll_Request::thumb: {
        const Size extent = display.extent();
        const std::int64_t position = std::clamp(thumb_position, 0, scroll_range_max);
        Point centre = display.centre();
        if (across)
            centre.x = static_cast<std::int32_t>(position * extent.width / scroll_range_max);
        else
            centre.y = static_cast<std::int32_t>(position * extent.height / scroll_range_max);
        display.set_centre_point(centre);
        return;
    }
    case Scroll_Request::other:
        return;
    }
    display.pan_by(across ? Point{step, 0} : Point{0, step});
}

void resize(Screen_Display& display, Size client)
{
    display.set_window(0, 0, client.width, client.height);
    const Size extent = display.extent();
    // A picture that reaches the client's edge in even one direction keeps its anchor and centre,
    // so the user's scroll position is not reset by a resize.
    if (extent.width < client.width && extent.height < client.height) {
        display.set_anchor_point(Point{client.width / 2, client.height / 2});
        display.set_centre_point(Point{extent.width / 2, extent.height / 2});
    }
}

// Unlike resize, this centres whatever the picture's size. The extent is read after miniview() has
// chosen the zoom, since the centre is derived from it.
void first_display(Screen_Display& display, Size client)
{
    display.set_window(0, 0, client.width, client.height);
    display.miniview();
    display.set_anchor_point(Point{client.width / 2, client.height / 2});
    const Size extent = display.extent();
    display.set_centre_point(Point{extent.width / 2, extent.height / 2});
}

}  // namespace corvina::display
