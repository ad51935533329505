// The image view's logic without a window: it owns the view's display
// object, runs the view commands, scroll requests, wheel steps and size
// changes on it, and says which scroll bars to show.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "viewer/app/display/screen_display.h"
#include "viewer/app/display/view_commands.h"
#include "viewer/app/document/tlc_document.h"

class QPainter;
class QRect;

namespace corvina::views {

using display::Scroll_Request;

// Once an engine error is ending the program no view paints or takes an
// idle step again, so that the error's message box cannot reenter the engine.
void stop_displays();
bool displays_stopped();

class CTLCView {
public:
    // First display: a display on the document, at its miniview or fitted,
    // and centred. False (and no display) when the document is not open.
    bool initial_update(std::shared_ptr<document::Tlc_Document> document, std::int32_t client_width,
                        std::int32_t client_height);
    // The same on a document of its own opened on path.
    bool initial_update(const std::string& path, std::int32_t client_width, std::int32_t client_height);

    display::Screen_Display* display() const { return display_.get(); }

    // Shows document in place of the one shown (the file was read again).
    // The same image size keeps the zoom, the centre, the anchor and the
    // orientation; another size keeps the orientation and fits the picture;
    // an untouched first display stays the first display. False (and the
    // old picture kept) when the document cannot be shown.
    bool show_document(std::shared_ptr<document::Tlc_Document> document);

    // True when the picture was larger than the window both ways and the
    // view went to 1:1 at once; false where the placement frame belongs
    // (nothing changes then: the view starts the frame).
    bool one_to_one();
    // 1:1 about the current centre, whatever the sizes: the click action.
    void one_to_one_about_centre();
    void screen_fit();
    void in_by_2();
    void out_by_2();
    void miniview();
    void rotate();
    void mirror();
    // Zoom in or out by 2 keeping the image point under (x, y) in place.
    void zoom_about(bool in, std::int32_t x, std::int32_t y);

    void scroll(bool horizontal, Scroll_Request request, std::int32_t position = 0);
    // A new client size. Until the user changes the picture, the first
    // display is made again for it: the first picture is the one for the
    // window as finally shown (its layout settled, its scroll bars decided),
    // not for a provisional size.
    void resize(std::int32_t width, std::int32_t height);
    // True while the picture is still the first display, untouched.
    bool showing_first_display() const;

    // Scroll positions 0..4096 for the centre.
    display::Scroll_Positions scroll_positions() const;
    bool horizontal_shown() const { return bars_.horizontal; }
    bool vertical_shown() const { return bars_.vertical; }
    // Recomputes which scroll bars show; true when either changed.
    bool update_scroll_bars();

    // Paints the dirty part of the window (all of it when empty).
    void paint(QPainter& painter, const QRect& dirty);
    // One idle step of the display; true while more is pending.
    bool idle_step();
    bool has_idle_work() const;

    std::int32_t client_width() const { return client_.width; }
    std::int32_t client_height() const { return client_.height; }

private:
    // What the first display set up, to tell it from a picture the user
    // changed.
    struct Picture_State {
        display::Size per_tile;
        display::Point centre;
        display::Point anchor;
        std::int32_t orientation = 0;
        display::Source_Kind source = display::Source_Kind::none;
        friend bool operator==(const Picture_State&, const Picture_State&) = default;
    };
    Picture_State picture_state() const;

    std::unique_ptr<display::Screen_Display> display_;
    std::optional<Picture_State> first_state_;
    display::Size client_{1, 1};
    display::Scroll_Bars bars_;
};

}  // namespace corvina::views
