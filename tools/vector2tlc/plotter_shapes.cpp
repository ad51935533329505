// Arcs, circles, rectangles, wedges, Bezier curves, the polygon buffer and
// encoded polylines of the HP-GL interpreter.
#include <algorithm>
#include <cmath>

#include "tools/vector2tlc/plotter.h"

namespace vector2tlc {

namespace {

constexpr double degrees = M_PI / 180;
// Chords per full turn at most: enough for a 10 m circle at 1 200 dpi
// within a quarter pixel, and a bound on the work one command can ask for.
constexpr int max_chords_per_turn = 8192;
constexpr int max_bezier_steps = 256;

// Reads up to `most` numbers of a command into v; fewer than `least` is a
// damaged command, counted and passed over as plotters do (-1).
int read_parameters(Hpgl_Reader& reader, double* v, int most, int least)
{
    // The count returned tells the caller whether an optional last value, such as a chord angle,
    // was given.
    int n = 0;
    while (n < most && reader.number(v[n]))
        ++n;
    if (n < least) {
        reader.count_damaged();
        return -1;
    }
    return n;
}

}  // namespace

// The points of an arc after its start, in user units. The chord angle
// the file gives is a bound; chords are also kept within a quarter pixel of
// the true curve, which plotters of the time could not afford.
void Plotter::arc_points(Point centre, Point start, double sweep, double chord, std::vector<Point>& out)
{
    out.clear();
    // Sixteen turns at most, which together with the chord limit per turn bounds the points at 16
    // * 8192.
    sweep = std::clamp(sweep, -360.0 * 16, 360.0 * 16);
    const double radius = std::hypot(start.x - centre.x, start.y - centre.y);
    // The larger of the two scales is used, so the quarter pixel also holds along the more
    // stretched axis.
    const double radius_pixels = units_to_pixels(radius * std::max(std::fabs(scale_x_), std::fabs(scale_y_)));
    double step = chord > 0 ? std::clamp(chord, 0.05, 180.0) : 5.0;
    // A chord of angle s leaves the circle by r * (1 - cos(s / 2)), which is solved here for a
    // quarter pixel. A radius of 1000 pixels gives about 2.56 degrees, so 141 chords for a full
    // turn. The test on the radius keeps the argument of acos within its domain.
    if (radius_pixels > 0.25)
        step = std::min(step, 2 * std::acos(1 - 0.25 / radius_pixels) / degrees);
    step = std::max(step, 360.0 / max_chords_per_turn);
    // At least one chord is made, so a sweep of zero still yields one point, the start itself.
    const int chords = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / step)));
    const double start_angle = std::atan2(start.y - centre.y, start.x - centre.x);
    out.reserve(static_cast<std::size_t>(chords));
    // Each angle comes from the index and not from a running sum, so rounding does not build up
    // and the last point lies at the full sweep. The start is left out because the pen is already
    // there.
    for (int i = 1; i <= chords; ++i) {
        const double angle = start_angle + sweep * degrees * i / chords;
        out.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
}

// The pen position is the start of the arc, and its distance from the centre sets the radius. The
// walk goes through move_to_user, so the pen ends at the last point of the arc.
void Plotter::arc(bool relative)
{
    double v[4] = {};
    const int n = read_parameters(*reader_, v, 4, 3);
    if (n < 0)
        return;
    const Point centre = relative ? Point{position_.x + v[0], position_.y + v[1]} : Point{v[0], v[1]};
    arc_points(centre, position_, v[2], n >= 4 ? v[3] : 0, scratch_);
    const std::vector<Point> points = std::move(scratch_);
    for (const Point& p : points)
        move_to_user(p);
    scratch_ = points;
}

// The circle through the pen position and the two given points is found from its centre, then
// walked from the pen to the last point in the direction that passes the middle one. Relative
// points are both offsets from the starting position, not from each other.
void Plotter::three_point_arc(bool relative)
{
    double v[5] = {};
    const int n = read_parameters(*reader_, v, 5, 4);
    if (n < 0)
        return;
    const Point a = position_;
    const Point b = relative ? Point{a.x + v[0], a.y + v[1]} : Point{v[0], v[1]};
    const Point c = relative ? Point{a.x + v[2], a.y + v[3]} : Point{v[2], v[3]};
    // This is four times the signed area of the triangle and divides both centre coordinates
    // below, so it must not be near zero there.
    const double det = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::fabs(det) < 1e-12) {  // collinear: a line to the end point
        move_to_user(c);
        return;
    }
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    const Point centre{(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / det,
                       (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / det};
    const auto angle_of = [&centre](Point p) { return std::atan2(p.y - centre.y, p.x - centre.x); };
    const double sa = angle_of(a), sb = angle_of(b), sc = angle_of(c);
    // The angle from one direction to another going counter-clockwise, from 0 up to a full turn.
    // With the start at 0, the middle at 90 and the end at 180 degrees, 90 < 180 gives a sweep of
    // 180; with the middle at 270 the sweep becomes 180 - 360 = -180.
    const auto ccw = [](double from, double to) {
        double d = std::fmod(to - from, 2 * M_PI);
        return d < 0 ? d + 2 * M_PI : d;
    };
    // Counter-clockwise when the middle point comes first that way round.
    const double sweep = ccw(sa, sb) < ccw(sa, sc) ? ccw(sa, sc) : ccw(sa, sc) - 2 * M_PI;
    arc_points(centre, a, sweep / degrees, n >= 5 ? v[4] : 0, scratch_);
    const std::vector<Point> points = std::move(scratch_);
    // The last computed point is left out and the given end point used instead, so rounding in the
    // centre cannot shift where the next command starts.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        move_to_user(points[i]);
    move_to_user(c);
    scratch_ = points;
}

void Plotter::circle()
{
    double v[2] = {};
    const int n = read_parameters(*reader_, v, 2, 1);
    if (n < 0)
        return;
    const Point centre = position_;
    const Point start{centre.x + std::fabs(v[0]), centre.y};
    arc_points(centre, start, 360, n >= 2 ? v[1] : 0, scratch_);
    if (polygon_mode_) {
        // A circle is a subpolygon of its own, edged whatever the pen; the
        // points after it start another one at the centre.
        polygon_.emplace_back();
        polygon_add(start, false);
        for (const Point& p : scratch_)
            polygon_add(p, true);
        polygon_close(true);
        polygon_.emplace_back();
        polygon_add(centre, false);
        return;
    }
    if (pen_ != 0) {
        flush_line();
        std::vector<Point> path{start};
        path.insert(path.end(), scratch_.begin(), scratch_.end());
        draw_user_path(path, false);
    }
    position_ = centre;
}

void Plotter::bezier(bool relative)
{
    double v[6] = {};
    for (;;) {
        int n = 0;
        while (n < 6 && reader_->number(v[n]))
            ++n;
        if (n == 0)
            return;
        if (n < 6) {
            reader_->count_damaged();
            return;
        }
        const Point p0 = position_;
        Point p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = relative ? Point{p0.x + v[2 * k], p0.y + v[2 * k + 1]} : Point{v[2 * k], v[2 * k + 1]};
        const Point d0 = to_device(to_plotter(p0)), d1 = to_device(to_plotter(p[0])), d2 = to_device(to_plotter(p[1])),
                    d3 = to_device(to_plotter(p[2]));
        const double hull = std::hypot(d1.x - d0.x, d1.y - d0.y) + std::hypot(d2.x - d1.x, d2.y - d1.y) +
                            std::hypot(d3.x - d2.x, d3.y - d2.y);
        const int steps = std::clamp(static_cast<int>(std::sqrt(hull) * 2), 4, max_bezier_steps);
        for (int i = 1; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps, u = 1 - t;
            const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            move_to_user({w0 * p0.x + w1 * p[0].x + w2 * p[1].x + w3 * p[2].x,
                          w0 * p0.y + w1 * p[0].y + w2 * p[1].y + w3 * p[2].y});
        }
    }
}

// Draws a path in user units with the current pen and line type, the pen
// state and position left as they were.
void Plotter::draw_user_path(const std::vector<Point>& points, bool close)
{
    // Pen 0 draws nothing. Whether the pen is down is not asked, since the shapes that come here
    // are drawn either way.
    if (points.empty() || pen_ == 0)
        return;
    flush_line();
    Point from = to_device(to_plotter(points.front()));
    const Point first = from;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point to = to_device(to_plotter(points[i]));
        line_device(from, to);
        from = to;
    }
    if (close)
        line_device(from, first);
    flush_line();
}

// The contours are turned into one list of device points with break marks between them and handed
// to the sink as a single polygon, so that holes and overlaps are judged together under the chosen
// fill rule.
void Plotter::fill_user_contours(const std::vector<std::vector<Point>>& contours, bool even_odd)
{
    if (pen_ == 0)
        return;
    const std::uint16_t ink = fill_ink();
    if (tables_.inks[ink].level == 0)
        return;
    std::vector<Point> points;
    // Several contours go to the general filler even when each is convex, because the convex one
    // takes a single span per row.
    bool convex = contours.size() == 1;
    for (const std::vector<Point>& contour : contours) {
        if (contour.size() < 3)
            continue;
        // The mark goes only between contours that are kept, so skipped short ones leave no empty
        // contour behind.
        if (!points.empty())
            points.push_back({contour_break, contour_break});
        for (const Point& p : contour)
            points.push_back(to_device(to_plotter(p)));
    }
    if (points.size() < 3)
        return;
    // Convex when every turn goes the same way (contours of four or fewer
    // corners from RA, RR and small wedges are the common case).
    if (convex) {
        int sign = 0;
        const std::size_t n = points.size();
        for (std::size_t i = 0; i < n && convex; ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % n];
            const Point& c = points[(i + 2) % n];
            // The cross product of two successive edges gives the direction of the turn. Values
            // near zero come from repeated points or straight runs and do not count as a turn.
            const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            const int s = cross > 1e-12 ? 1 : cross < -1e-12 ? -1 : 0;
            if (s != 0 && sign != 0 && s != sign)
                convex = false;
            if (s != 0)
                sign = s;
        }
        // The rasterizer copies the corners of a convex shape into an array of 64, so larger ones
        // must take the general path.
        convex = convex && n <= 64;
    }
    sink_.polygon(points, even_odd, convex, ink, clip_index());
    ++counts_.drawn;
}

void Plotter::edge_or_fill_rectangle(bool relative, bool fill)
{
    double v[2] = {};
    const int n = read_parameters(*reader_, v, 2, 2);
    if (n < 0)
        return;
    const Point a = position_;
    const Point c = relative ? Point{a.x + v[0], a.y + v[1]} : Point{v[0], v[1]};
    std::vector<Point> corners{a, {c.x, a.y}, c, {a.x, c.y}};
    flush_line();
    if (polygon_mode_) {
        polygon_.emplace_back();
        polygon_add(a, false);
        for (std::size_t i = 1; i < corners.size(); ++i)
            polygon_add(corners[i], true);
        polygon_close(true);
        polygon_.emplace_back();
        polygon_add(a, false);
        return;
    }
    if (fill)
        fill_user_contours({corners}, false);
    else
        draw_user_path(corners, true);
}

// The contour runs from the centre to the start of the arc and along it; closing it adds the
// second straight side. A negative radius puts the start on the opposite side of the centre, and
// arc_points follows because it takes its angle from that point.
void Plotter::wedge(bool fill)
{
    double v[4] = {};
    const int n = read_parameters(*reader_, v, 4, 3);
    if (n < 0)
        return;
    const Point centre = position_;
    const double radius = v[0], start = v[1] * degrees;
    const Point first{centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)};
    arc_points(centre, first, v[2], n >= 4 ? v[3] : 0, scratch_);
    std::vector<Point> contour{centre, first};
    contour.insert(contour.end(), scratch_.begin(), scratch_.end());
    // With a full turn or more the centre is left out, or the outline would show a spoke from the
    // centre to the rim.
    if (std::fabs(v[2]) >= 360)
        contour.erase(contour.begin());
    flush_line();
    if (fill)
        fill_user_contours({contour}, false);
    else
        draw_user_path(contour, true);
}

// --- polygon buffer -----------------------------------------------------

void Plotter::polygon_add(Point user, bool pen_down)
{
    if (polygon_points_ >= max_polygon_points) {
        reader_ ? reader_->count_damaged() : void();
        return;
    }
    if (polygon_.empty())
        polygon_.emplace_back();
    Subpolygon& sub = polygon_.back();
    // The point after PM1 starts the next subpolygon, and so does a pen-up
    // move before the first point drawn with the pen down: a move is never
    // an edge of what is filled before anything has been drawn.
    if (sub.awaiting_start || (!pen_down && sub.points.size() == 1)) {
        sub.points.assign(1, user);
        sub.down.assign(1, false);
        sub.awaiting_start = false;
        return;
    }
    sub.points.push_back(user);
    sub.down.push_back(pen_down);
    ++polygon_points_;
}

// PM1 and PM2 close the subpolygon with a point at its start, given with
// the pen as it is: a pen lifted before the polygon was closed leaves the
// closing edge undrawn.
void Plotter::polygon_close(bool pen_down)
{
    if (polygon_.empty())
        return;
    Subpolygon& sub = polygon_.back();
    if (sub.awaiting_start || sub.points.size() < 2)
        return;
    const Point first = sub.points.front(), last = sub.points.back();
    if (first.x != last.x || first.y != last.y) {
        sub.points.push_back(first);
        sub.down.push_back(pen_down);
        ++polygon_points_;
    }
}

void Plotter::polygon_mode()
{
    double v = 0;
    const int mode = reader_->number(v) ? static_cast<int>(v) : 0;
    if (mode == 0) {
        flush_line();
        polygon_.clear();
        polygon_points_ = 0;
        polygon_mode_ = true;
        polygon_add(position_, false);
    } else if (mode == 1 && polygon_mode_) {
        polygon_close(pen_down_);
        polygon_.emplace_back();
        polygon_.back().points.assign(1, position_);
        polygon_.back().down.assign(1, false);
        polygon_.back().awaiting_start = true;
    } else if (mode == 2) {
        if (polygon_mode_)
            polygon_close(pen_down_);
        polygon_mode_ = false;
    } else {
        reader_->count_damaged();
    }
}

void Plotter::fill_polygon_buffer()
{
    double v = 0;
    const bool even_odd = !(reader_->number(v) && v == 1);
    flush_line();
    std::vector<std::vector<Point>> contours;
    contours.reserve(polygon_.size());
    for (const Subpolygon& sub : polygon_)
        if (!sub.awaiting_start)
            contours.push_back(sub.points);
    fill_user_contours(contours, even_odd);
}

// Only the edges into points given with the pen down are drawn; each run of
// them is one path, so that its corners are joined.
void Plotter::edge_polygon_buffer()
{
    if (pen_ == 0)
        return;
    flush_line();
    std::vector<Point> path;
    for (const Subpolygon& sub : polygon_) {
        if (sub.awaiting_start)
            continue;
        for (std::size_t i = 1; i <= sub.points.size(); ++i) {
            if (i < sub.points.size() && sub.down[i]) {
                if (path.empty())
                    path.push_back(sub.points[i - 1]);
                path.push_back(sub.points[i]);
                continue;
            }
            if (!path.empty())
                draw_user_path(path, false);
            path.clear();
        }
    }
}

// --- encoded polylines --------------------------------------------------

// PE: flags and numbers in base 64 (or base 32 after "7"); each number's
// lowest bit is its sign. Coordinates are relative unless "=" comes before
// them; "<" makes the next one a move.
void Plotter::encoded_polyline()
{
    Byte_Source& in = reader_->bytes();
    bool seven_bit = false, absolute_next = false, up_next = false, pen_next = false, fraction_next = false;
    int fraction_bits = 0;
    bool have_x = false;
    double x = 0;
    std::uint64_t value = 0;
    int shift = 0;
    const bool was_down = pen_down_;
    for (;;) {
        const int c = in.peek();
        if (c < 0 || c == ';' || c == 0x1B)
            break;
        in.get();
        int digit = -1;
        bool last = false;
        if (seven_bit) {
            if (c >= 63 && c <= 94)
                digit = c - 63;
            else if (c >= 95 && c <= 126)
                digit = c - 95, last = true;
        } else {
            if (c >= 63 && c <= 126)
                digit = c - 63;
            else if (c >= 191 && c <= 254)
                digit = c - 191, last = true;
        }
        if (digit < 0) {
            switch (c) {
            case ':':
                pen_next = true;
                break;
            case '<':
                up_next = true;
                break;
            case '>':
                fraction_next = true;
                break;
            case '=':
                absolute_next = true;
                break;
            case '7':
                seven_bit = true;
                break;
            default:
                break;
            }
            continue;
        }
        if (shift < 60)
            value |= static_cast<std::uint64_t>(digit) << shift;
        shift += seven_bit ? 5 : 6;
        if (!last)
            continue;
        const double magnitude = static_cast<double>(value >> 1);
        const double number = (value & 1) ? -magnitude : magnitude;
        value = 0;
        shift = 0;
        if (pen_next) {
            pen_next = false;
            flush_line();
            const int pen = static_cast<int>(std::min(std::fabs(number), 1e6));
            pen_ = pen < pen_count ? pen : 1 + (pen - 1) % (pen_count - 1);
            continue;
        }
        if (fraction_next) {
            fraction_next = false;
            fraction_bits = static_cast<int>(std::clamp(number, 0.0, 26.0));
            continue;
        }
        const double coordinate = std::ldexp(number, -fraction_bits);
        if (!have_x) {
            x = coordinate;
            have_x = true;
            continue;
        }
        have_x = false;
        const Point target = absolute_next ? Point{x, coordinate} : Point{position_.x + x, position_.y + coordinate};
        pen_down_ = !up_next;
        if (!pen_down_)
            flush_line();
        move_to_user(target);
        absolute_next = up_next = false;
    }
    if (have_x || shift)
        reader_->count_damaged();
    pen_down_ = was_down;
    flush_line();
}

}  // namespace vector2tlc
