/*
 * Checks the store's writer byte for byte against a second encoder kept in the test, and its
 * reader against that encoder's files, hand-written headers and damaged data. A picture passes
 * from drawing through tile_bitmap and tile_numbers into Bit_Writer, and reference_image joins the
 * header, tiles and table. Writing through the store means filling its fields, then calling
 * set_tile_geometry, begin_write, write_tile and end_write; reading starts with read_header and
 * ends with end_read. The fixture holds the state tests share: a folder, the open handles, the
 * recorded errors and the last miniview position.
 */
#include "viewer/engine/tlc_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "viewer/support/error_report.h"
#include "tests/viewer/support/error_recorder.h"

namespace {

using engine::File_List;
using engine::Tile_Location;
using engine::Tlc_Store;

// ---------------------------------------------------------------------------
// An independent writer of TLC files, built bit by bit from the format's
// definition. The store must produce exactly its bytes, and must read what
// it writes however it arranges a file.

class Bit_Writer {
public:
    // Bits fill a byte from its lowest bit upwards, so the first bit of a stream has value 1 in
    // byte 0 and the ninth opens byte 1. A byte is added only when a bit needs it, so a count that
    // divides by 8 leaves no spare byte.
    void put(bool bit)
    {
        if (count_ % 8 == 0)
            bytes_.push_back(0);
        if (bit)
            bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | 1u << (count_ % 8));
        ++count_;
    }
    // The text is read left to right in stream order; a character other than '1' counts as a clear
    // bit.
    void put_bits(const char* bits)
    {
        for (; *bits; ++bits)
            put(*bits == '1');
    }
    // The lowest bit goes first, so the value 6 with n = 3 is stored as 0, 1, 1.
    void put_low_bits(std::uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i)
            put((value >> i) & 1);
    }
    // From 2 upwards one rule holds: a set bit, the code of n, which is the position of the
    // highest set bit, then the n bits below it. The branches up to 15 are that rule written out:
    // for 5, n is 2, so the prefix is 1 followed by 1100, and the bits 1 and 0 follow. Spelling
    // them out keeps this a check on the store's own tables or shortcuts.
    void put_number(std::uint32_t v)
    {
        if (v == 0) {
            put_bits("0");
        } else if (v == 1) {
            put_bits("10");
        } else if (v < 4) {
            put_bits("110");
            put_low_bits(v - 2, 1);
        } else if (v < 8) {
            put_bits("11100");
            put_low_bits(v - 4, 2);
        } else if (v < 16) {
            put_bits("11101");
            put_low_bits(v - 8, 3);
        } else {
            // For 16, n is 4: one set bit, the 7 bits that encode 4, and 4 low bits make 12. The
            // highest set bit of v is not stored, since n already tells where it is. The recursion
            // ends because n is much smaller than v and reaches the branches above.
            const int n = std::bit_width(v) - 1;
            put(1);
            put_number(static_cast<std::uint32_t>(n));
            put_low_bits(v, n);
        }
    }
    // Adds nothing when the count already divides by 32, so a stream that ends on a word's end
    // gets no extra word.
    void pad_to_word()
    {
        while (count_ % 32)
            put(0);
    }
    std::uint64_t count() const { return count_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    // Counts bits, not bytes; the number of bytes held is this count divided by 8 and rounded up.
    std::uint64_t count_ = 0;
};

// One byte per pixel, 1 = ink.
struct Image {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    // Rows follow each other without padding. There is no range check, so a caller must test x and
    // y first, as tile_bitmap does.
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Something like a drawing: a frame, hatching, a few strokes and a patch of
// noise, so that runs of every length occur.
Image drawing(int width, int height, unsigned seed)
{
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    // The seed affects only the noise patch. Two pictures of one size with different seeds have
    // the same frame, hatching and strokes. Unsigned arithmetic wraps, so a given seed yields the
    // same picture on each run.
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool ink = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            ink = ink || ((x + y) % 17 == 0 && x > width / 3);
            ink = ink || (y % 23 < 2 && x < width / 2);
            // Inside the patch the noise replaces what was drawn so far. In a 700 x 600 picture it
            // covers x from 351 to 439 and y from 301 to 339; small pictures cut it off, and then
            // it also overwrites part of the frame.
            if (x > width / 2 && y > height / 2 && x < width / 2 + 90 && y < height / 2 + 40) {
                state = state * 1103515245u + 12345u;
                ink = (state >> 16) & 1;
            }
            image.pixels[static_cast<std::size_t>(y) * width + x] = ink;
        }
    return image;
}

// The tables below fill this by position: tile width, tile height, level, origin x, origin y,
// density. Moving a field would silently change the meaning of every such list.
struct Layout {
    int tile_width = 512;
    int tile_height = 512;
    int compaction = 0;
    int origin_x = 0;
    int origin_y = 0;
    int density = 400;

    // A line is padded to whole bytes but not to words: 100 pixels take (100 + 7) / 8 = 13 bytes,
    // and a tile of 37 such lines takes 481.
    int line_bytes() const { return (tile_width + 7) / 8; }
    int tile_bytes() const { return line_bytes() * tile_height; }
    // The origin is the picture's offset within the grid, so it counts towards the size. Width 90
    // at origin 200 with tiles of 128 needs (200 + 90 + 127) / 128 = 3 columns, the first of them
    // blank.
    int tiles_across(const Image& image) const { return (origin_x + image.width + tile_width - 1) / tile_width; }
    int tiles_down(const Image& image) const { return (origin_y + image.height + tile_height - 1) / tile_height; }
};

// The tile's bitmap: lines of line_bytes, the leftmost pixel in the most
// significant bit, everything outside the image clear.
std::vector<std::uint8_t> tile_bitmap(const Image& image, const Layout& layout, int column, int row)
{
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(layout.tile_bytes()));
    for (int ty = 0; ty < layout.tile_height; ++ty)
        for (int tx = 0; tx < layout.tile_width; ++tx) {
            // Turns a pixel of the tile into a pixel of the picture. With an origin of 30, pixel
            // 30 of column 0 is x = 0, and the pixels left of it get a negative x and stay clear.
            const int x = column * layout.tile_width + tx - layout.origin_x;
            const int y = row * layout.tile_height + ty - layout.origin_y;
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y))
                tile[static_cast<std::size_t>(ty) * layout.line_bytes() + tx / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (tx % 8));
        }
    return tile;
}

// The tile's number sequence: lines XORed with the line above (unless the
// level switches that off), then the runs of the whole pixel sequence.
std::vector<std::uint32_t> tile_numbers(std::vector<std::uint8_t> tile, const Layout& layout)
{
    const std::size_t line = static_cast<std::size_t>(layout.line_bytes());
    // Bit 1 of the level, set in levels 2 and 3, leaves the lines as they are. Otherwise the loop
    // runs from the last byte down to the first byte of the second line, so that each line is
    // combined with the original line above it; going downwards through the tile would use lines
    // already changed. A tile of one line has nothing to combine.
    if (!(layout.compaction & 2))
        for (std::size_t i = tile.size(); i-- > line;)
            tile[i] ^= tile[i - line];
    // Padding bits at the ends of lines count as pixels too, so a tile 100 pixels wide has 104 per
    // line here, and a run may continue from one line into the next.
    const std::size_t pixels = tile.size() * 8;
    auto pixel = [&](std::size_t i) { return (tile[i / 8] >> (7 - i % 8)) & 1; };
    std::vector<std::uint32_t> runs;
    std::uint32_t run = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        if (i > 0 && pixel(i) != pixel(i - 1)) {
            runs.push_back(run);
            run = 0;
        }
        ++run;
    }
    // The last run has no colour change after it, so the loop leaves it to be added here.
    runs.push_back(run);
    std::vector<std::uint32_t> numbers;
    const bool first_set = pixel(0);
    // Bit 0 of the level, set in levels 1 and 3, merges the start colour with the first run. Clear
    // pixels come first by convention: 00011 gives 3, 1, while 110 gives 0 for an empty clear run
    // and then 1, 0. Later runs cannot be empty, so they are stored less one.
    if (layout.compaction & 1) {
        numbers.push_back(first_set ? 0 : runs[0]);
        for (std::size_t i = first_set ? 0 : 1; i < runs.size(); ++i)
            numbers.push_back(runs[i] - 1);
    } else {
        // Here the start colour has a number of its own, and all runs are stored less one: 00011
        // gives 0, 2, 1 and 110 gives 1, 1, 0. A clear tile of 128 pixels is just 0, 127.
        numbers.push_back(first_set);
        for (std::uint32_t r : runs)
            numbers.push_back(r - 1);
    }
    return numbers;
}

enum class Keyword_Order { written, shuffled };

// The defaults describe the arrangement the store itself writes, which is why the byte comparisons
// pass no style.
struct Fixture_Style {
    Keyword_Order order = Keyword_Order::written;
    bool reversed_tiles = false;  // stored last tile first
    bool packed = false;          // streams back to back at any bit, not whole words
    const char* line_end = " \r\n\x1A";
};

// The table position and length are in bits and the miniview position in bytes. A negative
// miniview means that the keyword is left out.
std::string header_line(const Image& image, const Layout& layout, long table_offset, long table_length,
                        long miniview, const Fixture_Style& style)
{
    char compaction[32];
    if (layout.compaction == 0)
        std::snprintf(compaction, sizeof compaction, "Compressed");
    else
        std::snprintf(compaction, sizeof compaction, "Compact %d", layout.compaction);
    char line[512];
    // The shuffled form also tests the reader's parsing: it separates words with a tab, two spaces
    // and a line break, names level 0 as Compact 0 instead of Compressed, and gives a false Size
    // 1,1 before the real one, which must win.
    if (style.order == Keyword_Order::written)
        std::snprintf(line, sizeof line,
                      "Quantrel Size %ld,%ld Tiled %d,%d %s Origin %ld,%ld Tiles %d,%d Density %ld Table %ld,%ld",
                      static_cast<long>(image.width), static_cast<long>(image.height), layout.tile_width,
                      layout.tile_height, compaction, static_cast<long>(layout.origin_x),
                      static_cast<long>(layout.origin_y), layout.tiles_across(image), layout.tiles_down(image),
                      static_cast<long>(layout.density), table_offset, table_length);
    else
        std::snprintf(line, sizeof line,
                      "Quantrel\tTable %ld,%ld  Density %ld\r\nTiles %d,%d Origin %ld,%ld %s Size 1,1 Tiled "
                      "%d,%d Size %ld,%ld",
                      table_offset, table_length, static_cast<long>(layout.density), layout.tiles_across(image),
                      layout.tiles_down(image), static_cast<long>(layout.origin_x),
                      static_cast<long>(layout.origin_y), layout.compaction == 0 ? "Compact 0" : compaction,
                      layout.tile_width, layout.tile_height, static_cast<long>(image.width),
                      static_cast<long>(image.height));
    std::string text = line;
    // With a miniview the line gets its usual ending, and the style's own line_end is not used.
    if (miniview >= 0)
        text += " Miniview " + std::to_string(miniview) + " \r\n\x1A";
    else
        text += style.line_end;
    return text;
}

// A complete TLC image starting at base (its positions count from there).
std::vector<std::uint8_t> reference_image(const Image& image, const Layout& layout, long base,
                                          const Image* miniview, const Fixture_Style& style = {})
{
    const int across = layout.tiles_across(image);
    const int down = layout.tiles_down(image);
    std::vector<Tile_Location> locations(static_cast<std::size_t>(across) * down);
    Bit_Writer data;
    // Five extra bits put the first tile at bit 4101, so a reader that assumes tiles start on byte
    // or word bounds fails.
    if (style.packed)
        data.put_bits("10110");  // junk before the first tile
    for (int k = 0; k < across * down; ++k) {
        // Changes only the order of storage. The location still goes to the tile's own index, so
        // the table stays in row order whichever tile comes first.
        const int index = style.reversed_tiles ? across * down - 1 - k : k;
        const std::uint64_t start = data.count();
        for (std::uint32_t n : tile_numbers(tile_bitmap(image, layout, index % across, index / across), layout))
            data.put_number(n);
        // Positions are in bits from the start of this image, header included: the 512-byte header
        // is 4096 bits, so a tile at the start of the data has offset 4096. The length leaves out
        // the padding that follows.
        locations[static_cast<std::size_t>(index)] = {static_cast<std::uint32_t>(start + 512 * 8),
                                                      static_cast<std::uint32_t>(data.count() - start)};
        if (!style.packed)
            data.pad_to_word();
    }
    // In a packed file the table starts at the very bit where the last tile ends; otherwise the
    // padding has already brought it to a word's start.
    const std::uint64_t table_start = data.count();
    for (const Tile_Location& entry : locations) {
        data.put_number(entry.offset);
        data.put_number(entry.length);
    }
    const long table_length = static_cast<long>(data.count() - table_start);
    data.pad_to_word();

    // Unlike the tile positions this one includes base. The data was padded just above, so the
    // miniview begins on a whole word.
    const long miniview_offset = miniview ? base + 512 + static_cast<long>(data.bytes().size()) : -1;
    std::string header =
        header_line(image, layout, static_cast<long>(table_start + 512 * 8), table_length, miniview_offset, style);
    std::vector<std::uint8_t> file(512);
    std::memcpy(file.data(), header.data(), header.size());
    file.insert(file.end(), data.bytes().begin(), data.bytes().end());
    if (miniview) {
        Layout mini = layout;
        mini.origin_x = mini.origin_y = 0;
        // A complete image with header and table of its own, in the default style. It is given no
        // miniview, so the nesting ends after one level.
        std::vector<std::uint8_t> tail = reference_image(*miniview, mini, miniview_offset, nullptr);
        file.insert(file.end(), tail.begin(), tail.end());
    }
    return file;
}

// ---------------------------------------------------------------------------

using support::test::record;
using support::test::reports;

// Each test gets an empty folder, and an error reported to the handler while it runs makes it
// fail. A file that the store must refuse therefore has to be refused through its return value and
// problem, without a report.
class Tlc_Store_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        previous_handler_ = support::set_error_handler(record);
        // The process number keeps parallel runs apart. The name of a parameterized test contains
        // a slash, so this can be a nested path, which is why create_directories is used below.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("tlc_store_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override
    {
        // Closes what a test left open. A test that closes a handle itself must also take it off
        // open_, or it would be closed here a second time.
        for (engine::File_Handle file : open_)
            File_List::close(file);
        support::set_error_handler(previous_handler_);
        std::filesystem::remove_all(folder_);
        // The message after << is built only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(reports.empty()) << reports.front().message;
    }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    // The stream is closed when the function returns, so the bytes are in the file before a caller
    // opens it. A second save under the same name replaces the first file's content.
    std::string save(const std::vector<std::uint8_t>& bytes, const char* name = "fixture.tlc")
    {
        std::string file = path(name);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    static std::vector<std::uint8_t> load(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    engine::File_Handle open(const std::string& file, const char* mode)
    {
        engine::File_Handle handle = File_List::open(file.c_str(), mode);
        EXPECT_NE(handle, nullptr);
        open_.push_back(handle);
        return handle;
    }

    // Writes the image through the store, tiles in row-major order unless
    // order says otherwise, and returns the file's bytes.
    std::vector<std::uint8_t> write_with_store(const Image& image, const Layout& layout, const Image* miniview,
                                               const std::vector<int>& order = {})
    {
        const std::string file = path("written.tlc");
        engine::File_Handle handle = open(file, "w+b");
        write_image(handle, 0, image, layout, miniview != nullptr, order);
        if (miniview) {
            Layout mini = layout;
            mini.origin_x = mini.origin_y = 0;
            // The first write_image left the miniview's position in last_miniview_, so the two
            // calls cannot change places.
            write_image(handle, last_miniview_, *miniview, mini, false, {});
        }
        File_List::close(handle);
        open_.pop_back();
        return load(file);
    }

    // An ASSERT macro returns from the function it stands in, which must therefore return void.
    // When one fails here, the caller goes on, and the test is still marked as failed. The order
    // list is taken by value because an empty one is filled in below.
    void write_image(engine::File_Handle handle, std::int64_t base, const Image& image, const Layout& layout,
                     bool with_miniview, std::vector<int> order)
    {
        Tlc_Store store({handle, base});
        store.width = image.width;
        store.height = image.height;
        store.origin_x = layout.origin_x;
        store.origin_y = layout.origin_y;
        store.tile_width = layout.tile_width;
        store.tile_height = layout.tile_height;
        store.tiles_across = layout.tiles_across(image);
        store.tiles_down = layout.tiles_down(image);
        store.compaction = layout.compaction;
        store.x_ratio = store.y_ratio = {1, layout.density};
        // Zero asks for a miniview and -1 for none. The real position is known only after the
        // table has been written, so it is read from the store after end_write.
        store.miniview = with_miniview ? 0 : -1;
        store.set_tile_geometry();
        ASSERT_EQ(store.begin_write(), 0);
        if (order.empty())
            for (int k = 0; k < store.tiles_across * store.tiles_down; ++k)
                order.push_back(k);
        for (int index : order) {
            std::vector<std::uint8_t> tile =
                tile_bitmap(image, layout, index % store.tiles_across, index / store.tiles_across);
            // Rounds the buffer up to whole 32-bit words, for example from 481 to 484 bytes; the
            // added bytes are zero.
            tile.resize((tile.size() + 3) / 4 * 4);
            store.write_tile(tile.data(), index % store.tiles_across, index / store.tiles_across);
        }
        ASSERT_EQ(store.end_write(), 0);
        last_miniview_ = store.miniview;
    }

    // Reads every tile of the image at base and compares it with the image.
    void expect_tiles(engine::File_Handle handle, std::int64_t base, const Image& image, const Layout& layout)
    {
        Tlc_Store store({handle, base});
        ASSERT_EQ(store.read_header(), 0) << store.problem;
        EXPECT_EQ(store.width, image.width);
        EXPECT_EQ(store.height, image.height);
        EXPECT_EQ(store.origin_x, layout.origin_x);
        EXPECT_EQ(store.origin_y, layout.origin_y);
        EXPECT_EQ(store.tile_width, layout.tile_width);
        EXPECT_EQ(store.tile_height, layout.tile_height);
        EXPECT_EQ(store.compaction, layout.compaction);
        EXPECT_EQ(store.density(), layout.density);
        EXPECT_EQ(store.tile_bytes, static_cast<std::uint32_t>(layout.tile_bytes()));
        // The buffer has room for whole words, while the picture's tile may be up to three bytes
        // shorter.
        std::vector<std::uint8_t> tile((store.tile_bytes + 3) / 4 * 4);
        for (int row = 0; row < store.tiles_down; ++row)
            for (int column = 0; column < store.tiles_across; ++column) {
                // Filling with 0xA5 before each read exposes bytes that read_tile left untouched,
                // as well as pixels kept from the tile before.
                std::fill(tile.begin(), tile.end(), 0xA5);
                ASSERT_EQ(store.read_tile(tile.data(), column, row), 0);
                // Cuts off the rounding bytes, whose content is not checked, and the resize after
                // the comparison restores the room for the next read.
                tile.resize(store.tile_bytes);
                ASSERT_EQ(tile, tile_bitmap(image, layout, column, row)) << "tile " << column << "," << row;
                tile.resize((store.tile_bytes + 3) / 4 * 4);
            }
        EXPECT_EQ(store.end_read(), 0);
        // end_read must also give up the table, so a store that has finished reading holds no
        // locations.
        EXPECT_EQ(store.locations, nullptr);
    }

    std::filesystem::path folder_;
    std::vector<engine::File_Handle> open_;
    support::Error_Handler previous_handler_ = nullptr;
    // Set by write_image, so it describes the image written last and is -1 when that one has no
    // miniview.
    std::int32_t last_miniview_ = -1;
};

// ---------------------------------------------------------------------------

struct Geometry_Case {
    // Appended to the test's name, which allows only letters, digits and underscores and must be
    // unique within the suite.
    const char* name;
    Layout layout;
    int width;
    int height;
};

// The entries aim at edges: an origin of 513 with tiles of 512 leaves a blank first row, an origin
// of 200 with tiles of 128 a blank first column, and tiles one line high have no line above to
// combine with. Origin 3 plus width 61 fills two tiles of 32 exactly.
const Geometry_Case geometry_cases[] = {
    {"tile_512_plain", {512, 512, 0, 0, 0, 400}, 700, 600},
    {"tile_512_compact_start_origin", {512, 512, 1, 30, 513, 300}, 700, 600},
    {"tile_64_no_predictor", {64, 64, 2, 5, 3, 200}, 200, 150},
    {"tile_64_level_3", {64, 64, 3, 0, 0, 600}, 200, 150},
    {"tile_96_by_40_one_row", {96, 40, 0, 0, 0, 400}, 500, 40},
    {"tile_128_origin_beyond_a_tile", {128, 128, 1, 200, 130, 400}, 90, 70},
    {"tile_32_by_1", {32, 1, 0, 3, 0, 72}, 61, 5},
    {"tile_100_by_37_odd_bytes", {100, 37, 0, 7, 0, 400}, 333, 111},
    {"tile_33_by_3_odd_bytes", {33, 3, 1, 0, 2, 400}, 70, 10},
};

class Tlc_Store_Geometry : public Tlc_Store_Test, public ::testing::WithParamInterface<Geometry_Case> {};

TEST_P(Tlc_Store_Geometry, WriterMatchesReferenceBytes)
{
    const Geometry_Case& c = GetParam();
    const Image image = drawing(c.width, c.height, 1);
    // Both sides start from the same picture but share no encoding of numbers, so a fault in
    // either one shows up as a difference in the bytes.
    EXPECT_EQ(write_with_store(image, c.layout, nullptr), reference_image(image, c.layout, 0, nullptr));
}

TEST_P(Tlc_Store_Geometry, MiniviewFollowsTheTableAsACompleteImage)
{
    const Geometry_Case& c = GetParam();
    const Image image = drawing(c.width, c.height, 2);
    // A quarter of the size plus one, so that even the 5-line picture leaves a miniview of 2 lines
    // and no side is zero.
    const Image mini = drawing(c.width / 4 + 1, c.height / 4 + 1, 3);
    const std::vector<std::uint8_t> bytes = write_with_store(image, c.layout, &mini);
    EXPECT_EQ(bytes, reference_image(image, c.layout, 0, &mini));

    engine::File_Handle handle = open(save(bytes), "rb");
    Tlc_Store main_image({handle, 0});
    ASSERT_EQ(main_image.read_header(), 0) << main_image.problem;
    ASSERT_GT(main_image.miniview, 0);
    // The table's end in bits is rounded up to a word and then expressed in bytes. A table at 4128
    // with 29 bits ends at 4157, which gives 130 words or byte 520.
    EXPECT_EQ(main_image.miniview, (main_image.table_offset + main_image.table_length + 31) / 32 * 4);
    Layout mini_layout = c.layout;
    mini_layout.origin_x = mini_layout.origin_y = 0;
    expect_tiles(handle, main_image.miniview, mini, mini_layout);
}

TEST_P(Tlc_Store_Geometry, ReadsWhatItWrote)
{
    const Geometry_Case& c = GetParam();
    const Image image = drawing(c.width, c.height, 4);
    engine::File_Handle handle = open(save(write_with_store(image, c.layout, nullptr)), "rb");
    expect_tiles(handle, 0, image, c.layout);
}

INSTANTIATE_TEST_SUITE_P(Layouts, Tlc_Store_Geometry, ::testing::ValuesIn(geometry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream whose bits end exactly at a word's end is followed by no extra
// word; the reference writer shows where every byte goes.
TEST_F(Tlc_Store_Test, StreamsThatFillTheirLastWordExactly)
{
    const Layout layout{32, 8, 0, 0, 0, 400};
    int whole_word_tiles = 0;
    int whole_word_tables = 0;
    // Widths run from 40 to 92 and heights from 10 to 26 as the seed grows, which varies the
    // stream lengths. The loop ends early once both a tile and a table with whole words were
    // found.
    for (unsigned seed = 1; seed < 200 && (whole_word_tiles == 0 || whole_word_tables == 0); ++seed) {
        const Image image = drawing(40 + static_cast<int>(seed % 53), 10 + static_cast<int>(seed % 17), seed);
        const std::vector<std::uint8_t> bytes = write_with_store(image, layout, nullptr);
        ASSERT_EQ(bytes, reference_image(image, layout, 0, nullptr)) << "seed " << seed;
        engine::File_Handle handle = open(save(bytes), "rb");
        Tlc_Store store({handle, 0});
        ASSERT_EQ(store.read_header(), 0);
        whole_word_tables += store.table_length % 32 == 0;
        for (int row = 0; row < store.tiles_down; ++row)
            for (int column = 0; column < store.tiles_across; ++column)
                whole_word_tiles += store.location(column, row).length % 32 == 0;
        store.end_read();
        // Closing in every round keeps handles from piling up over as many as 199 seeds, and the
        // entry is dropped so that TearDown does not close it again.
        File_List::close(handle);
        open_.pop_back();
    }
    // Reaching the end of the seeds without a match must fail, or the test would pass without
    // having met its case.
    EXPECT_GT(whole_word_tiles, 0);
    EXPECT_GT(whole_word_tables, 0);
}

// Files arranged differently from ours must read the same.
struct Style_Case {
    const char* name;
    Fixture_Style style;
};

// The values are keyword order, tiles reversed, streams packed, and line ending. Two entries end
// without 0x1A, so a reader may not depend on that byte.
const Style_Case style_cases[] = {
    {"keywords_in_another_order", {Keyword_Order::shuffled, false, false, " \r\n\x1A"}},
    {"tiles_stored_last_first", {Keyword_Order::written, true, false, " \r\n\x1A"}},
    {"streams_at_any_bit", {Keyword_Order::written, false, true, " \r\n\x1A"}},
    {"everything_at_once", {Keyword_Order::shuffled, true, true, "\n"}},
    {"line_without_end_byte", {Keyword_Order::written, false, false, " \r\n"}},
};

class Tlc_Store_Other_Writers : public Tlc_Store_Test,
                                public ::testing::WithParamInterface<std::tuple<Style_Case, int>> {};

TEST_P(Tlc_Store_Other_Writers, ReadsEveryTile)
{
    const auto& [style_case, compaction] = GetParam();
    const Layout layout{64, 48, compaction, 9, 50, 254};
    const Image image = drawing(170, 120, 5);
    engine::File_Handle handle = open(save(reference_image(image, layout, 0, nullptr, style_case.style)), "rb");
    expect_tiles(handle, 0, image, layout);
}

// Five styles times four levels make 20 tests, since the level changes the number sequence and the
// style only its arrangement.
INSTANTIATE_TEST_SUITE_P(Styles, Tlc_Store_Other_Writers,
                         ::testing::Combine(::testing::ValuesIn(style_cases), ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_level_" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(Tlc_Store_Test, TilesWrittenInAnyOrderReadBack)
{
    const Layout layout{64, 64, 0, 0, 0, 400};
    const Image image = drawing(150, 130, 6);
    // Indexes count row by row in a 3 x 3 grid, so 8 is column 2, row 2. The list names every tile
    // once, starts with the last one and ends with 6, so neither the first nor the last position
    // is special.
    const std::vector<int> order = {8, 2, 0, 5, 7, 1, 4, 3, 6};
    engine::File_Handle handle = open(save(write_with_store(image, layout, nullptr, order)), "rb");
    expect_tiles(handle, 0, image, layout);
}

TEST_F(Tlc_Store_Test, CompleteGridHasNoEmptyLocation)
{
    const Layout layout{64, 64, 1, 3, 3, 400};
    Image image = drawing(300, 300, 7);
    unsigned state = 99;
    // Overwrites the drawing with noise, which has short runs and hardly compresses, so that 25
    // tiles are enough to carry the offsets past the limit checked at the end.
    for (std::uint8_t& pixel : image.pixels) {
        state = state * 1103515245u + 12345u;
        pixel = (state >> 16) & 1;
    }
    engine::File_Handle handle = open(save(write_with_store(image, layout, nullptr)), "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0);
    for (int row = 0; row < store.tiles_down; ++row)
        for (int column = 0; column < store.tiles_across; ++column)
            EXPECT_NE(store.location(column, row).length, 0u);
    // Offsets past 65 535 bits use the long forms of the integer code.
    EXPECT_GT(store.location(store.tiles_across - 1, store.tiles_down - 1).offset, 65535u);
}

// The table stops before the first tile row in which nothing was written;
// tiles it does not locate read blank.
TEST_F(Tlc_Store_Test, PartlyWrittenGridReadsTheRestBlank)
{
    const std::string file = path("partial.tlc");
    engine::File_Handle handle = open(file, "w+b");
    Tlc_Store store({handle, 0});
    store.width = store.height = 64 * 3;
    store.tile_width = store.tile_height = 64;
    store.tiles_across = store.tiles_down = 3;
    store.x_ratio = store.y_ratio = {1, 400};
    store.set_tile_geometry();
    ASSERT_EQ(store.begin_write(), 0);
    std::vector<std::uint8_t> ink(store.tile_bytes, 0xFF);
    store.write_tile(ink.data(), 1, 0);
    // Filled again in case write_tile changed the buffer while encoding the first tile.
    ink.assign(store.tile_bytes, 0xFF);
    store.write_tile(ink.data(), 2, 2);
    ASSERT_EQ(store.end_write(), 0);

    // A second store on the same open handle starts from the header alone and shares none of the
    // writer's fields.
    Tlc_Store reader({handle, 0});
    ASSERT_EQ(reader.read_header(), 0) << reader.problem;
    // Row 0 holds one written tile and is in the table, with a zero length for its other tiles.
    // Row 1 is empty and ends the table, so row 2 is missing too, although tile 2,2 was written.
    ASSERT_NE(reader.locations[0], nullptr);
    EXPECT_EQ(reader.locations[1], nullptr);
    EXPECT_EQ(reader.locations[2], nullptr);
    EXPECT_EQ(reader.location(0, 0).length, 0u);
    std::vector<std::uint8_t> tile(reader.tile_bytes, 0x5A);
    ASSERT_EQ(reader.read_tile(tile.data(), 1, 0), 0);
    EXPECT_EQ(tile, std::vector<std::uint8_t>(reader.tile_bytes, 0xFF));
    // Two ways of being blank: tile 0,0 has an entry of zero length in row 0, and tile 2,2 has no
    // entry at all. The filler 0x5A shows that read_tile really writes the zeros.
    for (auto [column, row] : {std::pair{0, 0}, std::pair{2, 2}}) {
        tile.assign(reader.tile_bytes, 0x5A);
        ASSERT_EQ(reader.read_tile(tile.data(), column, row), 0);
        EXPECT_EQ(tile, std::vector<std::uint8_t>(reader.tile_bytes, 0));
    }
}

TEST_F(Tlc_Store_Test, NothingWrittenMeansNoTable)
{
    engine::File_Handle handle = open(path("empty.tlc"), "w+b");
    Tlc_Store store({handle, 0});
    store.width = store.height = 10;
    store.tile_width = store.tile_height = 32;
    store.tiles_across = store.tiles_down = 1;
    store.x_ratio = store.y_ratio = {1, 100};
    store.set_tile_geometry();
    ASSERT_EQ(store.begin_write(), 0);
    ASSERT_EQ(store.end_write(), 0);
    File_List::seek(handle, 0, engine::Seek_Origin::start);
    char header[512];
    ASSERT_EQ(File_List::read(header, 1, sizeof header, handle), 512);
    // The comparison stops at the first zero byte, so it covers the text and requires a zero
    // directly after 0x1A.
    EXPECT_STREQ(header,
                 "Quantrel Size 10,10 Tiled 32,32 Compressed Origin 0,0 Tiles 1,1 Density 100 Table 0,0 \r\n\x1A");
}

// ---------------------------------------------------------------------------
// The header grammar, on hand-written headers over one real tile and table.

class Tlc_Store_Header : public Tlc_Store_Test {
protected:
    // A file whose header is text and whose data (one 32 x 4 tile, all
    // clear, and its table) follows at 512.
    std::string file_with_header(const std::string& text)
    {
        Bit_Writer data;
        data.put_number(0);   // plain start: first pixel clear
        data.put_number(127); // one run of 128 pixels
        // Taken before the padding, because the table gives a stream's exact length: 1 bit for 0
        // and 14 bits for 127 make 15.
        const std::uint32_t length = static_cast<std::uint32_t>(data.count());
        data.pad_to_word();
        const std::uint64_t table = data.count();
        data.put_number(4096);
        data.put_number(length);
        // The entry takes 21 bits for 4096 and 8 for the length 15, so the table is 29 bits long.
        // It starts one word after the tile, at bit 4128, and the whole file is 520 bytes.
        table_bits_ = data.count() - table;
        table_offset_ = 4096 + table;
        data.pad_to_word();
        std::vector<std::uint8_t> bytes(512);
        // Text beyond the 512-byte header block is cut off; the rest of the block stays zero.
        std::memcpy(bytes.data(), text.data(), std::min<std::size_t>(text.size(), 512));
        bytes.insert(bytes.end(), data.bytes().begin(), data.bytes().end());
        return save(bytes);
    }

    // Valid only after file_with_header has run once, since that call sets both members.
    std::string table() const
    {
        return "Table " + std::to_string(table_offset_) + "," + std::to_string(table_bits_);
    }

    std::uint64_t table_offset_ = 0;
    std::uint64_t table_bits_ = 0;
};

TEST_F(Tlc_Store_Header, KeywordGivenTwiceTakesItsLastValue)
{
    // The table() call below is evaluated before the outer file_with_header body runs, so an
    // earlier call must have set the position. The data does not depend on the text, so the
    // position stays right for the second file.
    file_with_header("");  // sets the table position
    engine::File_Handle handle = open(
        file_with_header("Quantrel Size 5,5 Tiled 32,4 Tiles 1,1 Density 300 Size 20,3 Compact 2 " + table() +
                         " Compressed Density 200 \r\n\x1A"),
        "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    EXPECT_EQ(store.width, 20);
    EXPECT_EQ(store.height, 3);
    // Compressed and Compact set the same field, so the later Compressed turns level 2 back into
    // 0.
    EXPECT_EQ(store.compaction, 0);
    EXPECT_EQ(store.density(), 200);
    EXPECT_EQ(store.x_ratio.numerator, 1);
    EXPECT_EQ(store.y_ratio.denominator, 200);
    // Without a Miniview keyword the field is -1, the same value a writer uses to ask for none.
    EXPECT_EQ(store.miniview, -1);
    EXPECT_EQ(store.location(0, 0).offset, 4096u);
}

TEST_F(Tlc_Store_Header, MiniviewValueIsRead)
{
    file_with_header("");
    engine::File_Handle handle = open(
        file_with_header("Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Density 300 " + table() + " Miniview 4 \r\n\x1A"),
        "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    // The fixture holds no second image; only the number from the header is checked here.
    EXPECT_EQ(store.miniview, 4);
}

// Miniview is a keyword like the others: the ones after it still count.
TEST_F(Tlc_Store_Header, KeywordsAfterMiniviewAreRead)
{
    file_with_header("");
    engine::File_Handle handle = open(
        file_with_header("Quantrel Miniview 4 Size 20,3 Tiled 32,4 Tiles 1,1 Density 300 " + table() + " \r\n\x1A"),
        "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    EXPECT_EQ(store.miniview, 4);
    EXPECT_EQ(store.width, 20);
    EXPECT_EQ(store.density(), 300);
    EXPECT_EQ(store.location(0, 0).offset, 4096u);
}

// A word after the header line that is no keyword ends it, whatever follows.
TEST_F(Tlc_Store_Header, UnknownWordEndsTheHeader)
{
    file_with_header("");
    // If reading went on after Stop, the Size 0,0 behind it would replace 20,3. The line also has
    // no Density, which a header may leave out.
    engine::File_Handle handle =
        open(file_with_header("Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 " + table() + " Stop Size 0,0"), "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    EXPECT_EQ(store.width, 20);
}

struct Bad_Header_Case {
    const char* name;
    const char* header;  // "%T" stands for the right Table keyword
};

// Each entry spoils one thing, so another check cannot hide a missing one. 4294967316 is 2 to the
// 32nd plus 20 and would become the valid width 20 if cut to 32 bits. Origin 13 plus width 20
// needs 33 pixels where the grid has 32. In absurd_image 733 tiles of 2048 cover 1501184 pixels,
// enough for 1500000, so the grid fits and the size itself must be refused.
const Bad_Header_Case bad_headers[] = {
    {"first_word_only_begins_with_quantrel", "QuantrelX Size 20,3 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"other_format", "P4\n20 3\n"},
    {"empty", ""},
    {"no_size", "Quantrel Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"no_tiles", "Quantrel Size 20,3 Tiled 32,4 %T \r\n\x1A"},
    {"zero_tile_size", "Quantrel Size 20,3 Tiled 0,4 Tiles 1,1 %T \r\n\x1A"},
    {"huge_tile", "Quantrel Size 20,3 Tiled 2000000,2000000 Tiles 1,1 %T \r\n\x1A"},
    {"huge_grid", "Quantrel Size 20,3 Tiled 32,4 Tiles 2000000,1 %T \r\n\x1A"},
    {"grid_too_small", "Quantrel Size 40,3 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"origin_pushes_image_out", "Quantrel Size 20,3 Origin 13,0 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"negative_origin", "Quantrel Size 20,3 Origin -1,0 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"number_overflows", "Quantrel Size 20,99999999999999999999999 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"number_beyond_32_bits", "Quantrel Size 4294967316,3 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"zero_density", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Density 0 %T \r\n\x1A"},
    {"table_beyond_the_file", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table 4128,100000 \r\n\x1A"},
    {"table_starts_beyond_the_file", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table 999999999,2 \r\n\x1A"},
    {"negative_table", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table -8,2 \r\n\x1A"},
    {"bad_miniview", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 %T Miniview -7 \r\n\x1A"},
    {"absurd_image", "Quantrel Size 1500000,1500000 Tiled 2048,2048 Tiles 733,733 %T \r\n\x1A"},
};

class Tlc_Store_Bad_Header : public Tlc_Store_Header, public ::testing::WithParamInterface<Bad_Header_Case> {};

TEST_P(Tlc_Store_Bad_Header, IsNotAValidTlcFile)
{
    file_with_header("");
    std::string text = GetParam().header;
    // Not every entry has the mark, because some spoil the table keyword or the format itself.
    if (auto at = text.find("%T"); at != std::string::npos)
        text.replace(at, 2, table());
    engine::File_Handle handle = open(file_with_header(text), "rb");
    Tlc_Store store({handle, 0});
    EXPECT_EQ(store.read_header(), 1);
    EXPECT_NE(store.problem, nullptr);
    // A refused header must leave no table behind, so a caller need not clean up after the
    // failure.
    EXPECT_EQ(store.locations, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Headers, Tlc_Store_Bad_Header, ::testing::ValuesIn(bad_headers),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged data after a good header.
TEST_F(Tlc_Store_Test, TileLocatedBeyondTheFileIsRejected)
{
    Bit_Writer data;
    data.put_number(0);
    data.put_number(127);
    data.pad_to_word();
    const std::uint64_t table = data.count();
    data.put_number(4096);
    // The table itself lies inside the file, so it can be read, and the tile's end at bit 104096
    // is what must be caught.
    data.put_number(100000);  // far longer than the file
    const std::uint64_t table_bits = data.count() - table;
    data.pad_to_word();
    std::string header = "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table " + std::to_string(4096 + table) + "," +
                         std::to_string(table_bits) + " \r\n\x1A";
    std::vector<std::uint8_t> bytes(512);
    std::memcpy(bytes.data(), header.data(), header.size());
    bytes.insert(bytes.end(), data.bytes().begin(), data.bytes().end());
    engine::File_Handle handle = open(save(bytes), "rb");
    Tlc_Store store({handle, 0});
    EXPECT_EQ(store.read_header(), 1);
    EXPECT_STREQ(store.problem, "a tile lies outside the file");
}

// The worst tile, runs of five pixels all through, sits well inside the
// bound on stream lengths; a tile claiming more is refused.
TEST_F(Tlc_Store_Test, StreamLongerThanAnyTileNeedsIsRejected)
{
    // Level 2 keeps the lines uncombined, so the run pattern reaches the encoder as drawn; 32
    // pixels also fill whole bytes, so no padding breaks it.
    const Layout layout{32, 4, 2, 0, 0, 400};
    Image image{32, 4, std::vector<std::uint8_t>(128)};
    for (int i = 0; i < 128; ++i)
        image.pixels[static_cast<std::size_t>(i)] = (i / 5) % 2;
    std::vector<std::uint8_t> bytes = reference_image(image, layout, 0, nullptr);
    {
        engine::File_Handle handle = open(save(bytes, "worst.tlc"), "rb");
        Tlc_Store store({handle, 0});
        ASSERT_EQ(store.read_header(), 0) << store.problem;
        // The 25 runs of five take 7 bits each, the start colour 1 and the last run of three 4,
        // which makes 180 bits; 128 * 7 / 5 is 179. Runs of five cost the most per pixel, 7 / 5
        // bits, against 4 / 3 for runs of three.
        EXPECT_GT(store.location(0, 0).length, 128u * 7 / 5);
    }

    Bit_Writer data;
    // The zeros take one bit each and are all present in the file, so the tile passes the file's
    // bounds and only the limit on stream length can refuse it.
    for (int i = 0; i < 400; ++i)
        data.put_number(0);  // 400 bits for a tile of 128 pixels
    data.pad_to_word();
    const std::uint64_t table = data.count();
    data.put_number(4096);
    data.put_number(400);
    const std::uint64_t table_bits = data.count() - table;
    data.pad_to_word();
    std::string header = "Quantrel Size 32,4 Tiled 32,4 Tiles 1,1 Table " + std::to_string(4096 + table) + "," +
                         std::to_string(table_bits) + " \r\n\x1A";
    // Clears the earlier file's bytes and starts a fresh header block. The first file was saved as
    // worst.tlc and is still open, so this one goes under another name.
    bytes.assign(512, 0);
    std::memcpy(bytes.data(), header.data(), header.size());
    bytes.insert(bytes.end(), data.bytes().begin(), data.bytes().end());
    engine::File_Handle handle = open(save(bytes), "rb");
    Tlc_Store store({handle, 0});
    EXPECT_EQ(store.read_header(), 1);
    EXPECT_STREQ(store.problem, "a tile's stream is longer than any tile needs");
}

TEST_F(Tlc_Store_Test, TruncatedFileIsRejected)
{
    const Layout layout{64, 64, 0, 0, 0, 400};
    std::vector<std::uint8_t> bytes = reference_image(drawing(100, 100, 8), layout, 0, nullptr);
    // Cut inside the table, inside the tiles, after the header text, inside it.
    for (std::size_t size : {bytes.size() - 8, bytes.size() / 2, std::size_t{600}, std::size_t{100}, std::size_t{40}}) {
        // The header of the full file promises a table near its end, and each cut removes part of
        // it or more. At 40 bytes the text stops inside the word Compressed, before Tiles is
        // given.
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        engine::File_Handle handle = open(save(cut, "cut.tlc"), "rb");
        Tlc_Store store({handle, 0});
        EXPECT_EQ(store.read_header(), 1) << size;
        // Closed before the next round writes cut.tlc again, and taken off the list so that it is
        // not closed twice.
        File_List::close(handle);
        open_.pop_back();
    }
}

}  // namespace
