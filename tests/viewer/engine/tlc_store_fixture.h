// An independent writer of TLC files, built bit by bit from the format's
// definition, and the fixture the store's tests share: the store must
// produce exactly the writer's bytes, and read what it writes however it
// arranges a file.
#pragma once

#include "tests/file_safe_test_name.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/viewer/support/error_recorder.h"
#include "viewer/engine/file_list.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/support/error_report.h"

namespace tlc_store_test {

using engine::File_List;
using engine::Tile_Location;
using engine::Tlc_Store;
using support::test::record;
using support::test::reports;

// Bits fill each byte from its least significant end, and count_ is both the length so far and the
// position of the next bit. Callers read count() before and after a series of put_number calls to
// learn where a stream starts and how many bits it takes, so they must do so before pad_to_word
// adds its zeros.
class Bit_Writer {
public:
    void put(bool bit)
    {
        if (count_ % 8 == 0)
            bytes_.push_back(0);
        if (bit)
            bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | 1u << (count_ % 8));
        ++count_;
    }
    void put_bits(const char* bits)
    {
        for (; *bits; ++bits)
            put(*bits == '1');
    }
    void put_low_bits(std::uint32_t value, int n)
    {
        for (int i = 0; i < n; ++i)
            put((value >> i) & 1);
    }
    // A prefix code: the opening bits tell the range, the rest give the value without its top bit.
    // Small numbers are short: 0 takes one bit, 1 takes two, 2 and 3 take four, 4 to 7 seven, 8 to
    // 15 eight.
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
            // From 16 up, n is the position of the top bit, written in this same code after an
            // extra 1. As n is at least 4, its code starts with 111, so the whole starts with 1111
            // and cannot be mistaken for a shorter form. For 127, n is 6: 1, then 11100 and 01,
            // then six ones, 14 bits in all.
            const int n = std::bit_width(v) - 1;
            put(1);
            put_number(static_cast<std::uint32_t>(n));
            put_low_bits(v, n);
        }
    }
    void pad_to_word()
    {
        while (count_ % 32)
            put(0);
    }
    std::uint64_t count() const { return count_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::uint64_t count_ = 0;
};

// One byte per pixel, 1 = ink.
struct Image {
    int width;
    int height;
    std::vector<std::uint8_t> pixels;
    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Something like a drawing: a frame, hatching, a few strokes and a patch of
// noise, so that runs of every length occur.
inline Image drawing(int width, int height, unsigned seed)
{
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool ink = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            ink = ink || ((x + y) % 17 == 0 && x > width / 3);
            ink = ink || (y % 23 < 2 && x < width / 2);
            // Inside this patch the generator's bit replaces whatever ink the frame or hatching
            // had put there.
            if (x > width / 2 && y > height / 2 && x < width / 2 + 90 && y < height / 2 + 40) {
                state = state * 1103515245u + 12345u;
                ink = (state >> 16) & 1;
            }
            image.pixels[static_cast<std::size_t>(y) * width + x] = ink;
        }
    return image;
}

struct Layout {
    int tile_width = 512;
    int tile_height = 512;
    // Two flags, both applied in tile_numbers: 1 changes how a tile's sequence starts, 2 leaves
    // out the XOR with the line above.
    int compaction = 0;
    // The image's top left pixel lies this far into the first tile, so an origin can add a column:
    // 20 pixels at origin 13 need two tiles of 32.
    int origin_x = 0;
    int origin_y = 0;
    int density = 400;

    int line_bytes() const { return (tile_width + 7) / 8; }
    int tile_bytes() const { return line_bytes() * tile_height; }
    int tiles_across(const Image& image) const { return (origin_x + image.width + tile_width - 1) / tile_width; }
    int tiles_down(const Image& image) const { return (origin_y + image.height + tile_height - 1) / tile_height; }
};

// The tile's bitmap: lines of line_bytes, the leftmost pixel in the most
// significant bit, everything outside the image clear.
inline std::vector<std::uint8_t> tile_bitmap(const Image& image, const Layout& layout, int column, int row)
{
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(layout.tile_bytes()));
    for (int ty = 0; ty < layout.tile_height; ++ty)
        for (int tx = 0; tx < layout.tile_width; ++tx) {
            // Taking off the origin turns tile coordinates into image coordinates, which are
            // negative or past the edge in the margins. With origin 13, image column 0 is at tx 13
            // of the first tile: byte 1, mask 0x80 >> 5.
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
inline std::vector<std::uint32_t> tile_numbers(std::vector<std::uint8_t> tile, const Layout& layout)
{
    const std::size_t line = static_cast<std::size_t>(layout.line_bytes());
    // The loop runs from the last byte back to the second line, so tile[i - line] still holds its
    // original value when it is used; going forward would XOR with lines already changed. The
    // first line has none above it and stays as it is.
    if (!(layout.compaction & 2))
        for (std::size_t i = tile.size(); i-- > line;)
            tile[i] ^= tile[i - line];
    // Runs carry on across line ends, and the unused bits at the end of a line count as pixels
    // too.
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
    runs.push_back(run);
    std::vector<std::uint32_t> numbers;
    const bool first_set = pixel(0);
    // Runs alternate in colour, so only the first colour has to be told. Without flag 1 it is a
    // number of its own; with it, a clear start gives its full run length and a set start gives 0,
    // which no run can have. Five clear then three set pixels give 0, 4, 2 without the flag and 5,
    // 2 with it.
    if (layout.compaction & 1) {
        numbers.push_back(first_set ? 0 : runs[0]);
        // A run is at least one pixel long, so it is stored less one. A clear first run is already
        // written and is skipped.
        for (std::size_t i = first_set ? 0 : 1; i < runs.size(); ++i)
            numbers.push_back(runs[i] - 1);
    } else {
        numbers.push_back(first_set);
        for (std::uint32_t r : runs)
            numbers.push_back(r - 1);
    }
    return numbers;
}

enum class Keyword_Order { written, shuffled };

struct Fixture_Style {
    Keyword_Order order = Keyword_Order::written;
    bool reversed_tiles = false;  // stored last tile first
    bool packed = false;          // streams back to back at any bit, not whole words
    const char* line_end = " \r\n\x1A";
};

// The table's offset and length are in bits, but miniview is a byte position, and a negative one
// means there is none.
inline std::string header_line(const Image& image, const Layout& layout, long table_offset, long table_length,
                               long miniview, const Fixture_Style& style)
{
    char compaction[32];
    if (layout.compaction == 0)
        std::snprintf(compaction, sizeof compaction, "Compressed");
    else
        std::snprintf(compaction, sizeof compaction, "Compact %d", layout.compaction);
    char line[512];
    // The shuffled form gives the same values in another order, with a tab, double blanks and a
    // line break between keywords. It names Size twice, first as 1,1, so a reader that keeps the
    // first value gets the wrong image, and it spells level 0 as Compact 0 instead of Compressed.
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
                      layout.tiles_down(image), static_cast<long>(layout.origin_x), static_cast<long>(layout.origin_y),
                      layout.compaction == 0 ? "Compact 0" : compaction, layout.tile_width, layout.tile_height,
                      static_cast<long>(image.width), static_cast<long>(image.height));
    std::string text = line;
    if (miniview >= 0)
        text += " Miniview " + std::to_string(miniview) + " \r\n\x1A";
    else
        text += style.line_end;
    return text;
}

// A complete TLC image starting at base (its positions count from there).
inline std::vector<std::uint8_t> reference_image(const Image& image, const Layout& layout, long base,
                                                 const Image* miniview, const Fixture_Style& style = {})
{
    // The parts are built in the order they depend on each other: the tiles, then the table that
    // locates them, then the header that locates the table and the miniview.
    const int across = layout.tiles_across(image);
    const int down = layout.tiles_down(image);
    std::vector<Tile_Location> locations(static_cast<std::size_t>(across) * down);
    Bit_Writer data;
    if (style.packed)
        data.put_bits("10110");  // junk before the first tile
    for (int k = 0; k < across * down; ++k) {
        // k is the place in the file and index the place in the grid. The table stays in grid
        // order however the tiles are stored.
        const int index = style.reversed_tiles ? across * down - 1 - k : k;
        const std::uint64_t start = data.count();
        for (std::uint32_t n : tile_numbers(tile_bitmap(image, layout, index % across, index / across), layout))
            data.put_number(n);
        // Positions are in bits from the start of the image, hence the 512 header bytes times 8.
        // The length is taken before padding, so it covers the stream alone.
        locations[static_cast<std::size_t>(index)] = {static_cast<std::uint32_t>(start + 512 * 8),
                                                      static_cast<std::uint32_t>(data.count() - start)};
        if (!style.packed)
            data.pad_to_word();
    }
    const std::uint64_t table_start = data.count();
    for (const Tile_Location& entry : locations) {
        data.put_number(entry.offset);
        data.put_number(entry.length);
    }
    const long table_length = static_cast<long>(data.count() - table_start);
    data.pad_to_word();

    // Unlike the tile and table positions, this one includes base and is in bytes.
    const long miniview_offset = miniview ? base + 512 + static_cast<long>(data.bytes().size()) : -1;
    std::string header =
        header_line(image, layout, static_cast<long>(table_start + 512 * 8), table_length, miniview_offset, style);
    std::vector<std::uint8_t> file(512 + data.bytes().size());
    std::memcpy(file.data(), header.data(), header.size());
    std::copy(data.bytes().begin(), data.bytes().end(), file.begin() + 512);
    if (miniview) {
        // The miniview is a whole image with the same tile size and level but no origin. It gets
        // no miniview in turn, which ends the recursion, and it has the default style whatever the
        // outer image uses.
        Layout mini = layout;
        mini.origin_x = mini.origin_y = 0;
        std::vector<std::uint8_t> tail = reference_image(*miniview, mini, miniview_offset, nullptr);
        file.insert(file.end(), tail.begin(), tail.end());
    }
    return file;
}

class TlcStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        previous_handler_ = support::set_error_handler(record);
        // The process id and test name keep tests that run at the same time out of each other's
        // folders.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("tlc_store_" + std::to_string(::getpid()) + "_" + test_support::file_safe_test_name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    void TearDown() override
    {
        // Files close first, before their folder is deleted and while record is still the handler.
        open_.clear();
        support::set_error_handler(previous_handler_);
        std::filesystem::remove_all(folder_);
        // Whatever is still in reports fails the test, so a test that expects an error has to
        // clear it. The message is evaluated only on failure, when front() exists.
        EXPECT_TRUE(reports.empty()) << reports.front().message;
    }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    std::string save(const std::vector<std::uint8_t>& bytes, const char* name = "fixture.tlc")
    {
        std::string file = path(name);
        // The stream closes when the function returns, so the bytes are written out before a
        // caller opens the path.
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
        // open_ owns the file; the caller's handle lasts until the entry is popped or cleared.
        engine::Open_File& opened = open_.emplace_back(file.c_str(), mode);
        EXPECT_TRUE(opened) << file;
        return opened.get();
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
            // The first write_image call left the miniview's position in last_miniview_, and the
            // second image goes there through the same handle.
            write_image(handle, last_miniview_, *miniview, mini, false, {});
        }
        // The file is closed before load reads it back by its path. It is the last entry because
        // write_image opens nothing.
        open_.pop_back();
        return load(file);
    }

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
        // 0 asks for a miniview and -1 for none. After end_write the same field is read back as
        // the miniview's position.
        store.miniview = with_miniview ? 0 : -1;
        store.set_tile_geometry();
        ASSERT_EQ(store.begin_write(), 0);
        if (order.empty())
            for (int k = 0; k < store.tiles_across * store.tiles_down; ++k)
                order.push_back(k);
        for (int index : order) {
            std::vector<std::uint8_t> tile =
                tile_bitmap(image, layout, index % store.tiles_across, index / store.tiles_across);
            // The store is handed whole 4-byte words: a tile of 6 bytes is extended to 8 with
            // zeros.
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
        std::vector<std::uint8_t> tile((store.tile_bytes + 3) / 4 * 4);
        for (int row = 0; row < store.tiles_down; ++row)
            for (int column = 0; column < store.tiles_across; ++column) {
                // The pattern makes bytes that read_tile leaves alone show up as a difference,
                // instead of passing as clear pixels or as the previous tile's.
                std::fill(tile.begin(), tile.end(), 0xA5);
                ASSERT_EQ(store.read_tile(tile.data(), column, row), 0);
                // Cut to the real size for the comparison, so the filler bytes are not checked,
                // then grown again for the next read.
                tile.resize(store.tile_bytes);
                ASSERT_EQ(tile, tile_bitmap(image, layout, column, row)) << "tile " << column << "," << row;
                tile.resize((store.tile_bytes + 3) / 4 * 4);
            }
        EXPECT_EQ(store.end_read(), 0);
        EXPECT_EQ(store.locations, nullptr);
    }

    std::filesystem::path folder_;
    // Closed when the test ends, or earlier by popping them.
    std::vector<engine::Open_File> open_;
    support::Error_Handler previous_handler_ = nullptr;
    std::int32_t last_miniview_ = -1;
};

}  // namespace tlc_store_test
