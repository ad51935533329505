// The TLC band reader on files other programs may write: tiles of any size,
// an origin inside the grid, tiles never written; and on files it must
// refuse.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/convert/convert_fixtures.h"
#include "tools/convert/band_reader.h"
#include "tools/convert/program/failure.h"

namespace {

using namespace convert_test;

// Writes b at (origin_x, origin_y) of a grid of tile_width x tile_height
// tiles, leaving the tile (skip_column, skip_row) unwritten.
void write_grid(const fs::path& path, const Bitmap& b, std::int32_t tile_width, std::int32_t tile_height,
                std::int32_t origin_x, std::int32_t origin_y, std::int32_t compaction, std::int32_t skip_column,
                std::int32_t skip_row)
{
    // "w+b" empties an existing file, so a test can write one grid after another under the same
    // name.
    engine::File_Handle file = engine::File_List::open(path.c_str(), "w+b");
    ASSERT_NE(file, nullptr);
    // The second value is where the store's header starts in the file; the image itself sits at 0.
    engine::Tlc_Store store({file, 0});
    store.origin_x = origin_x, store.origin_y = origin_y;
    store.width = b.width, store.height = b.height;
    store.tile_width = tile_width, store.tile_height = tile_height;
    // Rounds up, with the origin's offset counted in: 301 pixels from origin 13 in tiles 100 wide
    // give (13 + 301 + 99) / 100 = 4 tiles, not the 3 that 301 / 100 suggests.
    store.tiles_across = (origin_x + b.width + tile_width - 1) / tile_width;
    store.tiles_down = (origin_y + b.height + tile_height - 1) / tile_height;
    store.x_ratio = store.y_ratio = {1, 254};
    store.compaction = compaction;
    // Has to follow the tile sizes and come before the buffer, which is sized by tile_bytes and
    // filled by line_bytes.
    store.set_tile_geometry();
    std::vector<std::uint8_t> tile((store.tile_bytes + 3) / 4 * 4);
    ASSERT_EQ(store.begin_write(), 0);
    for (std::int32_t row = 0; row < store.tiles_down; ++row)
        for (std::int32_t column = 0; column < store.tiles_across; ++column) {
            // A skip position of -1, -1 matches no tile, so the whole grid is written.
            if (column == skip_column && row == skip_row)
                continue;
            // The buffer serves every tile and the loop below only sets bits, so ink of the
            // previous tile would show through without this.
            std::fill(tile.begin(), tile.end(), 0);
            for (std::int32_t y = 0; y < tile_height; ++y)
                for (std::int32_t x = 0; x < tile_width; ++x) {
                    // From tile position to image position. With tiles 100 wide and origin 13,
                    // column 0 starts at image x = -13 and column 1 at 87; what falls outside the
                    // image stays blank.
                    const std::int32_t ix = column * tile_width + x - origin_x;
                    const std::int32_t iy = row * tile_height + y - origin_y;
                    if (ix >= 0 && iy >= 0 && ix < b.width && iy < b.height && b.ink(ix, iy))
                        tile[static_cast<std::size_t>(y) * store.line_bytes + static_cast<std::size_t>(x / 8)] |=
                            static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            store.write_tile(tile.data(), column, row);
        }
    ASSERT_EQ(store.end_write(), 0);
    engine::File_List::close(file);
}

// Joins the reader's bands into one bitmap. The size comes from the reader, so a wrong width or
// height fails the comparison with the source image too.
Bitmap read_bands(const fs::path& path, std::int32_t& density)
{
    convert::Tlc_Band_Reader reader(path.c_str());
    density = reader.density();
    Bitmap b = blank(reader.width(), reader.height());
    std::int32_t y = 0;
    const std::uint8_t* lines = nullptr;
    // A count of 0 ends the image; otherwise lines points at count lines, each line_bytes() of the
    // reader apart.
    while (const std::int32_t count = reader.next_band(lines)) {
        // The limit on y keeps a band that runs past the last line from writing beyond the bitmap.
        // Too few lines are caught by the check after the loop.
        for (std::int32_t i = 0; i < count && y < b.height; ++i, ++y)
            std::copy_n(lines + static_cast<std::size_t>(i) * reader.line_bytes(), b.line_bytes(), b.line(y));
    }
    EXPECT_EQ(y, b.height);
    return b;
}

TEST(BandReader, CropsAnyTileGridToTheImage)
{
    Scratch scratch("band_reader_test");
    struct Case {
        std::int32_t tile_width, tile_height, origin_x, origin_y, compaction;
    };
    const Case cases[] = {
        {512, 512, 0, 0, 0},
        {100, 37, 13, 5, 3},  // bit-shifted copies, compact tiles without the predictor
        {64, 64, 16, 64, 1},  // whole-byte offsets, a first tile row outside the image
        {33, 200, 7, 199, 2},
    };
    // 301 is no multiple of 8, so each line ends in a byte with three padding bits. The comparison
    // covers them, and the reader must therefore hand them out as 0.
    const Bitmap image = drawing(301, 250, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tile_width) + " x " + std::to_string(c.tile_height));
        write_grid(scratch / "grid.tlc", image, c.tile_width, c.tile_height, c.origin_x, c.origin_y, c.compaction, -1,
                   -1);
        std::int32_t density = 0;
        EXPECT_TRUE(read_bands(scratch / "grid.tlc", density) == image);
        // The second number of the ratio set in write_grid comes back as the density.
        EXPECT_EQ(density, 254);
    }
}

TEST(BandReader, ATileNeverWrittenReadsBlank)
{
    Scratch scratch("band_reader_test");
    const Bitmap image = drawing(300, 200, 4);
    // The hole is column 1, row 0 of a 3 x 2 grid, which covers x 128 to 255 and y 0 to 127. The
    // expected image is the source with that block cleared.
    write_grid(scratch / "hole.tlc", image, 128, 128, 0, 0, 0, 1, 0);
    Bitmap expected = image;
    for (std::int32_t y = 0; y < 128; ++y)
        for (std::int32_t x = 128; x < 256; ++x)
            expected.line(y)[x / 8] &= static_cast<std::uint8_t>(~(0x80 >> (x % 8)));
    std::int32_t density = 0;
    EXPECT_TRUE(read_bands(scratch / "hole.tlc", density) == expected);
}

TEST(BandReader, RefusesWhatCannotBeAnImage)
{
    Scratch scratch("band_reader_test");
    const std::pair<const char*, std::string> cases[] = {
        {"not a valid TLC file", "P4 1 1\n\x80"},
        {"not a valid TLC file", ""},
        // Size beyond the grid the header gives.
        {"not a valid TLC file",
         [] {
             // 2000 pixels need four tiles of 512 across, yet the header gives one.
             std::string h = "Quantrel Size 2000,100 Tiled 512,512 Compressed Origin 0,0 Tiles 1,1 Density 200 "
                             "Table 4096,0 \r\n\x1a";
             h.resize(512, '\0');
             return h;
         }()},
    };
    for (const auto& [says, bytes] : cases) {
        // The same file is overwritten for each case. Constructing the reader must be enough to
        // fail, as no band is asked for.
        write_bytes(scratch / "bad.tlc", bytes);
        // Reported to the caller, never an end of the process.
        EXPECT_THAT(failure_of([&] { convert::Tlc_Band_Reader reader((scratch / "bad.tlc").c_str()); }),
                    ::testing::HasSubstr(says));
    }
}

}  // namespace
