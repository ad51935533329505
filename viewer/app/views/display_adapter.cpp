// The views' display interface over the shared display object: edge-form
// rectangles pass straight through, and painting goes through the tile
// painter, the one place a tile becomes pixels.
#include <QPainter>

#include "viewer/app/display/screen_display.h"
#include "viewer/app/views/tile_painter.h"
#include "viewer/app/views/view_display.h"

namespace corvina {

namespace {

// Adapts one display object, opened from a path when the view is built, to the abstract view
// interface. The overrides copy rectangles, sizes and points field by field between the two sets
// of structs and make a single call on display_, so no geometry is calculated or cached at this
// level. Zoom, centre, anchor and orientation therefore live in display_, and calls take effect
// there in the order they arrive. Code outside reaches the class through the factory at the end.
display::Edges to_edges(const Display_Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
Display_Rect from_edges(const display::Edges& e) { return {e.left, e.top, e.right, e.bottom}; }
Display_Size from_size(const display::Size& s) { return {s.width, s.height}; }

class Screen_Display_View final : public View_Display {
public:
    // A constructor cannot return the open result, so success is read afterwards from has_image().
    explicit Screen_Display_View(const std::string& path) { (void)display_.open_from_name(path.c_str()); }

    bool has_image() const override { return display_.has_main_reader(); }
    Display_Rect image_to_window(Display_Rect r) const override { return from_edges(display_.image_to_window_edges(to_edges(r))); }
    Display_Rect window_to_image(Display_Rect r) const override { return from_edges(display_.window_to_image_edges(to_edges(r))); }
    Display_Rect visible_area(bool clip) const override { return from_edges(display_.visible_edges(clip)); }
    void set_visible_area(Display_Rect r) override { display_.set_visible_edges(to_edges(r)); }
    Display_Size extent() const override { return from_size(display_.extent()); }
    Display_Size image_size() const override { return from_size(display_.image_size()); }
    Display_Size oriented_image_size() const override { return from_size(display_.oriented_size()); }
    void zoom_to_window_rect(Display_Rect r) override { display_.zoom_to_window_edges(to_edges(r)); }
    void set_centre(std::int32_t sx, std::int32_t sy) override { display_.set_centre_point({sx, sy}); }
    void pan(std::int32_t dx, std::int32_t dy) override { display_.pan_by({dx, dy}); }
    Display_Point centre() const override
    {
        const display::Point p = display_.centre();
        return {p.x, p.y};
    }
    void set_anchor(std::int32_t ax, std::int32_t ay) override { display_.set_anchor_point({ax, ay}); }
    void set_per_tile_size(std::int32_t a, std::int32_t b) override { display_.set_zoom({a, b}); }
    void set_window(Display_Rect r) override { display_.set_window_edges(to_edges(r)); }
    void one_to_one() override { display_.one_to_one(); }
    void miniview() override { display_.miniview(); }
    void turn(std::int32_t operation) override { display_.turn(operation); }
    std::int32_t orientation() const override { return display_.orientation(); }
    double inches_per_pixel() const override { return display_.inches_per_pixel(); }
    std::int64_t file_size() const override { return display_.file_size(); }
    // The step comes back as a number, and any non-zero value, negative ones included, becomes
    // true.
    bool idle_step() override { return display_.idle_step() != 0; }
    bool has_idle_work() const override { return display_.idle_work_left(); }
    // The views:: qualifier is needed: inside the class the plain name would find this member and
    // not the free painter function.
    void paint(QPainter& painter, const QRect& dirty) override { views::paint(display_, painter, dirty); }

private:
    display::Screen_Display display_;
};

}  // namespace

// The pointer is non-null even when the path could not be opened, so callers test has_image() and
// not the pointer.
std::unique_ptr<View_Display> make_view_display(const std::string& path)
{
    return std::make_unique<Screen_Display_View>(path);
}

}  // namespace corvina
