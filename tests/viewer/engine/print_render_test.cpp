// Printing onto a recorded page: placement, turning, cutting, scaling, the
// band pool, unreadable tiles and the failures that print nothing.
#include "viewer/engine/print_render.h"

#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "scaled_test_image.h"
#include "viewer/engine/print_band.h"
#include "viewer/engine/line_runs.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/engine/file_list.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {
namespace {

using namespace testing_images;

// Keeps the page as the renderer hands it over.
class Page_Recorder : public Line_Sink {
public:
    // Sets reserved to something other than null so that PrintTest::print can tell that the
    // renderer cleared it.
    Page_Recorder(std::int32_t width, std::int32_t height)
    {
        page_width = width;
        page_height = height;
        reserved = this;
    }
    // The density parameter hides the member of the same name, hence this->. Counting the calls,
    // instead of setting a flag, also shows a page begun twice.
    void begin_page(std::int32_t width, std::int32_t height, std::int32_t density) override
    {
        area_width = width;
        area_height = height;
        this->density = density;
        ++begun;
    }
    // A null bits pointer stands for count blank lines, stored here as zero bytes. The limit of
    // 512 applies only to lines with data, since a blank stretch may arrive in one longer call.
    // Each line is copied, so the recorder does not depend on the caller's buffer after the call.
    void put_lines(const std::uint8_t* bits, std::int32_t count) override
    {
        // Lines come in batches of the line buffer; blank lines in one go.
        if (bits) {
            EXPECT_LE(count, 512);
        }
        const std::size_t line_bytes = sink_line_bytes(*this);
        for (std::int32_t i = 0; i < count; ++i) {
            if (bits)
                lines.emplace_back(bits + line_bytes * static_cast<std::size_t>(i),
                                   bits + line_bytes * static_cast<std::size_t>(i + 1));
            else
                lines.emplace_back(line_bytes, 0);
        }
    }
    void end_page() override { ++ended; }

    // The leftmost pixel is the highest bit of its byte: x = 10 is byte 1, shifted right by 5.
    // Nothing is bounds-checked, so x and y must lie within the recorded page.
    int at(std::int32_t x, std::int32_t y) const
    {
        return (lines[static_cast<std::size_t>(y)][static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
    }
    // The right and bottom limits are exclusive, so (0, 0, 400, 1) counts the 400 pixels of the
    // top line.
    int ink_in(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) const
    {
        int total = 0;
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x)
                total += at(x, y);
        return total;
    }

    // Starts at -1, which no real page area has, so a recorder that was never begun is easy to
    // tell apart.
    std::int32_t area_width = -1;
    std::int32_t area_height = -1;
    std::int32_t density = 0;
    int begun = 0;
    int ended = 0;
    std::vector<std::vector<std::uint8_t>> lines;
};

// Draws the top and left edges, a solid 40 x 25 block off centre and a diagonal of dots three
// pixels apart. With edges on two sides only, a mirrored or wrongly turned print cannot match, and
// the one-pixel features show whether a reduction loses thin ink.
Drawing marked_drawing(std::int32_t width, std::int32_t height)
{
    Drawing drawing(width, height);
    drawing.box(0, 0, width, 1);
    drawing.box(0, 0, 1, height);
    drawing.box(width / 3, height / 4, width / 3 + 40, height / 4 + 25);
    for (std::int32_t i = 0; i < std::min(width, height); i += 3)
        drawing.set(i, i);
    return drawing;
}

class PrintTest : public testing::Test {
protected:
    // Writes the drawing to the fixture's temporary file, prints it and checks what holds for
    // every successful print: one begin, one end and a cleared reserved pointer. It returns void
    // because ASSERT_EQ leaves its function with a plain return.
    void print(const Drawing& drawing, Page_Recorder& page, const Print_Part* part, bool no_enlargement,
               std::int32_t origin = 0)
    {
        write_tlc(drawing, path.path, 0, origin, origin, 200);
        ASSERT_EQ(render_print(path.path.c_str(), &page, part, no_enlargement), 0);
        EXPECT_EQ(page.reserved, nullptr);
        EXPECT_EQ(page.begun, 1);
        EXPECT_EQ(page.ended, 1);
        // The sink must receive the whole page height, including the blank lines below the image,
        // not just the height of the printed area.
        EXPECT_EQ(page.lines.size(), static_cast<std::size_t>(page.page_height));
    }
    Temp_Path path{"print"};
};

TEST_F(PrintTest, ASmallImageComesOutOneToOneAtTopLeftWithBlankLinesBelow)
{
    Drawing drawing = marked_drawing(700, 600);
    Page_Recorder page(1000, 1500);
    // The origin of 37 is stored in the file, yet the image is still expected at the page's top
    // left corner.
    print(drawing, page, nullptr, true, 37);
    EXPECT_EQ(page.area_width, 700);
    EXPECT_EQ(page.area_height, 600);
    EXPECT_EQ(page.density, 200);
    for (std::int32_t y = 0; y < 1500; ++y)
        for (std::int32_t x = 0; x < 1000; ++x)
            ASSERT_EQ(page.at(x, y), x < 700 && y < 600 ? drawing.at(x, y) : 0) << x << "," << y;
}

TEST_F(PrintTest, ALandscapeImageTooWideForAnUprightPageIsTurnedClockwise)
{
    Drawing drawing = marked_drawing(900, 500);
    // Unturned it does not fit; turned it fits 1:1.
    Page_Recorder page(600, 1000);
    // The image is 900 wide on a page of 600 and may only be turned or reduced; turned, its 500 x
    // 900 fits without scaling.
    print(drawing, page, nullptr, true);
    ASSERT_EQ(page.area_width, 500);
    ASSERT_EQ(page.area_height, 900);
    // Page pixel (x, y) comes from image pixel (y, 499 - x). The page's top left is thus the
    // image's bottom left corner, which is what a clockwise quarter turn gives.
    for (std::int32_t y = 0; y < 900; ++y)
        for (std::int32_t x = 0; x < 500; ++x)
            ASSERT_EQ(page.at(x, y), drawing.at(y, 500 - 1 - x)) << x << "," << y;

    // The same image on a landscape page fits as it is and must not be turned.
    Page_Recorder wide(1000, 600);
    print(drawing, wide, nullptr, true);
    EXPECT_EQ(wide.area_width, 900);
    EXPECT_EQ(wide.area_height, 500);
}

TEST_F(PrintTest, APartPastTheRightEdgeIsCutToTheImage)
{
    Drawing drawing = marked_drawing(800, 700);
    // The part starts at x 600 and asks for 500 columns, but the image ends at 800, so 200 are
    // left. The page has exactly the size of the cut part, so no scaling comes into it.
    Print_Part part{600, 100, 500, 300};
    Page_Recorder page(200, 300);
    print(drawing, page, &part, true);
    EXPECT_EQ(page.area_width, 200);
    EXPECT_EQ(page.area_height, 300);
    for (std::int32_t y = 0; y < 300; ++y)
        for (std::int32_t x = 0; x < 200; ++x)
            ASSERT_EQ(page.at(x, y), drawing.at(600 + x, 100 + y)) << x << "," << y;
}

TEST_F(PrintTest, APartShownInAWindowIsEnlargedToFillThePageKeepingProportions)
{
    Drawing drawing = marked_drawing(800, 700);
    // The page would allow a factor of 4 across and 8 down. The smaller one is used for both,
    // which gives 400 x 200 and leaves the lower half blank.
    Print_Part part{0, 0, 100, 50};
    Page_Recorder page(400, 400);
    print(drawing, page, &part, false);
    EXPECT_EQ(page.area_width, 400);
    EXPECT_EQ(page.area_height, 200);
    // Every pixel became a 4 x 4 block.
    for (std::int32_t y = 0; y < 200; ++y)
        for (std::int32_t x = 0; x < 400; ++x)
            ASSERT_EQ(page.at(x, y), drawing.at(x / 4, y / 4)) << x << "," << y;
    EXPECT_EQ(page.ink_in(0, 200, 400, 400), 0);
}

TEST_F(PrintTest, AReducedDrawingKeepsItsThinLines)
{
    Drawing drawing = marked_drawing(3000, 2000);
    Page_Recorder page(400, 300);
    print(drawing, page, nullptr, true);
    ASSERT_EQ(page.area_width, 400);
    // 2000 x 400 / 3000 is 666.67 less 400, that is 266.67, and the fraction is dropped.
    ASSERT_EQ(page.area_height, 266);
    // The one-pixel top and left edges survive a 7.5-fold reduction.
    EXPECT_EQ(page.ink_in(0, 0, 400, 1), 400);
    EXPECT_EQ(page.ink_in(0, 0, 1, 266), 266);
    // The block covers 1000 to 1039 across and 500 to 524 down in the image, about 133 to 139 and
    // 66 to 70 on the page, well within this window. The diagonal does not pass through it, so the
    // ink found belongs to the block.
    EXPECT_GT(page.ink_in(130, 60, 150, 75), 0);
    EXPECT_EQ(page.ink_in(0, 266, 400, 300), 0);
}

// Each page line is the OR of its source lines, scaled as a run list: the
// scaled print must give exactly that, across band and pipe boundaries.
TEST_F(PrintTest, AScaledPrintIsTheOrOfItsSourceLinesScaledLineByLine)
{
    Drawing drawing(1500, 1300);
    // A small generator with a fixed start gives the same drawing every time. Its unsigned
    // arithmetic wraps by definition, so the sequence does not vary between platforms.
    std::uint32_t state = 17;
    for (int k = 0; k < 300; ++k) {
        state = state * 1103515245u + 12345u;
        std::int32_t x = static_cast<std::int32_t>(state % 1500);
        state = state * 1103515245u + 12345u;
        std::int32_t y = static_cast<std::int32_t>(state % 1300);
        // The top byte gives lengths from 0 to 255. Horizontal lines, vertical lines and small
        // blocks take turns, and each is clipped to the drawing.
        std::int32_t length = static_cast<std::int32_t>(state >> 24);
        if (k % 3 == 0)
            drawing.box(x, y, std::min(1500, x + length), y + 1);
        else if (k % 3 == 1)
            drawing.box(x, y, x + 1, std::min(1300, y + length));
        else
            drawing.box(x, y, std::min(1500, x + length / 8), std::min(1300, y + length / 8));
    }
    Page_Recorder page(700, 600);
    print(drawing, page, nullptr, true);
    // Height is the tighter limit: 600 / 1300 is less than 700 / 1500. The width follows as 1500 x
    // 600 / 1300 = 692.3, cut to 692.
    const std::uint32_t W = 1500, H = 1300, w = 692, h = 600;
    ASSERT_EQ(page.area_width, static_cast<std::int32_t>(w));
    ASSERT_EQ(page.area_height, static_cast<std::int32_t>(h));

    std::vector<std::uint32_t> runs(W + 2);
    std::uint64_t accumulator = h / 2;
    std::int32_t y = 0;
    for (std::uint32_t t = 0; t < h; ++t) {
        std::uint32_t need = H / h;
        accumulator += H % h;
        if (accumulator >= h) {
            ++need;
            accumulator -= h;
        }
        std::vector<int> combined(W, 0);
        for (std::uint32_t i = 0; i < need; ++i, ++y)
            for (std::uint32_t x = 0; x < W; ++x)
                combined[x] |= drawing.at(static_cast<std::int32_t>(x), y);
        // The loop below counts up from the initial value, so it needs a new Line_Runs to start
        // with a count of 0.
        Line_Runs line;
        line.lengths = runs.data();
        for (std::uint32_t x = 0; x < W; ++x) {
            if (x == 0 || combined[x] != combined[x - 1]) {
                if (x == 0)
                    line.first_colour = static_cast<std::uint32_t>(combined[0]);
                line.lengths[line.count++] = 1;
            } else {
                ++line.lengths[line.count - 1];
            }
        }
        // The expected line goes through the same reduction as the print, so this test is about
        // how lines are gathered and joined across bands. The reduction itself has its own tests.
        reduce_runs(line, W, w);
        std::int32_t x = 0;
        std::uint32_t colour = line.first_colour;
        for (std::int32_t r = 0; r < line.count; ++r, colour ^= 1)
            for (std::uint32_t k = 0; k < line.lengths[r]; ++k, ++x)
                ASSERT_EQ(page.at(x, static_cast<std::int32_t>(t)), static_cast<int>(colour)) << x << "," << t;
        // x carries on from the end of the last run, so this covers the 8 columns between the
        // area's 692 and the page's 700.
        for (; x < 700; ++x)
            ASSERT_EQ(page.at(x, static_cast<std::int32_t>(t)), 0) << x << "," << t;
    }
}

// Kept at namespace scope because record_report is a plain function and has nowhere else to put
// what it hears. The values outlive a test, so a test that expects silence must clear them first.
std::string reported;
int reported_code = -1;
void record_report(const char* message, int code)
{
    reported = message ? message : "";
    reported_code = code;
}

TEST_F(PrintTest, AnImageWithABlankStretchLongerThanARunLandsInPlace)
{
    // 70 000 x 70 000 pixels, blank but for the last tile, which is ink:
    // the blank above it is more pixels than one run can hold.
    {
        File_Handle file = File_List::open(path.path.c_str(), "w+b", "Test image");
        Tlc_Store store(File_Ref{file, 0});
        store.width = 70000;
        store.height = 70000;
        store.tile_width = 512;
        store.tile_height = 512;
        // 70000 / 512 is 136.7, so 137 tiles are needed each way and the last one is only partly
        // inside the image.
        store.tiles_across = 137;
        store.tiles_down = 137;
        store.x_ratio = {1, 100};
        store.y_ratio = {1, 100};
        store.set_tile_geometry();
        ASSERT_EQ(store.begin_write(), 0);
        // The table lists rows up to the first one without a tile.
        std::vector<std::uint8_t> blank(store.tile_bytes, 0);
        for (std::int32_t row = 0; row < 136; ++row) {
            store.write_tile(blank.data(), 0, row);
            // write_tile takes a buffer it is free to change, so the buffer is blanked again
            // before the next row uses it.
            std::fill(blank.begin(), blank.end(), 0);
        }
        std::vector<std::uint8_t> ink(store.tile_bytes, 0xff);
        store.write_tile(ink.data(), 136, 136);
        ASSERT_EQ(store.end_write(), 0);
        File_List::close(file);
    }
    // A blank stretch of 69 632 lines of 70 000 pixels is about 4.87 thousand million, above the 4
    // 294 967 295 that a 32-bit run length can hold.
    Page_Recorder page(700, 700);
    ASSERT_EQ(render_print(path.path.c_str(), &page, nullptr, true), 0);
    ASSERT_EQ(page.lines.size(), 700u);
    // Image pixels from 136 x 512 = 69 632 on are ink: page pixels 697 on.
    for (std::int32_t y = 0; y < 700; y += 7)
        for (std::int32_t x = 0; x < 700; ++x)
            ASSERT_EQ(page.at(x, y), x >= 697 && y >= 697 ? 1 : 0) << x << "," << y;
    // The sampled rows go 0, 7 and so on to 693 and stop short of the inked ones, so this count is
    // what checks the 3 x 3 corner.
    EXPECT_EQ(page.ink_in(697, 697, 700, 700), 9);
}

TEST_F(PrintTest, FailuresAreReportedAndNothingIsPrinted)
{
    write_tlc(marked_drawing(300, 300), path.path);
    // The handler is shared by the whole program, so the previous one is kept and put back at the
    // end of the test.
    support::Error_Handler previous = support::set_error_handler(record_report);
    Page_Recorder page(100, 100);
    // Starts at x 300, the first column beyond a 300-pixel image, so nothing of it is left after
    // cutting.
    Print_Part outside{300, 0, 10, 10};
    EXPECT_EQ(render_print(path.path.c_str(), &page, &outside, true), 1);
    EXPECT_EQ(reported, "Image subsection not inside image");
    EXPECT_EQ(reported_code, 1);

    Temp_Path junk("not-tlc");
    std::FILE* stream = std::fopen(junk.path.c_str(), "wb");
    std::fputs("Quantrelx Size 1,1\n", stream);
    std::fclose(stream);
    EXPECT_EQ(render_print(junk.path.c_str(), &page, nullptr, true), 1);
    EXPECT_EQ(reported, "Input file invalid");

    // Enlarged onto 70 000 x 70 000 pixels the blank page would be one run
    // longer than a run can be.
    write_tlc(Drawing(1, 1), path.path);
    // 70 000 x 70 000 is 4.9 thousand million pixels, more than a 32-bit run length holds. The
    // refusal has to come before begin_page, which the check on begun confirms.
    Page_Recorder huge(70000, 70000);
    EXPECT_EQ(render_print(path.path.c_str(), &huge, nullptr, false), 1);
    EXPECT_EQ(reported, "Too many pixels to scale onto one page");
    EXPECT_EQ(huge.begun, 0);
    support::set_error_handler(previous);
    EXPECT_EQ(page.begun, 0);
    EXPECT_TRUE(page.lines.empty());
}

// A TLC image whose second tile column cannot be read: it reports that, as
// a store does when its file fails under it.
class Column_Unreadable : public Tlc_Store {
public:
    explicit Column_Unreadable(File_Ref ref) : Tlc_Store(ref) { }
    // Column 1 follows the failure convention: a blank buffer, a report and a non-zero return.
    // Other columns go to the real store, so good and failed tiles meet on one page.
    std::int32_t read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) override
    {
        if (column != 1)
            return Tlc_Store::read_tile(buffer, column, row);
        std::memset(buffer, 0, static_cast<std::size_t>(tile_bytes));
        support::error_report("Failed to read \"cut.tlc\"\nTile file read", 5);
        return 1;
    }
};

// Printing from an image already open comes back to its caller: the problems
// of the call are in the result, and the error handler hears nothing.
TEST_F(PrintTest, AnOpenImageReportsToItsCallerNotToTheHandler)
{
    write_tlc(marked_drawing(1200, 700), path.path);
    support::Error_Handler previous = support::set_error_handler(record_report);
    reported.clear();
    // Declared before the image that uses it, so it is destroyed after it.
    const Open_File file(path.path.c_str(), "rb", "print test");
    Column_Unreadable image(File_Ref{file.get(), 0});
    // The header supplies the sizes from which the tile geometry is then set; render_print_image
    // is handed a store with both steps done.
    ASSERT_EQ(image.read_header(), 0);
    image.set_tile_geometry();

    Page_Recorder none(100, 100);
    const Print_Part outside{1200, 0, 10, 10};
    const Print_Result refused = render_print_image(image, &none, &outside, true);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.message, "Image subsection not inside image");
    EXPECT_EQ(none.begun, 0);

    // Columns 0 to 499 lie wholly in the first tile column, so the broken one is not needed and
    // the print succeeds.
    const Print_Part left{0, 0, 500, 700};
    Page_Recorder part(500, 700);
    const Print_Result printed = render_print_image(image, &part, &left, true);
    EXPECT_TRUE(printed.ok()) << printed.message;
    EXPECT_EQ(part.ink_in(0, 0, 500, 1), 500);

    Page_Recorder whole(1200, 700);
    const Print_Result damaged = render_print_image(image, &whole, nullptr, true);
    EXPECT_EQ(damaged.status, 1);
    // The result carries the reported text with the system's wording for code 5 added in brackets.
    EXPECT_EQ(damaged.message, std::string("Failed to read \"cut.tlc\"\nTile file read (") + std::strerror(5) + ")");
    // The page is still finished, the unreadable tiles blank.
    EXPECT_EQ(whole.ended, 1);
    EXPECT_EQ(whole.lines.size(), 700u);
    EXPECT_EQ(whole.ink_in(512, 0, 1024, 1), 0);
    // The third tile column still prints: its share of the top edge is 1200 - 1024 = 176 pixels.
    EXPECT_EQ(whole.ink_in(1024, 0, 1200, 1), 1200 - 1024);
    support::set_error_handler(previous);
    EXPECT_EQ(reported, "");
}

TEST(BandPoolDeathTest, TooFewBuffersForTheTileColumnsEndTheProgram)
{
    EXPECT_EXIT(
        {
            support::set_system_allocate([](std::size_t size) -> void* {
                // The lambda captures nothing, so its count has to be static. Requests under 1024
                // bytes pass without being counted, which leaves the count to the tile buffers
                // alone.
                static int buffers = 0;
                // The list and three buffers; the fourth fails.
                return size < 1024 || ++buffers <= 3 ? std::malloc(size) : nullptr;
            });
            band_pool_attach(512, 512, 5);
        },
        testing::ExitedWithCode(12), "No enough tile buffers");
}

TEST(BandPool, GivesOneBufferPerColumnAndNoneBeyond)
{
    band_pool_attach(512, 512, 3);
    EXPECT_NE(band_pool_get(0), nullptr);
    EXPECT_NE(band_pool_get(2), nullptr);
    EXPECT_NE(band_pool_get(0), band_pool_get(2));
    // Three columns have the indices 0 to 2. The first index past either end gives null instead of
    // a neighbour's buffer.
    EXPECT_EQ(band_pool_get(3), nullptr);
    EXPECT_EQ(band_pool_get(-1), nullptr);
    // The pool is reached through free functions and so is shared by the whole program; detaching
    // keeps this test's buffers from reaching the next one.
    band_pool_detach();
    EXPECT_EQ(band_pool_get(0), nullptr);
}

// A store whose second tile cannot be read: it reports that, as every store
// does, and leaves its buffer full of ink, as a stale buffer would be.
class Second_Tile_Unreadable : public Tile_Store {
public:
    // The sizes must agree with each other: 32 pixels at one bit each are 4 bytes a line, and 8
    // such lines make a tile of 32 bytes.
    Second_Tile_Unreadable()
    {
        width = 64;
        height = 8;
        tiles_across = 2;
        tiles_down = 1;
        tile_width = 32;
        tile_height = 8;
        line_bytes = 4;
        tile_bytes = 32;
    }
    std::int32_t read_header() override { return 0; }
    std::int32_t begin_write() override { return 1; }
    // Fills the buffer with ink for both tiles and fails only afterwards, so a reader that ignored
    // the return value would print the second tile black.
    std::int32_t read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t) override
    {
        std::memset(buffer, 0xFF, tile_bytes);
        if (column == 0)
            return 0;
        support::error_report("Tile unreadable", 5);
        return 1;
    }
    std::int32_t write_tile(std::uint8_t*, std::int32_t, std::int32_t) override { return 0; }
    std::int32_t end_read() override { return 0; }
    std::int32_t end_write() override { return 1; }
};

TEST(BandReader, AnUnreadableTilePrintsBlankAndIsCounted)
{
    Second_Tile_Unreadable store;
    Page_Recorder page(64, 8);
    // 64 pixels take 8 bytes a line, and the buffer has room for a full band of them.
    std::vector<std::uint8_t> lines(8 * band_lines);
    Line_Output output{&page, lines.data(), 8, 0, 0, 8};
    std::vector<std::uint8_t> band(8 * band_lines);
    const Band_Grid grid{32, 8, 0, 0, 64, 8, 0, 2, 0, 1};
    support::Error_Handler previous = support::set_error_handler(record_report);
    reported.clear();
    {
        // The pool has to be attached before the reader runs. The inner block ends the attachment
        // early, so the last check can see that it is gone.
        const Band_Pool_Attachment attachment(32, 8, 2);
        Band_Reader reader(store, 0, grid, band.data(), 8);
        reader.send_to(&output);
        reader.run();
        EXPECT_EQ(reader.failed_tiles(), 1);
    }
    support::set_error_handler(previous);
    EXPECT_EQ(reported, "Tile unreadable");
    ASSERT_EQ(page.lines.size(), 8u);
    EXPECT_EQ(page.ink_in(0, 0, 32, 8), 32 * 8);
    // The store left 0xFF in this tile's buffer, so blank output means that the reader itself
    // cleared it after the failure.
    EXPECT_EQ(page.ink_in(32, 0, 64, 8), 0);
    EXPECT_EQ(band_pool_get(0), nullptr);  // the attachment went with its scope
}

TEST(PlanPrint, TurnsOnlyWhenThePartDoesNotFitAndItsShapeDisagreesWithThePage)
{
    struct Case {
        std::int32_t D, m, Q, R;
        std::int32_t orientation;
    };
    // Turning needs both conditions at once. The last case does not fit, being 1000 high on a page
    // of 500, but part and page are both landscape, so it is reduced without a turn.
    const Case cases[] = {
        {900, 500, 600, 1000, 1},    // landscape part, upright page
        {500, 900, 1000, 600, 1},    // upright part, landscape page
        {900, 500, 1000, 600, 0},    // fits unturned
        {2000, 2000, 600, 1000, 0},  // square parts are never turned
        {3000, 1000, 4000, 500, 0},  // same shape as the page
    };
    for (const Case& c : cases)
        EXPECT_EQ(plan_print(c.D, c.m, c.Q, c.R, true).orientation, c.orientation) << c.D << "x" << c.m;
    // Tiles other than 512 x 512 cannot be turned: the part stays upright
    // and is reduced to fit instead.
    Print_Layout upright = plan_print(900, 500, 600, 1000, true, false);
    EXPECT_EQ(upright.orientation, 0);
    EXPECT_EQ(upright.output_width, 600);
    // The width sets the scale: 500 x 600 / 900 is 333.3, cut to 333.
    EXPECT_EQ(upright.output_height, 333);
}

}  // namespace
}  // namespace engine
