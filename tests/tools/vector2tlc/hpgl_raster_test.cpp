// The HP-GL interpreter and band rasteriser on hand-written plots: exact
// pixels for simple shapes at 254 dpi (4 plotter units and a 1/40 mm pen
// width step of 4 are one pixel there), each command family, and the same
// page whether it is rasterised in one group or re-read in many.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/tools/vector2tlc/memory_page.h"

namespace {

using vector2tlc::Hpgl_Job;
using vector2tlc_test::Memory_Page;
using vector2tlc_test::render;
using vector2tlc_test::Rendered;

// An inch has 1016 plotter units, and 1016 / 254 = 4, so coordinates that are multiples of 4 fall
// on whole pixels.
constexpr int exact_dpi = 254;

Hpgl_Job pens_of_width(double width, int dpi = exact_dpi)
{
    Hpgl_Job job = vector2tlc_test::job_at(dpi);
    for (auto& pen : job.plot.pens)
        pen.width = width;
    return job;
}

TEST(HpglRaster, HorizontalAndVerticalLinesCoverExactlyTheirWidth)
{
    // Width in 1/40 mm, and an offset of the line in plotter units (a
    // quarter pixel each) that must not change how many rows it covers.
    for (const double width : {4.0, 8.0, 12.0, 20.0, 40.0}) {
        for (const int offset : {0, 1, 2, 3}) {
            SCOPED_TRACE("width " + std::to_string(width) + " offset " + std::to_string(offset));
            const std::string y = std::to_string(offset);
            const Rendered across = render("IN;PA0," + y + ";PD400," + y + ";", pens_of_width(width));
            ASSERT_TRUE(across.outcome.ok) << across.outcome.problem;
            // Measured halfway along, where the line's ends can't add to or take from the count.
            const std::int32_t middle = across.page.width / 2;
            EXPECT_EQ(across.page.column_ink(middle), width / 4);
            const Rendered down = render("IN;PA" + y + ",0;PD" + y + ",400;", pens_of_width(width));
            ASSERT_TRUE(down.outcome.ok) << down.outcome.problem;
            EXPECT_EQ(down.page.row_ink(down.page.height / 2), width / 4);
        }
    }
}

TEST(HpglRaster, PenLoweredAndRaisedInPlaceLeavesADot)
{
    // The two points are 200 units apart, which is 50 pixels. Half a disc beyond each centre adds
    // 10, giving 60.
    const Rendered dot = render("IN;PU100,100;PD;PU;PA300,300;PD;PU;", pens_of_width(40));
    ASSERT_TRUE(dot.outcome.ok) << dot.outcome.problem;
    EXPECT_EQ(dot.page.width, 60);  // two discs 10 pixels across, 50 apart
    // Two discs of radius 5 cover 2 * pi * 25 = 157 pixels. The margin of 8 allows for pixels on
    // the rims.
    EXPECT_NEAR(static_cast<double>(dot.page.ink()), 2 * M_PI * 25, 8);
    // Lowered and moved, it draws the line and no extra dot.
    const Rendered line = render("IN;PU0,0;PD;PA400,0;PU;", pens_of_width(8));
    // 400 units are 100 pixels, and a round end adds 1 on either side.
    EXPECT_EQ(line.page.width, 102);
}

TEST(HpglRaster, PageIsThePlotsExtentPlusBorders)
{
    Hpgl_Job job = pens_of_width(8);  // 2 pixels, round ends reach 1 past each end
    const Rendered plain = render("IN;PA0,0;PD400,0;", job);
    EXPECT_EQ(plain.page.width, 102);
    EXPECT_EQ(plain.page.height, 2);
    job.borders = {1, 0.5, 0.25, 2};  // inches: left, top, right, bottom
    const Rendered framed = render("IN;PA0,0;PD400,0;", job);
    // The left inch is 254 pixels; the right quarter inch is 63.5, which becomes 64. Down the
    // page, half an inch is 127 and two inches are 508.
    EXPECT_EQ(framed.page.width, 102 + 254 + 64);
    EXPECT_EQ(framed.page.height, 2 + 127 + 508);
    // Borders add blank space only, so the ink must not change.
    EXPECT_EQ(framed.page.ink(), plain.page.ink());
    // A stated plot size is the page, whatever is drawn.
    const Rendered sized = render("PS4064,2032;IN;PA0,0;PD400,0;", pens_of_width(8));
    EXPECT_EQ(sized.page.width, 1016);
    EXPECT_EQ(sized.page.height, 508);
}

TEST(HpglRaster, StatedPlotSizeKeepsWhatTheFrameHolds)
{
    // 127 dpi: 8 plotter units a pixel; every pen is one pixel wide.
    struct Case {
        const char* name;
        std::string plot;
        std::int32_t width, height;
        bool cuts_ink;
        std::int32_t corner_x, corner_y;  // a pixel the drawing inks (page coordinates, y down)
    };
    const Case cases[] = {
        // A landscape sheet with its length shorter than its width: the X
        // axis lies along the longer side, where IP and SC put the drawing.
        {"landscape sheet stated length first", "PS7920,10840;IN;IP0,0,10840,7920;SC0,100,0,100;PA100,0;PD100,100;",
         1355, 990, false, 1354, 0},
        {"the same sheet stated the other way", "PS10840,7920;IN;IP0,0,10840,7920;SC0,100,0,100;PA100,0;PD100,100;",
         1355, 990, false, 1354, 0},
        // RO turns the axes, not the sheet: a frame round the turned page
        // lies on the same landscape sheet.
        {"turned by RO", "PS11440,7700;IN;RO90;IP0,0,7700,11440;SC0,100,0,100;PA0,0;PD100,0,100,100,0,100,0,0;", 1430,
         963, false, 0, 0},
        // P1-P2 framing more than PS states: what they frame stays.
        {"frame beyond the stated size", "PS4000,2000;IN;IP0,0,8000,4000;SC0,10,0,10;PA0,0;PD10,10;", 1000, 500, false,
         999, 0},
        // Ink beyond both is cut, and the outcome says so.
        {"ink beyond the page", "PS4000,2000;IN;PA0,0;PD12000,0;", 500, 250, true, 499, 249},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r = render(c.plot, pens_of_width(1, 127));
        ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
        EXPECT_EQ(r.page.width, c.width);
        EXPECT_EQ(r.page.height, c.height);
        EXPECT_EQ(r.outcome.cuts_ink, c.cuts_ink);
        EXPECT_TRUE(r.page.pixel(c.corner_x, c.corner_y)) << r.page.picture();
    }
}

TEST(HpglRaster, FillsInkTheirAreaWithShadesPatternsAndOpaquePens)
{
    struct Case {
        const char* name;
        std::string plot;
        int pattern;  // of pen 1
        std::int64_t ink;
    };
    // The full rectangle is 400 by 200 units, so 100 * 50 = 5000 pixels; half shading leaves 2500
    // and a quarter 1250. The inner one runs from (100, 50) to (200, 150), which is 25 * 25 = 625
    // pixels. RA takes its corner as absolute, RR as relative to the pen, so the two forms
    // describe equal rectangles.
    const Case cases[] = {
        {"solid", "IN;PA0,0;RA400,200;", 0, 5000},
        {"shaded half", "IN;FT10,50;PA0,0;RA400,200;", 0, 2500},
        {"pen pattern 25%", "IN;PA0,0;RA400,200;", 2, 1250},
        {"opaque pen cuts a hole", "IN;SP1;PA0,0;RA400,200;SP2;PA100,50;RA200,150;", 0, 5000 - 625},
        {"relative rectangle", "IN;PA100,100;RR400,200;", 0, 5000},
        {"pen 0 draws nothing", "IN;PA0,0;RA400,200;SP0;PA100,50;RA200,150;", 0, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hpgl_Job job = pens_of_width(4);
        // The pattern case never selects a pen, so it also relies on pen 1 being the one in use
        // after IN.
        job.plot.pens[1].pattern = c.pattern;
        // Set in all cases, but it shows only in the plot that selects pen 2.
        job.plot.pens[2].pattern = vector2tlc::opaque_pattern;
        const Rendered r = render(c.plot, job);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
        EXPECT_EQ(r.page.width, 100);
        EXPECT_EQ(r.page.height, 50);
        EXPECT_EQ(r.page.ink(), c.ink);
    }
}

TEST(HpglRaster, PolygonBufferFillsByEitherRule)
{
    // PM0 opens the polygon buffer, PM1 closes the first outline and PM2 ends the buffer. Both
    // squares run in the same direction, so the inner area is wound twice: even-odd leaves it
    // open, while the nonzero rule fills it. Were one reversed, both rules would give the hole.
    const std::string square_in_square =
        "IN;PA0,0;PM0;PD400,0,400,400,0,400,0,0;PM1;PU100,100;PD300,100,300,300,100,300,100,100;PM2;";
    const Rendered even_odd = render(square_in_square + "FP0;", pens_of_width(4));
    const Rendered nonzero = render(square_in_square + "FP1;", pens_of_width(4));
    ASSERT_TRUE(even_odd.outcome.ok) << even_odd.outcome.problem;
    // The outer square is 100 pixels wide and the inner one 50, so 10000 - 2500 = 7500 are inked.
    EXPECT_EQ(even_odd.page.ink(), 100 * 100 - 50 * 50);
    EXPECT_EQ(nonzero.page.ink(), 100 * 100);
    // Edged, it is two frames, not a fill.
    const Rendered edged = render(square_in_square + "EP;", pens_of_width(4));
    // The outlines are 4 * 100 + 4 * 50 = 600 pixels long with a pen one pixel wide. The range
    // leaves room for how corners and edges round.
    EXPECT_LT(edged.page.ink(), 700);
    EXPECT_GT(edged.page.ink(), 550);
}

TEST(HpglRaster, EdgedPolygonDrawsOnlyWhatThePenDrewDown)
{
    // A 100-pixel square's sides: bottom (y = 0), right, top, left, and its
    // diagonal from the start to the far corner.
    struct Case {
        const char* name;
        std::string plot;
        bool bottom, right, top, left, diagonal;
    };
    const Case cases[] = {
        {"pen lifted before PM2: no closing edge", "IN;SP1;PA0,0;PM0;PD;PA400,0,400,400;PU;PM2;EP;", true, true, false,
         false, false},
        {"pen down at PM2: the closing edge", "IN;SP1;PA0,0;PM0;PD;PA400,0,400,400;PM2;EP;", true, true, false, false,
         true},
        {"pen lifted before PM1", "IN;SP1;PA0,0;PM0;PD400,0,400,400;PU;PM1;PM2;EP;", true, true, false, false, false},
        {"a pen-up move inside is no edge", "IN;SP1;PA0,0;PM0;PD400,0;PU400,400;PD0,400;PM2;EP;", true, false, true,
         true, false},
        {"closed by hand", "IN;SP1;PA0,0;PM0;PD400,0,400,400,0,400,0,0;PU;PM2;EP;", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r = render(c.plot, pens_of_width(4));
        ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
        const Memory_Page& page = r.page;
        const std::int32_t w = page.width, h = page.height, mid_x = w / 2, mid_y = h / 2;
        ASSERT_GE(w, 100);
        ASSERT_GE(h, 100) << page.picture();
        const auto any_near = [&page](std::int32_t x, std::int32_t y) {
            for (std::int32_t dy = -1; dy <= 1; ++dy)
                for (std::int32_t dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < page.width && y + dy < page.height &&
                        page.pixel(x + dx, y + dy))
                        return true;
            return false;
        };
        EXPECT_EQ(any_near(mid_x, h - 1), c.bottom) << page.picture();
        EXPECT_EQ(any_near(w - 1, mid_y), c.right);
        EXPECT_EQ(any_near(mid_x, 0), c.top);
        EXPECT_EQ(any_near(0, mid_y), c.left);
        EXPECT_EQ(any_near(mid_x, mid_y), c.diagonal);
    }
    // Filling takes every point, up or down: the square is whole.
    const Rendered filled = render("IN;SP1;PA0,0;PM0;PD400,0;PU400,400;PD0,400;PU;PM2;FP;", pens_of_width(4));
    ASSERT_TRUE(filled.outcome.ok) << filled.outcome.problem;
    EXPECT_EQ(filled.page.ink(), 100 * 100);
}

TEST(HpglRaster, InputWindowClipsInk)
{
    const Rendered r = render("IN;IW0,0,200,400;PA0,100;PD400,100;", pens_of_width(4));
    ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
    // The window ends at x = 200, so half of the line's 100 pixels are left, one pixel high.
    EXPECT_EQ(r.page.ink(), 50);
}

TEST(HpglRaster, CircleLiesOnItsRadius)
{
    const Rendered r = render("IN;PA0,0;CI200;", pens_of_width(4));
    ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
    // The centre from the inked box: the page may start half a pixel off.
    std::int32_t x0 = r.page.width, x1 = 0, y0 = r.page.height, y1 = 0;
    for (std::int32_t y = 0; y < r.page.height; ++y)
        for (std::int32_t x = 0; x < r.page.width; ++x)
            if (r.page.pixel(x, y))
                x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    const double centre_x = (x0 + x1) / 2.0, centre_y = (y0 + y1) / 2.0;
    EXPECT_EQ(x1 - x0, 100);
    std::int64_t ink = 0;
    for (std::int32_t y = 0; y < r.page.height; ++y)
        for (std::int32_t x = 0; x < r.page.width; ++x)
            if (r.page.pixel(x, y)) {
                ++ink;
                // Distances are taken from the middle of the pixel, hence the added 0.5.
                const double distance = std::hypot(x + 0.5 - centre_x, y + 0.5 - centre_y);
                EXPECT_NEAR(distance, 50, 0.75) << x << "," << y;
            }
    // The circumference is 2 * pi * 50 = 314. The wide margin is for the stepped edge, while the
    // distance check above holds the shape.
    EXPECT_NEAR(static_cast<double>(ink), 2 * M_PI * 50, 60);
}

// PE numbers: sign in the lowest bit, base 64 from the least significant
// digit, the last digit from the terminator range.
std::string encoded(long value)
{
    // 400 becomes 800 and -400 becomes 801, the lowest bit being the sign.
    unsigned long n = static_cast<unsigned long>(std::labs(value)) * 2 + (value < 0);
    std::string out;
    // 800 is 12 * 64 + 32, so the character 63 + 32 = 95 comes first and the rest, 12, ends the
    // number as 191 + 12 = 203. A value below 64 skips the loop: zero is the single byte 191.
    while (n >= 64) {
        out += static_cast<char>(63 + (n & 63));
        n >>= 6;
    }
    out += static_cast<char>(191 + n);
    return out;
}

TEST(HpglRaster, EncodedPolylineDrawsAsPlainCoordinates)
{
    const Rendered plain = render("IN;PU0,0;PD400,0,400,400,0,400;PU;", pens_of_width(8));
    const std::string pe = "IN;PE<=" + encoded(0) + encoded(0) + encoded(400) + encoded(0) + encoded(0) + encoded(400) +
                           encoded(-400) + encoded(0) + ";";
    const Rendered packed = render(pe, pens_of_width(8));
    ASSERT_TRUE(packed.outcome.ok) << packed.outcome.problem;
    EXPECT_EQ(packed.outcome.counts.damaged, 0u);
    EXPECT_EQ(packed.page.bits, plain.page.bits);
    EXPECT_EQ(packed.page.width, plain.page.width);
}

TEST(HpglRaster, LineTypesLeaveGapsAndLineEndsShape)
{
    // LT2 in absolute 10 mm patterns is 50 pixels of ink in every 100.
    const Rendered dashed = render("IN;LA1,1;LT2,10,1;PA0,0;PD1600,0;", pens_of_width(4));
    ASSERT_TRUE(dashed.outcome.ok) << dashed.outcome.problem;
    EXPECT_EQ(dashed.page.ink(), 200);
    // UL replaces a pattern, its shares made to add up to the whole.
    const Rendered user = render("IN;LA1,1;UL2,1,3;LT2,10,1;PA0,0;PD1600,0;", pens_of_width(4));
    EXPECT_EQ(user.page.ink(), 100);
    const Rendered reset = render("IN;LA1,1;UL2,1,3;UL2;LT2,10,1;PA0,0;PD1600,0;", pens_of_width(4));
    EXPECT_EQ(reset.page.ink(), 200);
    // SM marks every point with its symbol, centred, even with the pen up.
    const Rendered marked = render("IN;SP1;SI0.2,0.3;SM*;PU0,0,800,0;", pens_of_width(4));
    ASSERT_TRUE(marked.outcome.ok) << marked.outcome.problem;
    EXPECT_EQ(marked.page.column_ink(marked.page.width / 2), 0) << marked.page.picture();
    EXPECT_NEAR(marked.page.width, 200 + 20, 4);  // 200 pixels apart, symbols 2 mm wide
    // A mitred corner fills the outer square that a bevel cuts off.
    const std::string corner = "PA0,0;PD400,0,400,400;";
    const Rendered mitre = render("IN;LA1,1,2,1;" + corner, pens_of_width(40));
    const Rendered bevel = render("IN;LA1,1,2,5;" + corner, pens_of_width(40));
    ASSERT_EQ(mitre.page.width, bevel.page.width);
    EXPECT_GT(mitre.page.ink(), bevel.page.ink());
    EXPECT_TRUE(mitre.page.pixel(mitre.page.width - 1, mitre.page.height - 1));
    EXPECT_FALSE(bevel.page.pixel(bevel.page.width - 1, bevel.page.height - 1));
}

TEST(HpglRaster, ScalingAndRotationPlaceTheSameShape)
{
    const Rendered plain = render("IN;PA0,0;RA400,200;", pens_of_width(4));
    // The scale maps 100 user units onto 400 plotter units, so RA100,50 reaches the same corner as
    // 400,200 in the plain plot.
    const Rendered scaled = render("IN;IP0,0,400,400;SC0,100,0,100;PA0,0;RA100,50;", pens_of_width(4));
    EXPECT_EQ(scaled.page.bits, plain.page.bits);
    const Rendered turned = render("IN;RO90;PA0,0;RA400,200;", pens_of_width(4));
    // A quarter turn swaps the sides of the rectangle, and the solid area stays at 100 * 50
    // pixels.
    EXPECT_EQ(turned.page.width, 50);
    EXPECT_EQ(turned.page.height, 100);
    EXPECT_EQ(turned.page.ink(), 5000);
}

TEST(HpglRaster, LabelsDrawWithinTheirCellsAndAreBounded)
{
    // 1 cm high capitals are 100 pixels at 254 dpi.
    const Rendered label = render("IN;SI0.5,1;PA0,0;LBHI\x03", pens_of_width(4));
    ASSERT_TRUE(label.outcome.ok) << label.outcome.problem;
    EXPECT_EQ(label.page.height, 101);
    EXPECT_GT(label.page.ink(), 300);
    // LO 11 to 19 set the label half a character away from the pen: a dot
    // at the pen stands that far left of and below LO11's label.
    const Rendered plain_origin = render("IN;SI0.5,1;PA0,0;PD;PU;LO1;LBI\x03", pens_of_width(4));
    const Rendered offset_origin = render("IN;SI0.5,1;PA0,0;PD;PU;LO11;LBI\x03", pens_of_width(4));
    EXPECT_EQ(offset_origin.page.width - plain_origin.page.width, 25) << offset_origin.page.picture();
    EXPECT_EQ(offset_origin.page.height - plain_origin.page.height, 50);
    const Rendered other_terminator = render("IN;DT@;SI0.5,1;PA0,0;LBHI@", pens_of_width(4));
    EXPECT_EQ(other_terminator.page.bits, label.page.bits);
    // A label that never ends is cut, not followed to the end of memory.
    const Rendered endless = render("IN;PA0,0;LB" + std::string(100000, 'W'), pens_of_width(4));
    ASSERT_TRUE(endless.outcome.ok) << endless.outcome.problem;
    EXPECT_GE(endless.outcome.counts.damaged, 1u);
    EXPECT_LT(endless.page.width, 4097 * 30);
}

TEST(HpglRaster, LabelsAdvanceByTheSelectedFontsMetrics)
{
    // At 100 dpi a 72-point body is 100 pixels. A dot below the pen before
    // and after the label shows how far the label moved it: ten characters
    // of the face's advance (Helvetica's and Times' widths, which the
    // outline faces share), of the pitch, or of the stroke font's cell.
    struct Case {
        const char* name;
        const char* font;
        const char* text;
        double advance;  // pixels for the ten characters
    };
    const Case cases[] = {
        {"proportional sans, wide letters", "SD2,1,4,72,7,4148;", "HHHHHHHHHH", 722},
        {"proportional sans, narrow letters", "SD2,1,4,72,7,4148;", "iiiiiiiiii", 222},
        {"proportional sans, bold italic", "SD2,1,4,72,5,1,6,3,7,4148;", "aaaaaaaaaa", 556},
        {"proportional serif", "SD2,1,4,72,7,4101;", "aaaaaaaaaa", 444},
        {"fixed pitch, wide letters", "SD2,0,3,10,7,4099;", "HHHHHHHHHH", 100},
        {"fixed pitch, narrow letters", "SD2,0,3,10,7,4099;", "iiiiiiiiii", 100},
        {"size from SI: 1 in body", "SD2,1,7,4148;SI1.27,1.778;", "aaaaaaaaaa", 556},
        {"alternate font by shift-out", "SD2,1,4,72,7,4148;AD2,0,3,10,7,4099;", "\x0eHHHHH\x0fHHHHH", 50 + 361},
        {"degree signs in Roman-8", "SD1,277,2,1,4,72,7,4148;", "\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3", 400},
        {"degree signs in ISO 8859-1", "SD1,14,2,1,4,72,7,4148;", "\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0", 400},
        {"stick font, the default", "", "HHHHHHHHHH", 10 * 1.5 * 0.19 / 2.54 * 100},
        {"stick font selected", "SD2,1,3,10,4,12,7,48;", "iiiiiiiiii", 10 * 0.1 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plot =
            std::string("IN;SP1;") + c.font + "PA0,-50;PD;PU;PA0,0;LB" + c.text + "\x03PR0,-50;PD;PU;";
        const Rendered r = render(plot, pens_of_width(40, 100));
        ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
        EXPECT_TRUE(r.outcome.missing_fonts.empty());
        const std::int32_t row = r.page.height - 1;
        std::int32_t first = -1, last = -1;
        for (std::int32_t x = 0; x < r.page.width; ++x)
            if (r.page.pixel(x, row))
                last = x, first = first < 0 ? x : first;
        // Both dots are discs of the same width: their left columns.
        std::int32_t second = last;
        while (second > 0 && r.page.pixel(second - 1, row))
            --second;
        EXPECT_NEAR(second - first, c.advance, 1.5) << r.page.picture();
    }
}

TEST(HpglRaster, TextPathRunsLabelsAcrossOrDown)
{
    for (const int path : {0, 1, 2, 3}) {
        for (const char* font : {"", "SD2,1,4,24,7,4148;"}) {
            SCOPED_TRACE("DV" + std::to_string(path) + " " + font);
            const Rendered r =
                render(std::string("IN;SP1;") + font + "DV" + std::to_string(path) + ";PA0,0;LBHHHHHH\x03", 100);
            ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
            if (path % 2)
                EXPECT_GT(r.page.height, 3 * r.page.width) << r.page.picture();
            else
                EXPECT_GT(r.page.width, 3 * r.page.height) << r.page.picture();
        }
    }
}

TEST(HpglRaster, EscapeSequencesAndPclWrappersArePassedOver)
{
    const Rendered plain = render("IN;PA0,0;PD400,0;", pens_of_width(8));
    const std::string wrapped = std::string("\x1b%-12345X@PJL JOB\n@PJL ENTER LANGUAGE=PCL\n\x1b"
                                            "E") +
                                "\x1b(s6WPD;PD\xff\x01" + "\x1b%0B" + "\x1b.(\x1b.I81;;17:" + "IN;PA0,0;PD400,0;" +
                                "\x1b%0A\x1b)s4WPD99" + "\x1b%-12345X";
    const Rendered r = render(wrapped, pens_of_width(8));
    ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
    EXPECT_EQ(r.page.bits, plain.page.bits);
    const Rendered by_pjl = render("\x1b%-12345X@PJL ENTER LANGUAGE=HPGL2\nIN;PA0,0;PD400,0;", pens_of_width(8));
    EXPECT_EQ(by_pjl.page.bits, plain.page.bits);
}

// RTL raster transfers inside a plot: the same 16 x 4 picture sent in each
// compression and pixel layout, at the page's own resolution.
constexpr std::uint8_t raster_rows[4][2] = {{0xFF, 0x00}, {0xF0, 0x0F}, {0xF0, 0x0F}, {0x81, 0x81}};

bool raster_bit(int x, int y)
{
    return raster_rows[y][x / 8] & (0x80 >> (x % 8));
}

std::string pcl(const std::string& command, const std::string& data = "")
{
    return "\x1b" + command + data;
}

std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (const int v : values)
        out += static_cast<char>(v);
    return out;
}

std::string transfer(const std::string& data, char letter = 'W')
{
    return pcl("*b" + std::to_string(data.size()) + letter, data);
}

// One picture entered at the pen: resolution, width, the rows as given.
std::string raster_plot(const std::string& setup, const std::string& rows)
{
    return "IN;SP1;PA0,0;" + pcl("%1A") + pcl("*t100R") + pcl("*r16S") + setup + pcl("*r1A") + rows + pcl("*rC") +
           pcl("%0B") + "PU;";
}

TEST(HpglRaster, RasterTransfersDrawTheirPictureInEveryCompression)
{
    std::string unencoded, run_length, packbits, delta, rgb, cmy;
    const auto dark = bytes({90, 20, 20});
    for (int y = 0; y < 4; ++y) {
        const int a = raster_rows[y][0], b = raster_rows[y][1];
        unencoded += transfer(bytes({a, b}));
        run_length += y == 3 ? transfer(bytes({1, a})) : transfer(bytes({0, a, 0, b}));
        packbits += y == 3 ? transfer(bytes({0xFF, a})) : transfer(bytes({1, a, b}));
        delta += y == 2 ? transfer("") : transfer(bytes({0x20, a, b}));
        // Colour made 1-bit: dark red is ink; white and a light tone just
        // above half of full luminance are not.
        std::string pixels;
        for (int x = 0; x < 16; ++x)
            pixels += raster_bit(x, y) ? dark : x % 2 ? bytes({255, 255, 255}) : bytes({200, 120, 100});
        rgb += transfer(pixels);
        // CMY planes: cyan and magenta make blue (ink), yellow alone is not.
        cmy += transfer(bytes({a, b}), 'V') + transfer(bytes({a, b}), 'V') + transfer(bytes({~a & 0xFF, ~b & 0xFF}));
    }
    const struct {
        const char* name;
        std::string plot;
    } cases[] = {
        {"unencoded", raster_plot(pcl("*b0M"), unencoded)},
        {"run-length", raster_plot(pcl("*b1M"), run_length)},
        {"TIFF PackBits", raster_plot(pcl("*b2M"), packbits)},
        {"delta row", raster_plot(pcl("*b3M"), delta)},
        {"RGB by pixel", raster_plot(pcl("*v6W", bytes({0, 3, 8, 8, 8, 8})), rgb)},
        {"CMY planes", raster_plot(pcl("*r-3U"), cmy)},
        {"entered with 0A at the cursor", "IN;SP1;" + pcl("%0A") + pcl("*p300X") + pcl("*t100R") + pcl("*r16S") +
                                              pcl("*r1A") + unencoded + pcl("*rC") + pcl("%0B")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r = render(c.plot, 100);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
        EXPECT_EQ(r.outcome.counts.damaged, 0u);
        ASSERT_EQ(r.page.width, 16) << r.page.picture();
        ASSERT_EQ(r.page.height, 4) << r.page.picture();
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(r.page.pixel(x, y), raster_bit(x, y)) << x << "," << y << "\n" << r.page.picture();
    }
}

TEST(HpglRaster, RasterSitsAtThePenAndScalesToTheDevice)
{
    Hpgl_Job job = pens_of_width(40, 200);  // a 8-pixel dot marks x = 0
    const std::string rows = transfer(bytes({0x80}));
    const std::string plot = "IN;SP1;PA0,0;PD;PU;PA1016,0;" + pcl("%1A") + pcl("*t100R") + pcl("*r1A") + rows + rows +
                             pcl("*rC") + pcl("%0B");
    const Rendered r = render(plot, job);
    ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
    // One raster pixel at 100 dpi is 2 x 2 device pixels at 200 dpi, an
    // inch (200 pixels) right of the dot's centre, its rows down from the pen.
    const std::int32_t dot_centre = 4;
    std::int32_t left = -1;
    for (std::int32_t x = 8; x < r.page.width && left < 0; ++x)
        if (r.page.column_ink(x) > 0)
            left = x;
    EXPECT_EQ(left - dot_centre, 200) << r.page.picture();
    EXPECT_EQ(r.page.column_ink(left), 4);
    EXPECT_EQ(r.page.width - left, 2);
}

TEST(HpglRaster, UnknownAndDamagedCommandsAreCountedAndPassedOver)
{
    const Rendered r = render("IN;ZZ1,2;PA0,0;QQ;PD400,#0;PA", pens_of_width(8));
    ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
    // ZZ and QQ are the two unknown ones; their parameters are dropped with them. Damaged commands
    // have a separate count.
    EXPECT_EQ(r.outcome.counts.unknown, 2u);
    EXPECT_GE(r.outcome.counts.damaged, 1u);
    // The bad parameter must not cost the whole plot, so something is still drawn.
    EXPECT_GT(r.page.ink(), 0);
}

TEST(HpglRaster, FilesThatAreNoPlotGiveNoPage)
{
    std::mt19937 random(7);
    std::string noise(4096, 0);
    for (char& c : noise)
        c = static_cast<char>(random());
    const struct {
        const char* name;
        std::string input;
        const char* problem;
    } cases[] = {
        {"empty", "", "is not an HP-GL plot"},
        {"prose", "The quick brown fox jumps over the lazy dog; it was indeed in a plot of land.",
         "is not an HP-GL plot"},
        {"noise", noise, "is not an HP-GL plot"},
        {"nothing drawn", "IN;SP1;PU;", "draws nothing"},
        {"beyond any page", "IN;PA0,0;PD99999999999999999999,0;", "larger than a page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rendered r = render(c.input, pens_of_width(8));
        EXPECT_FALSE(r.outcome.ok);
        EXPECT_NE(r.outcome.problem.find(c.problem), std::string::npos) << r.outcome.problem;
        EXPECT_EQ(r.page.pages_begun, 0);
    }
}

TEST(HpglRaster, PrimitiveCountIsCapped)
{
    Hpgl_Job job = pens_of_width(4);
    // The plot has 20 separate lines. Going past the limit must fail the job, not draw the first
    // 10 and stop.
    job.max_primitives = 10;
    std::string plot = "IN;";
    for (int i = 0; i < 20; ++i)
        plot += "PU" + std::to_string(i * 40) + ",0;PD" + std::to_string(i * 40) + ",400;";
    const Rendered r = render(plot, job);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_NE(r.outcome.problem.find("more than 10 shapes"), std::string::npos) << r.outcome.problem;
}

// Dense random drawing: lines, arcs, fills and labels over a tall sheet.
std::string busy_plot(unsigned seed)
{
    std::mt19937 random(seed);
    std::string plot = "IN;SP1;";
    const auto coordinate = [&random](int range) { return std::to_string(static_cast<int>(random() % range)); };
    for (int i = 0; i < 400; ++i) {
        switch (random() % 5) {
        case 0:
            plot += "PU" + coordinate(4000) + "," + coordinate(20000) + ";PD" + coordinate(4000) + "," +
                    coordinate(20000) + ";";
            break;
        case 1:
            plot += "PA" + coordinate(4000) + "," + coordinate(20000) + ";CI" + coordinate(300) + ";";
            break;
        case 2:
            plot += "PA" + coordinate(4000) + "," + coordinate(20000) + ";RR" + coordinate(200) + "," +
                    coordinate(200) + ";";
            break;
        case 3:
            plot += "PA" + coordinate(4000) + "," + coordinate(20000) + ";LBText " + coordinate(99) + "\x03";
            break;
        default:
            plot += "SP" + coordinate(3) + ";PA" + coordinate(4000) + "," + coordinate(20000) + ";WG150,0," +
                    coordinate(360) + ";";
            break;
        }
    }
    return plot;
}

TEST(HpglRaster, ManyGroupsGiveTheSamePageAsOne)
{
    const std::string plot = busy_plot(11);
    Hpgl_Job job = pens_of_width(12);
    job.plot.pens[2].pattern = vector2tlc::opaque_pattern;  // order across groups matters
    const Rendered whole = render(plot, job);
    ASSERT_TRUE(whole.outcome.ok) << whole.outcome.problem;
    EXPECT_EQ(whole.outcome.passes, 0);  // drawn from the survey's recording
    job.memory_budget = 64 << 10;
    const Rendered grouped = render(plot, job);
    ASSERT_TRUE(grouped.outcome.ok) << grouped.outcome.problem;
    EXPECT_GT(grouped.outcome.passes, 3);
    // What is held at once stays within the budget, however tall the plot.
    EXPECT_LE(grouped.outcome.peak_list_bytes, job.memory_budget);
    EXPECT_GT(whole.outcome.peak_list_bytes, job.memory_budget);
    EXPECT_EQ(grouped.page.written(), whole.page.height);
    EXPECT_EQ(grouped.page.bits, whole.page.bits);
    // Bands drawn by one thread or by several make the same page.
    for (const int threads : {1, 3}) {
        job.threads = threads;
        const Rendered banded = render(plot, job);
        ASSERT_TRUE(banded.outcome.ok) << banded.outcome.problem;
        EXPECT_EQ(banded.page.bits, whole.page.bits) << threads;
    }
}

TEST(HpglRaster, TooDenseForTheBudgetIsRefused)
{
    Hpgl_Job job = pens_of_width(4);
    job.memory_budget = 512;
    std::string plot = "IN;";
    // The 50 lines are one unit apart and so share about 13 pixel rows. Splitting the page into
    // smaller groups of rows can't thin them out enough for 512 bytes.
    for (int i = 0; i < 50; ++i)
        plot += "PU0," + std::to_string(i) + ";PD400," + std::to_string(i) + ";";
    const Rendered r = render(plot, job);
    EXPECT_FALSE(r.outcome.ok);
    EXPECT_NE(r.outcome.problem.find("too dense"), std::string::npos) << r.outcome.problem;
}

}  // namespace

namespace {

TEST(HpglRaster, ForcePensAndUseColoursDecideOverThePlot)
{
    struct Case {
        const char* name;
        std::string plot;
        bool force_pens, use_colors;
        std::int32_t middle_column_ink;  // of a horizontal line
        std::int64_t ink;                // or of the whole page when not 0
    };
    // Pen 2 inks 5000 pixels, then PC1 turns pen 1 white and it fills 25 * 25 = 625 of them. With
    // colours in use the white removes that ink; without them it is ink on ink and nothing
    // changes.
    const std::string white_square = "IN;SP2;PA0,0;RA400,200;PC1,255,255,255;SP1;PA100,50;RA200,150;";
    // PW1 is 1 mm, or 10 pixels. Forcing the table's pens sets it aside for the width of 4 given
    // below, which is 1 pixel.
    const Case cases[] = {
        {"the plot's 1 mm width", "IN;PW1;PA0,0;PD400,0;", false, false, 10, 0},
        {"the table's width forced", "IN;PW1;PA0,0;PD400,0;", true, false, 1, 0},
        {"a white pen inks without colours", white_square, false, false, 0, 5000},
        {"a white pen covers with colours", white_square, false, true, 0, 5000 - 625},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hpgl_Job job = pens_of_width(4);
        job.plot.force_pens = c.force_pens;
        job.plot.use_colors = c.use_colors;
        const Rendered r = render(c.plot, job);
        ASSERT_TRUE(r.outcome.ok) << r.outcome.problem;
        // Zero means the case states no total, so the width of the line is checked in the middle
        // column.
        if (c.ink)
            EXPECT_EQ(r.page.ink(), c.ink);
        else
            EXPECT_EQ(r.page.column_ink(r.page.width / 2), c.middle_column_ink);
    }
}

}  // namespace
