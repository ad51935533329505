// The engine's main promise: an image far larger than memory opens, shows
// reduced and prints while the checked blocks in use stay bounded. The
// image is written tile by tile inside the test, never held whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/viewer/engine/scaled_test_image.h"
#include "viewer/engine/print_render.h"
#include "viewer/engine/tile_pool.h"
#include "viewer/engine/tile_window.h"
#include "viewer/engine/tlc_file.h"
#include "viewer/engine/tlc_scaled_store.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {
namespace {

using testing_images::Temp_Path;

constexpr std::int32_t side = 512;
constexpr std::int32_t line_bytes = side / 8;

// A drawing sheet: a 3-pixel grid line every 4 000 pixels each way, so that
// most tiles are blank (as on real drawings) and every reduced view and
// print still has ink to show. False when the tile is blank.
constexpr std::int64_t grid_step = 4000;

bool draw_tile(std::vector<std::uint8_t>& tile, std::int32_t column, std::int32_t row, std::int32_t width,
               std::int32_t height)
{
    std::fill(tile.begin(), tile.end(), 0);
    const std::int64_t left = std::int64_t{column} * side;
    const std::int64_t top = std::int64_t{row} * side;
    // The pixel columns of this tile that vertical lines cross.
    std::vector<std::int32_t> crossings;
    for (std::int64_t line_x = left / grid_step * grid_step; line_x < left + side; line_x += grid_step)
        for (std::int64_t x = line_x; x < line_x + 3; ++x)
            if (x >= left && x < left + side && x < width)
                crossings.push_back(static_cast<std::int32_t>(x - left));
    bool ink = false;
    for (std::int32_t y = 0; y < side && top + y < height; ++y) {
        std::uint8_t* line = tile.data() + static_cast<std::size_t>(y) * line_bytes;
        if ((top + y) % grid_step < 3) {
            const std::int64_t across = std::min<std::int64_t>(side, width - left);
            std::memset(line, 0xff, static_cast<std::size_t>(across / 8));
            ink = true;
            continue;
        }
        for (std::int32_t x : crossings)
            line[x / 8] = static_cast<std::uint8_t>(line[x / 8] | 0x80 >> (x % 8));
        ink = ink || !crossings.empty();
    }
    return ink;
}

void write_sheet(const std::string& path, std::int32_t width, std::int32_t height)
{
    Open_File file(path.c_str(), "w+b", "Test image");
    ASSERT_TRUE(file);
    Tlc_Store store(File_Ref{file.get(), 0});
    store.width = width;
    store.height = height;
    store.tile_width = store.tile_height = side;
    store.tiles_across = (width + side - 1) / side;
    store.tiles_down = (height + side - 1) / side;
    store.x_ratio = store.y_ratio = {1, 400};
    store.set_tile_geometry();
    ASSERT_EQ(store.begin_write(), 0);
    std::vector<std::uint8_t> tile(store.tile_bytes);
    for (std::int32_t row = 0; row < store.tiles_down; ++row)
        for (std::int32_t column = 0; column < store.tiles_across; ++column) {
            // A tile never written reads as blank.
            if (draw_tile(tile, column, row, width, height))
                store.write_tile(tile.data(), column, row);
        }
    ASSERT_EQ(store.end_write(), 0);
}

// Counts the ink of the printed page instead of keeping it.
class Counting_Page : public Line_Sink {
public:
    Counting_Page(std::int32_t width, std::int32_t height)
    {
        page_width = width;
        page_height = height;
    }
    void begin_page(std::int32_t, std::int32_t, std::int32_t) override { }
    void put_lines(const std::uint8_t* bits, std::int32_t count) override
    {
        lines += count;
        if (!bits)
            return;
        const std::size_t bytes = sink_line_bytes(*this) * static_cast<std::size_t>(count);
        for (std::size_t i = 0; i < bytes; ++i)
            ink += bits[i] != 0;
    }
    void end_page() override { }

    std::int64_t lines = 0;
    std::int64_t ink = 0;
};

struct Run_Use {
    support::Memory_Use use;
    std::int64_t view_ink = 0;
    std::int64_t page_ink = 0;
};

// The whole image reduced to about 600 pixels on its longer side, as the
// viewer's screen fit shows it, through the pool and a tile window.
std::int64_t show_reduced(Tlc_Store& image)
{
    const std::int32_t per_tile = std::max(1, side * 600 / std::max(image.width, image.height));
    Tlc_Scaled_Store scaled(&image, per_tile, per_tile);
    EXPECT_EQ(scaled.set_up(), 0);
    Temp_Path temp("bounded-shrink");
    EXPECT_EQ(scaled.open_temp(temp.path.c_str()), 0);
    std::int64_t ink = 0;
    {
        const Pool_Attachment pool(scaled.tile_width, scaled.tile_height);
        Tile_Window window;
        window.store = &scaled;
        set_orientation(&window, 0);
        const Tile_Index index(window);
        for (std::int32_t row = 0; row < scaled.tiles_down; ++row) {
            Open_Window open(window, 0, row, scaled.tiles_across - 1, row);
            Window_Tile tile;
            while (open.next(&tile)) {
                EXPECT_NE(tile.entry, nullptr);
                if (!tile.entry)
                    continue;
                ink += std::count_if(tile.entry->buffer, tile.entry->buffer + scaled.tile_bytes,
                                     [](std::uint8_t byte) { return byte != 0; });
                pool_release(tile.entry);
            }
        }
    }
    EXPECT_EQ(scaled.close_temp(), 0);
    return ink;
}

Run_Use open_show_and_print(std::int32_t width, std::int32_t height)
{
    Temp_Path path("bounded-sheet");
    write_sheet(path.path, width, height);
    Run_Use run;
    const std::size_t blocks_before = support::memory_use().blocks;
    support::reset_memory_peak();
    {
        Tlc_File file;
        EXPECT_EQ(file.open(path.path.c_str()), Tlc_Open_Status::ok);
        if (!file.is_open())
            return run;
        run.view_ink = show_reduced(file.image());
    }
    // A landscape page: both sheets print unturned, so that their print
    // bands (one tile buffer per tile column of the printed grid) match.
    Counting_Page page(2200, 1700);
    EXPECT_EQ(render_print(path.path.c_str(), &page, nullptr, false), 0);
    EXPECT_EQ(page.lines, page.page_height);
    run.page_ink = page.ink;
    run.use = support::memory_use();
    EXPECT_EQ(run.use.blocks, blocks_before) << "every block of the run is freed";
    return run;
}

TEST(BoundedMemory, AHugeSheetNeedsNoMoreBlocksThanItsTablesGrowBy)
{
    // Same width, so that a print band (one tile buffer per tile column)
    // is the same; fifteen times the height.
    constexpr std::int32_t width = 40000;
    const Run_Use small = open_show_and_print(width, 2000);
    const Run_Use large = open_show_and_print(width, 30000);
    EXPECT_GT(small.view_ink, 0);
    EXPECT_GT(large.view_ink, 0);
    EXPECT_GT(small.page_ink, 0);
    EXPECT_GT(large.page_ink, 0);

    // What may grow with the image: the tile location table (a block of 8
    // bytes per tile in each tile row, the table's and the reduced image's)
    // and the tile index of the window (a pointer per tile).
    const std::int64_t across = (width + side - 1) / side;
    const std::int64_t extra_rows = (30000 + side - 1) / side - (2000 + side - 1) / side;
    const std::int64_t extra_tiles = across * extra_rows;
    const std::int64_t table_growth = 3 * 8 * extra_tiles;
    EXPECT_LE(static_cast<std::int64_t>(large.use.peak_bytes),
              static_cast<std::int64_t>(small.use.peak_bytes) + table_growth)
        << "small peak " << small.use.peak_bytes;
    EXPECT_LE(static_cast<std::int64_t>(large.use.peak_blocks),
              static_cast<std::int64_t>(small.use.peak_blocks) + 2 * extra_rows)
        << "small peak " << small.use.peak_blocks;
    // And whatever the growth, far below the 150 MB the pixels would take.
    EXPECT_LT(large.use.peak_bytes, std::size_t{16} << 20);
}

}  // namespace
}  // namespace engine
