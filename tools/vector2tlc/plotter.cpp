// The plotter's state: resets, coordinate transforms, pens and inks, and lines
// (solid with their ends and joins, or dashed).
#include "tools/vector2tlc/plotter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vector2tlc {

namespace {

// The pen table's fill patterns as dither levels of 16: pattern k is the
// percentage its name gives.
constexpr std::uint8_t pattern_levels[16] = {16, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};

// Keeps coordinates within the HP-GL number range, so that repeated relative moves or large scales
// cannot grow them without limit.
double clamp_unit(double v)
{
    return std::clamp(v, -max_hpgl_number, max_hpgl_number);
}

}  // namespace

Plotter::Plotter(const Plot_Settings& settings, Plot_Tables& tables, Primitive_Sink& sink)
    : settings_(settings), tables_(tables), sink_(sink), pixel_scale_(settings.dpi / units_per_inch),
      raster_(
          settings.dpi, [this](double x0, double y0, double x1, double y1) { raster_rectangle(x0, y0, x1, y1); },
          [this] { return to_device(to_plotter(position_)); },
          // PCL's origin: the top left corner of the plot's page.
          [this] {
              return to_device({0, hard_clip().y});
          })
{
    // Sets the plot state that the initialiser list leaves out; with full set, this includes P1,
    // P2, the rotation and the pen position.
    reset(true);
}

// Raster ink is black whatever the pen, and no window clips it.
void Plotter::raster_rectangle(double x0, double y0, double x1, double y1)
{
    // The limit is tested here as well as in run(), because one raster can deliver many rectangles
    // before run() gets control back.
    if (counts_.drawn > settings_.max_shapes)
        return;
    const Point corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    sink_.polygon(corners, false, true, ink_index(Ink{}), 0);
    ++counts_.drawn;
}

// Leaves P1, P2, the rotation, the pen position and the pen's up or down state alone; reset()
// handles those when a full reset is wanted.
void Plotter::default_settings()
{
    scaled_ = false;
    window_ = false;
    relative_ = false;
    pen_mm_.fill(0);
    width_relative_ = false;
    line_type_ = 0;
    line_type_set_ = false;
    // An empty user pattern makes line_device fall back on its built-in pattern of that number.
    for (auto& pattern : user_patterns_)
        pattern.clear();
    symbol_ = 0;
    adaptive_ = false;
    pattern_length_ = 4;
    pattern_mode_ = 0;
    pattern_phase_ = 0;
    cap_ = Cap::round;
    join_ = 4;
    miter_limit_ = 5;
    fill_type_ = 1;
    fill_spacing_ = 0;
    fill_angle_ = 0;
    fill_level_ = 100;
    polygon_mode_ = false;
    polygon_.clear();
    size_relative_ = false;
    // With 400 plotter units to the centimetre these are 76 and 108 units.
    char_width_ = 0.19 * 400;  // 0.19 cm x 0.27 cm
    char_height_ = 0.27 * 400;
    direction_relative_ = false;
    run_ = 1;
    rise_ = 0;
    slant_ = 0;
    terminator_ = 3;
    label_origin_ = 1;
    standard_font_ = alternate_font_ = Font_Selection{};
    alternate_ = false;
    size_given_ = false;
    text_path_ = 0;
    line_reversed_ = false;
    extra_space_ = extra_line_ = 0;
    pen_white_.fill(false);
    // Comes after scaled_ is cleared, and in a full reset after P1 and P2 are set, because it
    // publishes their frame and derives the scale from them.
    update_scaling();
}

void Plotter::reset(bool full)
{
    // A held line takes its cap and ink when it is emitted, so it has to go out before the
    // settings change.
    flush_line();
    if (full) {
        p1_ = {0, 0};
        p2_ = hard_clip();
        rotation_ = 0;
        position_ = {0, 0};
        pen_down_ = false;
    }
    default_settings();
}

// reader_ is valid only during this call; plot_coordinates reads its numbers through it. The shape
// limit is tested after a whole command, so counts_.drawn can end above the limit.
void Plotter::run(Hpgl_Reader& reader)
{
    reader_ = &reader;
    reader.set_listener(&raster_);
    char name[3];
    while (reader.next_command(name)) {
        command(name);
        reader.end_command();
        if (counts_.drawn > settings_.max_shapes) {
            counts_.over_limit = true;
            break;
        }
    }
    reader.set_listener(nullptr);
    counts_.damaged = reader.damaged() + raster_.damaged();
    counts_.garbage = reader.garbage();
    counts_.read_failed = reader.bytes().read_failed();
    reader_ = nullptr;
}

// Needed after the last command: it completes the raster and lets lift_pen send out a held line or
// a waiting dot. Polygon mode is cleared after that, so a pen left down inside a polygon makes no
// dot.
void Plotter::finish()
{
    raster_.finish();
    lift_pen();
    if (polygon_mode_)
        polygon_mode_ = false;
}

// Gives the sheet's box in device pixels, or returns false and leaves low and high alone. With a
// turn of 90 degrees and a 4000 by 2000 sheet the shift is (4000, 0), so x runs from -4000 to 0
// and y from -2000 to 0, before scaling to pixels.
bool Plotter::plot_size(Point& low, Point& high) const
{
    if (!plot_size_given_)
        return false;
    // The sheet stays where it is when RO turns the coordinate system: a
    // plotter turns the axes and moves the origin to the corner that keeps
    // the turned frame on the sheet (x' = y, y' = W - x for 90 degrees).
    // Our turn leaves the origin where it was, so the sheet lies that
    // corner's distance away.
    const Point shift = rotation_ == 90    ? Point{plot_x_, 0}
                        : rotation_ == 180 ? Point{plot_x_, plot_y_}
                        : rotation_ == 270 ? Point{0, plot_y_}
                                           : Point{0, 0};
    const Point corners[4] = {{0, 0}, {plot_x_, 0}, {0, plot_y_}, {plot_x_, plot_y_}};
    low = {1e300, 1e300};
    high = {-1e300, -1e300};
    for (const Point& corner : corners) {
        const Point sheet{corner.x - shift.x, corner.y - shift.y};
        const Point d{sheet.x * pixel_scale_, -sheet.y * pixel_scale_};
        low = {std::min(low.x, d.x), std::min(low.y, d.y)};
        high = {std::max(high.x, d.x), std::max(high.y, d.y)};
    }
    return true;
}

// --- coordinates --------------------------------------------------------

// The P1-P2 frame in device pixels, for the survey: ink it frames is never
// cut from the page.
void Plotter::publish_frame()
{
    // The turn and the downward device y axis can swap the corners, so the lesser and greater
    // values are sorted out afresh.
    const Point a = to_device(p1_), b = to_device(p2_);
    tables_.frame = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Has to run whenever P1, P2, the rotation or the user scale changes. The frame is published
// before the early return, so unscaled plots have one too; without scaling, user units equal
// plotter units.
void Plotter::update_scaling()
{
    publish_frame();
    scale_x_ = scale_y_ = 1;
    offset_x_ = offset_y_ = 0;
    if (!scaled_)
        return;
    const double dx = p2_.x - p1_.x, dy = p2_.y - p1_.y;
    if (sc_type_ == 2) {
        // In type 2 the second and fourth numbers are factors, not the upper ends of ranges.
        scale_x_ = sc_[1];
        scale_y_ = sc_[3];
    } else {
        scale_x_ = dx / (sc_[1] - sc_[0]);
        scale_y_ = dy / (sc_[3] - sc_[2]);
        if (sc_type_ == 1) {
            // Equal scales on both axes, using the smaller. With P1 at (0,0), P2 at (10000,5000)
            // and both ranges 0 to 100, the scales 100 and 50 both become 50. That leaves 5000
            // units spare in x, and a left share of 50 percent moves the plot right by 2500.
            const double s = std::min(std::fabs(scale_x_), std::fabs(scale_y_));
            const double sx = std::copysign(s, scale_x_), sy = std::copysign(s, scale_y_);
            const double spare_x = dx - (sc_[1] - sc_[0]) * sx, spare_y = dy - (sc_[3] - sc_[2]) * sy;
            scale_x_ = sx;
            scale_y_ = sy;
            offset_x_ = spare_x * sc_left_ / 100;
            offset_y_ = spare_y * sc_bottom_ / 100;
        }
    }
    // Places the user minimum on P1, plus any spare room from above.
    offset_x_ += p1_.x - sc_[0] * scale_x_;
    offset_y_ += p1_.y - sc_[2] * scale_y_;
    // A zero range can give an infinite scale, and P1 level with P2 gives a zero one; to_user
    // divides by these values. Clearing scaled_ makes the nested call return early with scale 1,
    // so it does not recurse again.
    if (!std::isfinite(scale_x_) || !std::isfinite(scale_y_) || scale_x_ == 0 || scale_y_ == 0 ||
        !std::isfinite(offset_x_) || !std::isfinite(offset_y_)) {
        scaled_ = false;
        reader_ ? reader_->count_damaged() : void();
        update_scaling();
    }
}

// First step of the path from user units to pixels; to_device is the second.
Point Plotter::to_plotter(Point user) const
{
    return {clamp_unit(offset_x_ + user.x * scale_x_), clamp_unit(offset_y_ + user.y * scale_y_)};
}

// Inverse of to_plotter as long as no clamping took place. It relies on update_scaling keeping
// both scales away from zero.
Point Plotter::to_user(Point plotter) const
{
    return {(plotter.x - offset_x_) / scale_x_, (plotter.y - offset_y_) / scale_y_};
}

// Turns about the origin, then flips y because device rows count downward. At 90 degrees the point
// (100, 0) becomes (0, 100) and lands 100 units above the origin, at a negative device y.
Point Plotter::to_device(Point p) const
{
    Point r = p;
    switch (rotation_) {
    case 90:
        r = {-p.y, p.x};
        break;
    case 180:
        r = {-p.x, -p.y};
        break;
    case 270:
        r = {p.y, -p.x};
        break;
    default:
        break;
    }
    return {r.x * pixel_scale_, -r.y * pixel_scale_};
}

// The P1-P2 distance is the base for sizes given in percent, such as pattern lengths and the
// default hatch spacing.
double Plotter::diagonal() const
{
    return std::hypot(p2_.x - p1_.x, p2_.y - p1_.y);
}

// --- pens and inks ------------------------------------------------------

double Plotter::half_width() const
{
    const int pen = std::clamp(pen_, 0, pen_count - 1);
    // A width set by the plot wins over the option table unless force_pens is set. The default
    // width 14 is 0.35 mm; at 200 dpi that is 2.76 pixels, rounded to 3, so the result is 1.5.
    const double mm = pen_mm_[pen] > 0 && !settings_.force_pens ? pen_mm_[pen] : settings_.pens[pen].width / 40.0;
    // Whole pixels, at least one: a line of width w then covers exactly w
    // rows or columns wherever it lies.
    const double pixels = std::max(1.0, std::round(mm * settings_.dpi / 25.4));
    return pixels / 2;
}

// Equal inks share one index, which lets solid_line compare inks by number. When the table is
// full, further new inks fall back on entry 0.
std::uint16_t Plotter::ink_index(const Ink& ink)
{
    for (std::size_t i = 0; i < tables_.inks.size(); ++i)
        if (tables_.inks[i] == ink)
            return static_cast<std::uint16_t>(i);
    if (tables_.inks.size() >= 65535)
        return 0;
    tables_.inks.push_back(ink);
    return static_cast<std::uint16_t>(tables_.inks.size() - 1);
}

// Pattern -1, pattern 16 and, with colours in use, a white pen erase instead of inking. Pattern 3
// gives level 12 of 16, or 75 percent.
std::uint16_t Plotter::stroke_ink()
{
    const int pen = std::clamp(pen_, 0, pen_count - 1);
    const int pattern = settings_.pens[pen].pattern;
    Ink ink;
    if (pattern < 0 || pattern >= 16 || (settings_.use_colors && pen_white_[pen]))
        ink.erase = true;
    else
        ink.level = pattern_levels[pattern];
    return ink_index(ink);
}

std::uint16_t Plotter::fill_ink()
{
    // A copy, since the changes below must not alter the stroke ink in the table.
    Ink ink = tables_.inks[stroke_ink()];
    if (fill_type_ == 10) {
        const double shade = std::clamp(fill_level_, 0.0, 100.0) / 100;
        // The shade scales the pen's own level: 50 percent of level 16 gives 8.
        ink.level = static_cast<std::uint8_t>(std::lround(ink.level * shade));
    } else if (fill_type_ == 3 || fill_type_ == 4) {
        ink.hatch = static_cast<std::uint8_t>(fill_type_ == 3 ? 1 : 2);
        // A given spacing is in user units along x; zero means one percent of the P1-P2 diagonal.
        // The floor of two pixels below keeps the hatch lines apart.
        double spacing = fill_spacing_ > 0 ? fill_spacing_ * std::fabs(scale_x_) : diagonal() / 100;
        ink.spacing = static_cast<float>(std::max(2.0, units_to_pixels(spacing)));
        // The sign is turned because device y runs downward.
        ink.angle = static_cast<float>(-(fill_angle_ + rotation_) * M_PI / 180);
        ink.half_line = static_cast<float>(half_width());
    }
    return ink_index(ink);
}

// Index 0 means no window, which is why the search starts at 1. A full table also gives 0, so the
// shape is then drawn without a window.
std::uint16_t Plotter::clip_index()
{
    if (!window_)
        return 0;
    const Point a = to_device(window_low_), b = to_device(window_high_);
    const Clip clip{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    for (std::size_t i = 1; i < tables_.clips.size(); ++i)
        if (tables_.clips[i] == clip)
            return static_cast<std::uint16_t>(i);
    if (tables_.clips.size() >= 65535)
        return 0;
    tables_.clips.push_back(clip);
    return static_cast<std::uint16_t>(tables_.clips.size() - 1);
}

// --- lines --------------------------------------------------------------

void Plotter::emit_stroke(Point a, Point b, Cap start, Cap end)
{
    sink_.stroke(a, b, half_width(), start, end, stroke_ink(), clip_index());
    ++counts_.drawn;
}

void Plotter::emit_dot(Point at)
{
    sink_.disc(at, half_width(), stroke_ink(), clip_index());
    ++counts_.drawn;
}

// Fills the wedge on the outer side of the corner between the segments in-at and at-out. Below two
// pixels of line width nothing is added.
void Plotter::emit_join(Point at, Point in, Point out)
{
    const double hw = half_width();
    if (hw < 1 || join_ == 6)
        return;
    if (join_ == 4) {
        emit_dot(at);
        return;
    }
    const double l1 = std::hypot(at.x - in.x, at.y - in.y), l2 = std::hypot(out.x - at.x, out.y - at.y);
    if (l1 == 0 || l2 == 0)
        return;
    const Point d1{(at.x - in.x) / l1, (at.y - in.y) / l1}, d2{(out.x - at.x) / l2, (out.y - at.y) / l2};
    Point n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
    // The outer side of the turn is the one the next segment leaves.
    const double side = n1.x * d2.x + n1.y * d2.y > 0 ? -1 : 1;
    n1 = {n1.x * side, n1.y * side};
    n2 = {n2.x * side, n2.y * side};
    // The second condition keeps an exact reversal from counting as straight on.
    if (std::fabs(d1.x * d2.y - d1.y * d2.x) < 1e-9 && d1.x * d2.x + d1.y * d2.y > 0)
        return;  // straight on
    const Point o1{at.x + n1.x * hw, at.y + n1.y * hw}, o2{at.x + n2.x * hw, at.y + n2.y * hw};
    // The first three points form the bevel, used as it stands if no tip is added below.
    Point shape[4] = {at, o1, o2, o2};
    int count = 3;
    const Point bisector{n1.x + n2.x, n1.y + n2.y};
    const double bl = std::hypot(bisector.x, bisector.y);
    if (bl > 1e-9 && (join_ == 1 || join_ == 2 || join_ == 3)) {
        // In a right-angle turn the summed normals have length 1.414, so the ratio is 1.414 and
        // the tip lies one half width out along each axis. Beyond miter_limit_ the bevel remains.
        // Join 3 puts the extra point just one half width out. An exact reversal has no bisector
        // and also stays a bevel.
        const double ratio = join_ == 3 ? 1 : 2 / bl;  // mitre length over half width
        if (join_ == 3 || ratio <= miter_limit_) {
            shape[2] = {at.x + bisector.x / bl * hw * ratio, at.y + bisector.y / bl * hw * ratio};
            shape[3] = o2;
            count = 4;
        }
    }
    sink_.polygon(std::span<const Point>(shape, static_cast<std::size_t>(count)), false, true, stroke_ink(),
                  clip_index());
    ++counts_.drawn;
}

// Sends out the held segment with the real cap at its end, since nothing goes on from it.
void Plotter::flush_line()
{
    if (!line_open_)
        return;
    line_open_ = false;
    emit_stroke(pending_a_, pending_b_, pending_start_, cap_);
}

// Round caps with join 4 are drawn at once. Other settings hold back one segment, because its end
// depends on what follows: for A-B-C, the call for B-C emits the join at B and A-B with a butt
// end, then holds B-C until the next segment or flush_line.
void Plotter::solid_line(Point a, Point b)
{
    if (a.x == b.x && a.y == b.y) {
        // With a line open the point already lies on its end, so no dot is added.
        if (!line_open_)
            emit_dot(a);
        return;
    }
    if (cap_ == Cap::round && join_ == 4) {
        // A segment that goes on from the one drawn just before starts
        // without its disc: the last one's end disc is the same, so the
        // pixels are too, and a polyline's joints are drawn once.
        const double hw = half_width();
        const std::uint16_t ink = stroke_ink(), clip = clip_index();
        // The equal count proves that nothing was drawn in between, such as an erasing shape that
        // might have covered the disc this start relies on.
        const bool goes_on = counts_.drawn == joint_.drawn && a.x == joint_.at.x && a.y == joint_.at.y &&
                             hw == joint_.half_width && ink == joint_.ink && clip == joint_.clip;
        sink_.stroke(a, b, hw, goes_on ? Cap::butt : Cap::round, Cap::round, ink, clip);
        ++counts_.drawn;
        joint_ = {b, counts_.drawn, hw, ink, clip};
        return;
    }
    // Exact comparison works because both points come from the same position through the same
    // transform.
    if (line_open_ && pending_b_.x == a.x && pending_b_.y == a.y) {
        emit_join(a, pending_a_, b);
        emit_stroke(pending_a_, pending_b_, pending_start_, Cap::butt);
        pending_start_ = Cap::butt;
    } else {
        flush_line();
        pending_start_ = cap_;
    }
    pending_a_ = a;
    pending_b_ = b;
    line_open_ = true;
}

// Draws a device-space segment as solid, as end dots (type 0) or as dashes. Even elements of a
// pattern are pen down and odd ones pen up.
void Plotter::line_device(Point a, Point b)
{
    // Pen-down and pen-up shares of the pattern, in percent.
    static const std::vector<double> patterns[9] = {
        {},
        {0, 100},
        {50, 50},
        {70, 30},
        {80, 10, 0, 10},
        {70, 10, 10, 10},
        {50, 10, 10, 10, 10, 10},
        {70, 10, 0, 10, 0, 10},
        {50, 10, 0, 10, 10, 10, 0, 10},
    };
    if (!line_type_set_) {
        solid_line(a, b);
        return;
    }
    flush_line();
    if (line_type_ == 0) {
        emit_dot(a);
        emit_dot(b);
        return;
    }
    const int type = std::clamp(line_type_, 1, 8);
    const std::vector<double>& shares = user_patterns_[type].empty() ? patterns[type] : user_patterns_[type];
    // Dashes are measured in pixels along the segment, and the phase left over carries into the
    // next one. With type 2, a period of 40 and a segment of 30, the dash covers 0 to 20, the
    // phase ends at 30, and the next segment begins with the last 10 of the gap.
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0)
        return;
    double period = pattern_mode_ == 1 ? pattern_length_ * settings_.dpi / 25.4
                                       : units_to_pixels(diagonal() * pattern_length_ / 100);
    // Patterns finer than two pixels show nothing more, and would let a
    // file ask for billions of dashes.
    period = std::max(period, 2.0);
    // The remainder is taken afresh because the period may have changed since the phase was
    // stored.
    double pos = std::fmod(pattern_phase_, period);
    if (adaptive_) {
        // Stretches the period so a whole number fits: length 100 with period 30 gives 3 repeats
        // of 33.3, and the pattern starts anew on each segment.
        period = length / std::max(1.0, std::round(length / period));
        pos = 0;
    }
    const int n = static_cast<int>(shares.size());
    // Running ends of the elements, so a pattern must not have more than max_user_pattern entries.
    double bounds[max_user_pattern + 1] = {};
    for (int k = 0; k < n; ++k)
        bounds[k + 1] = bounds[k] + shares[k] / 100 * period;
    // Set outright so that rounding in the sums cannot move the end of the period.
    bounds[n] = period;
    const Point d{(b.x - a.x) / length, (b.y - a.y) / length};
    double t = 0;
    const auto at = [&](double distance) { return Point{a.x + d.x * distance, a.y + d.y * distance}; };
    // Zero-length pen-down elements are dots where the pattern reaches them.
    const auto dots_from = [&](int first) {
        for (int k = first; k < n && shares[k] == 0; ++k)
            if (k % 2 == 0)
                emit_dot(at(t));
    };
    if (pos <= 0) {
        pos = 0;
        dots_from(0);
    }
    while (t < length && counts_.drawn <= settings_.max_shapes) {
        int e = 0;
        // Finds the element that contains pos. Zero-length elements are skipped here, which is why
        // dots_from draws them.
        while (e < n && bounds[e + 1] <= pos)
            ++e;
        if (e == n) {
            pos = 0;
            continue;
        }
        const double end = std::min(length, t + (bounds[e + 1] - pos));
        if (e % 2 == 0 && end > t)
            emit_stroke(at(t), at(end), cap_, cap_);
        pos += end - t;
        const bool boundary = end < length || pos >= bounds[e + 1];
        t = end;
        if (boundary) {
            // Snapping to the exact bound makes the next search move on to the following element;
            // a rounding remainder could leave it on this one.
            pos = bounds[e + 1];
            if (e + 1 == n) {
                pos = 0;
                dots_from(0);
            } else {
                dots_from(e + 1);
            }
        }
    }
    pattern_phase_ = pos;
}

// In polygon mode points are collected with the pen state and not drawn; otherwise pen 0 and a
// raised pen leave no ink. A move away with the pen down cancels the waiting dot, since the line
// itself marks the place.
void Plotter::move_to_user(Point user)
{
    user = {clamp_unit(user.x), clamp_unit(user.y)};
    if (pen_down_ && (user.x != position_.x || user.y != position_.y))
        dot_pending_ = false;
    if (polygon_mode_) {
        polygon_add(user, pen_down_);
    } else if (pen_down_ && pen_ != 0) {
        line_device(to_device(to_plotter(position_)), to_device(to_plotter(user)));
    } else {
        flush_line();
    }
    // Updated last, because the line above starts from the old position.
    position_ = user;
}

// Without down_given the pen keeps its state. Raising goes through lift_pen before pen_down_
// changes, as lift_pen tests that flag. Lowering a pen that is already down asks for no new dot.
void Plotter::plot_coordinates(bool down_given, bool down)
{
    if (down_given) {
        if (!down)
            lift_pen();
        else if (!pen_down_)
            dot_pending_ = true;
        pen_down_ = down;
    }
    double x = 0, y = 0;
    while (reader_->number(x)) {
        if (!reader_->number(y)) {
            reader_->count_damaged();
            break;
        }
        // Relative pairs add up, since move_to_user updates the position: from (10,10), the
        // numbers 5,0,5,0 lead to (15,10) and then (20,10).
        move_to_user(relative_ ? Point{position_.x + x, position_.y + y} : Point{x, y});
        if (symbol_ && !polygon_mode_)
            draw_symbol();
    }
}

// A pen lowered and raised again where it stood leaves a dot, as on paper:
// plots mark points with PD;PU;.
void Plotter::lift_pen()
{
    // The held line goes first so that it ends with its cap. The request for a dot is dropped
    // below even when none was drawn, so it cannot appear at a later position.
    flush_line();
    if (dot_pending_ && pen_down_ && pen_ != 0 && !polygon_mode_)
        emit_dot(to_device(to_plotter(position_)));
    dot_pending_ = false;
}

}  // namespace vector2tlc
