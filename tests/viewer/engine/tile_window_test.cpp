// Tile windows over an in-memory store: orientation, reuse of held tiles,
// lost buffers and tiles the store cannot read.
#include "viewer/engine/tile_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "viewer/engine/orientation.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"
#include "tests/viewer/support/error_recorder.h"

namespace engine {
namespace {

// Shows a grid of random tiles through Tile_Window and checks which pixels, pool entries and store
// reads result. A test sets the window's store, holds a Tile_Index for as long as tiles may be
// reused, and opens a tile range with Open_Window, whose next hands out one tile at a time. Each
// entry handed out must be released by the caller, or its buffer stays in use. The store's read
// counter shows whether a tile was reused, and a separate pixel mapping says what each orientation
// should show.
constexpr int side = 512;
// One bit a pixel: 512 lines of 512 / 8 = 64 bytes.
constexpr std::size_t tile_bytes = 32768;

// An in-memory store of random 512 x 512 tiles that counts its reads.
class Memory_Store : public Tile_Store {
public:
    Memory_Store(int across, int down)
    {
        tiles_across = across;
        tiles_down = down;
        tile_width = side;
        tile_height = side;
        width = across * side;
        height = down * side;
        line_bytes = 64;
        // Inside the class the plain name means the inherited member, so the constant needs its
        // namespace and the member is written with this.
        this->tile_bytes = static_cast<std::uint32_t>(engine::tile_bytes);
        // The seed follows from the grid (3 x 2 gives 302), so a store of a given shape holds the
        // same pixels on every run.
        std::mt19937 random(static_cast<unsigned>(across * 100 + down));
        tiles.resize(static_cast<std::size_t>(across * down));
        for (auto& tile : tiles) {
            tile.resize(engine::tile_bytes);
            for (auto& byte : tile)
                byte = static_cast<std::uint8_t>(random());
        }
    }
    std::int32_t read_header() override { return 0; }
    std::int32_t begin_write() override { return 0; }
    std::int32_t read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) override
    {
        // Counted before the failure check, so a failed read counts as well.
        ++reads;
        // Both fields start at -1, which matches no tile; a test names the tile that is to fail.
        if (column == failing_column && row == failing_row) {
            // What a failed read leaves in the buffer is not the tile.
            std::memset(buffer, 0xff, engine::tile_bytes);
            support::error_report("Tile cannot be read", 5);
            return 1;
        }
        std::memcpy(buffer, tiles[static_cast<std::size_t>(column + row * tiles_across)].data(), engine::tile_bytes);
        return 0;
    }
    std::int32_t write_tile(std::uint8_t*, std::int32_t, std::int32_t) override { return 0; }
    std::int32_t end_read() override { return 0; }
    std::int32_t end_write() override { return 0; }

    // Takes coordinates in the whole unturned image. With three tiles across, pixel (600, 700)
    // lies in tile 1 + 1 * 3 = 4 at (88, 188), which is byte 188 * 64 + 11, highest bit.
    int pixel(int x, int y) const
    {
        const auto& tile = tiles[static_cast<std::size_t>(x / side + (y / side) * tiles_across)];
        int tx = x % side;
        int ty = y % side;
        return (tile[static_cast<std::size_t>(ty * 64 + tx / 8)] >> (7 - tx % 8)) & 1;
    }

    std::vector<std::vector<std::uint8_t>> tiles;
    int reads = 0;
    std::int32_t failing_column = -1;
    std::int32_t failing_row = -1;
};

int tile_pixel(const std::uint8_t* tile, int x, int y)
{
    return (tile[y * 64 + x / 8] >> (7 - x % 8)) & 1;
}

// Where view pixel (x, y) comes from in the stored image, by turning the
// whole picture step by step: clockwise quarter turn, half turn, top-bottom
// mirror, as the bits of the code say.
void source_of_view_pixel(int code, int image_width, int image_height, int x, int y, int* sx, int* sy)
{
    // Undo the steps in reverse order; w and h are the picture's size after
    // each step.
    int w = (code & 1) ? image_height : image_width;
    // A quarter turn swaps the sides. The half turn and the mirror keep them, so one pair of sizes
    // serves both of those steps.
    int h = (code & 1) ? image_width : image_height;
    // The mirror is applied last and so is undone first; in another order the codes that combine
    // it with a quarter turn would point at the wrong pixel.
    if (code & 4)
        y = h - 1 - y;
    if (code & 2) {
        x = w - 1 - x;
        y = h - 1 - y;
    }
    if (code & 1) {
        // Clockwise: new (x, y) = (H - 1 - old y, old x).
        int old_x = y;
        // For a 1536 x 1024 image and code 1, view pixel (0, 0) gives old x 0 and old y 1023: the
        // bottom left corner moves to the top left.
        int old_y = image_height - 1 - x;
        x = old_x;
        y = old_y;
    }
    *sx = x;
    *sy = y;
}

class TileWindowTest : public testing::Test {
protected:
    // Runs while the fixture's own attachment still exists, so one user is right; more would mean
    // that a test left an attachment behind.
    void TearDown() override { EXPECT_EQ(tile_pool().users, 1); }
    // Declared before the window, so the pool is still attached when the window is destroyed.
    Pool_Attachment pool_{side, side};
    Tile_Window window;
};

TEST_F(TileWindowTest, EveryOrientationShowsTheWholeImageTurnedAsAWhole)
{
    Memory_Store store(3, 2);
    window.store = &store;
    // One index serves all eight orientations, and it is declared before the opened ranges so that
    // it outlives them.
    const Tile_Index index(window);
    for (int code = 0; code < 8; ++code) {
        set_orientation(&window, code);
        int across = window.flags.swap ? 2 : 3;
        int down = window.flags.swap ? 3 : 2;
        // The range includes its last column and row, hence the minus one.
        Open_Window open(window, 0, 0, across - 1, down - 1);
        Window_Tile tile;
        int returned = 0;
        while (open.next(&tile)) {
            ++returned;
            ASSERT_NE(tile.entry, nullptr);
            // Steps of 7 and 5 keep the loop short, and as 5 and 8 share no factor the samples
            // still reach every bit position of a byte.
            for (int y = 0; y < side; y += 7) {
                for (int x = 0; x < side; x += 5) {
                    int sx = 0;
                    int sy = 0;
                    source_of_view_pixel(code, 3 * side, 2 * side, tile.column * side + x, tile.row * side + y, &sx,
                                         &sy);
                    ASSERT_EQ(tile_pixel(tile.entry->buffer, x, y), store.pixel(sx, sy))
                        << "code " << code << " view tile " << tile.column << "," << tile.row;
                }
            }
            pool_release(tile.entry);
        }
        EXPECT_EQ(returned, 6);
    }
    // Six tiles fit the pool: each was read once and only turned afterwards.
    EXPECT_EQ(store.reads, 6);
}

TEST_F(TileWindowTest, ATileHeldTurnedIsTurnedBackWithoutReadingAgain)
{
    Memory_Store store(1, 1);
    window.store = &store;
    const Tile_Index index(window);
    set_orientation(&window, 1);
    Window_Tile tile;
    {
        Open_Window open(window, 0, 0, 0, 0);
        ASSERT_TRUE(open.next(&tile));
        // The buffer keeps the turned tile after the release; only the claim on it ends, which
        // lets the second opening find it.
        pool_release(tile.entry);
    }
    set_orientation(&window, 0);
    Open_Window open(window, 0, 0, 0, 0);
    ASSERT_TRUE(open.next(&tile));
    ASSERT_NE(tile.entry, nullptr);
    EXPECT_EQ(std::memcmp(tile.entry->buffer, store.tiles[0].data(), tile_bytes), 0);
    // The entry records how its pixels are turned, so the record has to return to 0 along with the
    // pixels.
    EXPECT_EQ(tile.entry->transform, 0);
    pool_release(tile.entry);
    EXPECT_FALSE(open.next(&tile));
    EXPECT_EQ(store.reads, 1);
}

TEST_F(TileWindowTest, MoreTilesThanBuffersAreAllReturnedRightLater)
{
    // 25 tiles are more than the pool's 19 buffers, so the later ones need buffers that the loop
    // has already released.
    Memory_Store store(5, 5);
    window.store = &store;
    const Tile_Index index(window);
    set_orientation(&window, 0);
    Open_Window open(window, 0, 0, 4, 4);
    std::vector<int> seen(25, 0);
    Window_Tile tile;
    while (open.next(&tile)) {
        ASSERT_NE(tile.entry, nullptr);
        int i = tile.column + tile.row * 5;
        ++seen[static_cast<std::size_t>(i)];
        EXPECT_EQ(std::memcmp(tile.entry->buffer, store.tiles[static_cast<std::size_t>(i)].data(), tile_bytes), 0);
        pool_release(tile.entry);
    }
    // Each tile must come exactly once: neither dropped for want of a buffer nor handed out again
    // after its buffer was reused.
    EXPECT_EQ(seen, std::vector<int>(25, 1));
}

TEST_F(TileWindowTest, ScrollingReusesTheTilesAlreadyHeld)
{
    Memory_Store store(6, 1);
    window.store = &store;
    const Tile_Index index(window);
    set_orientation(&window, 2);
    Window_Tile tile;
    for (int first : {0, 1, 2}) {
        // The ranges are 0 to 3, 1 to 4 and 2 to 5. The first reads four tiles and each later one
        // a single new tile, six in all.
        Open_Window open(window, first, 0, first + 3, 0);
        while (open.next(&tile))
            pool_release(tile.entry);
    }
    EXPECT_EQ(store.reads, 6);
}

TEST_F(TileWindowTest, BuffersLostAfterOpeningComeBackAsNoEntry)
{
    Memory_Store store(2, 2);
    window.store = &store;
    const Tile_Index index(window);
    set_orientation(&window, 0);
    Open_Window open(window, 0, 0, 1, 1);

    // Memory runs out: the allocator gives up every releasable block.
    static int refusals;
    // More refusals than there are blocks to give up, so the request itself fails in the end and
    // every releasable buffer has gone.
    refusals = 1000;
    support::System_Allocate previous = support::set_system_allocate(
        [](std::size_t size) -> void* { return refusals-- > 0 ? nullptr : std::malloc(size); });
    EXPECT_EQ(support::guarded_alloc(64, "Squeeze", [](const char*, int) {}), nullptr);
    // The normal allocator has to be back before pool_recover asks for buffers again.
    support::set_system_allocate(previous);

    Window_Tile tile;
    int returned = 0;
    while (open.next(&tile)) {
        // A lost tile is still returned, with its column and row but no entry, so there is nothing
        // to release.
        EXPECT_EQ(tile.entry, nullptr);
        ++returned;
    }
    EXPECT_EQ(returned, 4);
    open.close();

    // Once memory is back the tiles load again.
    pool_recover();
    open = Open_Window(window, 0, 0, 1, 1);
    while (open.next(&tile)) {
        ASSERT_NE(tile.entry, nullptr);
        pool_release(tile.entry);
    }
    // Four reads came from the first opening, before the buffers were lost, and four from the
    // second.
    EXPECT_EQ(store.reads, 8);
}

TEST_F(TileWindowTest, GuardsCloseTheRangeAndLetGoOfTheHeldTiles)
{
    Memory_Store store(2, 1);
    window.store = &store;
    set_orientation(&window, 0);
    {
        const Tile_Index index(window);
        Open_Window open(window, 0, 0, 1, 0);
        EXPECT_NE(window.list, nullptr);
        Open_Window moved(std::move(open));
        Window_Tile tile;
        // The guard that was moved from has no range left, so it hands out nothing and the tiles
        // come from the new one alone.
        EXPECT_FALSE(open.next(&tile));
        while (moved.next(&tile))
            pool_release(tile.entry);
        moved.close();
        EXPECT_EQ(window.list, nullptr);
    }
    EXPECT_EQ(window.index, nullptr);
    // An entry that still named the window as its owner would hold a dangling pointer once the
    // window is gone.
    for (int i = 0; i < tile_pool().count; ++i)
        EXPECT_NE(tile_pool().entries[i].owner, &window);
}

// The store cannot read one tile (a read error, say): the tile shows blank,
// not what the failed read left, and repainting neither reads nor reports it
// again while its buffer holds it.
TEST_F(TileWindowTest, UnreadableTileDrawsBlankAndIsReportedOnce)
{
    Memory_Store store(2, 1);
    store.failing_column = 1;
    store.failing_row = 0;
    window.store = &store;
    const Tile_Index index(window);
    set_orientation(&window, 0);
    // The recorded list is shared between tests, so reports left by an earlier one must not be
    // counted here.
    support::test::reports.clear();
    const support::Error_Handler previous = support::set_error_handler(support::test::record);
    const std::vector<std::uint8_t> blank(tile_bytes, 0);
    // The second paint is the real check: the blank tile has to count as held, or the store would
    // be read and the error reported again.
    for (int paint = 0; paint < 2; ++paint) {
        Open_Window open(window, 0, 0, 1, 0);
        Window_Tile tile;
        while (open.next(&tile)) {
            ASSERT_NE(tile.entry, nullptr);
            const std::vector<std::uint8_t>& expected = tile.column == 1 ? blank : store.tiles[0];
            EXPECT_EQ(std::memcmp(tile.entry->buffer, expected.data(), tile_bytes), 0) << "tile " << tile.column;
            pool_release(tile.entry);
        }
    }
    // The handler is global, so it is put back before the next test runs.
    support::set_error_handler(previous);
    EXPECT_EQ(store.reads, 2);
    ASSERT_EQ(support::test::reports.size(), 1u);
    EXPECT_EQ(support::test::reports[0].message, "Tile cannot be read");
}

}  // namespace
}  // namespace engine
