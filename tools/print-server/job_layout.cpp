// Planning a drawing's page from its record's settings.
#include "tools/print-server/job_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace spoold {

namespace {

// Bounds the requester's screens keep to; a record beyond them could not
// have come from there, so it is read back into them.
constexpr double least_scale = 5;
// Percent, like the least scale; both the enlargement and the force scale are clamped to this
// range.
constexpr double most_scale = 3600;
// Inches. This range is applied to the size answer and the force-size length; its upper end also
// caps the margins.
constexpr double least_length = 0.04;
constexpr double most_length = 600;

// Needed ahead of std::clamp, which passes a NaN through unchanged.
double finite_or(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

// Negative and non-finite margins become 0, so a margin can shrink the printable part but not
// widen it beyond the sheet.
double margin(double value)
{
    return std::clamp(finite_or(value, 0), 0.0, most_length);
}

std::int32_t pixels(double inches, std::int32_t density)
{
    return static_cast<std::int32_t>(std::llround(inches * density));
}

// The result is at least 1, so a drawing does not vanish: 10 pixels at 0.01 round to 0 and become
// 1. Clamping while still a double keeps the conversion to 32 bits in range.
std::int32_t scaled(std::int32_t size, double factor)
{
    const double value = std::round(size * factor);
    return static_cast<std::int32_t>(std::clamp(value, 1.0, static_cast<double>(1 << 30)));
}

std::string inches_text(double inches)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f in", inches);
    return text;
}

// Scale, turn or reduce onto the roll: the page is as wide as the roll and
// as long as the drawing needs.
void lay_on_roll(Page_Layout& layout, std::int32_t width, std::int32_t height, double factor, std::int32_t roll,
                 bool can_turn)
{
    std::int32_t w = scaled(width, factor);
    std::int32_t h = scaled(height, factor);
    if (w > roll) {
        // Turning is preferred to reducing because it keeps the scale: on a roll of 7200 pixels,
        // 10000 x 7000 becomes 7000 x 10000.
        if (can_turn && h <= roll) {
            std::swap(w, h);
            layout.turned = true;
        } else {
            // Height comes first because it needs the old width: 8000 x 10000 on a roll of 7200
            // gives 10000 * 7200 / 8000 = 9000. The product is taken in 64 bits, as long drawings
            // would overflow 32.
            h = static_cast<std::int32_t>(std::max<std::int64_t>(1, static_cast<std::int64_t>(h) * roll / w));
            w = roll;
            layout.reduced = true;
        }
    }
    layout.page_width = roll;
    layout.page_height = h;
    layout.draw_width = w;
    layout.draw_height = h;
    layout.clip_width = roll;
    layout.clip_height = h;
}

}  // namespace

Page_Settings page_settings(const sendix::jobfile::JobRecord& record, bool size_answer)
{
    Page_Settings s;
    s.scale = record.Scale;
    s.roll_width = record.RollWidth;
    s.length = record.Length;
    s.force_scale = record.ForceScale;
    s.margin_top = record.MarginTop;
    s.margin_bottom = record.MarginBottom;
    s.margin_right = record.MarginRight;
    s.margin_left = record.MarginLeft;
    s.placement = record.Placement;
    s.ignore_smaller = record.IgnoreSmaller != 0;
    s.mirror = record.Mirror != 0;
    s.invert = record.Invert != 0;
    // Without a size answer both sizes stay 0, which lies below least_length, so plan_job_page
    // keeps the drawing's own size.
    if (size_answer) {
        s.size_width = record.PaperWidth;
        s.size_length = record.PaperLength;
    }
    return s;
}

std::string format_page_settings(const Page_Settings& s)
{
    std::ostringstream text;
    // The default of 6 digits would turn 1234.5678 into 1234.57. The order of the fields written
    // next must match parse_page_settings; the defaults give "100,0,0,0,0,0,0,0,3,0,0,0,0,0".
    text.precision(9);
    text << s.scale << ',' << s.roll_width << ',' << s.length << ',' << s.force_scale << ',' << s.margin_top << ','
         << s.margin_bottom << ',' << s.margin_right << ',' << s.margin_left << ',' << s.placement << ','
         << s.ignore_smaller << ',' << s.mirror << ',' << s.invert << ',' << s.size_width << ',' << s.size_length;
    return text.str();
}

bool parse_page_settings(const std::string& text, Page_Settings& s)
{
    double v[14];
    const char* at = text.c_str();
    for (int i = 0; i < 14; ++i) {
        char* end = nullptr;
        v[i] = std::strtod(at, &end);
        // Each number must be followed by exactly a comma, and the last by the end of the text, so
        // missing, extra or malformed fields are refused. `s` is assigned only after all 14 have
        // been read.
        if (end == at || (*end != (i == 13 ? '\0' : ',')))
            return false;
        at = end + (i == 13 ? 0 : 1);
    }
    s = Page_Settings{v[0],      v[1],       v[2],       v[3],  v[4], v[5], v[6], v[7], static_cast<int>(v[8]),
                      v[9] != 0, v[10] != 0, v[11] != 0, v[12], v[13]};
    return true;
}

Page_Layout plan_job_page(const Page_Settings& s, std::int32_t width, std::int32_t height, std::int32_t density,
                          double roll_inches, bool can_turn)
{
    Page_Layout layout;
    layout.mirror = s.mirror;
    layout.invert = s.invert;
    // Rounded down so that the page is not wider than the roll.
    const std::int32_t roll = static_cast<std::int32_t>(std::floor(roll_inches * density));

    // The size answer: the drawing brought to fit the box, its proportions kept.
    std::int32_t w0 = width;
    std::int32_t h0 = height;
    if (std::isfinite(s.size_width) && std::isfinite(s.size_length) && s.size_width >= least_length &&
        s.size_length >= least_length && s.size_width <= most_length && s.size_length <= most_length) {
        // The smaller ratio keeps both sides inside the box: 6800 x 4400 pixels at density 200
        // with an answer of 17 x 11 in gives 0.5, hence 3400 x 2200.
        const double fit = std::min(s.size_width * density / width, s.size_length * density / height);
        w0 = scaled(width, fit);
        h0 = scaled(height, fit);
    }

    // Scale 0 is the mark for force size, so it has to be tested before clamping, which would
    // raise it to 5 percent.
    const bool force = s.scale == 0;
    if (!force) {
        const double percent = std::clamp(finite_or(s.scale, 100), least_scale, most_scale);
        lay_on_roll(layout, w0, h0, percent / 100, roll, can_turn);
    } else {
        const double sheet_width = s.roll_width > 0 && std::isfinite(s.roll_width) ? s.roll_width : roll_inches;
        // The small allowance absorbs rounding in the stored widths; the min below then holds the
        // sheet to the roll.
        if (sheet_width > roll_inches + 0.005) {
            layout.problem = "the job's force size asks for a sheet " + inches_text(sheet_width) +
                             " wide and the roll is " + inches_text(roll_inches) + " wide";
            return layout;
        }
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!(s.length >= least_length - 0.0005 && s.length <= most_length + 0.0005)) {
            layout.problem = "the job's force-size length is not from 0.04 to 600 in";
            return layout;
        }
        const std::int32_t sheet_w = std::min(roll, pixels(sheet_width, density));
        const std::int32_t sheet_h = std::max(1, pixels(s.length, density));
        // A drawing that already fits the sheet is laid on the roll at its own size; the sheet,
        // its margins and its placement then play no part.
        if (s.ignore_smaller && w0 <= sheet_w && h0 <= sheet_h) {
            lay_on_roll(layout, w0, h0, 1, roll, can_turn);
        } else {
            layout.page_width = sheet_w;
            layout.page_height = sheet_h;
            layout.clip_x = pixels(margin(s.margin_left), density);
            layout.clip_y = pixels(margin(s.margin_top), density);
            layout.clip_width = sheet_w - layout.clip_x - pixels(margin(s.margin_right), density);
            layout.clip_height = sheet_h - layout.clip_y - pixels(margin(s.margin_bottom), density);
            if (layout.clip_width < 1 || layout.clip_height < 1) {
                layout.problem = "the job's force-size margins leave no room on the sheet";
                return layout;
            }
            const double aw = layout.clip_width;
            const double ah = layout.clip_height;
            std::int32_t w = 0;
            std::int32_t h = 0;
            if (!(s.force_scale > 0) || !std::isfinite(s.force_scale)) {
                // Scale to fit, enlarging or reducing; turned when that
                // makes it larger.
                const double straight = std::min(aw / w0, ah / h0);
                const double across = can_turn ? std::min(aw / h0, ah / w0) : 0;
                // The tiny factor keeps rounding noise from turning a drawing that fits equally
                // well both ways. A 2200 x 3400 drawing in a 3400 x 2200 clip fits at 0.647
                // straight and at 1 turned, so it is turned.
                layout.turned = across > straight * (1 + 1e-9);
                const double fit = layout.turned ? across : straight;
                // Rounding in scaled could exceed the clip by a pixel; the min prevents that.
                w = std::min(layout.clip_width, scaled(layout.turned ? h0 : w0, fit));
                h = std::min(layout.clip_height, scaled(layout.turned ? w0 : h0, fit));
            } else {
                const double factor = std::clamp(s.force_scale, least_scale, most_scale) / 100;
                w = scaled(w0, factor);
                h = scaled(h0, factor);
                // Turned only when it does not fit as it is and fits turned.
                if ((w > aw || h > ah) && can_turn && h <= aw && w <= ah) {
                    // If it fits neither way it stays upright and keeps its scale, and whatever
                    // passes the clip is cut off.
                    std::swap(w, h);
                    layout.turned = true;
                }
            }
            layout.draw_width = w;
            layout.draw_height = h;
            // Values outside 1 to 5 fall back to centre.
            const int placement = s.placement >= 1 && s.placement <= 5 ? s.placement : 3;
            const bool left = placement == 1 || placement == 4;
            const bool right = placement == 2 || placement == 5;
            const bool top = placement == 1 || placement == 2;
            const bool bottom = placement == 4 || placement == 5;
            // Negative when the drawing is larger than the clip. Centring then cuts both sides
            // alike: -200 shifts it by -100, while right placement shifts it by the full -200 and
            // cuts the left.
            const std::int32_t free_x = layout.clip_width - w;
            const std::int32_t free_y = layout.clip_height - h;
            layout.x = layout.clip_x + (left ? 0 : right ? free_x : free_x / 2);
            layout.y = layout.clip_y + (top ? 0 : bottom ? free_y : free_y / 2);
        }
    }
    // Runs for both ways of layout. The drawing's sides are tested apart from the page because a
    // force scale can make it far larger than its sheet.
    if (layout.page_height > max_page_pixels || layout.draw_height > max_page_pixels ||
        layout.draw_width > max_page_pixels)
        layout.problem =
            "at this size the page would be longer than " + inches_text(static_cast<double>(max_page_pixels) / density);
    return layout;
}

}  // namespace spoold
