// Labels (LB): the stroke font for the stick typefaces, outline faces for
// the others, as SD and AD select them; size, direction, text path, slant,
// extra space and label origin as the plot sets them; carriage return, line
// feed, backspace and the shift-out and shift-in characters within a label.
#include <algorithm>
#include <cmath>

#include "tools/vector2tlc/plotter.h"
#include "tools/vector2tlc/stroke_font.h"

namespace vector2tlc {

namespace {

// The stroke font's default cell: 0.19 x 0.27 cm at 9 pitch and 11.5 points.
constexpr double stick_width_units = 0.19 * 400, stick_height_units = 0.27 * 400;
// SI and SR give an outline face's cap height and character width; its
// body is taken as 1 / 0.7 of the cap height and its widths as set for a
// character width of half the body, the proportions of the PCL faces (and
// those plot writers use when they measure their labels).
constexpr double cap_share = 0.7, width_share = 0.5;
// Courier and its twins advance 0.6 of their body: a fixed-pitch outline
// face takes its size from the pitch.
constexpr double fixed_advance_share = 0.6;
constexpr double points_to_units = units_per_inch / 72;

bool is_stick(int typeface)
{
    return typeface == 48 || typeface == 50;
}

// Typefaces set in the serif face: Times Roman (5), CG Times (4101), Times
// New (16901), Garamond (4197).
bool is_serif(int typeface)
{
    const int base = typeface % 4096;
    return base == 5 || base == 101 || base == 517;
}

// HP Roman-8 (symbol set 277, the default), bytes 0xA0 to 0xFF.
constexpr char32_t roman8_upper[96] = {
    0x00A0, 0x00C0, 0x00C2, 0x00C8, 0x00CA, 0x00CB, 0x00CE, 0x00CF, 0x00B4, 0x02CB, 0x02C6, 0x00A8, 0x02DC, 0x00D9,
    0x00DB, 0x20A4, 0x00AF, 0x00DD, 0x00FD, 0x00B0, 0x00C7, 0x00E7, 0x00D1, 0x00F1, 0x00A1, 0x00BF, 0x00A4, 0x00A3,
    0x00A5, 0x00A7, 0x0192, 0x00A2, 0x00E2, 0x00EA, 0x00F4, 0x00FB, 0x00E1, 0x00E9, 0x00F3, 0x00FA, 0x00E0, 0x00E8,
    0x00F2, 0x00F9, 0x00E4, 0x00EB, 0x00F6, 0x00FC, 0x00C5, 0x00EE, 0x00D8, 0x00C6, 0x00E5, 0x00ED, 0x00F8, 0x00E6,
    0x00C4, 0x00EC, 0x00D6, 0x00DC, 0x00C9, 0x00EF, 0x00DF, 0x00D4, 0x00C1, 0x00C3, 0x00E3, 0x00D0, 0x00F0, 0x00CD,
    0x00CC, 0x00D3, 0x00D2, 0x00D5, 0x00F5, 0x0160, 0x0161, 0x00DA, 0x0178, 0x00FF, 0x00DE, 0x00FE, 0x00B7, 0x00B5,
    0x00B6, 0x00BE, 0x2014, 0x00BC, 0x00BD, 0x00AA, 0x00BA, 0x00AB, 0x25A0, 0x00BB, 0x00B1, 0,
};

// Label bytes as Unicode: ASCII, and the upper half as Roman-8 or, for any
// other symbol set, ISO 8859-1.
char32_t code_of(unsigned char c, int symbol_set)
{
    if (c < 0x80)
        return c;
    if (c < 0xA0)
        return 0;
    return symbol_set == 277 ? roman8_upper[c - 0xA0] : c;
}

}  // namespace

void Plotter::select_font(Font_Selection& font)
{
    font = Font_Selection{};
    double kind = 0, value = 0;
    while (reader_->number(kind)) {
        if (!reader_->number(value)) {
            reader_->count_damaged();
            return;
        }
        switch (static_cast<int>(kind)) {
        case 1:
            font.symbol_set = static_cast<int>(value);
            break;
        case 2:
            font.spacing = value == 1 ? 1 : 0;
            break;
        case 3:
            if (value > 0)
                font.pitch = std::min(value, 1000.0);
            break;
        case 4:
            if (value > 0)
                font.height = std::min(value, 10000.0);
            break;
        case 5:
            font.posture = static_cast<int>(value);
            break;
        case 6:
            font.weight = static_cast<int>(std::clamp(value, -7.0, 9999.0));
            break;
        case 7:
            font.typeface = static_cast<int>(std::clamp(value, 0.0, 1e6));
            break;
        default:
            reader_->count_damaged();
            break;
        }
    }
}

Plotter::Label_Font Plotter::label_font(bool alternate) const
{
    const Font_Selection& font = alternate ? alternate_font_ : standard_font_;
    Label_Font f;
    if (size_given_) {
        f.w = size_relative_ ? char_width_ / 100 * (p2_.x - p1_.x) : char_width_;
        f.h = size_relative_ ? char_height_ / 100 * (p2_.y - p1_.y) : char_height_;
    } else {
        f.w = stick_width_units * 9 / font.pitch;
        f.h = stick_height_units * font.height / 11.5;
    }
    if (is_stick(font.typeface) || !settings_.fonts)
        return f;
    f.outline = true;
    f.symbol_set = font.symbol_set;
    f.face.family = font.spacing == 0         ? Face_Request::mono
                    : is_serif(font.typeface) ? Face_Request::serif
                                              : Face_Request::sans;
    f.face.bold = font.weight > 0 && font.weight < 9999;
    f.face.italic = font.posture == 1 || font.posture == 2;
    if (size_given_) {
        f.em = std::fabs(f.h) / cap_share;
        f.x_scale = f.em > 0 ? std::clamp(f.w / (width_share * f.em), -10.0, 10.0) : 1;
    } else {
        f.em = font.spacing == 0 ? units_per_inch / font.pitch / fixed_advance_share : font.height * points_to_units;
        f.x_scale = 1;
        f.w = width_share * f.em;
        f.h = cap_share * f.em;
    }
    return f;
}

double Plotter::advance(const Label_Font& font, unsigned char c)
{
    const double extra = extra_space_ * 1.5 * font.w;
    if (!font.outline)
        return 1.5 * font.w + extra;
    const Glyph_Outline* glyph = settings_.fonts->glyph(font.face, code_of(c, font.symbol_set));
    if (!glyph)  // the face is not installed: the stroke font's cell
        return 1.5 * font.w + extra;
    return glyph->advance * font.em * font.x_scale + extra;
}

void Plotter::label()
{
    if (!reader_->label_text(terminator_, label_text_, max_label_bytes + 1))
        reader_->count_damaged();  // the input ended inside the label
    if (label_text_.size() > max_label_bytes) {
        label_text_.resize(max_label_bytes);
        reader_->count_damaged();
    }
    draw_label_text();
}

// SM: the symbol centred on the point just reached, the pen left there.
void Plotter::draw_symbol()
{
    const Point at = position_;
    const int origin = label_origin_;
    std::string text(1, static_cast<char>(symbol_));
    label_text_.swap(text);
    label_origin_ = 5;
    draw_label_text();
    label_text_.swap(text);
    label_origin_ = origin;
    position_ = at;
}

void Plotter::draw_label_text()
{
    flush_line();
    double run = run_, rise = rise_;
    if (direction_relative_) {
        run = run_ / 100 * (p2_.x - p1_.x);
        rise = rise_ / 100 * (p2_.y - p1_.y);
    }
    const double length = std::hypot(run, rise);
    const Point u = length > 0 ? Point{run / length, rise / length} : Point{1, 0};
    const Point v{-u.y, u.x};
    // The text path, and the line feed a quarter turn clockwise from it
    // (anticlockwise when DV reverses it).
    static constexpr int path_u[4] = {1, 0, -1, 0}, path_v[4] = {0, -1, 0, 1};
    const Point p{u.x * path_u[text_path_] + v.x * path_v[text_path_],
                  u.y * path_u[text_path_] + v.y * path_v[text_path_]};
    Point feed{p.y, -p.x};
    if (line_reversed_)
        feed = {-feed.x, -feed.y};
    const bool vertical = text_path_ == 1 || text_path_ == 3;

    Label_Font fonts[2] = {label_font(false), label_font(true)};
    bool alternate = alternate_;
    const auto font = [&fonts, &alternate]() -> const Label_Font& { return fonts[alternate ? 1 : 0]; };
    const auto step = [&](unsigned char c) {
        return vertical ? 2 * font().h * (1 + extra_space_) : advance(font(), c);
    };
    const double line_feed = 2 * font().h * (1 + extra_line_);

    // The label origin places the first line's box against the pen.
    double text_length = 0;
    {
        const bool saved = alternate;
        for (const char ch : label_text_) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (c == '\r' || c == '\n')
                break;
            if (c == 14 || c == 15)
                alternate = c == 14;
            else if (c >= 32)
                text_length += step(c);
        }
        // The stroke font's last cell ends at its glyph.
        if (text_length > 0 && !font().outline && !vertical)
            text_length -= 0.5 * font().w + extra_space_ * 1.5 * font().w;
        alternate = saved;
    }
    const bool offset = label_origin_ > 10;
    const int origin = offset ? label_origin_ - 10 : label_origin_;
    const int column = std::clamp((origin - 1) / 3, 0, 2), row = std::clamp((origin - 1) % 3, 0, 2);
    double shift_p = -text_length * column / 2, shift_v = vertical ? 0 : -font().h * row / 2;
    // LO 11 to 19 keep the label half a character's width and height away
    // from the pen, on the side the origin names.
    if (offset) {
        shift_p += (1 - column) * font().w / 2;
        if (!vertical)
            shift_v += (1 - row) * font().h / 2;
    }

    Point pen = to_plotter(position_);
    pen = {pen.x + p.x * shift_p + v.x * shift_v, pen.y + p.y * shift_p + v.y * shift_v};
    Point line_start = pen;
    const bool saved_type = line_type_set_;
    line_type_set_ = false;  // labels are drawn solid
    std::vector<Point> outline;
    for (const char ch : label_text_) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\r') {
            pen = line_start;
            continue;
        }
        if (c == '\n') {
            line_start = {line_start.x + feed.x * line_feed, line_start.y + feed.y * line_feed};
            pen = {pen.x + feed.x * line_feed, pen.y + feed.y * line_feed};
            continue;
        }
        if (c == 14 || c == 15) {
            alternate = c == 14;
            continue;
        }
        const double distance = c == '\b' ? -step(' ') : c >= 32 ? step(c) : 0;
        if (c < 32) {
            pen = {pen.x + p.x * distance, pen.y + p.y * distance};
            continue;
        }
        // Leftward and downward paths step first and set the glyph in the
        // cell they stepped over.
        if (text_path_ == 1 || text_path_ == 2)
            pen = {pen.x + p.x * distance, pen.y + p.y * distance};
        const Label_Font& f = font();
        const Glyph_Outline* glyph = f.outline ? settings_.fonts->glyph(f.face, code_of(c, f.symbol_set)) : nullptr;
        if (pen_ != 0 && glyph) {
            // An outline glyph, filled with the pen.
            outline.clear();
            for (const Point& g : glyph->points) {
                if (g.x == contour_break) {
                    outline.push_back(g);
                    continue;
                }
                const double along = (g.x * f.x_scale + g.y * slant_) * f.em, up = g.y * f.em;
                outline.push_back(to_device({pen.x + u.x * along + v.x * up, pen.y + u.y * along + v.y * up}));
            }
            if (outline.size() >= 3) {
                sink_.polygon(outline, false, false, stroke_ink(), clip_index());
                ++counts_.drawn;
            }
        } else if (pen_ != 0) {
            const double w = f.w, h = f.h;
            const std::string_view strokes = glyph_strokes(c);
            std::size_t i = 0;
            while (i < strokes.size()) {
                Point from{}, to{};
                bool first = true;
                int points = 0;
                for (; i + 1 < strokes.size() && strokes[i] != ' '; i += 2, ++points) {
                    const double gx = (strokes[i] - '0') * w / glyph_grid_width;
                    const double gy = (strokes[i + 1] - '0' - 2) * h / glyph_cap_height;
                    const double along = gx + gy * slant_;
                    to = to_device({pen.x + u.x * along + v.x * gy, pen.y + u.y * along + v.y * gy});
                    if (!first)
                        solid_line(from, to);
                    from = to;
                    first = false;
                }
                flush_line();
                if (points == 1)
                    emit_dot(to);
                ++i;  // the blank between polylines
            }
        }
        if (text_path_ == 0 || text_path_ == 3)
            pen = {pen.x + p.x * distance, pen.y + p.y * distance};
    }
    line_type_set_ = saved_type;
    flush_line();
    position_ = to_user(pen);
}

}  // namespace vector2tlc
