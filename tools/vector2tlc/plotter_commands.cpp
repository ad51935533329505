// The HP-GL command table: what each mnemonic reads and which part of the
// plotter's state it sets or draws with.
#include <algorithm>
#include <cmath>

#include "tools/vector2tlc/plotter.h"

namespace vector2tlc {

namespace {

// Commands that set something we have no use for (output, media, speed,
// fonts beyond the stroke font); known, so they do not count as damage.
constexpr const char* ignored_commands[] = {
    "BP", "PG", "NR", "QL", "RP", "MC", "PP", "TR", "CR", "NP", "CF", "SB", "TD", "DL", "LM", "EC", "FR",
    "RF", "VS", "FS", "AS", "OI", "OW", "OE", "OH", "OL", "OC", "OF", "OD", "OA", "OO", "OP", "OS", "OT",
    "DC", "DP", "IV", "GM", "KY", "CA", "CS", "UC", "CT", "MT", "ST", "PB", "EX", "FI", "FN", "SV", "TL",
    "XT", "YT", "AC", "PF", "BF", "NS", "DS", "CM", "IM", "OK", "GC", "CC", "VA", "VN",
};

}  // namespace

// Picks a branch by the two letters of the mnemonic, and that branch reads its own parameters from
// reader_. Setters that affect a waiting polyline call flush_line() before they change anything,
// so that the segment still held back is drawn with the settings it was plotted under. Keep that
// order when adding a command.
void Plotter::command(const char name[3])
{
    const auto is = [name](const char* mnemonic) { return name[0] == mnemonic[0] && name[1] == mnemonic[1]; };
    // Starts at zero and holds eight values, the most that numbers() may be asked for; LA asks for
    // all eight.
    double v[8] = {};
    // Reads up to n numbers into v; how many came.
    const auto numbers = [this, &v](int n) {
        int count = 0;
        double value = 0;
        // The count is tested before the read, so a parameter beyond the n wanted is not consumed
        // here.
        while (count < n && reader_->number(value))
            v[count++] = value;
        return count;
    };
    ++counts_.known;
    if (is("PU") || is("PD")) {
        plot_coordinates(true, name[1] == 'D');
    } else if (is("PA") || is("PR")) {
        // The mode changes before the coordinates are read, so those given with PA or PR itself
        // already follow it.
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
        // Numbers past the pen table wrap onto pens 1 to pen_count - 1 and never onto 0: pen_count
        // itself becomes 1. A bare SP selects pen 0, with which labels move the position but draw
        // nothing.
        pen_ = pen < pen_count ? pen : 1 + (pen - 1) % (pen_count - 1);
    } else if (is("PW") || is("PT")) {
        flush_line();
        const int n = numbers(2);
        double mm = n ? v[0] : (is("PT") ? 0.3 : 0.35);
        // Under WU1 the width is a percentage of diagonal(), turned into millimetres at 0.025 mm
        // per plotter unit. With a diagonal of 12700 units, PW1 is 127 units or 3.175 mm. The
        // default 0.35 is taken as a percentage too. The result is stored in millimetres, so a
        // later IP or WU leaves it alone.
        if (is("PW") && width_relative_)
            mm = diagonal() * mm / 100 * 0.025;
        // A negative width ends up as 0, which in pen_mm_ stands for the width of the pen table.
        mm = std::clamp(mm, 0.0, 100.0);
        // PW with a pen number sets that pen, PT sets the selected pen, and PW with a width alone
        // or with nothing sets all of them.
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
        // A pen counts as white when all three components reach 255. A bare PC clears the marks of
        // all pens, while one to three parameters change nothing.
        if (n >= 4 && v[0] >= 0 && v[0] < pen_count)
            pen_white_[static_cast<int>(v[0])] = v[1] >= 255 && v[2] >= 255 && v[3] >= 255;
        else if (n == 0)
            pen_white_.fill(false);
    } else if (is("LT")) {
        flush_line();
        const int n = numbers(3);
        line_type_set_ = n > 0 && v[0] != 99;
        if (n > 0 && v[0] != 99) {
            // The sign carries the adaptive flag: LT-3 stores type 3 with adaptive_ set.
            line_type_ = static_cast<int>(std::fabs(v[0]));
            adaptive_ = v[0] < 0;
            // user_patterns_ has slots up to 8, so a higher type is treated as no line type at
            // all.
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
        // Takes kind and value in pairs, four at most; an odd number at the end has no partner and
        // is passed over.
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
            p2_ = hard_clip();
        } else if (n >= 2) {
            // The size is taken before P1 is overwritten, because with P1 alone P2 moves along
            // with it. From (0,0) and (10160,7620), IP1000,500 puts P2 at (11160,8120).
            const Point size{p2_.x - p1_.x, p2_.y - p1_.y};
            p1_ = {v[0], v[1]};
            p2_ = n >= 4 ? Point{v[2], v[3]} : Point{v[0] + size.x, v[1] + size.y};
        }
        // The scale and offset depend on P1 and P2 and have to be worked out again whenever these
        // move.
        update_scaling();
    } else if (is("IR")) {
        flush_line();
        const int n = numbers(4);
        const Point page = hard_clip();
        if (n == 0) {
            p1_ = {0, 0};
            p2_ = page;
        } else if (n >= 2) {
            const Point size{p2_.x - p1_.x, p2_.y - p1_.y};
            // Percentages of the hard-clip size, not of the present P1 and P2: on the default size
            // IR25,25,75,75 gives (2540,1905) and (7620,5715).
            p1_ = {page.x * v[0] / 100, page.y * v[1] / 100};
            p2_ = n >= 4 ? Point{page.x * v[2] / 100, page.y * v[3] / 100} : Point{p1_.x + size.x, p1_.y + size.y};
        }
        update_scaling();
    } else if (is("SC")) {
        flush_line();
        const int n = numbers(7);
        // Fewer than four numbers, none included, switch user scaling off.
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
            // The corners are converted at once and kept in plotter units, so a later SC does not
            // move the window. They may come in any order, as the minimum and maximum sort them.
            const Point a = to_plotter({v[0], v[1]}), b = to_plotter({v[2], v[3]});
            window_low_ = {std::min(a.x, b.x), std::min(a.y, b.y)};
            window_high_ = {std::max(a.x, b.x), std::max(a.y, b.y)};
        }
    } else if (is("RO")) {
        flush_line();
        const int n = numbers(1);
        const int angle = n ? static_cast<int>(v[0]) : 0;
        if (angle == 0 || angle == 90 || angle == 180 || angle == 270) {
            rotation_ = angle;
            publish_frame();
        } else
            reader_->count_damaged();
    } else if (is("PS")) {
        flush_line();
        const int n = numbers(2);
        if (n >= 1 && v[0] > 0) {
            plot_size_given_ = true;
            // PS length,width: the X axis lies along the longer side, so a
            // landscape sheet stated as 7910,10830 is 10830 wide, as the
            // IP and SC that follow expect.
            const double length = std::min(v[0], max_hpgl_number);
            // With no usable second side the plot is square.
            const double width = n >= 2 && v[1] > 0 ? std::min(v[1], max_hpgl_number) : length;
            plot_x_ = std::max(length, width);
            plot_y_ = std::min(length, width);
            // P1 and P2 go back to the corners of the new plot size, which discards an earlier IP
            // or IR.
            p1_ = {0, 0};
            p2_ = {plot_x_, plot_y_};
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
        // The second letter R means relative coordinates and the first letter R means fill: ER
        // edges a relative rectangle, RA fills an absolute one.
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
        // Spacing and angle are touched for the hatched types alone, and parameters left out reset
        // them instead of keeping the last ones.
        if (fill_type_ == 3 || fill_type_ == 4) {
            fill_spacing_ = n >= 2 ? std::fabs(v[1]) : 0;
            fill_angle_ = n >= 3 ? v[2] : 0;
        } else if (fill_type_ == 10) {
            fill_level_ = n >= 2 ? v[1] : 100;
        }
    } else if (is("LB")) {
        label();
    } else if (is("DT")) {
        // Read as a raw byte, since the terminator may be a character that would otherwise be
        // syntax.
        const int c = reader_->raw_char();
        terminator_ = c < 0 ? 3 : c;
    } else if (is("SD") || is("AD")) {
        // select_font() starts from the defaults, so attributes the command does not name are
        // reset, not kept.
        select_font(name[0] == 'S' ? standard_font_ : alternate_font_);
    } else if (is("SS") || is("SA")) {
        // draw_label_text() works on a copy of this, so a shift-out within one label does not
        // carry over to the next.
        alternate_ = name[1] == 'A';
    } else if (is("DV")) {
        const int n = numbers(2);
        // Must stay within 0 to 3, because draw_label_text() indexes its direction tables with it.
        text_path_ = n >= 1 && v[0] >= 0 && v[0] <= 3 ? static_cast<int>(v[0]) : 0;
        line_reversed_ = n >= 2 && v[1] == 1;
    } else if (is("ES")) {
        const int n = numbers(2);
        extra_space_ = n >= 1 ? std::clamp(v[0], -10.0, 10.0) : 0;
        extra_line_ = n >= 2 ? std::clamp(v[1], -10.0, 10.0) : 0;
    } else if (is("SI") || is("SR")) {
        const int n = numbers(2);
        size_relative_ = name[1] == 'R';
        // SI; gives the size back to the font; SR; is 0.75 % by 1.5 % of
        // P1-P2.
        size_given_ = n >= 2 || size_relative_;
        // SI is in centimetres, 400 plotter units each: SI0.19,0.27 gives 76 by 108 units. SR
        // stays a percentage, which label_font() resolves against the P1 and P2 in force when the
        // label is drawn. A single number counts as none.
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
        // A direction of 0,0 is refused in favour of horizontal, since CP divides by the length of
        // this vector.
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
        // Not checked here; draw_label_text() clamps the column and row it derives from it.
        label_origin_ = numbers(1) ? static_cast<int>(v[0]) : 1;
    } else if (is("CP")) {
        label_text_.clear();
        const int n = numbers(2);
        const Label_Font font = label_font(alternate_);
        const double w = font.w, h = font.h;
        const double length = std::hypot(run_, rise_);
        const Point u{run_ / length, rise_ / length};
        // The move is made in plotter units, where cell size and direction are defined, and then
        // turned back into user units, so unequal X and Y scales do not distort it.
        const Point origin = to_plotter(position_);
        const double along = n >= 1 ? v[0] * 1.5 * w : 0, down = n >= 2 ? v[1] * 2 * h : -2 * h;
        flush_line();
        position_ = to_user({origin.x + u.x * along + u.y * down, origin.y + u.y * along - u.x * down});
    } else if (is("CO") || is("MG") || is("WD") || is("BL")) {
        // Strings: CO and MG quoted, WD and BL up to the label terminator.
        std::string ignored;
        // The text has to be read past even though it is dropped, or its letters would be taken
        // for commands.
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
        const int c = reader_->raw_char();
        // Accepts the printing characters 33 to 126 and 160 to 255; a blank, a control character
        // or a negative result turns symbol mode off.
        symbol_ = c > 32 && c < 127 ? c : c >= 0xA0 && c <= 0xFF ? c : 0;
    } else if (is("UL")) {
        // UL index, shares...: a line pattern of up to 20 pen-down and
        // pen-up elements in place of LT index; UL index alone, or UL,
        // gives the built-in ones back.
        double index = 0, share = 0;
        if (!reader_->number(index)) {
            for (auto& pattern : user_patterns_)
                pattern.clear();
        } else {
            const int slot = static_cast<int>(std::fabs(index));
            std::vector<double> shares;
            double total = 0;
            while (reader_->number(share)) {
                // Surplus or negative shares are dropped, but the loop reads on so that the rest
                // of the parameters are consumed.
                if (shares.size() < static_cast<std::size_t>(max_user_pattern) && share >= 0) {
                    shares.push_back(share);
                    total += share;
                } else {
                    reader_->count_damaged();
                }
            }
            // An empty list is valid and restores the built-in pattern, whereas shares that are
            // all zero are refused, as the total divides them below.
            if (slot < 1 || slot > 8 || (!shares.empty() && total <= 0)) {
                reader_->count_damaged();
            } else {
                // Scales the shares to percentages: UL1,3,1 stores 75 and 25.
                for (double& s : shares)
                    s = s * 100 / total;
                user_patterns_[static_cast<std::size_t>(slot)] = std::move(shares);
            }
        }
    } else {
        for (const char* ignored : ignored_commands)
            if (is(ignored))
                return;
        // Takes back the count made on entry; the ignored commands returned above and keep theirs.
        --counts_.known;
        ++counts_.unknown;
    }
}

}  // namespace vector2tlc
