// The store writes exactly the reference bytes for every geometry and
// level, and reads back what it or another writer stored, in any order and
// with parts of the grid never written.
#include "viewer/engine/tlc_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/viewer/engine/tlc_store_fixture.h"

namespace {

using namespace tlc_store_test;

// Rows are filled by position. The name becomes part of the test name, where googletest accepts
// only unique alphanumeric text. The width and height are the image's size in pixels, not the
// tile's.
struct Geometry_Case {
    const char* name;
    Layout layout;
    int width;
    int height;
};

// Each layout gives tile width, tile height, compaction, origin x, origin y and density. The sizes
// aim at the edges of the grid: 700 x 600 over 512-pixel tiles from origin 0 needs 2 x 2 tiles,
// the last ones only partly covered, and an image 40 high over tiles 40 high gives a single row.
// Tile widths 100 and 33 are not multiples of 8.
const Geometry_Case geometry_cases[] = {
    {"Tile512Plain", {512, 512, 0, 0, 0, 400}, 700, 600},
    {"Tile512CompactStartOrigin", {512, 512, 1, 30, 513, 300}, 700, 600},
    {"Tile64NoPredictor", {64, 64, 2, 5, 3, 200}, 200, 150},
    {"Tile64Level3", {64, 64, 3, 0, 0, 600}, 200, 150},
    {"Tile96By40OneRow", {96, 40, 0, 0, 0, 400}, 500, 40},
    {"Tile128OriginBeyondATile", {128, 128, 1, 200, 130, 400}, 90, 70},
    {"Tile32By1", {32, 1, 0, 3, 0, 72}, 61, 5},
    {"Tile100By37OddBytes", {100, 37, 0, 7, 0, 400}, 333, 111},
    {"Tile33By3OddBytes", {33, 3, 1, 0, 2, 400}, 70, 10},
};

class TlcStoreGeometry : public TlcStoreTest, public ::testing::WithParamInterface<Geometry_Case> { };

TEST_P(TlcStoreGeometry, WriterMatchesReferenceBytes)
{
    const Geometry_Case& c = GetParam();
    const Image image = drawing(c.width, c.height, 1);
    // Comparing whole files means that padding, table position and tile order must match too, not
    // just the decoded pixels.
    EXPECT_EQ(write_with_store(image, c.layout, nullptr), reference_image(image, c.layout, 0, nullptr));
}

TEST_P(TlcStoreGeometry, MiniviewFollowsTheTableAsACompleteImage)
{
    const Geometry_Case& c = GetParam();
    const Image image = drawing(c.width, c.height, 2);
    // The + 1 keeps both sides above zero however small the image is: 70 x 10 gives a miniview of
    // 18 x 3.
    const Image mini = drawing(c.width / 4 + 1, c.height / 4 + 1, 3);
    const std::vector<std::uint8_t> bytes = write_with_store(image, c.layout, &mini);
    EXPECT_EQ(bytes, reference_image(image, c.layout, 0, &mini));

    engine::File_Handle handle = open(save(bytes), "rb");
    Tlc_Store main_image({handle, 0});
    ASSERT_EQ(main_image.read_header(), 0) << main_image.problem;
    ASSERT_GT(main_image.miniview, 0);
    // Offset and length count bits, while miniview counts bytes. Adding 31 before the division
    // rounds up to a whole 32-bit word: a table ending at bit 1070 gives 1101 / 32 = 34 words, so
    // the miniview starts at byte 136.
    EXPECT_EQ(main_image.miniview, (main_image.table_offset + main_image.table_length + 31) / 32 * 4);
    Layout mini_layout = c.layout;
    // The miniview has origin 0,0 whatever the main image's origin is; tile size and compaction
    // stay the same.
    mini_layout.origin_x = mini_layout.origin_y = 0;
    expect_tiles(handle, main_image.miniview, mini, mini_layout);
}

TEST_P(TlcStoreGeometry, ReadsWhatItWrote)
{
    const Geometry_Case& c = GetParam();
    const Image image = drawing(c.width, c.height, 4);
    engine::File_Handle handle = open(save(write_with_store(image, c.layout, nullptr)), "rb");
    expect_tiles(handle, 0, image, c.layout);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TlcStoreGeometry, ::testing::ValuesIn(geometry_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A stream whose bits end exactly at a word's end is followed by no extra
// word; the reference writer shows where every byte goes.
TEST_F(TlcStoreTest, StreamsThatFillTheirLastWordExactly)
{
    const Layout layout{32, 8, 0, 0, 0, 400};
    int whole_word_tiles = 0;
    int whole_word_tables = 0;
    // The loop ends once both kinds have turned up, or after seed 199. The checks behind it fail
    // if either kind never did, so the test cannot pass without having met its case.
    for (unsigned seed = 1; seed < 200 && (whole_word_tiles == 0 || whole_word_tables == 0); ++seed) {
        // The seed varies the size as well as the content: widths run from 40 to 92 and heights
        // from 10 to 26.
        const Image image = drawing(40 + static_cast<int>(seed % 53), 10 + static_cast<int>(seed % 17), seed);
        const std::vector<std::uint8_t> bytes = write_with_store(image, layout, nullptr);
        ASSERT_EQ(bytes, reference_image(image, layout, 0, nullptr)) << "seed " << seed;
        engine::File_Handle handle = open(save(bytes), "rb");
        Tlc_Store store({handle, 0});
        ASSERT_EQ(store.read_header(), 0);
        // The comparison adds 1 or 0: a table of 64 bits counts, one of 65 does not.
        whole_word_tables += store.table_length % 32 == 0;
        for (int row = 0; row < store.tiles_down; ++row)
            for (int column = 0; column < store.tiles_across; ++column)
                whole_word_tiles += store.location(column, row).length % 32 == 0;
        // The store still holds the handle, so reading ends before the last entry of open_ is
        // dropped. Dropping it on each pass keeps up to 199 files from piling up.
        store.end_read();
        open_.pop_back();
    }
    EXPECT_GT(whole_word_tiles, 0);
    EXPECT_GT(whole_word_tables, 0);
}

// Files arranged differently from ours must read the same.
struct Style_Case {
    const char* name;
    Fixture_Style style;
};

// The two flags select reversed tile storage and streams that start off a word boundary; the
// string is what ends the header line. "EverythingAtOnce" ends it with a bare newline, so a reader
// may not rely on the space, the carriage return or the 0x1A byte.
const Style_Case style_cases[] = {
    {"KeywordsInAnotherOrder", {Keyword_Order::shuffled, false, false, " \r\n\x1A"}},
    {"TilesStoredLastFirst", {Keyword_Order::written, true, false, " \r\n\x1A"}},
    {"StreamsAtAnyBit", {Keyword_Order::written, false, true, " \r\n\x1A"}},
    {"EverythingAtOnce", {Keyword_Order::shuffled, true, true, "\n"}},
    {"LineWithoutEndByte", {Keyword_Order::written, false, false, " \r\n"}},
};

class TlcStoreOtherWriters : public TlcStoreTest, public ::testing::WithParamInterface<std::tuple<Style_Case, int>> { };

TEST_P(TlcStoreOtherWriters, ReadsEveryTile)
{
    const auto& [style_case, compaction] = GetParam();
    // The origin's y of 50 exceeds the tile height of 48, so the offset is larger than one whole
    // tile.
    const Layout layout{64, 48, compaction, 9, 50, 254};
    const Image image = drawing(170, 120, 5);
    // The file comes from the reference writer alone, so a mistake shared by the store's own
    // writer and reader cannot hide here.
    engine::File_Handle handle = open(save(reference_image(image, layout, 0, nullptr, style_case.style)), "rb");
    expect_tiles(handle, 0, image, layout);
}

INSTANTIATE_TEST_SUITE_P(Styles, TlcStoreOtherWriters,
                         ::testing::Combine(::testing::ValuesIn(style_cases), ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                             // The level has to be in the name, because each style runs once for
                             // each of the four levels and names must be unique:
                             // "StreamsAtAnyBitLevel2".
                             return std::string(std::get<0>(info.param).name) + "Level" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(TlcStoreTest, TilesWrittenInAnyOrderReadBack)
{
    const Layout layout{64, 64, 0, 0, 0, 400};
    const Image image = drawing(150, 130, 6);
    // An image of 150 x 130 over 64-pixel tiles has 3 x 3 tiles. Each index from 0 to 8 appears
    // once, so the grid is complete although the last tile is written first.
    const std::vector<int> order = {8, 2, 0, 5, 7, 1, 4, 3, 6};
    engine::File_Handle handle = open(save(write_with_store(image, layout, nullptr, order)), "rb");
    expect_tiles(handle, 0, image, layout);
}

TEST_F(TlcStoreTest, CompleteGridHasNoEmptyLocation)
{
    const Layout layout{64, 64, 1, 3, 3, 400};
    Image image = drawing(300, 300, 7);
    unsigned state = 99;
    for (std::uint8_t& pixel : image.pixels) {
        state = state * 1103515245u + 12345u;
        // Noise compresses badly, which makes the streams long enough for the offset check at the
        // end. Bit 16 is used because the lowest bit of this generator merely alternates between 0
        // and 1.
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
TEST_F(TlcStoreTest, PartlyWrittenGridReadsTheRestBlank)
{
    const std::string file = path("partial.tlc");
    // Opened for writing and reading, since the second store reads back through the same handle.
    engine::File_Handle handle = open(file, "w+b");
    Tlc_Store store({handle, 0});
    store.width = store.height = 64 * 3;
    store.tile_width = store.tile_height = 64;
    store.tiles_across = store.tiles_down = 3;
    store.x_ratio = store.y_ratio = {1, 400};
    // Goes after the tile sizes and before the buffer below, which is sized by tile_bytes.
    store.set_tile_geometry();
    ASSERT_EQ(store.begin_write(), 0);
    std::vector<std::uint8_t> ink(store.tile_bytes, 0xFF);
    store.write_tile(ink.data(), 1, 0);
    // Refilled so that the second tile does not depend on what write_tile left in the buffer.
    ink.assign(store.tile_bytes, 0xFF);
    store.write_tile(ink.data(), 2, 2);
    ASSERT_EQ(store.end_write(), 0);

    Tlc_Store reader({handle, 0});
    ASSERT_EQ(reader.read_header(), 0) << reader.problem;
    ASSERT_NE(reader.locations[0], nullptr);
    // Nothing was written in row 1, so the table ends after row 0. Row 2 has no locations either,
    // even though tile 2,2 was written.
    EXPECT_EQ(reader.locations[1], nullptr);
    EXPECT_EQ(reader.locations[2], nullptr);
    EXPECT_EQ(reader.location(0, 0).length, 0u);
    // 0x5A differs from both ink (0xFF) and blank (0), so a read that leaves the buffer untouched
    // fails the comparison.
    std::vector<std::uint8_t> tile(reader.tile_bytes, 0x5A);
    ASSERT_EQ(reader.read_tile(tile.data(), 1, 0), 0);
    EXPECT_EQ(tile, std::vector<std::uint8_t>(reader.tile_bytes, 0xFF));
    // Two ways of not being located: tile 0,0 has a location of length 0 in a row that exists,
    // while tile 2,2 lies in a row whose pointer is null. Both reads succeed and clear the buffer.
    for (auto [column, row] : {std::pair{0, 0}, std::pair{2, 2}}) {
        tile.assign(reader.tile_bytes, 0x5A);
        ASSERT_EQ(reader.read_tile(tile.data(), column, row), 0);
        EXPECT_EQ(tile, std::vector<std::uint8_t>(reader.tile_bytes, 0));
    }
}

TEST_F(TlcStoreTest, NothingWrittenMeansNoTable)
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
    ASSERT_EQ(File_List::seek(handle, 0, engine::Seek_Origin::start), 0);
    char header[512];
    ASSERT_EQ(File_List::read(header, 1, sizeof header, handle), 512);
    // The string comparison stops at the first zero byte, so this also requires a zero right after
    // the header line. With no tile written, table offset and length both stay 0.
    EXPECT_STREQ(header,
                 "Quantrel Size 10,10 Tiled 32,32 Compressed Origin 0,0 Tiles 1,1 Density 100 Table 0,0 \r\n\x1A");
}

}  // namespace
