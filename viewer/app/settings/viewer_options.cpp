// Reading and writing the options' text.
#include "viewer/app/settings/viewer_options.h"

#include <cctype>
#include <climits>

namespace corvina::settings {

// Converts the options to a line of eleven numbers and back. Position alone identifies an option,
// so values(), from_values() and the order of the struct's members, which from_values() fills by
// aggregate initialisation, must change together. Moving one would give stored numbers to the
// wrong options.
std::array<int, 11> Viewer_Options::values() const
{
    return {left_pan_when_pressed, left_click_action,         left_double_click_action, right_pan_when_pressed,
            right_click_action,    right_double_click_action, pan_with_buttons_up,      pan_mode,
            start_bird_on_open,    maximize_at_launch,        maximize_images_on_open};
}

Viewer_Options Viewer_Options::from_values(const std::array<int, 11>& v)
{
    return {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]};
}

namespace {

// One "%d": blanks skipped, an optional sign, then digits. A number too
// large for an int is cut to the int's range rather than left undefined.
bool read_number(std::string_view text, std::size_t& at, int& value)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return false;
    long long n = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        // Up to LLONG_MAX / 20, ten times n plus a digit still fits. Beyond it digits are consumed
        // but not added; n is then far above INT_MAX, so the cut below gives the right end of the
        // range.
        if (n <= LLONG_MAX / 20)
            n = n * 10 + (text[at] - '0');
        ++at;
    }
    if (negative)
        n = -n;
    value = static_cast<int>(n < INT_MIN ? INT_MIN : n > INT_MAX ? INT_MAX : n);
    return true;
}

}  // namespace

Viewer_Options Viewer_Options::parse(std::string_view text)
{
    text = text.substr(0, 79);
    std::array<int, 11> values{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            // Blanks are skipped before a number but not before a comma, so "1 ,0" gives the
            // defaults, as does a list that ends early.
            if (at >= text.size() || text[at] != ',')
                return {};
            ++at;
        }
        if (!read_number(text, at, values[i]))
            return {};
    }
    return from_values(values);
}

std::string Viewer_Options::format() const
{
    // The defaults come out as 1,0,1,0,2,3,0,0,0,1,1.
    std::string text;
    for (int value : values()) {
        if (!text.empty())
            text += ',';
        text += std::to_string(value);
    }
    return text;
}

Viewer_Options& viewer_options()
{
    // Built with the defaults on the first call; every caller then shares this one object.
    static Viewer_Options options;
    return options;
}

}  // namespace corvina::settings
