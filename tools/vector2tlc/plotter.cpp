#include "tools/vector2tlc/plotter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vector2tlc {

namespace {

// Hard-clip size assumed when a plot states none (PS): the default P2 and
// the base of relative sizes (line patterns, hatch spacing, SR, IR).
constexpr double default_p2_x = 10160;
constexpr double default_p2_y = 7620;

// The pen table's fill patterns as dither levels of 16: pattern k is the
// percentage its name gives.
constexpr std::uint8_t pattern_levels[16] = {16, 8, 4, 12, 2, 6, 10, 14, 1, 3, 5, 7, 9, 11, 13, 15};

double clamp_unit(double v) { return std::clamp(v, -max_hpgl_number, max_hpgl_number); }

// Commands that set something we have no use for (output, media, speed,
// fonts beyond the stroke font); known, so they do not count as damage.
constexpr const char* ignored_commands[] = {
    "BP", "PG", "NR", "QL", "RP", "MC", "PP", "TR", "CR", "NP", "CF", "SB", "TD", "DL", "DV", "LM", "EC", "FR",
    "RF", "UL", "VS", "FS", "AS", "OI", "OW", "OE", "OH", "OL", "OC", "OF", "OD", "OA", "OO", "OP", "OS", "OT",
    "DC", "DP", "IV", "GM", "KY", "CA", "CS", "SA", "SS", "UC", "AD", "SD", "ES", "CT", "MT", "ST", "PB", "EX",
    "FI", "FN", "SV", "TL", "XT", "YT", "AC", "PF", "BF", "NS", "DS", "CM", "IM", "OK", "GC", "CC", "VA", "VN",
};

}  // namespace

Plotter::Plotter(const Plot_Settings& settings, Plot_Tables& tables, Primitive_Sink& sink)
    : settings_(settings), tables_(tables), sink_(sink), pixel_scale_(settings.dpi / units_per_inch)
{
    reset(true);
}

void Plotter::default_settings()
{
    scaled_ = false;
    window_ = false;
    relative_ = false;
    pen_mm_.fill(0);
    width_relative_ = false;
    line_type_ = 0;
    line_type_set_ = false;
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
    polygon_down_.clear();
    size_relative_ = false;
    char_width_ = 0.19 * 400;  // 0.19 cm x 0.27 cm
    char_height_ = 0.27 * 400;
    direction_relative_ = false;
    run_ = 1;
    rise_ = 0;
    slant_ = 0;
    terminator_ = 3;
    label_origin_ = 1;
    pen_white_.fill(false);
    update_scaling();
}

void Plotter::reset(bool full)
{
    flush_line();
    if (full) {
        p1_ = {0, 0};
        p2_ = plot_size_given_ ? Point{plot_length_, plot_width_} : Point{default_p2_x, default_p2_y};
        rotation_ = 0;
        position_ = {0, 0};
        pen_down_ = false;
    }
    default_settings();
}

void Plotter::run(Hpgl_Reader& reader)
{
    reader_ = &reader;
    char name[3];
    while (reader.next_command(name)) {
        command(name);
        reader.end_command();
        if (counts_.drawn > settings_.max_shapes) {
            counts_.over_limit = true;
            break;
        }
    }
    counts_.damaged = reader.damaged();
    counts_.garbage = reader.garbage();
    counts_.read_failed = reader.bytes().read_failed();
    reader_ = nullptr;
}

void Plotter::finish()
{
    flush_line();
    if (polygon_mode_)
        polygon_mode_ = false;
}

bool Plotter::plot_size(Point& low, Point& high) const
{
    if (!plot_size_given_)
        return false;
    const Point corners[4] = {{0, 0}, {plot_length_, 0}, {0, plot_width_}, {plot_length_, plot_width_}};
    low = {1e300, 1e300};
    high = {-1e300, -1e300};
    for (const Point& corner : corners) {
        const Point d = to_device(corner);
        low = {std::min(low.x, d.x), std::min(low.y, d.y)};
        high = {std::max(high.x, d.x), std::max(high.y, d.y)};
    }
    return true;
}

// --- coordinates --------------------------------------------------------

void Plotter::update_scaling()
{
    scale_x_ = scale_y_ = 1;
    offset_x_ = offset_y_ = 0;
    if (!scaled_)
        return;
    const double dx = p2_.x - p1_.x, dy = p2_.y - p1_.y;
    if (sc_type_ == 2) {
        scale_x_ = sc_[1];
        scale_y_ = sc_[3];
    } else {
        scale_x_ = dx / (sc_[1] - sc_[0]);
        scale_y_ = dy / (sc_[3] - sc_[2]);
        if (sc_type_ == 1) {
            const double s = std::min(std::fabs(scale_x_), std::fabs(scale_y_));
            const double sx = std::copysign(s, scale_x_), sy = std::copysign(s, scale_y_);
            const double spare_x = dx - (sc_[1] - sc_[0]) * sx, spare_y = dy - (sc_[3] - sc_[2]) * sy;
            scale_x_ = sx;
            scale_y_ = sy;
            offset_x_ = spare_x * sc_left_ / 100;
            offset_y_ = spare_y * sc_bottom_ / 100;
        }
    }
    offset_x_ += p1_.x - sc_[0] * scale_x_;
    offset_y_ += p1_.y - sc_[2] * scale_y_;
    if (!std::isfinite(scale_x_) || !std::isfinite(scale_y_) || scale_x_ == 0 || scale_y_ == 0 ||
        !std::isfinite(offset_x_) || !std::isfinite(offset_y_)) {
        scaled_ = false;
        reader_ ? reader_->count_damaged() : void();
        update_scaling();
    }
}

Point Plotter::to_plotter(Point user) const
{
    return {clamp_unit(offset_x_ + user.x * scale_x_), clamp_unit(offset_y_ + user.y * scale_y_)};
}

Point Plotter::to_user(Point plotter) const
{
    return {(plotter.x - offset_x_) / scale_x_, (plotter.y - offset_y_) / scale_y_};
}

Point Plotter::to_device(Point p) const
{
    Point r = p;
    switch (rotation_) {
    case 90: r = {-p.y, p.x}; break;
    case 180: r = {-p.x, -p.y}; break;
    case 270: r = {p.y, -p.x}; break;
    default: break;
    }
    return {r.x * pixel_scale_, -r.y * pixel_scale_};
}

double Plotter::diagonal() const { return std::hypot(p2_.x - p1_.x, p2_.y - p1_.y); }

// --- pens and inks ------------------------------------------------------

double Plotter::half_width() const
{
    const int pen = std::clamp(pen_, 0, pen_count - 1);
    const double mm = pen_mm_[pen] > 0 && !settings_.force_pens ? pen_mm_[pen] : settings_.pens[pen].width / 40.0;
    // Whole pixels, at least one: a line of width w then covers exactly w
    // rows or columns wherever it lies.
    const double pixels = std::max(1.0, std::round(mm * settings_.dpi / 25.4));
    return pixels / 2;
}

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
    Ink ink = tables_.inks[stroke_ink()];
    if (fill_type_ == 10) {
        const double shade = std::clamp(fill_level_, 0.0, 100.0) / 100;
        ink.level = static_cast<std::uint8_t>(std::lround(ink.level * shade));
    } else if (fill_type_ == 3 || fill_type_ == 4) {
        ink.hatch = static_cast<std::uint8_t>(fill_type_ == 3 ? 1 : 2);
        double spacing = fill_spacing_ > 0 ? fill_spacing_ * std::fabs(scale_x_) : diagonal() / 100;
        ink.spacing = static_cast<float>(std::max(2.0, units_to_pixels(spacing)));
        ink.angle = static_cast<float>(-(fill_angle_ + rotation_) * M_PI / 180);
        ink.half_line = static_cast<float>(half_width());
    }
    return ink_index(ink);
}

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
    if (std::fabs(d1.x * d2.y - d1.y * d2.x) < 1e-9 && d1.x * d2.x + d1.y * d2.y > 0)
        return;  // straight on
    const Point o1{at.x + n1.x * hw, at.y + n1.y * hw}, o2{at.x + n2.x * hw, at.y + n2.y * hw};
    Point shape[4] = {at, o1, o2, o2};
    int count = 3;
    const Point bisector{n1.x + n2.x, n1.y + n2.y};
    const double bl = std::hypot(bisector.x, bisector.y);
    if (bl > 1e-9 && (join_ == 1 || join_ == 2 || join_ == 3)) {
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

void Plotter::flush_line()
{
    if (!line_open_)
        return;
    line_open_ = false;
    emit_stroke(pending_a_, pending_b_, pending_start_, cap_);
}

void Plotter::solid_line(Point a, Point b)
{
    if (a.x == b.x && a.y == b.y) {
        if (!line_open_)
            emit_dot(a);
        return;
    }
    if (cap_ == Cap::round && join_ == 4) {
        emit_stroke(a, b, Cap::round, Cap::round);
        return;
    }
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

void Plotter::line_device(Point a, Point b)
{
    // Pen-down and pen-up shares of the pattern, in percent.
    static const std::vector<double> patterns[9] = {
        {}, {0, 100}, {50, 50}, {70, 30}, {80, 10, 0, 10}, {70, 10, 10, 10},
        {50, 10, 10, 10, 10, 10}, {70, 10, 0, 10, 0, 10}, {50, 10, 0, 10, 10, 10, 0, 10},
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
    const std::vector<double>& shares = patterns[std::clamp(line_type_, 1, 8)];
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0)
        return;
    double period = pattern_mode_ == 1 ? pattern_length_ * settings_.dpi / 25.4
                                       : units_to_pixels(diagonal() * pattern_length_ / 100);
    // Patterns finer than two pixels show nothing more, and would let a
    // file ask for billions of dashes.
    period = std::max(period, 2.0);
    double pos = std::fmod(pattern_phase_, period);
    if (adaptive_) {
        period = length / std::max(1.0, std::round(length / period));
        pos = 0;
    }
    const int n = static_cast<int>(shares.size());
    double bounds[9] = {};
    for (int k = 0; k < n; ++k)
        bounds[k + 1] = bounds[k] + shares[k] / 100 * period;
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

void Plotter::move_to_user(Point user)
{
    user = {clamp_unit(user.x), clamp_unit(user.y)};
    if (polygon_mode_) {
        polygon_add(user, pen_down_);
    } else if (pen_down_ && pen_ != 0) {
        line_device(to_device(to_plotter(position_)), to_device(to_plotter(user)));
    } else {
        flush_line();
    }
    position_ = user;
}

void Plotter::plot_coordinates(bool down_given, bool down)
{
    if (down_given) {
        pen_down_ = down;
        if (!down)
            flush_line();
    }
    double x = 0, y = 0;
    while (reader_->number(x)) {
        if (!reader_->number(y)) {
            reader_->count_damaged();
            break;
        }
        move_to_user(relative_ ? Point{position_.x + x, position_.y + y} : Point{x, y});
    }
}

// --- commands -----------------------------------------------------------

void Plotter::command(const char name[3])
{
    const auto is = [name](const char* mnemonic) { return name[0] == mnemonic[0] && name[1] == mnemonic[1]; };
    double v[8] = {};
    // Reads up to n numbers into v; how many came.
    const auto numbers = [this, &v](int n) {
        int count = 0;
        double value = 0;
        while (count < n && reader_->number(value))
            v[count++] = value;
        return count;
    };
    ++counts_.known;
    if (is("PU") || is("PD")) {
        plot_coordinates(true, name[1] == 'D');
    } else if (is("PA") || is("PR")) {
        relative_ = name[1] == 'R';
        plot_coordinates(false, false);
    } else if (is("PE")) {
        encoded_polyline();
    } else if (is("IN")) {
        reset(true);
    } else if (is("DF")) {
        reset(false);
    } else if (is("SP")) {
        flush_line();
        const int n = numbers(1);
        const int pen = n ? static_cast<int>(std::fabs(v[0])) : 0;
        pen_ = pen < pen_count ? pen : 1 + (pen - 1) % (pen_count - 1);
    } else if (is("PW") || is("PT")) {
        flush_line();
        const int n = numbers(2);
        double mm = n ? v[0] : (is("PT") ? 0.3 : 0.35);
        if (is("PW") && width_relative_)
            mm = diagonal() * mm / 100 * 0.025;
        mm = std::clamp(mm, 0.0, 100.0);
        if (is("PW") && n >= 2) {
            const int pen = static_cast<int>(v[1]);
            if (pen >= 0 && pen < pen_count)
                pen_mm_[pen] = mm;
            else
                reader_->count_damaged();
        } else if (is("PT")) {
            pen_mm_[std::clamp(pen_, 0, pen_count - 1)] = mm;
        } else {
            pen_mm_.fill(mm);
        }
    } else if (is("WU")) {
        width_relative_ = numbers(1) && v[0] == 1;
    } else if (is("PC")) {
        const int n = numbers(4);
        if (n >= 4 && v[0] >= 0 && v[0] < pen_count)
            pen_white_[static_cast<int>(v[0])] = v[1] >= 255 && v[2] >= 255 && v[3] >= 255;
        else if (n == 0)
            pen_white_.fill(false);
    } else if (is("LT")) {
        flush_line();
        const int n = numbers(3);
        line_type_set_ = n > 0 && v[0] != 99;
        if (n > 0 && v[0] != 99) {
            line_type_ = static_cast<int>(std::fabs(v[0]));
            adaptive_ = v[0] < 0;
            if (line_type_ > 8)
                line_type_set_ = false;
            pattern_length_ = n >= 2 && v[1] > 0 ? v[1] : 4;
            pattern_mode_ = n >= 3 ? static_cast<int>(v[2]) : 0;
            pattern_phase_ = 0;
        }
    } else if (is("LA")) {
        flush_line();
        const int n = numbers(8);
        if (n == 0) {
            cap_ = Cap::round;
            join_ = 4;
            miter_limit_ = 5;
        }
        for (int i = 0; i + 1 < n; i += 2) {
            const int kind = static_cast<int>(v[i]), value = static_cast<int>(v[i + 1]);
            if (kind == 1 && value >= 1 && value <= 4)
                cap_ = static_cast<Cap>(value - 1);
            else if (kind == 2 && value >= 1 && value <= 6)
                join_ = value;
            else if (kind == 3)
                miter_limit_ = std::max(1.0, v[i + 1]);
            else
                reader_->count_damaged();
        }
    } else if (is("IP")) {
        flush_line();
        const int n = numbers(4);
        if (n == 0) {
            p1_ = {0, 0};
            p2_ = plot_size_given_ ? Point{plot_length_, plot_width_} : Point{default_p2_x, default_p2_y};
        } else if (n >= 2) {
            const Point size{p2_.x - p1_.x, p2_.y - p1_.y};
            p1_ = {v[0], v[1]};
            p2_ = n >= 4 ? Point{v[2], v[3]} : Point{v[0] + size.x, v[1] + size.y};
        }
        update_scaling();
    } else if (is("IR")) {
        flush_line();
        const int n = numbers(4);
        const Point page = plot_size_given_ ? Point{plot_length_, plot_width_} : Point{default_p2_x, default_p2_y};
        if (n == 0) {
            p1_ = {0, 0};
            p2_ = page;
        } else if (n >= 2) {
            const Point size{p2_.x - p1_.x, p2_.y - p1_.y};
            p1_ = {page.x * v[0] / 100, page.y * v[1] / 100};
            p2_ = n >= 4 ? Point{page.x * v[2] / 100, page.y * v[3] / 100} : Point{p1_.x + size.x, p1_.y + size.y};
        }
        update_scaling();
    } else if (is("SC")) {
        flush_line();
        const int n = numbers(7);
        if (n < 4) {
            scaled_ = false;
        } else {
            scaled_ = true;
            std::copy(v, v + 4, sc_.begin());
            sc_type_ = n >= 5 ? static_cast<int>(v[4]) : 0;
            sc_left_ = n >= 6 ? v[5] : 50;
            sc_bottom_ = n >= 7 ? v[6] : 50;
        }
        update_scaling();
    } else if (is("IW")) {
        const int n = numbers(4);
        window_ = n >= 4;
        if (window_) {
            const Point a = to_plotter({v[0], v[1]}), b = to_plotter({v[2], v[3]});
            window_low_ = {std::min(a.x, b.x), std::min(a.y, b.y)};
            window_high_ = {std::max(a.x, b.x), std::max(a.y, b.y)};
        }
    } else if (is("RO")) {
        flush_line();
        const int n = numbers(1);
        const int angle = n ? static_cast<int>(v[0]) : 0;
        if (angle == 0 || angle == 90 || angle == 180 || angle == 270)
            rotation_ = angle;
        else
            reader_->count_damaged();
    } else if (is("PS")) {
        flush_line();
        const int n = numbers(2);
        if (n >= 1 && v[0] > 0) {
            plot_size_given_ = true;
            plot_length_ = std::min(v[0], max_hpgl_number);
            plot_width_ = n >= 2 && v[1] > 0 ? std::min(v[1], max_hpgl_number) : plot_length_;
            p1_ = {0, 0};
            p2_ = {plot_length_, plot_width_};
            update_scaling();
        }
    } else if (is("CI")) {
        circle();
    } else if (is("AA") || is("AR")) {
        arc(name[1] == 'R');
    } else if (is("AT") || is("RT")) {
        three_point_arc(name[0] == 'R');
    } else if (is("BZ") || is("BR")) {
        bezier(name[1] == 'R');
    } else if (is("EA") || is("ER") || is("RA") || is("RR")) {
        edge_or_fill_rectangle(name[1] == 'R', name[0] == 'R');
    } else if (is("WG") || is("EW")) {
        wedge(name[0] == 'W');
    } else if (is("PM")) {
        polygon_mode();
    } else if (is("FP")) {
        fill_polygon_buffer();
    } else if (is("EP")) {
        edge_polygon_buffer();
    } else if (is("FT")) {
        const int n = numbers(3);
        fill_type_ = n ? static_cast<int>(v[0]) : 1;
        if (fill_type_ == 3 || fill_type_ == 4) {
            fill_spacing_ = n >= 2 ? std::fabs(v[1]) : 0;
            fill_angle_ = n >= 3 ? v[2] : 0;
        } else if (fill_type_ == 10) {
            fill_level_ = n >= 2 ? v[1] : 100;
        }
    } else if (is("LB")) {
        label();
    } else if (is("DT")) {
        const int c = reader_->raw_char();
        terminator_ = c < 0 ? 3 : c;
    } else if (is("SI") || is("SR")) {
        const int n = numbers(2);
        size_relative_ = name[1] == 'R';
        if (n >= 2) {
            char_width_ = size_relative_ ? v[0] : v[0] * 400;
            char_height_ = size_relative_ ? v[1] : v[1] * 400;
        } else {
            char_width_ = size_relative_ ? 0.75 : 0.19 * 400;
            char_height_ = size_relative_ ? 1.5 : 0.27 * 400;
        }
    } else if (is("DI") || is("DR")) {
        const int n = numbers(2);
        direction_relative_ = name[1] == 'R';
        if (n >= 2 && (v[0] != 0 || v[1] != 0)) {
            run_ = v[0];
            rise_ = v[1];
        } else {
            run_ = 1;
            rise_ = 0;
        }
    } else if (is("SL")) {
        slant_ = numbers(1) ? std::clamp(v[0], -10.0, 10.0) : 0;
    } else if (is("LO")) {
        label_origin_ = numbers(1) ? static_cast<int>(v[0]) : 1;
    } else if (is("CP")) {
        label_text_.clear();
        const int n = numbers(2);
        const double w = size_relative_ ? char_width_ / 100 * (p2_.x - p1_.x) : char_width_;
        const double h = size_relative_ ? char_height_ / 100 * (p2_.y - p1_.y) : char_height_;
        const double length = std::hypot(run_, rise_);
        const Point u{run_ / length, rise_ / length};
        const Point origin = to_plotter(position_);
        const double along = n >= 1 ? v[0] * 1.5 * w : 0, down = n >= 2 ? v[1] * 2 * h : -2 * h;
        flush_line();
        position_ = to_user({origin.x + u.x * along + u.y * down, origin.y + u.y * along - u.x * down});
    } else if (is("CO") || is("MG") || is("WD") || is("BL")) {
        // Strings: CO and MG quoted, WD and BL up to the label terminator.
        std::string ignored;
        if (name[1] == 'O' || name[1] == 'G') {
            Byte_Source& in = reader_->bytes();
            while (in.peek() == ' ')
                in.get();
            if (in.peek() == '"') {
                in.get();
                reader_->label_text('"', ignored, 0);
            }
        } else {
            reader_->label_text(terminator_, ignored, 0);
        }
    } else if (is("SM")) {
        reader_->raw_char();
    } else {
        for (const char* ignored : ignored_commands)
            if (is(ignored))
                return;
        --counts_.known;
        ++counts_.unknown;
    }
}

}  // namespace vector2tlc
