// What the HP-GL interpreter draws, in device pixels (x to the right, y
// downwards, before the page's origin is known): thick segments, discs and
// filled polygons, each with an ink and a clip rectangle from shared tables.
// The interpreter hands them to a sink; the conversion runs it more than
// once over a large plot, keeping each time only the rows it rasterises.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vector2tlc {

struct Point {
    double x = 0;
    double y = 0;
};

enum class Cap : std::uint8_t { butt, square, triangle, round };

// How a shape's pixels are inked: a 4 x 4 ordered-dither level (16 of 16 is
// solid), optionally hatched, and either set (ink) or cleared (an opaque or
// white pen, which covers what lies beneath).
struct Ink {
    std::uint8_t level = 16;
    bool erase = false;
    std::uint8_t hatch = 0;  // 0 none, 1 parallel lines, 2 cross-hatch
    float spacing = 0;       // hatch line distance in pixels
    float angle = 0;         // hatch direction in radians
    float half_line = 0;     // hatch line half width in pixels

    bool operator==(const Ink&) const = default;
};

// A clip rectangle in device pixels (absolute, half-open); the first entry
// of every table is "no clip".
struct Clip {
    double x0 = -1e30, y0 = -1e30, x1 = 1e30, y1 = 1e30;
    bool operator==(const Clip&) const = default;
};

// Marks the end of a contour in a polygon's points.
inline constexpr double contour_break = 1e300;

class Primitive_Sink {
public:
    virtual ~Primitive_Sink() = default;
    // A segment of half width hw with the given caps at its two ends.
    virtual void stroke(Point a, Point b, double hw, Cap start, Cap end, std::uint16_t ink, std::uint16_t clip) = 0;
    virtual void disc(Point centre, double radius, std::uint16_t ink, std::uint16_t clip) = 0;
    // Contours separated by {contour_break, contour_break}, each closed by
    // the filler; convex ones may be filled faster.
    virtual void polygon(std::span<const Point> points, bool even_odd, bool convex, std::uint16_t ink,
                         std::uint16_t clip) = 0;
};

// The interpreter's ink and clip tables; the same on every run over a plot.
struct Plot_Tables {
    std::vector<Ink> inks;
    std::vector<Clip> clips{Clip{}};
    // The P1-P2 frame in force as the plot is read (device pixels): changes
    // during a run, read by the survey as each shape arrives.
    Clip frame;
};

}  // namespace vector2tlc
