// Writes the demo site's drawings as PBM for `tlc encode`: a floor plan and a
// site plan at 300 dpi, each with a small miniview, drawn from the same shapes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Draws line art into a one-bit-per-pixel buffer and saves it as binary PBM. Circles and frames
// break down into lines, lines into square pen stamps, and stamps into single dots, the one place
// where bits are set. Bits are only ever turned on, so the order of shapes within a drawing does
// not matter. For each drawing, the same function runs on a full sheet and on a small page, and
// both are written out.
struct Page {
    int width;
    int height;
    std::vector<std::uint8_t> bits;
    // Rows are padded to whole bytes, as P4 data requires: a width of 10 takes (10 + 7) / 8 = 2
    // bytes. The zeroed buffer is a white page.
    Page(int w, int h) : width(w), height(h), bits(static_cast<std::size_t>((w + 7) / 8) * h) { }
    void dot(int x, int y)
    {
        // The highest bit is the leftmost pixel: x = 10 sets 0x20 in the row's second byte.
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[static_cast<std::size_t>(y) * ((width + 7) / 8) + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    void box(int x0, int y0, int x1, int y1)
    {
        // x1 and y1 are exclusive. Clipping here spares walking pixels off the page.
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                dot(x, y);
    }
    void line(double x0, double y0, double x1, double y1, int pen)
    {
        // Counting along the longer axis keeps neighbouring stamps at most a pixel apart, and the
        // added 1 avoids dividing by zero for a line of no length.
        const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const int x = static_cast<int>(x0 + (x1 - x0) * i / steps),
                      y = static_cast<int>(y0 + (y1 - y0) * i / steps);
            // A pen of 3 covers x - 1 to x + 1; a pen of 1 just x.
            box(x - pen / 2, y - pen / 2, x + (pen + 1) / 2, y + (pen + 1) / 2);
        }
    }
    void frame(double x0, double y0, double x1, double y1, int pen)
    {
        line(x0, y0, x1, y0, pen);
        line(x1, y0, x1, y1, pen);
        line(x1, y1, x0, y1, pen);
        line(x0, y1, x0, y0, pen);
    }
    void circle(double cx, double cy, double r, int pen)
    {
        // Slightly more than 2 * pi * r, so each chord is shorter than a pixel.
        const int steps = static_cast<int>(r * 7) + 8;
        for (int i = 0; i < steps; ++i) {
            const double a = 2 * M_PI * i / steps, b = 2 * M_PI * (i + 1) / steps;
            line(cx + r * std::cos(a), cy + r * std::sin(a), cx + r * std::cos(b), cy + r * std::sin(b), pen);
        }
    }
    bool write(const std::string& path) const
    {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (!out)
            return false;
        std::fprintf(out, "P4\n%d %d\n", width, height);
        const bool ok = std::fwrite(bits.data(), 1, bits.size(), out) == bits.size();
        // Closing comes first so that it happens even after a short write; a failed final flush
        // also counts as failure.
        return std::fclose(out) == 0 && ok;
    }
};

// Shapes in fractions of the sheet, so the miniview shows the same drawing.
void floor_plan(Page& p, double s)
{
    // At a miniview scale of about 0.047 both widths truncate to 0, which would stamp nothing.
    const int pen = std::max(1, static_cast<int>(6 * s)), thin = std::max(1, static_cast<int>(2 * s));
    const double w = p.width, h = p.height;
    p.frame(0.02 * w, 0.02 * h, 0.98 * w, 0.98 * h, pen);
    p.frame(0.10 * w, 0.10 * h, 0.75 * w, 0.85 * h, pen * 2);
    p.line(0.40 * w, 0.10 * h, 0.40 * w, 0.85 * h, pen);
    p.line(0.10 * w, 0.50 * h, 0.75 * w, 0.50 * h, pen);
    for (int i = 0; i < 8; ++i)
        p.line(0.55 * w + i * 0.02 * w, 0.50 * h, 0.55 * w + i * 0.02 * w, 0.60 * h, thin);
    p.circle(0.25 * w, 0.30 * h, 0.05 * h, thin);
    p.circle(0.60 * w, 0.70 * h, 0.08 * h, thin);
    for (int i = 0; i < 40; ++i)  // hatching of a wall
        p.line(0.10 * w + i * 0.005 * w, 0.85 * h, 0.10 * w + i * 0.005 * w + 0.01 * h, 0.87 * h, thin);
    p.frame(0.78 * w, 0.80 * h, 0.97 * w, 0.97 * h, pen);  // title block
    // The block is 0.17 h tall, so steps of 0.0425 h give four equal rows.
    for (int i = 1; i < 4; ++i)
        p.line(0.78 * w, 0.80 * h + i * 0.0425 * h, 0.97 * w, 0.80 * h + i * 0.0425 * h, thin);
}

void site_plan(Page& p, double s)
{
    const int pen = std::max(1, static_cast<int>(5 * s)), thin = std::max(1, static_cast<int>(2 * s));
    const double w = p.width, h = p.height;
    p.frame(0.02 * w, 0.02 * h, 0.98 * w, 0.98 * h, pen);
    for (int i = 0; i < 6; ++i)
        p.frame((0.08 + i * 0.14) * w, 0.15 * h, (0.18 + i * 0.14) * w, 0.35 * h, pen);
    p.line(0.05 * w, 0.45 * h, 0.95 * w, 0.45 * h, pen);
    p.line(0.05 * w, 0.50 * h, 0.95 * w, 0.50 * h, pen);
    // Dashes of 0.015 w start every 0.03 w, leaving equal gaps.
    for (int i = 0; i < 30; ++i)
        p.line((0.05 + i * 0.03) * w, 0.475 * h, (0.065 + i * 0.03) * w, 0.475 * h, thin);
    p.circle(0.5 * w, 0.72 * h, 0.15 * h, pen);
    p.circle(0.5 * w, 0.72 * h, 0.05 * h, thin);
}

bool make(const std::string& folder, const char* name, int width, int height, void (*draw)(Page&, double))
{
    Page sheet(width, height);
    draw(sheet, 1.0);
    // The miniview fits 512 pixels the long way.
    const double scale = 512.0 / std::max(width, height);
    // A 10800 x 7200 sheet gets a miniview 341 pixels high.
    Page mini(std::max(1, static_cast<int>(width * scale)), std::max(1, static_cast<int>(height * scale)));
    draw(mini, scale);
    return sheet.write(folder + "/" + name + ".pbm") && mini.write(folder + "/" + name + ".mini.pbm");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_drawings FOLDER\n");
        return 2;
    }
    // The folder must exist already: fopen creates files, not directories.
    const std::string folder = argv[1];
    // 36 x 24 and 24 x 18 inches at 300 dpi.
    if (!make(folder, "floor_plan", 10800, 7200, floor_plan) || !make(folder, "site_plan", 7200, 5400, site_plan)) {
        std::perror(folder.c_str());
        return 1;
    }
    return 0;
}
