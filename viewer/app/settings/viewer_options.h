// The viewer's eleven options: what they mean, their defaults, and their
// text in VORNELL.INI ("[Corvina] Options", eleven comma-separated numbers).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvina::settings {

// Values of the click actions; any other value does nothing.
enum Mouse_Action : int { zoom_in = 0, zoom_out = 1, zoom_variable = 2, do_nothing = 3 };

struct Viewer_Options {
    int left_pan_when_pressed = 1;
    int left_click_action = zoom_in;
    int left_double_click_action = zoom_out;
    int right_pan_when_pressed = 0;
    int right_click_action = zoom_variable;
    int right_double_click_action = do_nothing;
    int pan_with_buttons_up = 0;
    int pan_mode = 0;
    int start_bird_on_open = 0;
    int maximize_at_launch = 1;
    int maximize_images_on_open = 1;

    bool operator==(const Viewer_Options&) const = default;

    // In the stored order.
    std::array<int, 11> values() const;
    static Viewer_Options from_values(const std::array<int, 11>& values);

    // Exactly eleven numbers read as "%d,%d,...,%d" from the first 79
    // characters (the stored value's buffer) give those values; anything
    // else gives the defaults. Numbers beyond the eleventh are ignored.
    static Viewer_Options parse(std::string_view text);
    std::string format() const;
};

// The options of this run, read at start-up and written at exit.
Viewer_Options& viewer_options();

}  // namespace corvina::settings
