// What an image view asks of its display object: the edge-form operations
// of the screen display, in one small interface, so that the view's logic is
// tested over a recording display and the widget does not see the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QPainter;
class QRect;

namespace corvina {

struct Display_Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const Display_Rect&) const = default;
};

struct Display_Size {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const Display_Size&) const = default;
};

struct Display_Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Display_Point&) const = default;
};

class View_Display {
public:
    virtual ~View_Display() = default;

    // False when the file could not be opened or is not a TLC file.
    virtual bool has_image() const = 0;

    virtual Display_Rect image_to_window(Display_Rect image) const = 0;
    virtual Display_Rect window_to_image(Display_Rect window) const = 0;
    virtual Display_Rect visible_area(bool clip) const = 0;
    virtual void set_visible_area(Display_Rect image) = 0;
    // The current source's oriented size: the whole picture in window pixels.
    virtual Display_Size extent() const = 0;
    // The main image's size as stored in the file.
    virtual Display_Size image_size() const = 0;
    virtual Display_Size oriented_image_size() const = 0;
    virtual void zoom_to_window_rect(Display_Rect window) = 0;
    virtual void set_centre(std::int32_t sx, std::int32_t sy) = 0;
    virtual void pan(std::int32_t dx, std::int32_t dy) = 0;
    virtual Display_Point centre() const = 0;
    virtual void set_anchor(std::int32_t ax, std::int32_t ay) = 0;
    virtual void set_per_tile_size(std::int32_t a, std::int32_t b) = 0;
    virtual void set_window(Display_Rect window) = 0;
    virtual void one_to_one() = 0;
    virtual void miniview() = 0;
    // orientation_turn_clockwise (1) or orientation_mirror_vertical (4).
    virtual void turn(std::int32_t operation) = 0;
    virtual std::int32_t orientation() const = 0;
    virtual double inches_per_pixel() const = 0;
    virtual std::int64_t file_size() const = 0;

    // One step of work ahead of need; true when something was done.
    virtual bool idle_step() = 0;
    // True while idle steps still have something to do.
    virtual bool has_idle_work() const = 0;

    // Paints the dirty part of the window (all of it when empty): ink
    // black, paper white, grey outside the picture.
    virtual void paint(QPainter& painter, const QRect& dirty) = 0;
};

// A display object opened on path; has_image() says whether that worked.
std::unique_ptr<View_Display> make_view_display(const std::string& path);

}  // namespace corvina
