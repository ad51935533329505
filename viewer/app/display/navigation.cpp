// Fit one direction, Home and End, the wheel's step, the dragged rectangle's
// zoom and the readout texts.
#include "viewer/app/display/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "viewer/app/display/view_commands.h"
#include "viewer/engine/orientation.h"

namespace corvina::display {

namespace {

// Turns navigation commands into zooms and scroll positions on a display, and formats the readout
// texts. The functions keep no state of their own: each reads the extent, centre and anchor from
// the display and hands back a new visible area, centre or pan. A zoom changes the extent and the
// centre, so the commands that zoom apply it first and then place the picture using values
// measured at the new size.
std::int32_t in_proportion(std::int32_t value, std::int32_t before, std::int32_t after)
{
    // The product is taken in 64 bits because two pixel counts multiplied can exceed 32. A centre
    // of 300 in an extent of 1000 becomes 750 in one of 2500; with no former extent, the middle is
    // used.
    return before > 0 ? static_cast<std::int32_t>(std::int64_t{value} * after / before) : after / 2;
}

// Fits the direction across the screen (across) or down it.
void fit_one_way(Screen_Display& display, bool across)
{
    const Size image = display.image_size();
    if (image.width <= 0 || image.height <= 0)
        return;
    const bool swap = engine::orientation_flags(display.orientation()).swap;
    // With the axes swapped, the screen's width runs along the image's y. Fitting the width then
    // gives true != true, so the thin rectangle spans the image's height instead.
    const bool image_x = across != swap;  // the image's own x lies that way on screen
    const Size before = display.extent();
    // Extent and centre must be read before the zoom, which replaces both; the proportion below
    // needs the old pair.
    const Point centre = display.centre();
    // A rectangle one pixel thin the other way: only this way limits the zoom.
    display.set_visible_edges(image_x ? Edges{0, 0, image.width, 1} : Edges{0, 0, 1, image.height});
    const Size after = display.extent();
    display.set_centre_point(across ? Point{after.width / 2, in_proportion(centre.y, before.height, after.height)}
                                    : Point{in_proportion(centre.x, before.width, after.width), after.height / 2});
}

double inches_or_one(double inches_per_pixel)
{
    return inches_per_pixel > 0 ? inches_per_pixel : 1.0;
}

std::string length_text(double pixels, double inches_per_pixel, Length_Unit unit)
{
    const double inches = pixels * inches_or_one(inches_per_pixel);
    char text[64];
    if (unit == Length_Unit::inches)
        std::snprintf(text, sizeof text, "%.3f in", inches);
    else
        std::snprintf(text, sizeof text, "%.2f mm", inches * 25.4);
    return text;
}

}  // namespace

void command_fit_width(Screen_Display& display)
{
    fit_one_way(display, true);
}

void command_fit_height(Screen_Display& display)
{
    fit_one_way(display, false);
}

void command_home(Screen_Display& display, Size client)
{
    const Size extent = display.extent();
    const Point anchor = display.anchor();
    Point centre = display.centre();
    // The centre is the source pixel drawn at the anchor, so making the two equal puts source
    // pixel 0 at window pixel 0.
    if (extent.width > client.width)
        centre.x = anchor.x;
    if (extent.height > client.height)
        centre.y = anchor.y;
    display.set_centre_point(centre);
}

void command_end(Screen_Display& display, Size client)
{
    const Size extent = display.extent();
    const Point anchor = display.anchor();
    Point centre = display.centre();
    // The distance from the anchor to the client's far side is taken off the extent. With extent
    // 3000, client 800 and anchor 400, the centre becomes 2600, and the picture's end falls at
    // 3000 - 2600 + 400 = 800.
    if (extent.width > client.width)
        centre.x = extent.width - (client.width - anchor.x);
    if (extent.height > client.height)
        centre.y = extent.height - (client.height - anchor.y);
    display.set_centre_point(centre);
}

std::int32_t wheel_step(std::int32_t client_length, int notches)
{
    const std::int32_t per_notch = std::max(client_length / 10, scroll_line_step);
    // The sign flips because a pan towards the top or left is negative: two notches at 90 pixels
    // each give -180.
    return -notches * per_notch;
}

void command_zoom_to_rectangle(Screen_Display& display, Edges window)
{
    // The corners are put in order before the minimum size is applied. In the other order, a drag
    // from 300 back to 100 would be widened to 300..301 and its real span lost.
    if (window.right < window.left)
        std::swap(window.left, window.right);
    if (window.bottom < window.top)
        std::swap(window.top, window.bottom);
    window.right = std::max(window.right, window.left + 1);
    window.bottom = std::max(window.bottom, window.top + 1);
    command_zoom_to_image_area(display, display.window_to_image_edges(window));
}

void command_zoom_to_image_area(Screen_Display& display, const Edges& image)
{
    display.set_visible_edges(image);
    // The rectangle's middle to the anchor, so that it shows whole in the
    // direction that did not limit the zoom too.
    const std::int32_t x = image.left + (image.right - image.left) / 2;
    const std::int32_t y = image.top + (image.bottom - image.top) / 2;
    // Mapped after the zoom, this one-pixel rectangle tells where the middle now lies in the
    // window. If it lies at 500 and the anchor is at 400, a pan of 100 brings it there.
    const Edges middle = display.image_to_window_edges(Edges{x, y, x + 1, y + 1});
    const Point anchor = display.anchor();
    display.pan_by(Point{middle.left - anchor.x, middle.top - anchor.y});
}

Point image_point_at(const Screen_Display& display, std::int32_t x, std::int32_t y)
{
    // When zoomed out, one window pixel covers several image pixels; the top-left one is reported.
    const Edges image = display.window_to_image_edges(Edges{x, y, x + 1, y + 1});
    return Point{image.left, image.top};
}

double zoom_percent(const Screen_Display& display)
{
    const Size shown = display.extent();
    const Size oriented = display.oriented_size();
    // Both widths are taken across the screen, so a swapped orientation does not disturb the
    // ratio: 500 shown of 2000 gives 25.
    return oriented.width > 0 ? 100.0 * shown.width / oriented.width : 0.0;
}

std::string zoom_text(double percent)
{
    char text[48];
    // Small zooms keep two significant digits: 0.52% and 3.1%, 25% and 400%.
    if (percent < 1)
        std::snprintf(text, sizeof text, "Zoom %.2f%%", percent);
    else if (percent < 10)
        std::snprintf(text, sizeof text, "Zoom %.1f%%", percent);
    else
        std::snprintf(text, sizeof text, "Zoom %.0f%%", percent);
    return text;
}

std::string position_text(Point image, double inches_per_pixel, Length_Unit unit)
{
    const double scale = inches_or_one(inches_per_pixel) * (unit == Length_Unit::inches ? 1.0 : 25.4);
    char text[96];
    if (unit == Length_Unit::inches)
        std::snprintf(text, sizeof text, "%d, %d px  %.3f, %.3f in", image.x, image.y, image.x * scale,
                      image.y * scale);
    else
        std::snprintf(text, sizeof text, "%d, %d px  %.2f, %.2f mm", image.x, image.y, image.x * scale,
                      image.y * scale);
    return text;
}

std::string measure_text(Point from, Point to, double inches_per_pixel, Length_Unit unit)
{
    // Widening before subtracting keeps distant points from overflowing 32 bits.
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double pixels = std::hypot(dx, dy);
    // Image y grows downwards, so dy is negated: from (0, 0) to (10, -10) reads 45 degrees.
    // Coinciding points have no direction and get 0.
    double angle = pixels > 0 ? std::atan2(-dy, dx) * 180.0 / std::acos(-1.0) : 0.0;
    // For a level line to the left, -dy is negative zero and atan2 yields -180; it is shown as
    // 180.
    if (angle <= -180.0 + 1e-9)
        angle = 180.0;
    char text[160];
    std::snprintf(text, sizeof text, "Distance %.1f px = %s, angle %.1f\u00b0", pixels,
                  length_text(pixels, inches_per_pixel, unit).c_str(), angle);
    return text;
}

}  // namespace corvina::display
