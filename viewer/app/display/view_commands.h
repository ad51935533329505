// The image view's commands, scroll bars and sizing as plain maths on a
// display: the view widget maps its actions and scroll-bar signals onto these
// and then runs its update (tracker, scroll-bar visibility, repaint).
#pragma once

#include <cstdint>

#include "viewer/app/display/screen_display.h"

namespace corvina::display {

// Scroll bars run from 0 to this; a position is centre x 4097 / extent.
inline constexpr std::int32_t scroll_range_max = 4096;
// A line step, in window pixels.
inline constexpr std::int32_t scroll_line_step = 10;

// 1:1: true when it zoomed at once (the client is smaller than the picture
// both ways); false when the view starts its 1:1 placement frame instead.
[[nodiscard]] bool command_one_to_one(Screen_Display& display, Size client);
// Screen Fit: the whole image in the window, centred.
void command_screen_fit(Screen_Display& display);
// In by 2: the middle half of the visible area fills the window.
void command_zoom_in(Screen_Display& display);
// Out by 2: twice the visible area, kept inside the image's top-left.
void command_zoom_out(Screen_Display& display);
// The areas those two set, from the visible area (unclipped) and the
// image's size.
Edges zoom_in_area(const Edges& visible);
Edges zoom_out_area(const Edges& visible, Size image);
// Miniview: the stored miniview from its top-left corner, or fit.
void command_miniview(Screen_Display& display);
// Rotate (clockwise) and Mirror (top to bottom); the view does the same on
// its bird view's display.
void command_rotate(Screen_Display& display);
void command_mirror(Screen_Display& display);

// Which scroll bars the view shows: a bar exactly when the picture reaches
// the client's edge in its direction.
struct Scroll_Bars {
    bool horizontal = false;
    bool vertical = false;
    friend bool operator==(const Scroll_Bars&, const Scroll_Bars&) = default;
};
Scroll_Bars scroll_bars_shown(const Screen_Display& display, Size client);

// Scroll-bar positions (0..4096) for the current centre.
struct Scroll_Positions {
    std::int32_t horizontal = 0;
    std::int32_t vertical = 0;
    friend bool operator==(const Scroll_Positions&, const Scroll_Positions&) = default;
};
Scroll_Positions scroll_positions(const Screen_Display& display);

enum class Scroll_Request : std::uint8_t {
    line_back,     // left or up
    line_forward,  // right or down
    page_back,
    page_forward,
    thumb,  // thumb position and thumb track
    other,  // anything else: no move
};
enum class Scroll_Axis : std::uint8_t { horizontal, vertical };
// Moves the centre for one scroll-bar request; thumb_position matters for
// thumb requests only. The view then sets the positions and updates.
void scroll(Screen_Display& display, Scroll_Axis axis, Scroll_Request request, std::int32_t thumb_position,
            Size client);

// The view's new client size: the window follows, and a picture smaller than
// the window both ways stays centred.
void resize(Screen_Display& display, Size client);

// First display of a view whose display opened: the window set to the
// client, miniview or fit, anchored in the middle and centred.
void first_display(Screen_Display& display, Size client);

}  // namespace corvina::display
