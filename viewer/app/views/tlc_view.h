// The image view's logic without a window: it owns the view's display
// object and turns commands, scroll requests, wheel and key steps and size
// changes into display calls, and says which scroll bars to show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "viewer/app/views/view_display.h"

namespace corvina {

enum class Scroll_Request { LineBack, LineForward, PageBack, PageForward, Thumb, Other };

inline constexpr std::int32_t scroll_range = 4096;
inline constexpr std::int32_t scroll_line_step = 10;

// Once an engine error is ending the program no view paints or takes an
// idle step again, so that the error's message box cannot reenter the engine.
void stop_displays();
bool displays_stopped();

class CTLCView {
public:
    CTLCView() = default;
    explicit CTLCView(std::unique_ptr<View_Display> display) : display_(std::move(display)) {}

    // First display: the display on path, fitted or at its miniview and
    // centred. False (and no display) when the file could not be shown.
    bool initial_update(const std::string& path, std::int32_t client_width, std::int32_t client_height);
    // The same on a display made elsewhere (tests).
    bool initial_update(std::unique_ptr<View_Display> display, std::int32_t client_width, std::int32_t client_height);

    View_Display* display() const { return display_.get(); }

    // True when the picture is larger than the window in both directions
    // and the view went to 1:1 about the centre; false when the placement
    // frame should be started instead (it is then done about the centre
    // until that frame exists).
    bool one_to_one();
    void screen_fit();
    void in_by_2();
    void out_by_2();
    void miniview();
    void rotate();
    void mirror();
    // Zoom in or out by 2 keeping the image point under (x, y) in place.
    void zoom_about(bool in, std::int32_t x, std::int32_t y);

    void scroll(bool horizontal, Scroll_Request request, std::int32_t position = 0);
    void resize(std::int32_t width, std::int32_t height);

    // Scroll positions 0..4096 for the centre.
    std::int32_t horizontal_position() const;
    std::int32_t vertical_position() const;
    bool horizontal_shown() const { return horizontal_shown_; }
    bool vertical_shown() const { return vertical_shown_; }
    // Recomputes which scroll bars show; true when either changed.
    bool update_scroll_bars();

    std::int32_t client_width() const { return client_width_; }
    std::int32_t client_height() const { return client_height_; }

private:
    void set_centre_to_middle();
    std::unique_ptr<View_Display> display_;
    std::int32_t client_width_ = 1;
    std::int32_t client_height_ = 1;
    bool horizontal_shown_ = false;
    bool vertical_shown_ = false;
};

}  // namespace corvina
