/*
 * Draws deterministic 1-bit test sheets from a seed, and measures, tiles and writes them. A Sheet
 * owns zeroed, byte-padded rows; a Pen borrows one and reduces every shape to clipped horizontal
 * spans that set or clear bits. Later shapes overwrite earlier ones, so drawing order matters
 * wherever ink is cleared. Each generator takes its values from a seeded mt19937 in program order,
 * so adding, dropping or moving a single random draw changes everything drawn after it. The
 * dithered picture sets bits itself instead of using a Pen. Padding bits stay 0 throughout, which
 * the ink count and the tile copy rely on.
 */
#include "bench/sheets.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace bench {

// Rows round up to whole bytes: a width of 17 gives (17 + 7) / 8 = 3. The size of bits is computed
// from stride, so stride must stay declared before bits in Sheet.
Sheet::Sheet(int w, int h)
    : width(w), height(h), stride(static_cast<std::size_t>(w + 7) / 8), bits(stride * static_cast<std::size_t>(h), 0)
{
}

namespace {

// Clipped drawing on a sheet; whole spans go in a byte at a time.
class Pen {
public:
    explicit Pen(Sheet& sheet) : sheet_(sheet) { }

    // Covers the half-open range x0 to x1 - 1 of row y. All clipping in x ends here, so callers
    // may pass coordinates off the sheet, and an empty or reversed range draws nothing.
    void span(int y, int x0, int x1, bool ink = true)
    {
        if (y < 0 || y >= sheet_.height)
            return;
        x0 = std::max(x0, 0);
        x1 = std::min(x1, sheet_.width);
        if (x0 >= x1)
            return;
        std::uint8_t* l = sheet_.line(y);
        // b1 comes from the last pixel, not from x1, so a span ending on a byte edge leaves the
        // next byte alone. For x0 = 3, x1 = 18 the bytes are 0 and 2, with masks 0x1F and 0xC0 and
        // byte 1 filled whole.
        const int b0 = x0 >> 3, b1 = (x1 - 1) >> 3;
        auto m0 = static_cast<std::uint8_t>(0xFF >> (x0 & 7));
        auto m1 = static_cast<std::uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
        // Both ends share a byte, so only bits in both masks count: x0 = 2, x1 = 5 gives 0x3F &
        // 0xF8 = 0x38, pixels 2 to 4.
        if (b0 == b1) {
            apply(l[b0], m0 & m1, ink);
            return;
        }
        apply(l[b0], m0, ink);
        // When the two end bytes are neighbours the count is 0 and nothing is filled.
        std::memset(l + b0 + 1, ink ? 0xFF : 0x00, static_cast<std::size_t>(b1 - b0 - 1));
        apply(l[b1], m1, ink);
    }

    void rect(int x0, int y0, int x1, int y1, bool ink = true)
    {
        // Rows are clipped before the loop, so a rectangle reaching far off the sheet costs no
        // idle passes.
        for (int y = std::max(y0, 0); y < std::min(y1, sheet_.height); ++y)
            span(y, x0, x1, ink);
    }

    // Outline whose strokes of thickness t lie inside the rectangle.
    void frame(int x0, int y0, int x1, int y1, int t)
    {
        rect(x0, y0, x1, y0 + t);
        rect(x0, y1 - t, x1, y1);
        rect(x0, y0, x0 + t, y1);
        rect(x1 - t, y0, x1, y1);
    }

    // A straight stroke of thickness t centred on the segment.
    void line(double x0, double y0, double x1, double y1, double t)
    {
        const double dx = x1 - x0, dy = y1 - y0;
        const double length = std::hypot(dx, dy);
        // Too short to have a usable slope, and a zero length would divide by zero below; a dot
        // stands in for the stroke.
        if (length < 0.5) {
            disc(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(t / 2));
            return;
        }
        // Stepping along the longer axis moves the other coordinate by at most one pixel a step,
        // so the stroke has no gaps, and the divisor cannot be zero. The run is widened by the
        // slope to keep the thickness: t = 12 at 45 degrees gives 12 * 1.414, rounded to 17
        // pixels.
        if (std::fabs(dx) >= std::fabs(dy)) {
            // One vertical run per column, tall enough for the slope.
            const double run = t * length / std::fabs(dx);
            const int xa = static_cast<int>(std::lround(std::min(x0, x1)));
            const int xb = static_cast<int>(std::lround(std::max(x0, x1)));
            for (int x = xa; x <= xb; ++x) {
                const double y = y0 + (x - x0) * dy / dx;
                const int ya = static_cast<int>(std::lround(y - run / 2));
                // At least one pixel is drawn, so a very thin stroke does not vanish.
                const int yb = ya + std::max(1, static_cast<int>(std::lround(run)));
                for (int yy = ya; yy < yb; ++yy)
                    span(yy, x, x + 1);
            }
        } else {
            const double run = t * length / std::fabs(dy);
            const int ya = static_cast<int>(std::lround(std::min(y0, y1)));
            const int yb = static_cast<int>(std::lround(std::max(y0, y1)));
            for (int y = ya; y <= yb; ++y) {
                const double x = x0 + (y - y0) * dx / dy;
                const int xa = static_cast<int>(std::lround(x - run / 2));
                span(y, xa, xa + std::max(1, static_cast<int>(std::lround(run))));
            }
        }
    }

    void dashed_line(double x0, double y0, double x1, double y1, double t, double dash, double gap)
    {
        const double length = std::hypot(x1 - x0, y1 - y0);
        if (length <= 0)
            return;
        const double ux = (x1 - x0) / length, uy = (y1 - y0) / length;
        // The last dash is cut at the end point: length 170 with dash 60 and gap 20 gives 0-60,
        // 80-140 and 160-170. dash + gap must be positive or the loop would not advance.
        for (double s = 0; s < length; s += dash + gap) {
            const double e = std::min(length, s + dash);
            line(x0 + ux * s, y0 + uy * s, x0 + ux * e, y0 + uy * e, t);
        }
    }

    // The centre pixel counts, so the disc is 2r + 1 pixels across and r = 0 draws a single pixel.
    // With ink false it cuts a hole in what is already there.
    void disc(int cx, int cy, int r, bool ink = true)
    {
        for (int dy = -r; dy <= r; ++dy) {
            const int half = static_cast<int>(std::sqrt(static_cast<double>(r) * r - dy * dy));
            span(cy + dy, cx - half, cx + half + 1, ink);
        }
    }

    // A circle of radius r drawn with a stroke of thickness t.
    void ring(int cx, int cy, int r, int t)
    {
        // The stroke lies half on each side of r. A stroke wider than the circle clamps inner to 0
        // and gives a filled disc.
        const double outer = r + t / 2.0, inner = std::max(0.0, r - t / 2.0);
        const int reach = static_cast<int>(std::ceil(outer));
        for (int dy = -reach; dy <= reach; ++dy) {
            const double d2 = static_cast<double>(dy) * dy;
            // reach is rounded up, so the outermost rows can lie past the circle and would take
            // the root of a negative number. With r = 25, t = 5, outer is 27.5 and rows at 28 are
            // skipped.
            if (d2 > outer * outer)
                continue;
            const int xo = static_cast<int>(std::sqrt(outer * outer - d2));
            // Rows crossing the hole get a left and a right piece. For r = 25, t = 5 the middle
            // row has xo = 27 and xi = 23, so each piece is 5 pixels wide.
            if (d2 < inner * inner) {
                const int xi = static_cast<int>(std::ceil(std::sqrt(inner * inner - d2)));
                span(cy + dy, cx - xo, cx - xi + 1);
                span(cy + dy, cx + xi, cx + xo + 1);
            } else {
                span(cy + dy, cx - xo, cx + xo + 1);
            }
        }
    }

    // 45-degree hatching inside a rectangle: stripes t pixels wide every
    // spacing pixels along each line.
    void hatch(int x0, int y0, int x1, int y1, int spacing, int t)
    {
        for (int y = std::max(y0, 0); y < std::min(y1, sheet_.height); ++y) {
            // Stripes start where x + y is a multiple of spacing, so they move one pixel left per
            // row and line up between rectangles. With x0 = 100, y = 30, spacing 40 the phase is
            // 10 and the starts are 90, 130 and so on; the part before x0 is cut off. The second
            // modulo keeps the phase from going negative.
            const int phase = ((x0 + y) % spacing + spacing) % spacing;
            for (int xs = x0 - phase; xs < x1; xs += spacing)
                span(y, std::max(xs, x0), std::min(xs + t, x1));
        }
    }

private:
    static void apply(std::uint8_t& byte, int mask, bool ink)
    {
        byte = static_cast<std::uint8_t>(ink ? (byte | mask) : (byte & ~mask));
    }

    // Held by reference, so the sheet must outlive the pen.
    Sheet& sheet_;
};

// Letter shapes as strokes on a grid 4 units wide; row 0 is the ascender
// line, 2 the x-height, 6 the baseline and 8 the descender line. A negative
// radius in a bowl marks the end of the list.
struct Stroke {
    float x0, y0, x1, y1;
};
struct Bowl {
    float cx, cy, r;
};
// Only the first stroke_count strokes are drawn, and the bowl only when its radius is above 0; the
// -1 entries therefore mean a letter without a bowl.
struct Glyph {
    Stroke strokes[4];
    int stroke_count;
    Bowl bowl;
};

// Letters are picked by index modulo the table's size, so adding, removing or reordering entries
// changes the lettering on every sheet made from a given seed.
constexpr Glyph glyphs[] = {
    {{{1, 0, 1, 6}}, 1, {0, 0, -1}},                                                // l
    {{{1, 2, 1, 6}, {1, 0.6f, 1, 1}}, 2, {0, 0, -1}},                               // i
    {{}, 0, {2, 4, 2}},                                                             // o
    {{{0, 2, 0, 6}, {0, 3, 2, 2}, {2, 2, 4, 3}, {4, 3, 4, 6}}, 4, {0, 0, -1}},      // n
    {{{4, 2, 4, 6}}, 1, {2, 4, 2}},                                                 // a
    {{{0, 0, 0, 6}}, 1, {2, 4, 2}},                                                 // b
    {{{4, 0, 4, 6}}, 1, {2, 4, 2}},                                                 // d
    {{{0, 4, 4, 4}}, 1, {2, 4, 2}},                                                 // e
    {{{4, 2, 4, 8}, {4, 8, 1, 8}}, 2, {2, 4, 2}},                                   // g
    {{{0, 2, 0, 6}, {0, 3, 2, 2}, {2, 2, 3.5f, 2.5f}}, 3, {0, 0, -1}},              // r
    {{{1.5f, 0.5f, 1.5f, 6}, {0, 2, 3.5f, 2}, {1.5f, 6, 3.5f, 6}}, 3, {0, 0, -1}},  // t
    {{{0, 2, 2, 6}, {2, 6, 4, 2}}, 2, {0, 0, -1}},                                  // v
    {{{0, 2, 1, 6}, {1, 6, 2, 3}, {2, 3, 3, 6}, {3, 6, 4, 2}}, 4, {0, 0, -1}},      // w
    {{{0, 2, 4, 6}, {4, 2, 0, 6}}, 2, {0, 0, -1}},                                  // x
    {{{0, 0, 4, 0}, {2, 0, 2, 6}}, 2, {0, 0, -1}},                                  // T
    {{{0, 0, 0, 6}, {0, 0, 4, 0}, {0, 3, 3, 3}, {0, 6, 4, 6}}, 4, {0, 0, -1}},      // E
    {{{0, 0, 0, 6}, {4, 0, 4, 6}, {0, 3, 4, 3}}, 3, {0, 0, -1}},                    // H
    {{{0, 6, 2, 0}, {2, 0, 4, 6}, {1, 4, 3, 4}}, 3, {0, 0, -1}},                    // A
    {{{0, 0, 4, 0}, {4, 0, 1, 6}}, 2, {0, 0, -1}},                                  // 7
    {{{1, 1, 2, 0}, {2, 0, 2, 6}, {1, 6, 3, 6}}, 3, {0, 0, -1}},                    // 1
};
constexpr int glyph_count = static_cast<int>(sizeof glyphs / sizeof glyphs[0]);

// Sets text in lines: words of 2 to 9 letters, unit pixels per grid unit,
// strokes t pixels thick. Returns nothing; stops at the box's edges.
void letter(Pen& pen, std::mt19937& random, int x0, int y0, int x1, int y1, double unit, double t, double line_pitch)
{
    // The 4 units of a letter plus a gap of 1.2.
    const double advance = 5.2 * unit;
    // A line is set only if all 8 units down to the descender fit. A box 60 pixels high at unit 7
    // needs 56 and takes one line; at unit 8 it would stay empty.
    for (double top = y0; top + 8 * unit <= y1; top += line_pitch) {
        double x = x0;
        // Ragged right edge, like set text.
        const double right = x1 - static_cast<double>(random() % 8) * advance;
        while (true) {
            // The length is drawn before the fit is tested, so the word that ends a line still
            // uses up one random value. Words are never split, and a line too short for its first
            // word stays blank.
            const int letters = 2 + static_cast<int>(random() % 8);
            if (x + letters * advance > right)
                break;
            for (int k = 0; k < letters; ++k, x += advance) {
                const Glyph& g = glyphs[random() % glyph_count];
                for (int s = 0; s < g.stroke_count; ++s) {
                    const Stroke& st = g.strokes[s];
                    pen.line(x + st.x0 * unit, top + st.y0 * unit, x + st.x1 * unit, top + st.y1 * unit, t);
                }
                if (g.bowl.r > 0)
                    pen.ring(static_cast<int>(x + g.bowl.cx * unit), static_cast<int>(top + g.bowl.cy * unit),
                             static_cast<int>(g.bowl.r * unit), static_cast<int>(t));
            }
            x += advance;  // word space
        }
    }
}

// Both ends are included, and high must not be below low: high = low - 1 would make the divisor 0.
// Plain modulo on mt19937 keeps the values the same with any standard library, which the library's
// own distributions do not promise.
int uniform(std::mt19937& random, int low, int high)
{
    return low + static_cast<int>(random() % static_cast<std::uint32_t>(high - low + 1));
}

}  // namespace

Sheet make_cad_sheet(int width, int height, std::uint32_t seed)
{
    Sheet sheet(width, height);
    Pen pen(sheet);
    std::mt19937 random(seed);

    // Drawing frame with zone marks, and the title block in the corner.
    const int margin = std::min(width, height) / 60;
    pen.frame(margin, margin, width - margin, height - margin, 8);
    pen.frame(2 * margin, 2 * margin, width - 2 * margin, height - 2 * margin, 4);
    for (int x = 2 * margin; x < width - 2 * margin; x += 1600)
        pen.rect(x, margin, x + 4, 2 * margin);
    for (int y = 2 * margin; y < height - 2 * margin; y += 1600)
        pen.rect(margin, y, 2 * margin, y + 4);
    // The caps apply on large sheets; small ones give the title block a third of the width and a
    // fifth of the height.
    const int tb_w = std::min(2800, width / 3), tb_h = std::min(900, height / 5);
    const int tb_x = width - 2 * margin - tb_w, tb_y = height - 2 * margin - tb_h;
    pen.frame(tb_x, tb_y, tb_x + tb_w, tb_y + tb_h, 5);
    for (int y = tb_y + 150; y < tb_y + tb_h; y += 150)
        pen.rect(tb_x, y, tb_x + tb_w, y + 3);
    pen.rect(tb_x + tb_w / 3, tb_y, tb_x + tb_w / 3 + 3, tb_y + tb_h);
    // One line of text per 150-pixel row, starting 30 below its rule. A block 900 high gets six
    // lines, the last at 780.
    for (int y = tb_y + 30; y + 100 < tb_y + tb_h; y += 150)
        letter(pen, random, tb_x + 30, y, tb_x + tb_w - 30, y + 100, 10, 4, 150);

    // Parts: outlines with holes, centre lines, hatched sections and
    // dimensions, spread over the drawing area.
    const int area_x0 = 3 * margin, area_y0 = 3 * margin;
    // The bottom limit lies one margin above the title block, so part outlines never run into it.
    const int area_x1 = width - 3 * margin, area_y1 = tb_y - margin;
    const long long area = static_cast<long long>(width) * height;
    // The count grows with the area, so density stays about even: 14400 x 19200 gives 197 parts
    // and 40000 x 30000 gives 857.
    const int parts = std::max(2, static_cast<int>(area / 1400000));
    for (int p = 0; p < parts; ++p) {
        const int w = uniform(random, 300, 1600), h = uniform(random, 250, 1200);
        // Skips a part that does not fit. This also guards the next two draws, whose upper limits
        // would otherwise fall below the lower ones.
        if (area_x1 - area_x0 <= w || area_y1 - area_y0 <= h)
            continue;
        const int x = uniform(random, area_x0, area_x1 - w), y = uniform(random, area_y0, area_y1 - h);
        pen.frame(x, y, x + w, y + h, 6);
        if (random() % 3 == 0) {
            const int hx = x + w / 4, hy = y + h / 3;
            pen.hatch(hx, hy, hx + w / 3, hy + h / 3, 40, 3);
            pen.frame(hx, hy, hx + w / 3, hy + h / 3, 4);
        }
        const int holes = uniform(random, 0, 3);
        for (int k = 0; k < holes; ++k) {
            // A fifth of the shorter side at most, which keeps the ranges for the centre valid: a
            // side of 250 allows r up to 50 and centres from 60 to 190. Holes are placed
            // independently and may overlap.
            const int r = uniform(random, 25, std::max(26, std::min(w, h) / 5));
            const int cx = x + uniform(random, r + 10, w - r - 10), cy = y + uniform(random, r + 10, h - r - 10);
            pen.ring(cx, cy, r, 5);
            pen.dashed_line(cx - r - 40, cy, cx + r + 40, cy, 2, 60, 20);
            pen.dashed_line(cx, cy - r - 40, cx, cy + r + 40, 2, 60, 20);
        }
        // Dimension below the part: extension lines, the line, ticks, value.
        const int dy = y + h + 80;
        pen.line(x, y + h + 10, x, dy + 30, 2);
        pen.line(x + w, y + h + 10, x + w, dy + 30, 2);
        pen.line(x, dy, x + w, dy, 2);
        pen.line(x - 15, dy + 15, x + 15, dy - 15, 3);
        pen.line(x + w - 15, dy + 15, x + w + 15, dy - 15, 3);
        // The box is 60 pixels high and the letters need 56, so there is exactly one line. Its
        // ragged edge can use up most of the 320-pixel width and leave the value blank.
        letter(pen, random, x + w / 2 - 120, dy - 70, x + w / 2 + 200, dy - 10, 7, 3, 100);
        // A leader to a note somewhere near.
        if (random() % 2 == 0) {
            // The note may end up outside the drawing area or past the sheet's edge, where span
            // clips it.
            const int nx = x + w + uniform(random, 100, 600), ny = y - uniform(random, 50, 300);
            pen.line(x + w - 20, y + 20, nx, ny, 2);
            letter(pen, random, nx + 10, ny - 60, nx + 500, ny, 7, 3, 100);
        }
    }
    // General notes in a column at the left.
    const int notes_w = std::min(2400, (area_x1 - area_x0) / 3);
    // A full-size column of 1400 pixels holds 15 lines at a pitch of 90.
    letter(pen, random, area_x0, area_y0, area_x0 + notes_w, area_y0 + std::min(1400, (area_y1 - area_y0) / 4), 8, 3,
           90);
    // Long centre and construction lines across the sheet.
    for (int k = 0; k < std::max(1, parts / 6); ++k) {
        const int y = uniform(random, area_y0, area_y1);
        pen.dashed_line(area_x0, y, area_x1, y, 2, 120, 30);
        const int x = uniform(random, area_x0, area_x1);
        pen.dashed_line(x, area_y0, x, area_y1, 2, 120, 30);
    }
    return sheet;
}

Sheet make_scanned_sheet(int width, int height, std::uint32_t seed)
{
    Sheet sheet = make_cad_sheet(width, height, seed);
    Pen pen(sheet);
    // A separate generator leaves the drawing underneath identical to make_cad_sheet with the same
    // seed; the specks only add ink to it.
    std::mt19937 random(seed ^ 0x5ca17u);
    // One speck per 400 pixels. Sides of 1 to 3 average 2, so a speck covers about 4 pixels, or 1
    // % of the sheet before overlaps.
    const long long specks = static_cast<long long>(width) * height / 400;
    for (long long i = 0; i < specks; ++i) {
        const int x = uniform(random, 0, width - 1), y = uniform(random, 0, height - 1);
        const int w = uniform(random, 1, 3), h = uniform(random, 1, 3);
        pen.rect(x, y, x + w, y + h);
    }
    return sheet;
}

Sheet make_pcb_sheet(int width, int height, std::uint32_t seed)
{
    Sheet sheet(width, height);
    Pen pen(sheet);
    std::mt19937 random(seed);
    const int grid = 50;  // 0.125 inch at 400 dpi

    // Copper pours with clearance holes.
    const int pours = std::max(1, width * height / 6000000);
    for (int k = 0; k < pours; ++k) {
        const int w = uniform(random, 400, 1200), h = uniform(random, 300, 900);
        // The max keeps the range valid when a pour is larger than the sheet; it then starts at 0
        // and is clipped.
        const int x = uniform(random, 0, std::max(0, width - w)), y = uniform(random, 0, std::max(0, height - h));
        pen.rect(x, y, x + w, y + h);
        for (int hy = y + 60; hy < y + h - 40; hy += 120)
            for (int hx = x + 60; hx < x + w - 40; hx += 120) {
                // The order matters: clear a disc of 30, ink a pad of 18 inside it, then clear its
                // hole of 8. That leaves a gap of about 12 pixels between pad and pour.
                pen.disc(hx, hy, 30, false);
                pen.disc(hx, hy, 18);
                pen.disc(hx, hy, 8, false);
            }
    }
    // Chip footprints: two rows of pads.
    const int chips = std::max(1, width * height / 1000000);
    for (int k = 0; k < chips; ++k) {
        const int pins = uniform(random, 4, 20);
        // Integer division snaps down to the grid: 1234 / 50 * 50 = 1200.
        const int x = uniform(random, 0, std::max(0, width - pins * grid)) / grid * grid;
        const int y = uniform(random, 0, std::max(0, height - 300)) / grid * grid;
        for (int p = 0; p < pins; ++p) {
            pen.rect(x + p * grid - 12, y - 30, x + p * grid + 12, y + 30);
            pen.rect(x + p * grid - 12, y + 270, x + p * grid + 12, y + 330);
        }
    }
    // Traces on the grid: runs with 45-degree bends ending in vias.
    const int traces = std::max(4, width * height / 200000);
    for (int k = 0; k < traces; ++k) {
        double x = uniform(random, 0, width / grid) * grid, y = uniform(random, 0, height / grid) * grid;
        const double t = (random() % 4 == 0) ? 24 : 12;
        pen.disc(static_cast<int>(x), static_cast<int>(y), 22);
        pen.disc(static_cast<int>(x), static_cast<int>(y), 9, false);
        const int legs = uniform(random, 1, 4);
        for (int leg = 0; leg < legs; ++leg) {
            // Eight directions in 45-degree steps, starting along +x; odd values are the
            // diagonals.
            const int dir = static_cast<int>(random() % 8);
            const double dx = (dir == 0 || dir == 1 || dir == 7) ? 1 : (dir >= 3 && dir <= 5) ? -1 : 0;
            const double dy = (dir >= 1 && dir <= 3) ? 1 : (dir >= 5 && dir <= 7) ? -1 : 0;
            const double length = uniform(random, 2, 30) * grid;
            // The length applies to each axis, so bends stay on the grid: a diagonal leg of 150
            // ends 150 across and 150 down and is about 212 long.
            const double nx = x + dx * length, ny = y + dy * length;
            pen.line(x, y, nx, ny, t);
            // Rounds the joint, filling the notch that two square-ended legs would leave at a
            // bend.
            pen.disc(static_cast<int>(nx), static_cast<int>(ny), static_cast<int>(t / 2));
            x = nx;
            y = ny;
        }
        // Drawn after the legs, so that the hole is cut through the end of the last one.
        pen.disc(static_cast<int>(x), static_cast<int>(y), 22);
        pen.disc(static_cast<int>(x), static_cast<int>(y), 9, false);
    }
    return sheet;
}

Sheet make_text_page(int width, int height, std::uint32_t seed)
{
    Sheet sheet(width, height);
    Pen pen(sheet);
    std::mt19937 random(seed);
    // 10-point letters on 12-point lines at 400 dpi, one-inch margins where
    // the page is big enough.
    const int margin = std::min(400, std::min(width, height) / 10);
    // On a page 19200 high with margins of 400 this sets 274 lines.
    letter(pen, random, margin, margin, width - margin, height - margin, 6.3, 4, 67);
    return sheet;
}

Sheet make_dithered_picture(int width, int height, std::uint32_t seed)
{
    Sheet sheet(width, height);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-0.08, 0.08);
    // A smooth photograph-like tone field, Floyd-Steinberg diffused.
    std::vector<double> error(static_cast<std::size_t>(width) + 2, 0.0), next(error.size(), 0.0);
    for (int y = 0; y < height; ++y) {
        std::fill(next.begin(), next.end(), 0.0);
        std::uint8_t* line = sheet.line(y);
        for (int x = 0; x < width; ++x) {
            const double tone = 0.5 + 0.25 * std::sin(x / 173.0 + 0.7 * std::sin(y / 311.0)) +
                                0.2 * std::cos(std::hypot(x - width * 0.4, y - height * 0.6) / 97.0) + noise(random);
            // Only the tone is clamped; the carried error may push the value outside 0 to 1.
            const double value = std::clamp(tone, 0.0, 1.0) + error[static_cast<std::size_t>(x) + 1];
            const bool ink = value < 0.5;
            const double out = ink ? 0.0 : 1.0;
            const double e = value - out;
            if (ink)
                line[x >> 3] = static_cast<std::uint8_t>(line[x >> 3] | (0x80 >> (x & 7)));
            // The four shares add up to 16/16, which preserves the average tone away from the
            // edges. A value of 0.4 becomes ink and passes on 0.175 to the right, then 0.075,
            // 0.125 and 0.025 to the row below.
            error[static_cast<std::size_t>(x) + 2] += e * 7 / 16;
            next[static_cast<std::size_t>(x)] += e * 3 / 16;
            next[static_cast<std::size_t>(x) + 1] += e * 5 / 16;
            next[static_cast<std::size_t>(x) + 2] += e * 1 / 16;
        }
        // The errors gathered for the row below become the current ones; the old array is cleared
        // at the top of the next pass.
        std::swap(error, next);
    }
    return sheet;
}

double ink_fraction(const Sheet& sheet)
{
    std::uint64_t ink = 0;
    // Counts whole bytes, padding included, so a stray padding bit would be counted as ink.
    for (std::uint8_t b : sheet.bits)
        ink += static_cast<std::uint64_t>(std::popcount(static_cast<unsigned>(b)));
    return static_cast<double>(ink) / (static_cast<double>(sheet.width) * sheet.height);
}

// tile_side must be a multiple of 8, so that each column starts on a byte and rows copy without
// shifting. The buffer must hold tile_side * tile_side / 8 bytes.
void extract_tile(const Sheet& sheet, int column, int row, int tile_side, std::uint8_t* tile)
{
    const std::size_t tile_line = static_cast<std::size_t>(tile_side) / 8;
    const int x0 = column * tile_side;
    const std::size_t first_byte = static_cast<std::size_t>(x0) / 8;
    // Cleared first, so the early return, the short rows and the rows below the sheet all leave 0
    // behind.
    std::memset(tile, 0, tile_line * static_cast<std::size_t>(tile_side));
    // Must come before the subtraction below, which is unsigned and would wrap for a column past
    // the right edge.
    if (first_byte >= sheet.stride)
        return;
    // At the right edge only the remaining bytes are copied: stride 125, tile side 256 and column
    // 3 start at byte 96 and copy 29 of 32.
    const std::size_t bytes = std::min(tile_line, sheet.stride - first_byte);
    for (int y = 0; y < tile_side; ++y) {
        const int sy = row * tile_side + y;
        if (sy >= sheet.height)
            break;
        std::uint8_t* out = tile + static_cast<std::size_t>(y) * tile_line;
        // Padding bits of the sheet's lines are 0, so whole bytes may go.
        std::memcpy(out, sheet.line(sy) + first_byte, bytes);
    }
}

bool write_pbm(const Sheet& sheet, const std::string& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file)
        return false;
    std::fprintf(file.get(), "P4\n%d %d\n", sheet.width, sheet.height);
    // P4 rows are padded to whole bytes with the most significant bit first, the same layout as
    // Sheet, so all rows go out in one write.
    if (std::fwrite(sheet.bits.data(), 1, sheet.bits.size(), file.get()) != sheet.bits.size())
        return false;
    // Buffered data may reach the disk only on closing, so the result of fclose decides success.
    // release hands over the pointer first, which keeps the file from being closed twice.
    return std::fclose(file.release()) == 0;
}

}  // namespace bench
