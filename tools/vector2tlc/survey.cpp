/*
 * Measures a plot by acting as the sink its primitives are drawn into. Strokes, discs and polygons
 * are each reduced to a bounding box, which one shared routine clips and folds into the extents,
 * the count and the per-chunk loads. While recording lasts, the primitive itself is also stored,
 * whether or not its box survived the clip. Going over the budget ends recording for good, so
 * replay is of use only while recorded() is true.
 */
#include "tools/vector2tlc/survey.h"

#include <algorithm>
#include <cmath>

#include "tools/vector2tlc/display_list.h"
#include "tools/vector2tlc/outline.h"

namespace vector2tlc {

// The tables are held by reference and read at every primitive, so they must outlive the survey.
Survey::Survey(const Plot_Tables& tables, std::size_t record_budget)
    : tables_(tables), record_budget_(record_budget), recording_(record_budget > 0)
{
    // Reserved pages cost nothing until written, and the list never moves
    // (a growing vector would hold its old and new copies at once).
    records_.reserve(record_budget / sizeof(Record));
}

void Survey::account(double x0, double y0, double x1, double y1, double reach, std::uint16_t clip, std::uint64_t points)
{
    // An index past the table falls back to entry 0, so the table needs at least one clip.
    const Clip& c = tables_.clips[clip < tables_.clips.size() ? clip : 0];
    x0 = std::max(x0, c.x0);
    y0 = std::max(y0, c.y0);
    x1 = std::min(x1, c.x1);
    y1 = std::min(y1, c.y1);
    // A box that only touches its clip, or has no width or height, leaves every total unchanged.
    if (x0 >= x1 || y0 >= y1)
        return;
    ++count_;
    low_ = {std::min(low_.x, x0), std::min(low_.y, y0)};
    high_ = {std::max(high_.x, x1), std::max(high_.y, y1)};
    const Clip& f = tables_.frame;
    const double fx0 = std::max(x0, f.x0), fy0 = std::max(y0, f.y0);
    const double fx1 = std::min(x1, f.x1), fy1 = std::min(y1, f.y1);
    if (fx0 < fx1 && fy0 < fy1) {
        framed_low_ = {std::min(framed_low_.x, fx0), std::min(framed_low_.y, fy0)};
        framed_high_ = {std::max(framed_high_.x, fx1), std::max(framed_high_.y, fy1)};
    }
    // Where the pen's centre went: the half width beyond it is no stroke.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Capping the inset at half the box keeps low from passing high: x from 10 to 20 with reach 2
    // gives 12 to 18, with reach 8 just 15.
    const double rx = std::min(reach, (x1 - x0) / 2), ry = std::min(reach, (y1 - y0) / 2);
    centre_low_ = {std::min(centre_low_.x, cx - ((x1 - x0) / 2 - rx)),
                   std::min(centre_low_.y, cy - ((y1 - y0) / 2 - ry))};
    centre_high_ = {std::max(centre_high_.x, cx + ((x1 - x0) / 2 - rx)),
                    std::max(centre_high_.y, cy + ((y1 - y0) / 2 - ry))};
    // Rows as the display list will count them, a row more each way.
    const auto chunk = [](double row) {
        // Floor, not truncation, puts row -1 in chunk -1 rather than 0; the clamp keeps the cast
        // within range.
        return static_cast<std::int64_t>(std::floor(std::clamp(row, -1e15, 1e15) / survey_chunk_rows));
    };
    const Survey_Load load{bytes_per_primitive + points * bytes_per_point, 1, points};
    // The same load enters both maps, so a running sum of starts less ends returns to zero after
    // the last chunk.
    starts_[chunk(y0 - 2)] += load;
    ends_[chunk(y1 + 2)] += load;
}

void Survey::record_budget_check()
{
    // Counting one record ahead means that after a passed check the next push still fits the
    // reserve. Points count by capacity, since their vector grows as it goes.
    if (recording_ &&
        (records_.size() + 1) * sizeof(Record) + record_points_.capacity() * sizeof(Point) > record_budget_) {
        recording_ = false;
        records_ = {};
        record_points_ = {};
    }
}

void Survey::stroke(Point a, Point b, double hw, Cap start, Cap end, std::uint16_t ink, std::uint16_t clip)
{
    // The exact extent: the outline's corners and the round ends' discs.
    const Outline outline =
        segment_outline(a, b, hw, start == Cap::round ? Cap::butt : start, end == Cap::round ? Cap::butt : end);
    // Inverted bounds: if no corner or round end widens them, account() drops the box.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (int i = 0; i < outline.count; ++i) {
        x0 = std::min(x0, outline.corners[i].x), y0 = std::min(y0, outline.corners[i].y);
        x1 = std::max(x1, outline.corners[i].x), y1 = std::max(y1, outline.corners[i].y);
    }
    const Point ends[2] = {a, b};
    const Cap caps[2] = {start, end};
    for (int k = 0; k < 2; ++k) {
        if (caps[k] != Cap::round)
            continue;
        x0 = std::min(x0, ends[k].x - hw), y0 = std::min(y0, ends[k].y - hw);
        x1 = std::max(x1, ends[k].x + hw), y1 = std::max(y1, ends[k].y + hw);
    }
    account(x0, y0, x1, y1, hw, clip, 0);
    if (recording_) {
        records_.push_back({a, b, hw, 0, 0, ink, clip, 0, start, end, false, false});
        record_budget_check();
    }
}

void Survey::disc(Point centre, double radius, std::uint16_t ink, std::uint16_t clip)
{
    account(centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius, radius, clip, 0);
    if (recording_) {
        records_.push_back({centre, centre, radius, 0, 0, ink, clip, 1, Cap::round, Cap::round, false, false});
        record_budget_check();
    }
}

void Survey::polygon(std::span<const Point> points, bool even_odd, bool convex, std::uint16_t ink, std::uint16_t clip)
{
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Point& p : points) {
        if (p.x == contour_break)
            continue;
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    // Nothing but contour breaks, or no points at all: neither counted nor recorded.
    if (x0 > x1)
        return;
    account(x0, y0, x1, y1, 0, clip, points.size());
    if (recording_) {
        // The offset is taken before the points are appended, and is an index because growth moves
        // them: with 5 held, a polygon of 4 gets first 5, count 4.
        records_.push_back({{},
                            {},
                            0,
                            static_cast<std::uint32_t>(record_points_.size()),
                            static_cast<std::uint32_t>(points.size()),
                            ink,
                            clip,
                            2,
                            Cap::butt,
                            Cap::butt,
                            even_odd,
                            convex});
        record_points_.insert(record_points_.end(), points.begin(), points.end());
        record_budget_check();
    }
}

void Survey::replay(Primitive_Sink& sink) const
{
    for (const Record& r : records_) {
        switch (r.kind) {
        case 0:
            sink.stroke(r.a, r.b, r.size, r.start, r.end, r.ink, r.clip);
            break;
        case 1:
            sink.disc(r.a, r.size, r.ink, r.clip);
            break;
        default:
            sink.polygon(std::span<const Point>(record_points_.data() + r.first_point, r.point_count), r.even_odd,
                         r.convex, r.ink, r.clip);
            break;
        }
    }
}

}  // namespace vector2tlc
