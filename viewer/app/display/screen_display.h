// The display object the views hold: the lower layer's operations in edge
// form (left, top, right, bottom), painting on a surface, and the queries the
// views' commands, scroll bars and dialogs need.
#pragma once

#include <cstdint>

#include "viewer/app/display/image_display.h"

namespace corvina::display {

class Screen_Display : public Image_Display {
public:
    Screen_Display() = default;

    // The surface painting goes to; the view sets it before each paint and
    // clears it (null) after.
    void set_surface(Paint_Surface* surface) { surface_ = surface; }
    Paint_Surface* surface() const { return surface_; }

    // Paints the window rectangle given by its edges.
    virtual void paint_edges(const Edges& window);
    // Paints the whole window.
    virtual void paint_window();
    // Image rectangle to window rectangle, in edge form.
    virtual Edges image_to_window_edges(const Edges& image) const;
    // Window rectangle to image rectangle, in edge form.
    virtual Edges window_to_image_edges(const Edges& window) const;
    // The visible part of the image in edge form; with clip, cut to the image.
    virtual Edges visible_edges(bool clip) const;
    // Zooms so that the image rectangle fills the window.
    virtual void set_visible_edges(const Edges& image);
    // The current source's oriented size: the whole picture in window pixels.
    virtual Size extent() const;
    // The main image's unoriented size.
    virtual Size image_size() const;
    // The main image's size as oriented.
    virtual Size oriented_size() const;
    // Zooms so that the window rectangle fills the window.
    virtual void zoom_to_window_edges(const Edges& window);
    // Sets the source centre.
    virtual void set_centre_point(Point centre);
    // Pans the source centre.
    virtual void pan_by(Point step);
    // The source centre.
    virtual Point centre() const;
    // Sets the anchor.
    virtual void set_anchor_point(Point anchor);
    // Sets the per-tile size.
    virtual void set_zoom(Size per_tile);
    // Sets the window from its edges (origin and size).
    virtual void set_window_edges(const Edges& window);
    // The window's footprint at 1:1, in source pixels.
    virtual Size footprint() const;
    // Applies an orientation operation: engine::orientation_turn_clockwise or
    // engine::orientation_mirror_vertical.
    virtual void turn(std::int32_t operation);
    // The current orientation code.
    virtual std::int32_t orientation() const;
    // Inches per pixel of the main image (1 / density); 0 when closed.
    virtual double inches_per_pixel() const;
    // The file's size in bytes; -1 when nothing is open.
    virtual std::int64_t file_size() const;
};

}  // namespace corvina::display
