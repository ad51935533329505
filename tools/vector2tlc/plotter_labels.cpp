// Labels (LB) drawn with the stroke font: size, direction, slant and label
// origin as the plot sets them; carriage return, line feed and backspace
// move within the label.
#include <algorithm>
#include <cmath>

#include "tools/vector2tlc/plotter.h"
#include "tools/vector2tlc/stroke_font.h"

namespace vector2tlc {

// The work is done in plotter units: u runs along the baseline, v is u turned a quarter left, and
// every glyph point is the pen plus multiples of the two. Only the finished points go through
// to_device, and the final pen goes back through to_user.
void Plotter::label()
{
    // One byte beyond the limit is asked for, so that an overlong label shows as a size above
    // max_label_bytes and can be cut and counted.
    if (!reader_->label_text(terminator_, label_text_, max_label_bytes + 1))
        reader_->count_damaged();  // the input ended inside the label
    if (label_text_.size() > max_label_bytes) {
        label_text_.resize(max_label_bytes);
        reader_->count_damaged();
    }
    flush_line();
    // Relative sizes are percentages of the P1 to P2 distance on each axis, so a P2 left of or
    // below P1 gives a negative size and mirrors the text.
    const double w = size_relative_ ? char_width_ / 100 * (p2_.x - p1_.x) : char_width_;
    const double h = size_relative_ ? char_height_ / 100 * (p2_.y - p1_.y) : char_height_;
    double run = run_, rise = rise_;
    if (direction_relative_) {
        run = run_ / 100 * (p2_.x - p1_.x);
        rise = rise_ / 100 * (p2_.y - p1_.y);
    }
    // A direction of zero length has no angle; the label then runs horizontally.
    const double length = std::hypot(run, rise);
    const Point u = length > 0 ? Point{run / length, rise / length} : Point{1, 0};
    const Point v{-u.y, u.x};
    const double advance = 1.5 * w, line_feed = 2 * h;

    // The label origin places the first line's box against the pen.
    std::size_t first_line = 0;
    while (first_line < label_text_.size() && label_text_[first_line] != '\r' && label_text_[first_line] != '\n')
        ++first_line;
    // The gap after the last character does not count: three characters with w = 2 advance 3 each,
    // and the width is 9 - 1 = 8.
    const double text_width = first_line ? advance * static_cast<double>(first_line) - (advance - w) : 0;
    // Origins 11 to 19 fold onto 1 to 9. Origin 6 gives column 5 / 3 = 1 and row 5 % 3 = 2, so the
    // text is centred and hangs a full height below the pen.
    const int origin = label_origin_ > 10 ? label_origin_ - 10 : label_origin_;
    const int column = std::clamp((origin - 1) / 3, 0, 2), row = std::clamp((origin - 1) % 3, 0, 2);
    const double shift_u = -text_width * column / 2, shift_v = -h * row / 2;

    Point pen = to_plotter(position_);
    Point line_start = pen;
    pen = {pen.x + u.x * shift_u + v.x * shift_v, pen.y + u.y * shift_u + v.y * shift_v};
    line_start = pen;
    const bool saved_type = line_type_set_;
    line_type_set_ = false;  // labels are drawn solid
    for (const char ch : label_text_) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\r') {
            pen = line_start;
            continue;
        }
        // The line start moves down together with the pen, so a later carriage return stays on the
        // new line.
        if (c == '\n') {
            line_start = {line_start.x - v.x * line_feed, line_start.y - v.y * line_feed};
            pen = {pen.x - v.x * line_feed, pen.y - v.y * line_feed};
            continue;
        }
        if (c == '\b') {
            pen = {pen.x - u.x * advance, pen.y - u.y * advance};
            continue;
        }
        if (c < 32)
            continue;
        if (pen_ != 0) {
            const std::string_view strokes = glyph_strokes(c);
            std::size_t i = 0;
            while (i < strokes.size()) {
                Point from{}, to{};
                bool first = true;
                int points = 0;
                // Each point is two characters counted from '0'. A y of '2' is the baseline, and
                // smaller ones reach below it.
                for (; i + 1 < strokes.size() && strokes[i] != ' '; i += 2, ++points) {
                    const double gx = (strokes[i] - '0') * w / glyph_grid_width;
                    const double gy = (strokes[i + 1] - '0' - 2) * h / glyph_cap_height;
                    const double along = gx + gy * slant_;
                    to = to_device({pen.x + u.x * along + v.x * gy, pen.y + u.y * along + v.y * gy});
                    if (!first)
                        solid_line(from, to);
                    from = to;
                    first = false;
                }
                flush_line();
                // A polyline of one point has no segment to draw, so it becomes a dot.
                if (points == 1)
                    emit_dot(to);
                ++i;  // the blank between polylines
            }
        }
        pen = {pen.x + u.x * advance, pen.y + u.y * advance};
    }
    line_type_set_ = saved_type;
    flush_line();
    position_ = to_user(pen);
}

}  // namespace vector2tlc
