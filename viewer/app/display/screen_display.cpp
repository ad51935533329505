// The display object's edge-form operations and queries, over the lower layer.
#include "viewer/app/display/screen_display.h"

#include "viewer/engine/orientation.h"

namespace corvina::display {

// Forwards edge-form calls to the lower layer, converting edges to origin and size on the way in
// and results back on the way out. It adds no state: the queries read the lower layer's geometry,
// its main image store and its document, with fallback values when there is none. Painting goes to
// the surface set beforehand.
void Screen_Display::paint_edges(const Edges& window)
{
    paint(to_rect(window));
}

void Screen_Display::paint_window()
{
    // Painting works in client coordinates, so the rectangle starts at 0, 0 whatever the window's
    // origin.
    paint(Rect{0, 0, window_size().width, window_size().height});
}

Edges Screen_Display::image_to_window_edges(const Edges& image) const
{
    return to_edges(image_to_window(to_rect(image)));
}

Edges Screen_Display::window_to_image_edges(const Edges& window) const
{
    return to_edges(window_to_image(to_rect(window)));
}

Edges Screen_Display::visible_edges(bool clip) const
{
    return to_edges(visible_area(clip));
}

void Screen_Display::set_visible_edges(const Edges& image)
{
    set_visible_area(to_rect(image));
}

Size Screen_Display::extent() const
{
    // The geometry already has the orientation applied, so width is the size across the screen.
    return Size{source_geometry().width, source_geometry().height};
}

Size Screen_Display::image_size() const
{
    const engine::Tlc_Store* image = main_reader();
    return image ? Size{image->width, image->height} : Size{};
}

Size Screen_Display::oriented_size() const
{
    return oriented_image_size();
}

void Screen_Display::zoom_to_window_edges(const Edges& window)
{
    zoom_to_window_rect(to_rect(window));
}

void Screen_Display::set_centre_point(Point centre)
{
    set_centre(centre.x, centre.y);
}

void Screen_Display::pan_by(Point step)
{
    pan(step.x, step.y);
}

Point Screen_Display::centre() const
{
    return source_centre();
}

void Screen_Display::set_anchor_point(Point anchor)
{
    set_anchor(anchor.x, anchor.y);
}

void Screen_Display::set_zoom(Size per_tile)
{
    set_per_tile_size(per_tile.width, per_tile.height);
}

void Screen_Display::set_window_edges(const Edges& window)
{
    // Edges 10 and 810 give a width of 800; the lower layer raises a side below 1 to 1.
    set_window(window.left, window.top, window.right - window.left, window.bottom - window.top);
}

Size Screen_Display::footprint() const
{
    return one_to_one_footprint();
}

void Screen_Display::turn(std::int32_t operation)
{
    // The operation is combined with the current code, so successive turns add up instead of
    // replacing each other.
    set_orientation(engine::orientation_compose(orientation_code(), operation));
}

std::int32_t Screen_Display::orientation() const
{
    return orientation_code();
}

double Screen_Display::inches_per_pixel() const
{
    const engine::Tlc_Store* image = main_reader();
    // A zero denominator would make the division meaningless, so it gives 0 like a closed display;
    // the length texts then count one inch per pixel.
    if (!image || image->x_ratio.denominator == 0)
        return 0.0;
    return static_cast<double>(image->x_ratio.numerator) / image->x_ratio.denominator;
}

std::int64_t Screen_Display::file_size() const
{
    return document() ? document()->file_size() : -1;
}

}  // namespace corvina::display
