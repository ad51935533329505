/*
 * Gathers the strokes, discs and polygons that may ink one group of pixel rows, as compact
 * primitives in drawing order. Each shape is moved to coordinates relative to the list's origin,
 * dropped if place() finds that it misses the group, cut where it runs far outside, and stored in
 * floats with the range of rows it may touch. Polygon vertices go into one shared array, and their
 * primitive keeps the start and count. Rows keep their numbers in the whole plot, so y runs from
 * first_row_ rather than from 0.
 */
#include "tools/vector2tlc/display_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/vector2tlc/outline.h"

namespace vector2tlc {

namespace {

// Pixels beyond the group where geometry is cut: far enough that what is cut
// only ever reached the group from afar, so that a shape is stored with the
// same coordinates whichever group keeps it (and draws the same pixels).
constexpr double margin = 1 << 15;

// Cuts segment a-b to the box (Liang-Barsky); false when nothing is left.
bool clip_segment(Point& a, Point& b, double x0, double y0, double x1, double y1, bool& cut_a, bool& cut_b)
{
    // t0 to t1 is the part of the segment still inside, as fractions of the way from a to b. A
    // negative p enters across that side and raises t0, a positive one leaves and lowers t1. For x
    // from -10 to 30 and a box from 0 to 20, t0 becomes 10 / 40 = 0.25 and t1 30 / 40 = 0.75,
    // which gives x = 0 and x = 20.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - x0, x1 - a.x, a.y - y0, y1 - a.y};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: it never crosses it, so it is either wholly outside or not
        // limited by it, and the division is avoided.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    cut_a = t0 > 0;
    cut_b = t1 < 1;
    // Both new ends are measured from the old a, which the next assignment may overwrite.
    const Point start = a;
    if (cut_a)
        a = {start.x + dx * t0, start.y + dy * t0};
    if (cut_b)
        b = {start.x + dx * t1, start.y + dy * t1};
    return true;
}

}  // namespace

// Contours are separated by a point whose x is contour_break, and out gets the same form with no
// break at its end. out is emptied before points is read, so the two must not share storage.
void clip_polygon_to_box(std::span<const Point> points, double x0, double y0, double x1, double y1,
                         std::vector<Point>& out)
{
    // Sutherland-Hodgman against each edge of the box, contour by contour.
    out.clear();
    std::vector<Point> contour, next;
    const auto clip_contour = [&](std::vector<Point>& poly) {
        for (int edge = 0; edge < 4 && !poly.empty(); ++edge) {
            const auto inside = [edge, x0, y0, x1, y1](const Point& p) {
                switch (edge) {
                case 0:
                    return p.x >= x0;
                case 1:
                    return p.x <= x1;
                case 2:
                    return p.y >= y0;
                default:
                    return p.y <= y1;
                }
            };
            const auto cross = [edge, x0, y0, x1, y1](const Point& p, const Point& q) {
                const double bound = edge == 0 ? x0 : edge == 1 ? x1 : edge == 2 ? y0 : y1;
                if (edge < 2) {
                    // Called just for points on opposite sides of the bound, so the divisor is not
                    // zero. From x = -4 to 6 with the bound at 0, t is 0.4. The bound itself is
                    // stored, free of rounding.
                    const double t = (bound - p.x) / (q.x - p.x);
                    return Point{bound, p.y + (q.y - p.y) * t};
                }
                const double t = (bound - p.y) / (q.y - p.y);
                return Point{p.x + (q.x - p.x) * t, bound};
            };
            next.clear();
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const Point& p = poly[i];
                // The index wraps, so the side from the last point back to the first is cut as
                // well.
                const Point& q = poly[(i + 1) % poly.size()];
                const bool pin = inside(p), qin = inside(q);
                if (pin)
                    next.push_back(p);
                if (pin != qin)
                    next.push_back(cross(p, q));
            }
            poly.swap(next);
        }
        // Fewer than three points enclose no area. The break goes in front of a kept contour, so
        // dropped ones leave no stray breaks.
        if (poly.size() >= 3) {
            if (!out.empty())
                out.push_back({contour_break, contour_break});
            out.insert(out.end(), poly.begin(), poly.end());
        }
    };
    for (const Point& p : points) {
        if (p.x == contour_break) {
            clip_contour(contour);
            contour.clear();
        } else {
            contour.push_back(p);
        }
    }
    // The last contour has no break after it; if there was one, contour is empty here and nothing
    // is added.
    clip_contour(contour);
}

Display_List::Display_List(double origin_x, double origin_y, std::int32_t width, std::int32_t first_row,
                           std::int32_t rows, const Plot_Tables& tables)
    : origin_x_(origin_x), origin_y_(origin_y), width_(width), first_row_(first_row), rows_(rows)
{
    take_clips(tables);
}

// Turns each clip into pixel limits, in the table's order. ceil(v - 0.5) is the first pixel whose
// centre is at or past v: 10.2 gives 10 (centre 10.5), 10.6 gives 11. Used for the far edge, it is
// one past the last pixel inside.
void Display_List::take_clips(const Plot_Tables& tables)
{
    clips_.clear();
    for (const Clip& clip : tables.clips) {
        const auto limit = [](double v, double low, double high) {
            return static_cast<std::int32_t>(std::clamp(std::ceil(v - 0.5), low, high));
        };
        const double first = first_row_, end = first_row_ + rows_;
        clips_.push_back({limit(clip.x0 - origin_x_, 0, width_), limit(clip.y0 - origin_y_, first, end),
                          limit(clip.x1 - origin_x_, 0, width_), limit(clip.y1 - origin_y_, first, end)});
    }
}

// Gives the rows from top up to, not including, bottom, and leaves both untouched when it returns
// false. The range is generous: y from 10.2 to 12.7 gives rows 9 to 13, though the centres inside
// are those of 10 to 12.
bool Display_List::place(double x0, double y0, double x1, double y1, std::int32_t& top, std::int32_t& bottom) const
{
    // A pixel is inked when its centre lies inside, so the rows that can be
    // are those whose centres lie between y0 and y1.
    const double group_end = static_cast<double>(first_row_) + rows_;
    if (x1 < 0 || x0 > width_ || y1 < first_row_ || y0 > group_end)
        return false;
    const double first = std::max(static_cast<double>(first_row_), std::floor(y0 - 0.5));
    const double last = std::min(group_end, std::ceil(y1 + 0.5));
    if (first >= last)
        return false;
    top = static_cast<std::int32_t>(first);
    bottom = static_cast<std::int32_t>(last);
    return true;
}

void Display_List::stroke(Point a, Point b, double hw, Cap start, Cap end, std::uint16_t ink, std::uint16_t clip)
{
    a = relative(a);
    b = relative(b);
    // Most of what a pass over the plot draws lies in other groups.
    const double e = hw * 1.5;
    // A cheap test on rows before any clipping. The factor 1.5 in e exceeds the square root of 2,
    // so a corner lying hw along and hw across from an end stays within reach.
    if (std::max(a.y, b.y) + e < first_row_ - 1 || std::min(a.y, b.y) - e > first_row_ + rows_ + 1)
        return;
    bool cut_a = false, cut_b = false;
    const double reach = e + margin;
    if (!clip_segment(a, b, -reach, first_row_ - reach, width_ + reach, first_row_ + rows_ + reach, cut_a, cut_b))
        return;
    // A cut end is not the stroke's real end, so it must not get a cap of its own.
    if (cut_a)
        start = Cap::butt;
    if (cut_b)
        end = Cap::butt;
    std::int32_t top = 0, bottom = 0;
    if (!place(std::min(a.x, b.x) - e, std::min(a.y, b.y) - e, std::max(a.x, b.x) + e, std::max(a.y, b.y) + e, top,
               bottom))
        return;
    primitives_.push_back({static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                           static_cast<float>(b.y), static_cast<float>(hw), 0, 0, top, bottom, ink, clip, Shape::stroke,
                           start, end});
}

void Display_List::disc(Point centre, double radius, std::uint16_t ink, std::uint16_t clip)
{
    centre = relative(centre);
    std::int32_t top = 0, bottom = 0;
    if (!place(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, top, bottom))
        return;
    primitives_.push_back({static_cast<float>(centre.x), static_cast<float>(centre.y), 0, 0, static_cast<float>(radius),
                           0, 0, top, bottom, ink, clip, Shape::disc, Cap::round, Cap::round});
}

void Display_List::polygon(std::span<const Point> points, bool even_odd, bool convex, std::uint16_t ink,
                           std::uint16_t clip)
{
    // Starts inside out: without any vertex the box stays that way, and place() rejects it.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Point& p : points) {
        if (p.x == contour_break)
            continue;
        const Point r = relative(p);
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x);
        y1 = std::max(y1, r.y);
    }
    std::int32_t top = 0, bottom = 0;
    if (!place(x0, y0, x1, y1, top, bottom))
        return;
    clipped_.clear();
    for (const Point& p : points)
        clipped_.push_back(p.x == contour_break ? p : relative(p));
    const double group_top = first_row_ - margin, group_bottom = first_row_ + rows_ + margin;
    // Cut just when the shape passes the margin, so other polygons keep their vertices as given.
    // The points move to whole first because clipped_ is the output.
    if (x0 < -margin || y0 < group_top || x1 > width_ + margin || y1 > group_bottom) {
        std::vector<Point> whole;
        whole.swap(clipped_);
        clip_polygon_to_box(whole, -margin, group_top, width_ + margin, group_bottom, clipped_);
        if (clipped_.empty())
            return;
    }
    if (points_.size() + clipped_.size() > UINT32_MAX)
        return;
    const auto first = static_cast<std::uint32_t>(points_.size());
    // Breaks become an infinite x, which no vertex within the margins can have.
    for (const Point& p : clipped_)
        points_.push_back(p.x == contour_break ? Float_Point{std::numeric_limits<float>::infinity(), 0}
                                               : Float_Point{static_cast<float>(p.x), static_cast<float>(p.y)});
    // convex wins over even_odd, so the caller's fill rule is not kept for a convex shape.
    const Shape shape = convex ? Shape::convex : even_odd ? Shape::polygon_even_odd : Shape::polygon_nonzero;
    primitives_.push_back({0, 0, 0, 0, 0, first, static_cast<std::uint32_t>(clipped_.size()), top, bottom, ink, clip,
                           shape, Cap::butt, Cap::butt});
}

}  // namespace vector2tlc
