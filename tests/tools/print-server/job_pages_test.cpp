// What each field of a job's record does to its page, checked in pixels:
// the real renderer (zor-spoold's page child) lays a drawing out by the
// record's settings, the PDF page it writes is read back with pdfimages,
// and every pixel is compared with the page the rule describes.
#include <gtest/gtest.h>

#include "tests/tools/print-server/spool_site.h"
#include "tools/print-server/job_layout.h"
#include "tools/print-server/job_pens.h"
#include "tools/print-server/job_printer.h"
#include "tools/print-server/page_render.h"

#include <cmath>
#include <fstream>

namespace {

using namespace spool_test;
using spoold::Page_Settings;

// Blocks on an 8-pixel grid with a mark in the top left corner, so that
// scaling by the tested factors is exact and turning and mirroring show.
Bitmap block_drawing(std::int32_t width, std::int32_t height)
{
    // The pattern covers the left two thirds and the mark is wider than it is high, so a page that
    // is mirrored or turned the wrong way cannot match by symmetry.
    Bitmap b = blank(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (((x / 8 + y / 8) % 3 == 0 && x < width * 2 / 3) || (x < 40 && y < 16))
                b.set(x, y);
    return b;
}

void write_tlc(const fs::path& path, const Bitmap& b, std::int32_t density)
{
    convert::set_program_name("job_pages_test");
    // The density decides the size on paper: 300 pixels are 3 in at 100 dpi and 1.5 in at 200.
    convert::Tlc_Band_Writer writer(path.string(), {b.width, b.height, density, 0});
    writer.put_lines(b.bits.data(), b.height, b.line_bytes());
    writer.finish();
}

// The page's only image, as pdfimages writes a 1-bit image (PBM, 1 = ink).
Bitmap read_page(const fs::path& pdf, const fs::path& scratch)
{
    // pdfimages adds the image's number and type to this prefix, so the first image of the page
    // becomes page-000.pbm.
    const fs::path prefix = scratch / "page";
    const Run_Result r = run("/usr/bin/pdfimages", {pdf.string(), prefix.string()}, scratch);
    // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so does not
    // compile in a function that returns a Bitmap.
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(prefix.string() + "-000.pbm", std::ios::binary);
    std::string magic;
    Bitmap b;
    in >> magic >> b.width >> b.height;
    // Exactly one whitespace byte stands between the height and the pixels. Left unread, it would
    // shift the picture by a byte.
    in.get();
    // PBM pads each row to a whole byte, so the rows can be read in one piece as long as
    // line_bytes() gives the same length.
    b.bits.resize(b.line_bytes() * static_cast<std::size_t>(b.height));
    in.read(reinterpret_cast<char*>(b.bits.data()), static_cast<std::streamsize>(b.bits.size()));
    EXPECT_EQ(magic, "P4");
    // Removed so that a later call cannot read this page again if its own pdfimages run writes
    // nothing.
    fs::remove(prefix.string() + "-000.pbm");
    return b;
}

// The page the rule describes: the drawing scaled (nearest pixel), turned a
// quarter clockwise, mirrored left to right and inverted as asked, set at
// (x, y) and cut to the clip.
struct Expected {
    std::int32_t page_width, page_height;
    // The position may be negative when the drawing is larger than its sheet: 1200 x 800 centred
    // on 600 x 400 starts at (-300, -200).
    std::int32_t x, y, width, height;  // the drawing on the page (after turning)
    bool turned = false, mirror = false, invert = false;
    // A negative clip width or height stands for the whole page, so cases without margins can
    // leave these out.
    std::int32_t clip_x = 0, clip_y = 0, clip_width = -1, clip_height = -1;
};

// Works backwards from each pixel of the placed drawing to the source pixel that it shows, so
// enlarging leaves no holes. It is written apart from the renderer, and a mistake there is not
// repeated here.
Bitmap expected_page(const Bitmap& source, const Expected& e)
{
    Bitmap page = blank(e.page_width, e.page_height);
    const std::int32_t cw = e.clip_width < 0 ? e.page_width : e.clip_width;
    const std::int32_t ch = e.clip_height < 0 ? e.page_height : e.clip_height;
    for (std::int32_t dy = 0; dy < e.height; ++dy)
        for (std::int32_t dx = 0; dx < e.width; ++dx) {
            const std::int32_t px = e.x + dx, py = e.y + dy;
            // With a clip inside the page, this also keeps page.set() within the bitmap. For a
            // drawing 1200 wide at x = -300 on a page of 600, dx from 300 to 899 survive.
            if (px < e.clip_x || py < e.clip_y || px >= e.clip_x + cw || py >= e.clip_y + ch)
                continue;
            // Mirroring comes after turning: it flips the column on the page, whichever way the
            // drawing lies.
            const std::int32_t mx = e.mirror ? e.width - 1 - dx : dx;
            std::int32_t sx, sy;
            if (e.turned) {
                // Clockwise: source (sx, sy) lands at (H - 1 - sy, sx).
                sy = source.height - 1 - static_cast<std::int32_t>(std::int64_t{mx} * source.height / e.width);
                // After a turn the page's rows run along the source's width. For 300 x 200 turned
                // to 800 x 1200, the top right pixel (mx 799, dy 0) gives sy = 199 - 199 = 0 and
                // sx = 0, the source's top left corner.
                sx = static_cast<std::int32_t>(std::int64_t{dy} * source.width / e.height);
            } else {
                // The product is taken in 64 bits so that large pages cannot overflow it. As mx is
                // less than e.width, the result stays below source.width.
                sx = static_cast<std::int32_t>(std::int64_t{mx} * source.width / e.width);
                sy = static_cast<std::int32_t>(std::int64_t{dy} * source.height / e.height);
            }
            // Inverting swaps ink and blank inside the drawing's area. The loops do not visit the
            // rest of the roll, so it stays blank.
            if (source.ink(sx, sy) != e.invert)
                page.set(px, py);
        }
    return page;
}

// Walks the size of a and reads b at the same places, so the callers first assert that the page
// has the expected size.
std::int64_t differing_pixels(const Bitmap& a, const Bitmap& b)
{
    std::int64_t count = 0;
    for (std::int32_t y = 0; y < a.height; ++y)
        for (std::int32_t x = 0; x < a.width; ++x)
            count += a.ink(x, y) != b.ink(x, y);
    return count;
}

// Sets a plain scale in percent, with no sheet: the page is then as wide as the roll and as long
// as the drawing needs.
Page_Settings scale(double percent)
{
    Page_Settings s;
    s.scale = percent;
    return s;
}

// A scale of 0 hands the size over to the sheet, given in inches. A percent of 0 fits the drawing
// to the sheet. Placement 1 is upper left, 2 upper right, 3 centre, 4 lower left and 5 lower
// right, and 0 is expected to act as 3.
Page_Settings force(double width, double length, double percent, int placement)
{
    Page_Settings s;
    s.scale = 0;
    s.roll_width = width;
    s.length = length;
    s.force_scale = percent;
    s.placement = placement;
    return s;
}

// Takes the settings by value and returns the changed copy, so a table entry can add fields to
// scale() or force() in one expression.
template <typename Change>
Page_Settings with(Page_Settings s, Change change)
{
    change(s);
    return s;
}

// A 300 x 200 drawing at 100 dpi on a 10 in roll (1000 pixels).
TEST(JobPages, EachFieldGivesThePageItsRuleDescribes)
{
    Scratch scratch("job_pages");
    const Bitmap source = block_drawing(300, 200);
    const fs::path tlc = scratch / "drawing.tlc";
    write_tlc(tlc, source, 100);

    // Sizes are in pixels at 100 dpi. With margins of 0.5 and 1 in, an 8 x 4 in sheet leaves 700 x
    // 350; the drawing fits at min(700/300, 350/200) = 1.75, which is 525 x 350, and lower right
    // puts it at x = 700 - 525 = 175. A size answer of 6 x 6 in first fits the drawing to 600 x
    // 400, and 50 % of that is 300 x 200 again.
    const struct {
        const char* what;
        Page_Settings settings;
        Expected page;
    } cases[] = {
        {"100 %: 1:1 at the roll's left edge", scale(100), {1000, 200, 0, 0, 300, 200}},
        {"200 %", scale(200), {1000, 400, 0, 0, 600, 400}},
        {"50 %", scale(50), {1000, 100, 0, 0, 150, 100}},
        {"400 %: too wide, turned to fit across", scale(400), {1000, 1200, 0, 0, 800, 1200, true}},
        {"a scale below 5 % is 5 %", scale(1), {1000, 10, 0, 0, 15, 10}},
        {"mirror",
         with(scale(100), [](Page_Settings& s) { s.mirror = true; }),
         {1000, 200, 0, 0, 300, 200, false, true}},
        {"invert: the drawing's area, not the blank roll",
         with(scale(100), [](Page_Settings& s) { s.invert = true; }),
         {1000, 200, 0, 0, 300, 200, false, false, true}},
        {"force size, scale to fit the sheet", force(6, 4, 0, 3), {600, 400, 0, 0, 600, 400}},
        {"force size, fit turned onto a tall sheet", force(4, 6, 0, 3), {400, 600, 0, 0, 400, 600, true}},
        {"force size 100 %, centred", force(6, 4, 100, 3), {600, 400, 150, 100, 300, 200}},
        {"force size 100 %, upper right", force(6, 4, 100, 2), {600, 400, 300, 0, 300, 200}},
        {"force size 100 %, lower left", force(6, 4, 100, 4), {600, 400, 0, 200, 300, 200}},
        {"force size 100 %, no placement is centre", force(6, 4, 100, 0), {600, 400, 150, 100, 300, 200}},
        {"force size 400 %, cut to the sheet around its centre",
         force(6, 4, 400, 3),
         {600, 400, -300, -200, 1200, 800}},
        {"force size, upper left within top and left margins",
         with(force(8, 4, 0, 1), [](Page_Settings& s) { s.margin_top = 0.5, s.margin_left = 1; }),
         {800, 400, 100, 50, 525, 350, false, false, false, 100, 50, 700, 350}},
        {"force size, lower right within bottom and right margins",
         with(force(8, 4, 0, 5), [](Page_Settings& s) { s.margin_bottom = 0.5, s.margin_right = 1; }),
         {800, 400, 175, 0, 525, 350, false, false, false, 0, 0, 700, 350}},
        {"force size 200 % upper left, cut at the margins",
         with(force(6, 4, 200, 1), [](Page_Settings& s) { s.margin_top = 1, s.margin_left = 1, s.mirror = true; }),
         {600, 400, 100, 100, 600, 400, false, true, false, 100, 100, 500, 300}},
        {"ignore smaller: a drawing smaller than the sheet goes 1:1 on the roll",
         with(force(6, 4, 0, 3), [](Page_Settings& s) { s.ignore_smaller = true; }),
         {1000, 200, 0, 0, 300, 200}},
        {"ignore smaller: a drawing larger than the sheet is force sized",
         with(force(2, 1, 0, 3), [](Page_Settings& s) { s.ignore_smaller = true; }),
         {200, 100, 25, 0, 150, 100}},
        {"size answer 6 x 6 in, then 50 %",
         with(scale(50), [](Page_Settings& s) { s.size_width = 6, s.size_length = 6; }),
         {1000, 200, 0, 0, 300, 200}},
        {"force size, mirrored and inverted",
         with(force(6, 4, 100, 1), [](Page_Settings& s) { s.mirror = true, s.invert = true; }),
         {600, 400, 0, 0, 300, 200, false, true, true}},
    };
    // Each case goes through the real child process: the settings travel as text, "10" is the
    // roll's width in inches, and the finished PDF is turned back into pixels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path pdf = scratch / "page.pdf";
        const Run_Result r =
            run(server, {"--render-page", tlc.string(), pdf.string(), "10", spoold::format_page_settings(c.settings)},
                scratch.folder);
        ASSERT_EQ(r.status, 0) << r.err;
        const Bitmap page = read_page(pdf, scratch.folder);
        // These stop the test on a wrong size, because the pixel comparison below needs two
        // bitmaps of the same size.
        ASSERT_EQ(page.width, c.page.page_width);
        ASSERT_EQ(page.height, c.page.page_height);
        const Bitmap expected = expected_page(source, c.page);
        // Scaling may round a block edge to the neighbouring pixel.
        const bool exact = c.page.width == (c.page.turned ? 200 : 300);
        // A drawing at 1:1 must match in every pixel. A scaled one may differ by four pixels per
        // unit of width plus height: 600 x 400 allows 4000 of its 240 000, far fewer than a wrong
        // turn or position would change.
        const std::int64_t allowed = exact ? 0 : (c.page.width + c.page.height) * 4;
        EXPECT_LE(differing_pixels(page, expected), allowed);
        // Deleted so that the next case cannot be judged by this one's page.
        fs::remove(pdf);
    }
}

// The fields reach the page from the job file the requester wrote: a force
// size job on the 36 in roll at 200 dpi.
TEST(JobPages, JobFileFieldsReachThePrintedPage)
{
    Spool_Site site("job_pages_job");
    const Bitmap source = block_drawing(300, 200);
    fs::create_directories(site.job("FORCED"));
    write_tlc(site.job("FORCED") / "a.tlc", source, 200);
    // The 2 asks for two copies, and the function changes the record before it is written to the
    // job file.
    site.make_job("FORCED", {{"a.tlc"}}, true, 2, "", [](sendix::jobfile::JobRecord& r) {
        r.Scale = 0;
        r.RollWidth = 24;
        r.Length = 12;
        r.ForceScale = 100;
        r.Placement = 5;  // lower right
        r.MarginBottom = 1;
        r.MarginRight = 0.5f;
        r.Invert = 1;
    });
    const Run_Result r = site.serve();
    ASSERT_EQ(r.status, 0) << r.err;
    const Bitmap page = read_page(site.output() / "FORCED" / "01-a.tlc.pdf", site.scratch.folder);
    ASSERT_EQ(page.width, 4800);
    ASSERT_EQ(page.height, 2400);
    // At 200 dpi the 24 x 12 in sheet is 4800 x 2400 pixels. The right margin of 0.5 in takes 100
    // and the bottom margin of 1 in takes 200, so the drawing starts at (4400, 2000). It lies
    // wholly inside the margins and needs no clip.
    Expected e{4800, 2400, 4800 - 100 - 300, 2400 - 200 - 200, 300, 200, false, false, true};
    EXPECT_EQ(differing_pixels(page, expected_page(source, e)), 0);
    // Paper: the sheet's 12 in, twice.
    ASSERT_EQ(site.log_lines().size(), 1u);
    // The 24 is the length of two 12 in sheets; that the sheet is also 24 in wide plays no part in
    // it.
    EXPECT_NE(site.log_lines()[0].find("\"paper_in\":24"), std::string::npos) << site.log_lines()[0];
}

// A plot with the job's pen file, through the real vector2tlc: pen 1 is
// 1 mm wide in the pen file (the converter's default is 0.35 mm), drawn at
// the record's resolution.
TEST(JobPages, PlotsAreDrawnWithTheJobsPensAtItsResolution)
{
    // Widths are in units of 0.025 mm, the HP-GL plotter unit: 40 is 1 mm and 14 is 0.35 mm. Pen 1
    // alone differs, so a wide line shows that the pen file was used and that the right pen was
    // picked from it.
    std::string pens = "[PenSettings]\r\n";
    for (int n = 0; n < 256; ++n)
        pens += "Pen" + std::to_string(n) + "Width=" + (n == 1 ? "40" : "14") + "\r\nPen" + std::to_string(n) +
                "Pattern=Solid\r\n";
    // 300 dpi is none of the resolutions in the cases, so a page drawn by the pen file's value
    // would have the wrong width.
    pens += "\r\n[Miscellaneous]\r\nPlotFileDPI=300\r\nForcePens=0\r\nUseColors=0\r\nRevertToUnattend=0\r\n"
            "NumOfCopies=1\r\n\r\n[Borders]\r\nLeftBorder=0\r\nRightBorder=0\r\nTopBorder=0\r\nBottomBorder=0\r\n"
            "\r\n[Calcomp]\r\nChecksum=Off\r\nSyncChar=0\r\nEndOfMsg=0\r\nStepsPerInch=0\r\n";
    const struct {
        const char* job;
        bool with_pens;
        int dpi;
        int page_width;
        int line_rows;  // the line's thickness in pixels
    } cases[] = {
        {"DEFPENS", false, 200, 7200, 3},    // 0.35 mm at 200 dpi
        {"JOBPENS", true, 200, 7200, 8},     // 1 mm at 200 dpi
        {"FINEPENS", true, 400, 14400, 16},  // 1 mm at the record's 400 dpi, not the pen file's 300
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        Spool_Site site(std::string("job_pens_") + c.job);
        fs::create_directories(site.job(c.job));
        // Selects pen 1 and draws one horizontal line of 4000 units, which is 100 mm.
        write_bytes(site.job(c.job) / "plan.plt", "IN;SP1;PU400,400;PD4400,400;PU;");
        const int dpi = c.dpi;
        site.make_job(c.job, {{"plan.plt", "V"}}, true, 1, "",
                      [dpi](sendix::jobfile::JobRecord& r) { r.PlotFileDPI = dpi; });
        // The pen file lies in the job's folder and carries the job's own name. DEFPENS goes
        // without one and shows the converter's default width.
        if (c.with_pens)
            write_bytes(site.job(c.job) / (std::string(c.job) + ".PEN"), pens);
        const fs::path bin = fs::path(VECTOR2TLC_PROGRAM).parent_path();
        // Started directly and not through site.serve(), because PATH must begin with the folder
        // of the vector2tlc that belongs to this build.
        const Run_Result r = run(server, {"--config", (site.scratch / "Sendix.ini").string(), "--once"},
                                 site.scratch.folder, {}, {{"PATH", bin.string() + ":/usr/bin:/bin"}});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{c.job}) << r.err;
        const Bitmap page = read_page(site.output() / c.job / "01-plan.plt.pdf", site.scratch.folder);
        EXPECT_EQ(page.width, c.page_width);
        // The line's thickness down the middle of its length.
        int rows = 0;
        // Counts the inked rows in a single column 2 in from the left, about half way along the
        // 100 mm line. As nothing else is drawn, the count is the line's thickness.
        for (std::int32_t y = 0; y < page.height; ++y)
            rows += page.ink(page.width > 1000 ? c.dpi * 2 : 0, y);
        // 1 mm is 7.9 pixels at 200 dpi and 15.7 at 400, so rounding may move either edge and one
        // row of difference is allowed.
        EXPECT_NEAR(rows, c.line_rows, 1);
    }
}

TEST(JobPages, RefusesSheetsThePrinterCannotTake)
{
    Scratch scratch("job_pages_refused");
    const fs::path tlc = scratch / "drawing.tlc";
    write_tlc(tlc, block_drawing(300, 200), 100);
    // The sheets are too wide for the roll, without length, absurdly long, or have margins of 3 +
    // 3 in that use up the whole 6 in of width. 1e30 must be caught as a number of inches, before
    // it is turned into pixels.
    const struct {
        Page_Settings settings;
        const char* reason;
    } cases[] = {
        {force(12, 4, 0, 3), "asks for a sheet 12.0 in wide and the roll is 10.0 in wide"},
        {force(6, 0, 0, 3), "length is not from 0.04 to 600 in"},
        {force(6, 1e30, 0, 3), "length is not from 0.04 to 600 in"},
        {with(force(6, 4, 0, 3), [](Page_Settings& s) { s.margin_left = 3, s.margin_right = 3; }),
         "margins leave no room"},
    };
    for (const auto& c : cases) {
        const Run_Result r = run(server,
                                 {"--render-page", tlc.string(), (scratch / "p.pdf").string(), "10",
                                  spoold::format_page_settings(c.settings)},
                                 scratch.folder);
        // The child must end with status 1 and name the reason; a crash would give another status.
        EXPECT_EQ(r.status, 1) << c.reason;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // 100 x 100 000 pixels at 3600 % fits across a 40 in roll and would run
    // to 36 000 in.
    const spoold::Page_Layout tall = spoold::plan_job_page(scale(3600), 100, 100000, 100, 40, true);
    // The layout is asked for directly, so no drawing of 100 000 rows has to be written. The
    // scaled width is 36 in and passes, which leaves the length as the reason for the refusal.
    EXPECT_NE(tall.problem.find("longer than 20971.5 in"), std::string::npos) << tall.problem;
}

TEST(JobPages, CopiesBitsAtAnyOffset)
{
    const std::uint8_t from[] = {0b10110011, 0b01011100, 0b11110000, 0b00001111};
    // Offsets run to 8 so that a start on the next byte's boundary is tried too. The limit on
    // count keeps offset plus count at 25 or less, inside the four source bytes, and a count of 0
    // must change nothing.
    for (int from_bit = 0; from_bit < 9; ++from_bit)
        for (int to_bit = 0; to_bit < 9; ++to_bit)
            for (int count = 0; count <= 32 - std::max(from_bit, to_bit) - 7; ++count) {
                // The target starts with a mixed pattern and has a fifth byte, so a bit changed
                // before, after or beyond the copied range shows up.
                std::uint8_t to[5] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
                std::uint8_t want[5] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
                spoold::copy_bits(from, from_bit, to, to_bit, count);
                for (int i = 0; i < count; ++i) {
                    // Bits are counted from the top of each byte. Bit 3 of the first byte,
                    // 10110011, is found by shifting right by 4 and is 1.
                    const int bit = (from[(from_bit + i) / 8] >> (7 - (from_bit + i) % 8)) & 1;
                    const int at = to_bit + i;
                    want[at / 8] = static_cast<std::uint8_t>(bit ? want[at / 8] | (0x80 >> at % 8)
                                                                 : want[at / 8] & ~(0x80 >> at % 8));
                }
                ASSERT_EQ(std::memcmp(to, want, 5), 0) << from_bit << " " << to_bit << " " << count;
            }
}

TEST(JobPages, SizeAnswersApplyByTheSourcesKind)
{
    sendix::jobfile::JobRecord r;
    // The kind comes from the end of the path in either letter case, and the same option of 1
    // turns the answer off for a PDF but asks for better quality for an EPS. The last entry has
    // .pdf in a folder's name, which must not count.
    const struct {
        const char* path;
        float option;
        bool applies, enhanced;
    } cases[] = {
        {"C:\\Plots\\plan.rev.cgm", 0, true, false}, {"C:\\Plots\\plan.pdf", 1, false, false},  // "Use Size in Image"
        {"C:\\Plots\\plan.PDF", 0, true, false},     {"/plots/poster.eps", 1, true, true},      // "Enhanced Quality"
        {"/plots/poster.ps", 0, true, false},        {"C:\\Plots\\site.plt", 0, false, false},
        {"C:\\Plots.pdf\\readme", 0, false, false},
    };
    for (const auto& c : cases) {
        r.Path = c.path;
        r.PaperOption = c.option;
        const spoold::Size_Answer answer = spoold::size_answer_of(r);
        EXPECT_EQ(answer.applies, c.applies) << c.path;
        EXPECT_EQ(answer.enhanced, c.enhanced) << c.path;
    }
}

TEST(JobPages, PenFileBecomesConverterOptionsAtTheRecordsResolution)
{
    // Pen 1 has its own width and pen 2 its own pattern, so a mix-up of pens or of the two values
    // would show at the start of the list.
    std::string pen = "[PenSettings]\r\n";
    for (int n = 0; n < 256; ++n)
        pen += "Pen" + std::to_string(n) + "Width=" + std::to_string(n == 1 ? 40 : 14) + "\r\nPen" + std::to_string(n) +
               "Pattern=" + (n == 2 ? "2 - 25.00%" : "Solid") + "\r\n";
    pen += "\r\n[Miscellaneous]\r\nPlotFileDPI=400\r\nForcePens=1\r\nUseColors=0\r\nRevertToUnattend=0\r\n"
           "NumOfCopies=1\r\n\r\n[Borders]\r\nLeftBorder=1016\r\nRightBorder=0\r\nTopBorder=254\r\nBottomBorder=0\r\n"
           "\r\n[Calcomp]\r\nChecksum=Off\r\nSyncChar=2\r\nEndOfMsg=3\r\nStepsPerInch=1000\r\n";
    const std::vector<std::string> words = spoold::pen_arguments_of(pen, 200);
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], "-p");
    // Each pen becomes number, width and pattern: "Solid" gives 0 and "2 - 25.00%" gives its
    // leading 2. A result of 0 from rfind means that the word begins with this text.
    EXPECT_EQ(words[1].rfind("0,14,0,1,40,0,2,14,2,3,14,0,", 0), 0u);
    // Returns the word that follows an option. A missing option, or one with nothing after it,
    // gives "(none)", so the check fails with a readable text and does not read past the end.
    const auto after = [&](const std::string& option) {
        const auto at = std::find(words.begin(), words.end(), option);
        return at == words.end() || at + 1 == words.end() ? std::string("(none)") : *(at + 1);
    };
    EXPECT_EQ(after("-d"), "200");  // the record's, not the pen file's 400
    // ForcePens is the one switch set to 1 in this file, so -u must be there and -c must not.
    EXPECT_NE(std::find(words.begin(), words.end(), "-u"), words.end());
    EXPECT_EQ(std::find(words.begin(), words.end(), "-c"), words.end());
    // Borders are in plotter units, 1016 to the inch: 1016 becomes 1 and 254 becomes .25. The left
    // border comes first and the top one second, unlike the order in the pen file.
    EXPECT_EQ(after("-B"), "1,.25,0,0");
    // The four Calcomp values in the file's order, with a checksum of Off written as 0.
    EXPECT_EQ(after("-C"), "0,2,3,1000");
    // A record with resolution 0 leaves the choice to the pen file, hence 400. The position found
    // in words also fits this second list, as the same pens come before it.
    EXPECT_EQ(spoold::pen_arguments_of(pen, 0)[std::find(words.begin(), words.end(), "-d") - words.begin() + 1], "400");
    // The site's AddHpglCmd goes with the pens, after the resolution.
    const std::vector<std::string> extra = spoold::pen_arguments_of(pen, 200, "-H RO90;");
    const auto d = std::find(extra.begin(), extra.end(), "-d");
    // More than three words must be left from -d on, or reading d + 3 below would go past the end.
    ASSERT_TRUE(d != extra.end() && extra.end() - d > 3);
    // The extra command is split at its space, so option and value arrive as two words, just as
    // the converter's other options do.
    EXPECT_EQ(*(d + 2), "-H");
    EXPECT_EQ(*(d + 3), "RO90;");
    // Text without the pen section, or with its heading and no pens, gives no options at all, not
    // a partial set.
    EXPECT_TRUE(spoold::pen_arguments_of("pens\r\n", 200).empty());
    EXPECT_TRUE(spoold::pen_arguments_of("[PENSETTINGS]\r\n", 200).empty());
}

}  // namespace
