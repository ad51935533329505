// The frame tracker's geometry without a window: where a point lies against
// the frame (hit codes), which cursor each place shows, and how a drag moves
// the grabbed edges or resizes the frame about its centre.
#pragma once

#include <array>
#include <cstdint>

#include "viewer/app/display/display_types.h"

namespace corvina::views::tracker {

using display::Edges;
using display::Point;
using display::Size;

// The frame's thickness, and how far outside the rectangle an edge can be
// grabbed.
inline constexpr std::int32_t border = 2;

// Hit codes: edge bits that combine, inside alone, 0 when far outside.
inline constexpr int hit_left = 1;
inline constexpr int hit_right = 2;
inline constexpr int hit_top = 4;
inline constexpr int hit_bottom = 8;
inline constexpr int hit_inside = 32;
// Added to the drag code while a right-button (symmetric) drag runs.
inline constexpr int right_drag = 16;

// 0 beyond the border all round; 32 inside (edges included); otherwise the
// edge bits of the sides p lies beyond.
int hit_code(const Edges& rect, Point p);

enum class Cursor_Shape : std::uint8_t { arrow, move, size_we, size_ns, size_nwse, size_nesw };
Cursor_Shape cursor_for(int hit);

// Left-button resizing: the grabbed edges go to p; an edge dragged past the
// opposite one takes its place, so the rectangle never turns inside out.
Edges move_edges(const Edges& rect, int code, Point p);

// Right-button resizing: the edges on p's side go to p and the opposite ones
// mirror them about the centre, kept inside the client; only along the axes
// whose edge bits code holds.
Edges resize_symmetrically(const Edges& rect, int code, Point p, Size client);

// The four 2-pixel strips just outside the rectangle: top, bottom, left,
// right. The side strips have no height when the rectangle has none.
std::array<display::Rect, 4> frame_strips(const Edges& rect);

}  // namespace corvina::views::tracker
