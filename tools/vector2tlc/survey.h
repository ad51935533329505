// The first run over a plot: where it draws (its extent, for the page) and
// how many bytes of primitives each stretch of rows needs (for grouping rows
// so that a group's display list stays within the memory budget). While the
// plot is small it also records the primitives, so that it need not be read
// again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "tools/vector2tlc/primitives.h"

namespace vector2tlc {

// Rows of one stretch of the survey's histogram.
inline constexpr std::int64_t survey_chunk_rows = 64;

// What starts (or ends) in one stretch of rows.
struct Survey_Load {
    std::uint64_t bytes = 0;
    std::uint64_t primitives = 0;
    std::uint64_t points = 0;

    Survey_Load& operator+=(const Survey_Load& other)
    {
        bytes += other.bytes, primitives += other.primitives, points += other.points;
        return *this;
    }
    Survey_Load& operator-=(const Survey_Load& other)
    {
        bytes -= std::min(bytes, other.bytes), primitives -= std::min(primitives, other.primitives);
        points -= std::min(points, other.points);
        return *this;
    }
};

class Survey : public Primitive_Sink {
public:
    // record_budget: bytes of recorded primitives kept before recording
    // stops (0: none). Clip rectangles come from the plot's tables.
    Survey(const Plot_Tables& tables, std::size_t record_budget);

    void stroke(Point a, Point b, double hw, Cap start, Cap end, std::uint16_t ink, std::uint16_t clip) override;
    void disc(Point centre, double radius, std::uint16_t ink, std::uint16_t clip) override;
    void polygon(std::span<const Point> points, bool even_odd, bool convex, std::uint16_t ink,
                 std::uint16_t clip) override;

    bool empty() const { return count_ == 0; }
    std::uint64_t count() const { return count_; }
    Point low() const { return low_; }
    Point high() const { return high_; }
    // The extent of the ink that lies within the P1-P2 frame in force as
    // it was drawn; low > high when there is none.
    Point framed_low() const { return framed_low_; }
    Point framed_high() const { return framed_high_; }
    // The extent of the pen's path: the ink's without the pen's half width.
    Point centre_low() const { return centre_low_; }
    Point centre_high() const { return centre_high_; }
    // What starts, and what ends, in each chunk (absolute rows / chunk).
    const std::map<std::int64_t, Survey_Load>& starts() const { return starts_; }
    const std::map<std::int64_t, Survey_Load>& ends() const { return ends_; }
    std::size_t recorded_points() const { return record_points_.size(); }

    // True while every primitive was recorded; replays them in order.
    bool recorded() const { return recording_; }
    void replay(Primitive_Sink& sink) const;

private:
    void account(double x0, double y0, double x1, double y1, double reach, std::uint16_t clip, std::uint64_t points);
    void record_budget_check();

    struct Record {
        Point a, b;
        double size;
        std::uint32_t first_point, point_count;
        std::uint16_t ink, clip;
        std::uint8_t kind;  // 0 stroke, 1 disc, 2 polygon
        Cap start, end;
        bool even_odd, convex;
    };

    const Plot_Tables& tables_;
    std::size_t record_budget_;
    bool recording_;
    std::vector<Record> records_;
    std::vector<Point> record_points_;
    std::uint64_t count_ = 0;
    Point low_{1e300, 1e300}, high_{-1e300, -1e300};
    Point framed_low_{1e300, 1e300}, framed_high_{-1e300, -1e300};
    Point centre_low_{1e300, 1e300}, centre_high_{-1e300, -1e300};
    std::map<std::int64_t, Survey_Load> starts_, ends_;
};

}  // namespace vector2tlc
