// The reduced image: scaled reads of stored tiles, its geometry, and tiles
// computed once and read back from the temp file.
#include "viewer/engine/tlc_scaled_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "scaled_test_image.h"
#include "viewer/engine/run_scaling.h"

namespace engine {
namespace {

using namespace testing_images;

// Writes drawings to TLC files, reads them back at other sizes and compares the pixels, first
// through read_tile_scaled and then through Tlc_Scaled_Store. In the store each source tile
// becomes a piece of the given size, and the pieces are laid side by side into 512-pixel tiles. It
// must be set up and given a temp file, or null for none, before tiles are read. A computed tile
// goes to the temp file and later reads come from there, which is why the tests compare first
// reads, repeated reads and the closed file. The last tests compute many tiles at once on threads.
Drawing sparse_drawing(std::int32_t width, std::int32_t height, unsigned seed)
{
    Drawing drawing(width, height);
    std::mt19937 random(seed);
    for (int k = 0; k < 40; ++k) {
        std::int32_t x = static_cast<std::int32_t>(random() % static_cast<unsigned>(width));
        std::int32_t y = static_cast<std::int32_t>(random() % static_cast<unsigned>(height));
        // Odd turns draw a line one pixel high, even turns one a pixel wide, each 1 to 300 long
        // and cut at the drawing's edge. Such thin lines are the first thing a careless reduction
        // loses.
        if (k % 2)
            drawing.box(x, y, std::min(width, x + 1 + static_cast<std::int32_t>(random() % 300)), y + 1);
        else
            drawing.box(x, y, x + 1, std::min(height, y + 1 + static_cast<std::int32_t>(random() % 300)));
    }
    return drawing;
}

TEST(ReadTileScaled, AtFullSizeEqualsTheStoredTileForEveryCompaction)
{
    // 1000 x 700 pixels need 2 x 2 tiles, and the right and bottom ones are only partly covered,
    // so padding is compared too.
    Drawing drawing = sparse_drawing(1000, 700, 5);
    for (std::int32_t compaction = 0; compaction < 4; ++compaction) {
        Temp_Path path("scaled-read");
        write_tlc(drawing, path.path, compaction);
        Open_Image image(path.path);
        std::vector<std::uint8_t> stored(image.store.tile_bytes);
        std::vector<std::uint8_t> scaled(image.store.tile_bytes);
        for (std::int32_t row = 0; row < 2; ++row) {
            for (std::int32_t column = 0; column < 2; ++column) {
                ASSERT_EQ(image.store.read_tile(stored.data(), column, row), 0);
                read_tile_scaled(image.store, scaled.data(), 512, 512, column, row);
                EXPECT_EQ(scaled, stored) << "compaction " << compaction << " tile " << column << "," << row;
            }
        }
    }
}

TEST(ReadTileScaled, ThinLinesOfAStoredTileShowAtEveryPieceSize)
{
    Drawing drawing(512, 512);
    drawing.box(0, 0, 512, 1);      // top edge
    drawing.box(511, 0, 512, 512);  // right edge
    drawing.box(200, 0, 201, 512);
    drawing.box(0, 300, 512, 301);
    Temp_Path path("thin-lines");
    write_tlc(drawing, path.path, 1);
    Open_Image image(path.path);
    for (std::uint32_t a : {256u, 100u, 64u, 27u, 8u}) {
        // Lines take whole bytes: a size of 100 gives 13 bytes a line and 1304 bytes in all, with
        // 4 to spare. The filler is not blank, so stale bits would count as ink.
        std::vector<std::uint8_t> piece((a + 7) / 8 * a + 4, 0xAA);
        read_tile_scaled(image.store, piece.data(), a, a, 0, 0);
        const std::size_t line_bytes = (a + 7) / 8;
        int full_lines = 0;
        for (std::uint32_t y = 0; y < a; ++y) {
            int ink = 0;
            for (std::uint32_t x = 0; x < a; ++x)
                ink += tile_pixel(piece.data(), line_bytes, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            // Adds one for each line that is ink from edge to edge.
            full_lines += ink == static_cast<int>(a);
            // Every line crosses both vertical lines.
            EXPECT_GE(ink, 2) << "size " << a << " line " << y;
            EXPECT_EQ(
                tile_pixel(piece.data(), line_bytes, static_cast<std::int32_t>(a - 1), static_cast<std::int32_t>(y)),
                1);
        }
        EXPECT_EQ(full_lines, 2) << "size " << a;
    }
}

class ScaledStoreTest : public testing::Test {
protected:
    // 1300 x 900 pixels: three tile columns, two tile rows.
    ScaledStoreTest() : drawing(sparse_drawing(1300, 900, 9)) { write_tlc(drawing, source_path.path); }
    // Declared before the path; both exist by the time the constructor's body writes the file.
    Drawing drawing;
    Temp_Path source_path{"scaled-source"};
};

TEST(ScaledStoreGeometry, AnEnlargementPastTheHeaderNumbersIsRefused)
{
    // 100 000 one-pixel tiles across, each grown to 65 536 pixels.
    Tlc_Store source(File_Ref{});
    // The geometry is set by hand and the file reference is empty, so the refusal has to come from
    // the numbers alone.
    source.width = 100000;
    source.height = 10;
    source.tile_width = 1;
    source.tile_height = 1;
    source.tiles_across = 100000;
    source.tiles_down = 10;
    // 100000 tiles of 65536 pixels make 6553600000 pixels, more than 32 bits can hold.
    Tlc_Scaled_Store scaled(&source, 65536, 1);
    EXPECT_EQ(scaled.set_up(), 1);
}

TEST_F(ScaledStoreTest, ReducedTilesAreComputedOnceThenReadFromTheTempFile)
{
    Open_Image image(source_path.path);
    // The two numbers are the size one whole source tile is brought to, not the size of the
    // reduced image.
    Tlc_Scaled_Store scaled(&image.store, 200, 200);
    ASSERT_EQ(scaled.set_up(), 0);
    EXPECT_EQ(scaled.width, 508);   // ceiling(1300 * 200 / 512)
    EXPECT_EQ(scaled.height, 352);  // ceiling(900 * 200 / 512)
    EXPECT_EQ(scaled.tiles_across, 1);
    EXPECT_EQ(scaled.tiles_down, 1);
    Temp_Path temp("shrink-temp");
    ASSERT_EQ(scaled.open_temp(temp.path.c_str()), 0);

    std::vector<std::uint8_t> first(scaled.tile_bytes);
    std::vector<std::uint8_t> again(scaled.tile_bytes);
    // This first read computes the tile from the source and leaves a copy in the temp file.
    ASSERT_EQ(scaled.read_tile(first.data(), 0, 0), 0);
    // Were the tile computed again it would now come out blank.
    for (std::int32_t row = 0; row < image.store.tiles_down; ++row)
        std::memset(image.store.locations[row], 0,
                    sizeof(Tile_Location) * static_cast<std::size_t>(image.store.tiles_across));
    ASSERT_EQ(scaled.read_tile(again.data(), 0, 0), 0);
    // Equal only if the second read came from the temp file, because the source's tile locations
    // have been cleared by now.
    EXPECT_EQ(again, first);
    // Rules out that both reads were merely blank, which would make the comparison above pass for
    // nothing.
    EXPECT_NE(std::count(first.begin(), first.end(), 0), static_cast<long>(first.size()));

    // Each 512-pixel source tile became a 200-pixel piece at its place;
    // beyond the three source columns the reduced tile stays blank.
    for (std::int32_t y = 0; y < 512; ++y)
        for (std::int32_t x = 0; x < 512; ++x)
            if (x >= 600 || y >= 400) {
                // Three pieces of 200 pixels end at 600 and two at 400. The bounds follow the
                // pieces, not the image size of 508 x 352, because edge tiles are scaled whole,
                // padding included.
                ASSERT_EQ(tile_pixel(first.data(), 64, x, y), 0) << x << "," << y;
            }

    // Closed before the file is opened again, so that the second reader finds a finished file.
    ASSERT_EQ(scaled.close_temp(), 0);
    // The kept temp file is a TLC file of the reduced image.
    Open_Image kept(temp.path);
    EXPECT_EQ(kept.store.width, 508);
    EXPECT_EQ(kept.store.height, 352);
    EXPECT_EQ(kept.store.tiles_across, 1);
    std::vector<std::uint8_t> stored(kept.store.tile_bytes);
    ASSERT_EQ(kept.store.read_tile(stored.data(), 0, 0), 0);
    EXPECT_EQ(stored, first);
}

TEST_F(ScaledStoreTest, PiecesMatchTheScaledTileReadOfEachSourceTile)
{
    Open_Image image(source_path.path);
    Tlc_Scaled_Store scaled(&image.store, 300, 300);
    ASSERT_EQ(scaled.set_up(), 0);
    // With no temp file a tile is computed when it is read.
    ASSERT_EQ(scaled.open_temp(nullptr), 0);
    // Reduced tile (1, 0) covers reduced pixels 512..1023: source column 1
    // from its pixel 212 on, and source column 2 (pixels 600..899), cut at 1023.
    std::vector<std::uint8_t> tile(scaled.tile_bytes);
    ASSERT_EQ(scaled.read_tile(tile.data(), 1, 0), 0);
    // Comes to 37 * 300 + 300 = 11400 bytes, which is 300 lines of 38 bytes, the line size used in
    // the comparison below.
    std::vector<std::uint8_t> piece(300 / 8 * 300 + 300);
    for (std::int32_t source_column : {1, 2}) {
        read_tile_scaled(image.store, piece.data(), 300, 300, source_column, 0);
        for (std::int32_t y = 0; y < 300; ++y) {
            for (std::int32_t x = 0; x < 300; ++x) {
                // Moves a piece pixel into the reduced tile: in source column 1 pixel 212 lands at
                // 0, in column 2 pixel 0 lands at 88.
                std::int32_t reduced_x = source_column * 300 + x - 512;
                // The first 212 pixels of source column 1 belong to reduced tile 0 and are passed
                // over.
                if (reduced_x < 0 || reduced_x >= 512)
                    continue;
                ASSERT_EQ(tile_pixel(tile.data(), 64, reduced_x, y), tile_pixel(piece.data(), 38, x, y))
                    << "source column " << source_column << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(ScaledStoreTest, ReadingBackATileDoesNotDisturbTheTilesWrittenAfterIt)
{
    Open_Image image(source_path.path);
    Tlc_Scaled_Store scaled(&image.store, 300, 300);
    ASSERT_EQ(scaled.set_up(), 0);
    // The reduced image is 762 x 528 pixels, just enough for a second column and a second row.
    ASSERT_EQ(scaled.tiles_across, 2);
    ASSERT_EQ(scaled.tiles_down, 2);
    Temp_Path temp("shrink-temp");
    ASSERT_EQ(scaled.open_temp(temp.path.c_str()), 0);
    std::vector<std::vector<std::uint8_t>> tiles(4, std::vector<std::uint8_t>(scaled.tile_bytes));
    std::vector<std::uint8_t> scratch(scaled.tile_bytes);
    // Computed tiles and tiles read back, interleaved.
    const int order[][2] = {{0, 0}, {0, 0}, {1, 0}, {0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& tile : order) {
        // Numbers the tiles row by row, so (1, 1) is 3; the loop over the kept file takes the
        // number apart again.
        const int i = tile[0] + 2 * tile[1];
        std::vector<std::uint8_t>& keep = tiles[static_cast<std::size_t>(i)];
        // Three of the new tiles are computed right after a read back. Were the write position
        // left where that read ended, they would overwrite tiles already stored.
        ASSERT_EQ(scaled.read_tile(scratch.data(), tile[0], tile[1]), 0);
        // A buffer that is still all zero marks a first visit, whose result becomes the reference
        // for later ones.
        if (std::count(keep.begin(), keep.end(), 0) == static_cast<long>(keep.size()))
            keep = scratch;
        EXPECT_EQ(scratch, keep) << tile[0] << "," << tile[1];
    }
    ASSERT_EQ(scaled.close_temp(), 0);
    Open_Image kept(temp.path);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(kept.store.read_tile(scratch.data(), i % 2, i / 2), 0);
        // Catches damage the reads above could miss, such as a tile overwritten after its last
        // read.
        EXPECT_EQ(scratch, tiles[static_cast<std::size_t>(i)]) << i;
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

using namespace testing_images;

// Noise like a dithered scan (the longest codes) over part of the image, and
// lines over the rest.
Drawing noisy_drawing(std::int32_t width, std::int32_t height)
{
    // The lines go over the whole image first; the noise is then added to the upper half only.
    Drawing drawing = sparse_drawing(width, height, 4);
    std::mt19937 random(11);
    for (std::int32_t y = 0; y < height / 2; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (random() % 3 == 0)
                drawing.box(x, y, x + 1, y + 1);
    return drawing;
}

TEST(ScaledStoreBatch, TilesComputedTogetherOnThreadsEqualTilesComputedOneByOne)
{
    Temp_Path source_path("batch-source");
    write_tlc(noisy_drawing(2300, 1700), source_path.path);
    // Reductions, one piece a tile, and an enlargement whose pieces span tiles.
    for (const std::int32_t piece : {76, 150, 512, 700}) {
        for (const int threads : {1, 4}) {
            // Each store gets its own opened source and its own temp file, so nothing the batch
            // does can help or disturb the single reads.
            Open_Image one_image(source_path.path);
            Open_Image batch_image(source_path.path);
            Tlc_Scaled_Store one(&one_image.store, piece, piece);
            Tlc_Scaled_Store batch(&batch_image.store, piece, piece);
            ASSERT_EQ(one.set_up(), 0);
            ASSERT_EQ(batch.set_up(), 0);
            Temp_Path one_temp("batch-one"), batch_temp("batch-many");
            ASSERT_EQ(one.open_temp(one_temp.path.c_str()), 0);
            ASSERT_EQ(batch.open_temp(batch_temp.path.c_str()), 0);
            // At piece size 76 the image fits a single tile, while at 700 it needs 7 x 5, so the
            // list runs from one tile to 35.
            std::vector<Tlc_Scaled_Store::Tile_Index> all;
            for (std::int32_t r = 0; r < batch.tiles_down; ++r)
                for (std::int32_t c = 0; c < batch.tiles_across; ++c)
                    all.push_back({c, r});
            // A tile named twice and one outside the grid change nothing.
            all.push_back({0, 0});
            // The column equal to the tile count is the first one past the grid. The call still
            // has to return 0.
            all.push_back({batch.tiles_across, 0});
            ASSERT_EQ(batch.compute_tiles(all, threads), 0);
            std::vector<std::uint8_t> a(one.tile_bytes), b(batch.tile_bytes);
            for (std::int32_t r = 0; r < batch.tiles_down; ++r) {
                for (std::int32_t c = 0; c < batch.tiles_across; ++c) {
                    // Shows that the batch really stored the tile; otherwise the read below would
                    // compute it then and the comparison would prove nothing about the threads.
                    ASSERT_TRUE(batch.holds(c, r)) << piece << " " << c << "," << r;
                    // Here the tile is computed by the read itself, while the batch store only
                    // fetches what it already holds.
                    ASSERT_EQ(one.read_tile(a.data(), c, r), 0);
                    ASSERT_EQ(batch.read_tile(b.data(), c, r), 0);
                    ASSERT_EQ(a, b) << "piece " << piece << ", " << threads << " threads, tile " << c << "," << r;
                }
            }
        }
    }
}

TEST(ScaledStoreBatch, WithoutATempFileNothingIsComputedAhead)
{
    Temp_Path source_path("batch-source");
    write_tlc(sparse_drawing(1300, 900, 3), source_path.path);
    Open_Image image(source_path.path);
    Tlc_Scaled_Store scaled(&image.store, 200, 200);
    ASSERT_EQ(scaled.set_up(), 0);
    ASSERT_EQ(scaled.open_temp(nullptr), 0);
    const Tlc_Scaled_Store::Tile_Index tile{0, 0};
    // Having nowhere to keep the tiles is not an error: the call returns 0 and the store simply
    // holds nothing afterwards.
    EXPECT_EQ(scaled.compute_tiles({&tile, 1}, 4), 0);
    EXPECT_FALSE(scaled.holds(0, 0));
}

}  // namespace
}  // namespace engine
