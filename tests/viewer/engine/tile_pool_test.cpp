// The tile buffer pool: its buffers, memory pressure taking them back, their
// recovery, taking entries for a window, and the attachment guard.
#include "viewer/engine/tile_pool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "tests/viewer/support/failing_allocator.h"
#include "viewer/engine/tile_window.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {
namespace {

using support::test::failing_allocate;
using support::test::failures_left;

// Allocates once while the system refuses count times: the allocator frees
// count releasable blocks to make room.
void squeeze_memory(int count)
{
    failures_left = count;
    support::System_Allocate previous = support::set_system_allocate(failing_allocate);
    void* block = support::guarded_alloc(64, "Squeeze", [](const char*, int) {});
    support::set_system_allocate(previous);
    support::guarded_free(block);
    failures_left = 0;
}

// A window on the test's stack must leave the pool before it goes: the pool
// would otherwise update its index through a dangling pointer later.
void forget_window(Tile_Window& window)
{
    for (int i = 0; i < tile_pool().count; ++i) {
        if (tile_pool().entries[i].owner == &window)
            pool_detach_entry(&tile_pool().entries[i]);
    }
    window.index = nullptr;
}

class PoolTest : public testing::Test {
protected:
    void SetUp() override { pool_attach(512, 512); }
    void TearDown() override
    {
        while (tile_pool().users > 0)
            pool_detach();
    }
};

TEST_F(PoolTest, BuildsNineteenBuffersAndLeavesOneBuffersWorthFree)
{
    EXPECT_EQ(tile_pool().count, 19);
    EXPECT_EQ(tile_pool().buffer_bytes, 32768u);
    std::set<std::uint8_t*> buffers;
    for (int i = 0; i < tile_pool().count; ++i) {
        const Pool_Entry& entry = tile_pool().entries[i];
        EXPECT_NE(entry.buffer, nullptr);
        EXPECT_EQ(entry.column, -1);
        EXPECT_EQ(entry.owner, nullptr);
        buffers.insert(entry.buffer);
    }
    EXPECT_EQ(buffers.size(), 19u);
    // A second user shares the buffers; only the last one frees them.
    pool_attach(512, 512);
    EXPECT_EQ(tile_pool().count, 19);
    pool_detach();
    EXPECT_NE(tile_pool().entries, nullptr);
}

TEST_F(PoolTest, AttachmentDetachesOnceWhereverItEnds)
{
    const int users = tile_pool().users;
    {
        Pool_Attachment first(512, 512);
        EXPECT_EQ(tile_pool().users, users + 1);
        Pool_Attachment moved(std::move(first));
        EXPECT_FALSE(first.attached());
        EXPECT_TRUE(moved.attached());
        Pool_Attachment other(512, 512);
        other = std::move(moved);
        EXPECT_EQ(tile_pool().users, users + 1);
        other.detach();
        other.detach();
        EXPECT_EQ(tile_pool().users, users);
        Pool_Attachment last(512, 512);
    }
    EXPECT_EQ(tile_pool().users, users);
}

TEST(PoolShortOfMemory, KeepsWhatCouldBeHadLessOne)
{
    // The entry array and five buffers succeed, the sixth buffer fails.
    static int allowed;
    allowed = 6;
    support::System_Allocate previous = support::set_system_allocate(
        [](std::size_t size) -> void* { return allowed-- > 0 ? std::malloc(size) : nullptr; });
    pool_attach(512, 512);
    support::set_system_allocate(previous);
    EXPECT_EQ(tile_pool().count, 4);
    pool_detach();
}

TEST(PoolDeathTest, NoBufferAtAllEndsTheProgram)
{
    EXPECT_EXIT(
        {
            support::set_system_allocate(
                [](std::size_t size) -> void* { return size > 1024 ? nullptr : std::malloc(size); });
            pool_attach(512, 512);
        },
        testing::ExitedWithCode(12), "No tile buffers");
}

TEST_F(PoolTest, LostBuffersAreNoticedEmptiedAndRecovered)
{
    Tile_Window window;
    Pool_Entry* index[4] = {};
    window.index = index;
    window.index_across = 2;
    window.index_down = 2;
    // Four entries hold tiles of the window.
    for (int i = 0; i < 4; ++i) {
        Pool_Entry* entry = pool_take_any();
        ASSERT_NE(entry, nullptr);
        entry->owner = &window;
        entry->column = i % 2;
        entry->row = i / 2;
        index[i] = entry;
        pool_release(entry);
    }

    squeeze_memory(7);
    int lost = 0;
    for (int i = 0; i < tile_pool().count; ++i) {
        Pool_Entry* entry = &tile_pool().entries[i];
        if (pool_validate(entry)) {
            pool_release(entry);
            continue;
        }
        ++lost;
        EXPECT_EQ(entry->buffer, nullptr);
        EXPECT_EQ(entry->owner, nullptr);
        EXPECT_EQ(entry->column, -1);
        EXPECT_EQ(entry->row, -1);
    }
    EXPECT_EQ(lost, 7);
    // The index no longer points at lost entries, and still at the others.
    for (Pool_Entry* entry : index) {
        if (entry) {
            EXPECT_NE(entry->buffer, nullptr);
        }
    }

    pool_recover();
    for (int i = 0; i < tile_pool().count; ++i) {
        Pool_Entry* entry = pool_validate(&tile_pool().entries[i]);
        ASSERT_NE(entry, nullptr) << i;
        pool_release(entry);
    }
    forget_window(window);
}

TEST_F(PoolTest, RecoveringLeavesAnEntryInUseOutOfTheAllocatorsReach)
{
    Pool_Entry* held = pool_take_any();
    ASSERT_NE(held, nullptr);
    pool_recover();
    // Memory runs short while the caller still uses the buffer: every
    // releasable block goes, but not the one in use.
    squeeze_memory(tile_pool().count);
    EXPECT_EQ(pool_validate(held), held);
    EXPECT_NE(held->buffer, nullptr);
    pool_release(held);
}

TEST_F(PoolTest, ALaterImageWithLargerTilesGetsBuffersOfItsSize)
{
    Tile_Window window;
    Pool_Entry* index[1] = {};
    window.index = index;
    window.index_across = 1;
    window.index_down = 1;
    Pool_Entry* entry = pool_take_any();
    entry->owner = &window;
    entry->column = 0;
    entry->row = 0;
    index[0] = entry;
    pool_release(entry);

    pool_attach(1024, 1024);
    EXPECT_EQ(tile_pool().buffer_bytes, 131072u);
    EXPECT_EQ(index[0], nullptr) << "the held tile was given up";
    int usable = 0;
    for (int i = 0; i < tile_pool().count; ++i) {
        Pool_Entry* held = pool_validate(&tile_pool().entries[i]);
        if (!held)
            continue;
        ++usable;
        // The whole of the larger tile fits.
        held->buffer[131071] = 1;
        pool_release(held);
    }
    EXPECT_EQ(usable, tile_pool().count);
    // Smaller tiles fit the buffers as they are.
    pool_attach(256, 256);
    EXPECT_EQ(tile_pool().buffer_bytes, 131072u);
    forget_window(window);
}

TEST_F(PoolTest, TakeForSparesTheWindowsTilesInsideTheRange)
{
    Tile_Window window;
    Pool_Entry* index[19] = {};
    window.index = index;
    window.index_across = 19;
    window.index_down = 1;
    for (int i = 0; i < 18; ++i) {
        Pool_Entry* entry = pool_take_any();
        entry->owner = &window;
        entry->column = i;
        entry->row = 0;
        index[i] = entry;
        pool_release(entry);
    }
    // Columns 0..17 are needed; only the one free entry may be taken, then
    // one holding a tile outside the range.
    Pool_Entry* free_entry = pool_take_for(&window, File_Range{0, 0, 17, 0});
    ASSERT_NE(free_entry, nullptr);
    EXPECT_EQ(free_entry->owner, nullptr);
    EXPECT_EQ(pool_take_for(&window, File_Range{0, 0, 17, 0}), nullptr);
    pool_release(free_entry);

    Pool_Entry* outside = pool_take_for(&window, File_Range{0, 0, 16, 0});
    ASSERT_NE(outside, nullptr);
    pool_release(outside);
    // The entry that held column 17 was detached from it, unless it was the
    // free one taken again.
    EXPECT_TRUE(index[17] == nullptr || outside == free_entry);
    forget_window(window);
}

TEST_F(PoolTest, TakeAnyGoesRoundRobinAndSkipsEntriesInUse)
{
    std::set<Pool_Entry*> seen;
    for (int i = 0; i < 19; ++i) {
        Pool_Entry* entry = pool_take_any();
        ASSERT_NE(entry, nullptr);
        seen.insert(entry);
        pool_release(entry);
    }
    EXPECT_EQ(seen.size(), 19u);

    Pool_Entry* held = pool_take_any();
    for (int i = 0; i < 40; ++i) {
        Pool_Entry* entry = pool_take_any();
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry, held);
        pool_release(entry);
    }
    pool_release(held);
}

}  // namespace
}  // namespace engine
