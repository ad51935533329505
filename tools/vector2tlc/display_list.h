// The primitives of one group of page rows, kept compactly for the band
// rasteriser: coordinates relative to the page's top left corner (floats
// stay within a small fraction of a pixel on any page the converters take),
// row ranges clamped to the group, clip rectangles in pixels. Everything outside the
// group is dropped as it arrives, so a group holds only what it shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/vector2tlc/primitives.h"

namespace vector2tlc {

// A polygon's contours end at a point whose x is infinite.
struct Float_Point {
    float x, y;
};

enum class Shape : std::uint8_t { stroke, disc, convex, polygon_even_odd, polygon_nonzero };

struct Stored_Primitive {
    float x0, y0, x1, y1;       // stroke ends; disc centre in x0, y0
    float half_width;           // stroke half width, disc radius
    std::uint32_t first_point;  // polygons: their points in the list
    std::uint32_t point_count;
    std::int32_t top, bottom;  // page rows [top, bottom), within the group
    std::uint16_t ink, clip;
    Shape shape;
    Cap start, end;
};

// A clip rectangle of whole pixels: columns [x0, x1), page rows [y0, y1)
// within the group.
struct Pixel_Clip {
    std::int32_t x0, y0, x1, y1;
};

// Bytes one primitive takes here and in the rasteriser's lists.
inline constexpr std::size_t bytes_per_primitive = sizeof(Stored_Primitive) + 3 * sizeof(std::uint32_t);
inline constexpr std::size_t bytes_per_point = sizeof(Float_Point);

class Display_List : public Primitive_Sink {
public:
    // The page's origin in absolute device pixels, its width, and the
    // group's rows [first_row, first_row + rows) counted from the page top.
    Display_List(double origin_x, double origin_y, std::int32_t width, std::int32_t first_row, std::int32_t rows,
                 const Plot_Tables& tables);

    void stroke(Point a, Point b, double hw, Cap start, Cap end, std::uint16_t ink, std::uint16_t clip) override;
    void disc(Point centre, double radius, std::uint16_t ink, std::uint16_t clip) override;
    void polygon(std::span<const Point> points, bool even_odd, bool convex, std::uint16_t ink,
                 std::uint16_t clip) override;

    // Room for what the survey expects, so that the lists never move.
    void reserve(std::size_t primitives, std::size_t points)
    {
        primitives_.reserve(primitives);
        points_.reserve(points);
    }
    // Clip rectangles are taken from the tables once the plot has been
    // read (it adds them as it goes).
    void take_clips(const Plot_Tables& tables);

    std::int32_t width() const { return width_; }
    std::int32_t first_row() const { return first_row_; }
    std::int32_t rows() const { return rows_; }
    const std::vector<Stored_Primitive>& primitives() const { return primitives_; }
    const std::vector<Float_Point>& points() const { return points_; }
    const std::vector<Pixel_Clip>& clips() const { return clips_; }
    std::size_t bytes() const { return primitives_.size() * bytes_per_primitive + points_.size() * bytes_per_point; }

private:
    // Rows [top, bottom) of a box within the group; false when it shows
    // nowhere on the group's part of the page.
    bool place(double x0, double y0, double x1, double y1, std::int32_t& top, std::int32_t& bottom) const;
    Point relative(Point p) const { return {p.x - origin_x_, p.y - origin_y_}; }

    double origin_x_, origin_y_;  // the page's top left corner
    std::int32_t width_, first_row_, rows_;
    std::vector<Stored_Primitive> primitives_;
    std::vector<Float_Point> points_;
    std::vector<Pixel_Clip> clips_;
    std::vector<Point> clipped_;
};

// The box a polygon is cut to before it is stored: a margin beyond the
// group, so that cut edges never show.
void clip_polygon_to_box(std::span<const Point> points, double x0, double y0, double x1, double y1,
                         std::vector<Point>& out);

}  // namespace vector2tlc
