// The navigation commands users of drawing viewers expect, as plain maths on
// a display: fitting one direction, going to the drawing's edges, the wheel's
// step, zooming to a dragged rectangle, and the texts of the pointer's
// readout and of a measurement.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/app/display/screen_display.h"

namespace corvina::display {

// Fit Width (Fit Height): the picture's width (height) as shown fills the
// client's; the other direction keeps its place in proportion.
void command_fit_width(Screen_Display& display);
void command_fit_height(Screen_Display& display);

// Home: the drawing's top-left corner to the client's; End: its
// bottom-right corner to the client's. A direction in which the whole
// picture shows stays as it is.
void command_home(Screen_Display& display, Size client);
void command_end(Screen_Display& display, Size client);

// The pan of notches wheel notches (positive: towards the top or left): a
// tenth of the client's length in that direction per notch, at least one
// scroll line, so that a step means as much on any drawing at any zoom.
std::int32_t wheel_step(std::int32_t client_length, int notches);

// Zooms so that the window rectangle (edge form, any corner order) fills the
// client, its middle at the anchor; a rectangle of no width or height names
// one column or row.
void command_zoom_to_rectangle(Screen_Display& display, Edges window);
// The same for an image rectangle (what the window rectangle showed).
void command_zoom_to_image_area(Screen_Display& display, const Edges& image);

// The image pixel under window point (x, y).
Point image_point_at(const Screen_Display& display, std::int32_t x, std::int32_t y);

// The zoom in per cent: window pixels per image pixel x 100.
double zoom_percent(const Screen_Display& display);

enum class Length_Unit : std::uint8_t { inches, millimetres };

// "Zoom 25%"; the pointer's "1234, 567 px  104.49, 48.01 mm" (in inches with
// 3 decimals, in millimetres with 2); a measurement "Distance 1234.6 px =
// 104.53 mm, angle 30.0°" (the angle counter-clockwise from the right, y
// growing up as on paper). A drawing without a density counts one pixel per
// inch, as File Information does.
std::string zoom_text(double percent);
std::string position_text(Point image, double inches_per_pixel, Length_Unit unit);
std::string measure_text(Point from, Point to, double inches_per_pixel, Length_Unit unit);

}  // namespace corvina::display
