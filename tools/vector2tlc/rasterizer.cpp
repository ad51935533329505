/*
 * Turns a list of stored shapes into one-bit rows, eight pixels to a byte, one horizontal band at
 * a time. The schedule sorts the shapes by the band in which they begin. The renderer then carries
 * an active set of shape indices from band to band, adding those that start and dropping those
 * that have ended, so bands have to be asked for in rising order. Each active shape is cut to the
 * rows of the band and its clip, reduced to horizontal spans, and handed to one span painter that
 * applies dither, hatch and erase. Indices stay in drawing order throughout, because a later
 * erasing shape must clear what an earlier one inked.
 */
#include "tools/vector2tlc/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/vector2tlc/outline.h"

namespace vector2tlc {

namespace {

// 4 x 4 ordered dither: a pixel is inked at level L (of 16) when its
// threshold is below L, so level k inks exactly k pixels of every 4 x 4
// square.
constexpr std::uint8_t bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The leftmost pixel is the high bit, and the four thresholds of a row repeat twice in a byte, so
// one byte fits any byte column. Level 4 on row 0 compares 0, 8, 2, 10 with 4, inks pixels 0, 2, 4
// and 6, and gives 0xAA.
constexpr std::uint8_t dither_byte(int level, int row)
{
    std::uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (bayer[row & 3][bit & 3] < level)
            byte = static_cast<std::uint8_t>(byte | (0x80 >> bit));
    return byte;
}

// The first pixel whose centre lies at or right of x, for x within the
// page (the caller clamps): std::ceil is a library call on the baseline
// instruction set, and this runs for every span.
inline std::int32_t first_pixel(double x)
{
    const double v = x - 0.5;
    // The cast truncates towards zero, so only a positive fraction needs the step up. An x of 2.5
    // gives v = 2 and pixel 2, whose centre is exactly there; 2.6 gives pixel 3; 0.2 gives v =
    // -0.3, which truncates to 0.
    const auto i = static_cast<std::int32_t>(v);
    return i < v ? i + 1 : i;
}

// The edges of a convex polygon as top row, bottom row, x at the top and
// slope, so that a row's span needs no division.
struct Slope_Edge {
    double y0, y1, x0, slope;
};

// The caller's edge array needs room for count entries. Horizontal sides are left out: their slope
// would divide by zero, and the sides next to them already bound the span. Every edge kept
// therefore has y0 below y1.
int slope_edges(const Point* corners, int count, Slope_Edge* edges)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Point& p = corners[i];
        const Point& q = corners[(i + 1) % count];
        if (p.y == q.y)
            continue;
        const Point& top = p.y < q.y ? p : q;
        const Point& bottom = p.y < q.y ? q : p;
        edges[n++] = {top.y, bottom.y, top.x, (bottom.x - top.x) / (bottom.y - top.y)};
    }
    return n;
}

// Span of a convex polygon on the horizontal line y; false when it misses.
inline bool convex_span(const Slope_Edge* edges, int count, double y, double& left, double& right)
{
    // These start values leave left greater than right when no edge meets the line, which is how a
    // miss is reported.
    left = 1e300;
    right = -1e300;
    for (int i = 0; i < count; ++i) {
        const Slope_Edge& e = edges[i];
        // The upper end is included and the lower one is not, so a polygon ending exactly on a
        // pixel centre leaves that row to one that begins there.
        if (e.y0 <= y && y < e.y1) {
            const double x = e.x0 + (y - e.y0) * e.slope;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return left <= right;
}

// Half the chord comes from Pythagoras: radius 5 at a distance of 3 rows gives 4 to either side. A
// line that only touches the disc counts as a miss, and left and right are then not written.
bool disc_span(double cx, double cy, double r, double y, double& left, double& right)
{
    const double dy = y - cy;
    if (dy * dy >= r * r)
        return false;
    const double dx = std::sqrt(r * r - dy * dy);
    left = cx - dx;
    right = cx + dx;
    return true;
}

}  // namespace

Band_Schedule::Band_Schedule(const Display_List& list, std::int32_t band_rows)
    : first_row_(list.first_row()), end_row_(list.first_row() + list.rows()), band_rows_(std::max(1, band_rows))
{
    const auto& primitives = list.primitives();
    // Rounded up so that a short last band is counted: 100 rows in bands of 32 make 4 bands.
    const std::int32_t bands = (list.rows() + band_rows_ - 1) / band_rows_;
    const auto band_of = [this, bands](const Stored_Primitive& p) {
        // The clamp puts a shape that begins above the first row into band 0, so it is still taken
        // in at the start.
        return static_cast<std::size_t>(std::clamp((p.top - first_row_) / band_rows_, 0, std::max(0, bands - 1)));
    };
    // A counting sort by band keeps drawing order within each band.
    offsets_.assign(static_cast<std::size_t>(bands) + 1, 0);
    // Counts go one slot up so that the running sum turns them into start positions. Counts of 2,
    // 0 and 3 become offsets 0, 2, 2, 5, and band b owns order_ from offsets_[b] up to offsets_[b
    // + 1].
    for (const Stored_Primitive& p : primitives)
        ++offsets_[band_of(p) + 1];
    for (std::size_t b = 1; b < offsets_.size(); ++b)
        offsets_[b] += offsets_[b - 1];
    order_.resize(primitives.size());
    std::vector<std::uint32_t> next(offsets_.begin(), offsets_.end() - 1);
    for (std::uint32_t i = 0; i < primitives.size(); ++i)
        order_[next[band_of(primitives[i])]++] = i;
}

// Clears and draws one band; lines must hold stride bytes for each of its rows. Bands may be
// skipped but not revisited, since a shape dropped from active_ is not taken in again here.
void Band_Rasterizer::render(std::int32_t band, std::uint8_t* lines, std::size_t stride)
{
    const auto& primitives = list_.primitives();
    const std::int32_t first = schedule_.first_row(band), end = first + schedule_.rows(band);
    std::memset(lines, 0, stride * static_cast<std::size_t>(end - first));
    // Drop what ended above this band, take in what started since the last
    // band drawn, and keep the whole in drawing order.
    std::size_t kept = 0;
    // Compacts in place, which works because kept never overtakes the reading position. The bottom
    // row is exclusive, so a shape whose bottom equals first is finished.
    for (std::uint32_t index : active_)
        if (primitives[index].bottom > first)
            active_[kept++] = index;
    active_.resize(kept);
    incoming_.clear();
    // Skipped bands are walked too, as a tall shape that began in one of them may reach this band.
    // Those that ended in between are turned away by the row test in draw.
    for (std::int32_t b = last_band_ + 1; b <= band; ++b) {
        const std::span<const std::uint32_t> starting = schedule_.starting(b);
        incoming_.insert(incoming_.end(), starting.begin(), starting.end());
    }
    last_band_ = band;
    if (!incoming_.empty()) {
        // Indices from a single band are already ascending. Equal sizes mean that all of them came
        // from this band; otherwise several ascending runs were joined and std::merge needs them
        // sorted.
        if (schedule_.starting(band).size() != incoming_.size())
            std::sort(incoming_.begin(), incoming_.end());
        merged_.resize(active_.size() + incoming_.size());
        std::merge(active_.begin(), active_.end(), incoming_.begin(), incoming_.end(), merged_.begin());
        active_.swap(merged_);
    }
    for (std::uint32_t index : active_)
        draw(primitives[index], first, end, lines, stride);
}

void Band_Rasterizer::paint(std::uint8_t* line, double x0, double x1, const Ink& ink, const Pixel_Clip& clip,
                            std::int32_t row)
{
    // Pixels whose centres lie in [x0, x1).
    const double low = clip.x0, high = clip.x1;
    // The limits are compared as doubles before anything is narrowed, because converting a value
    // far outside the int32 range is undefined.
    const std::int32_t a = x0 <= low ? clip.x0 : x0 >= high ? clip.x1 : std::min(first_pixel(x0), clip.x1);
    const std::int32_t b = x1 <= low ? clip.x0 : x1 >= high ? clip.x1 : std::min(first_pixel(x1), clip.x1);
    if (a >= b)
        return;
    const std::int32_t page_row = row;
    if (ink.hatch) {
        // Hatch lines every spacing pixels across the hatch direction.
        const double c = std::cos(ink.angle), s = std::sin(ink.angle);
        const double spacing = ink.spacing;
        for (std::int32_t x = a; x < b; ++x) {
            bool on = false;
            for (int pass = 0; pass < ink.hatch && !on; ++pass) {
                // Distance of the pixel centre from a hatch line through the page origin; the
                // second pass measures at right angles to the first. Page rows are used rather
                // than band rows, so the lines run on unbroken from band to band.
                const double across =
                    pass == 0 ? (x + 0.5) * -s + (page_row + 0.5) * c : (x + 0.5) * c + (page_row + 0.5) * s;
                double m = std::fmod(across, spacing);
                // std::fmod keeps the sign of its first argument: -3 with a spacing of 10 has to
                // become 7.
                if (m < 0)
                    m += spacing;
                // One limit is strict and the other is not, so a line is exactly two half widths
                // across. With spacing 10 and half width 1, m = 9 is inked and m = 1 is not.
                on = m < ink.half_line || spacing - m <= ink.half_line;
            }
            const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
            const bool dithered = bayer[page_row & 3][x & 3] < ink.level;
            if (on && dithered) {
                if (ink.erase)
                    line[x >> 3] = static_cast<std::uint8_t>(line[x >> 3] & ~bit);
                else
                    line[x >> 3] = static_cast<std::uint8_t>(line[x >> 3] | bit);
            }
        }
        return;
    }
    const std::uint8_t pattern = ink.level >= 16 ? 0xFF : dither_byte(ink.level, page_row);
    const std::int32_t first_byte = a >> 3, last_byte = (b - 1) >> 3;
    // The masks trim the end bytes. Pixels 2 to 9 give head 0x3F in byte 0 and tail 0xC0 in byte
    // 1.
    const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (a & 7));
    const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - ((b - 1) & 7)));
    // Erasing clears only the bits of the dither pattern, so a partial level leaves some of the
    // ink beneath.
    const auto put = [&line, &ink, pattern](std::int32_t index, std::uint8_t mask) {
        const std::uint8_t bits = static_cast<std::uint8_t>(mask & pattern);
        line[index] = static_cast<std::uint8_t>(ink.erase ? line[index] & ~bits : line[index] | bits);
    };
    if (first_byte == last_byte) {
        // A span inside one byte needs both masks at once: pixels 2 to 4 give 0x3F & 0xF8 = 0x38.
        put(first_byte, static_cast<std::uint8_t>(head & tail));
        return;
    }
    put(first_byte, head);
    if (last_byte > first_byte + 1) {
        std::uint8_t* middle = line + first_byte + 1;
        const std::size_t size = static_cast<std::size_t>(last_byte - first_byte - 1);
        if (ink.erase)
            for (std::size_t i = 0; i < size; ++i)
                middle[i] = static_cast<std::uint8_t>(middle[i] & ~pattern);
        else if (pattern == 0xFF)
            std::memset(middle, 0xFF, size);
        else
            for (std::size_t i = 0; i < size; ++i)
                middle[i] = static_cast<std::uint8_t>(middle[i] | pattern);
    }
    put(last_byte, tail);
}

void Band_Rasterizer::draw(const Stored_Primitive& p, std::int32_t first, std::int32_t end, std::uint8_t* lines,
                           std::size_t stride)
{
    // An index beyond the table falls back to entry 0.
    const Pixel_Clip& clip = list_.clips()[p.clip < list_.clips().size() ? p.clip : 0];
    const std::int32_t from = std::max({first, p.top, clip.y0}), to = std::min({end, p.bottom, clip.y1});
    if (from >= to)
        return;
    const Ink& ink = tables_.inks[p.ink];
    if (p.shape == Shape::polygon_even_odd || p.shape == Shape::polygon_nonzero) {
        draw_polygon(p, from, to, lines + static_cast<std::size_t>(from - first) * stride, stride);
        return;
    }
    std::uint8_t* line = lines + static_cast<std::size_t>(from - first) * stride;
    if (p.shape == Shape::disc) {
        for (std::int32_t row = from; row < to; ++row, line += stride) {
            double left = 0, right = 0;
            if (disc_span(p.x0, p.y0, p.half_width, row + 0.5, left, right))
                paint(line, left, right, ink, clip, row);
        }
        return;
    }
    // The interpreter marks polygons as convex only up to 64 corners, which matches these arrays;
    // the two limits have to change together.
    Point corners[64];
    int count = 0;
    if (p.shape == Shape::convex) {
        const auto& points = list_.points();
        count = static_cast<int>(std::min<std::uint32_t>(p.point_count, 64));
        for (int i = 0; i < count; ++i)
            corners[i] = {points[p.first_point + static_cast<std::uint32_t>(i)].x,
                          points[p.first_point + static_cast<std::uint32_t>(i)].y};
    } else {
        // A round cap is drawn as a butt end plus a disc, whose span is joined to the body's row
        // by row below.
        const Cap start = p.start == Cap::round ? Cap::butt : p.start;
        const Cap stop = p.end == Cap::round ? Cap::butt : p.end;
        const Outline outline = segment_outline({p.x0, p.y0}, {p.x1, p.y1}, p.half_width, start, stop);
        count = outline.count;
        std::copy(outline.corners, outline.corners + count, corners);
    }
    Slope_Edge edges[64];
    const int edge_count = slope_edges(corners, count, edges);
    const bool round_start = p.shape == Shape::stroke && p.start == Cap::round;
    const bool round_end = p.shape == Shape::stroke && p.end == Cap::round;
    const double r = p.half_width;
    for (std::int32_t row = from; row < to; ++row, line += stride) {
        const double y = row + 0.5;
        // Body and caps are merged into one span, so a row is painted once. Where the body misses
        // the row, the extreme start values let a cap alone set the span.
        double left = 1e300, right = -1e300, l = 0, h = 0;
        if (convex_span(edges, edge_count, y, l, h))
            left = l, right = h;
        if (round_start && std::fabs(y - p.y0) < r && disc_span(p.x0, p.y0, r, y, l, h))
            left = std::min(left, l), right = std::max(right, h);
        if (round_end && std::fabs(y - p.y1) < r && disc_span(p.x1, p.y1, r, y, l, h))
            left = std::min(left, l), right = std::max(right, h);
        if (left < right)
            paint(line, left, right, ink, clip, row);
    }
}

// Scanline fill for polygons of several contours: collect the edges, keep those crossing the
// current row, sort the crossings and paint between neighbours. The line pointer already refers to
// row from.
void Band_Rasterizer::draw_polygon(const Stored_Primitive& p, std::int32_t from, std::int32_t to, std::uint8_t* line,
                                   std::size_t stride)
{
    const auto& points = list_.points();
    const Pixel_Clip& clip = list_.clips()[p.clip < list_.clips().size() ? p.clip : 0];
    const Ink& ink = tables_.inks[p.ink];
    // The edges that reach this band's rows, each from its upper end.
    edges_.clear();
    const std::uint32_t end = p.first_point + p.point_count;
    std::uint32_t start = p.first_point;
    while (start < end) {
        // An infinite x separates contours and is never a corner. Two separators in a row make an
        // empty contour, which adds no edges.
        std::uint32_t stop = start;
        while (stop < end && !std::isinf(points[stop].x))
            ++stop;
        for (std::uint32_t i = start; i < stop; ++i) {
            const Float_Point& a = points[i];
            // The last corner joins back to the first of its own contour, so contours need not
            // repeat their start.
            const Float_Point& b = points[i + 1 < stop ? i + 1 : start];
            if (a.y == b.y)
                continue;
            const bool down = a.y < b.y;
            // Edges are stored top to bottom; the direction remembers which way the contour ran,
            // for the winding count.
            const Edge e = down ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1};
            if (e.y1 <= from || e.y0 >= to)
                continue;
            edges_.push_back(e);
        }
        start = stop + 1;
    }
    // Ordered by upper end, edges enter through one forward scan. The active list holds positions
    // in edges_, so edges_ must not be reordered after this.
    std::sort(edges_.begin(), edges_.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    std::vector<std::uint32_t>& active = polygon_edges_;
    active.clear();
    std::size_t next = 0;
    const bool even_odd = p.shape == Shape::polygon_even_odd;
    for (std::int32_t row = from; row < to; ++row, line += stride) {
        const double y = row + 0.5;
        while (next < edges_.size() && edges_[next].y0 <= y)
            active.push_back(static_cast<std::uint32_t>(next++));
        crossings_.clear();
        std::size_t kept = 0;
        for (std::uint32_t index : active) {
            const Edge& e = edges_[index];
            // Together with the entry test this makes an edge half-open, so a corner between a
            // falling edge and the next is crossed once and not twice.
            if (e.y1 <= y)
                continue;
            active[kept++] = index;
            // An edge from (0, 0) to (10, 20) on row 4 is taken at y = 4.5 and crosses at x =
            // 2.25.
            crossings_.push_back({static_cast<float>(e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0)), e.direction});
        }
        active.resize(kept);
        std::sort(crossings_.begin(), crossings_.end());
        int winding = 0;
        for (std::size_t i = 0; i < crossings_.size(); ++i) {
            // For two nested squares running the same way the winding goes 1, 2, 1, 0: non-zero
            // fills all three gaps, while even-odd leaves the middle one empty.
            winding += even_odd ? 1 : crossings_[i].second;
            const bool inside = even_odd ? (winding & 1) : winding != 0;
            if (inside && i + 1 < crossings_.size())
                paint(line, crossings_[i].first, crossings_[i + 1].first, ink, clip, row);
        }
    }
}

}  // namespace vector2tlc
