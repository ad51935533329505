// The checked allocator: guards, the block table, bad pointers, releasable
// blocks under pressure, the dump and the memory counters.
#include "viewer/support/guarded_alloc.h"
#include "tests/viewer/support/error_recorder.h"
#include "tests/viewer/support/failing_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace support;

using support::test::record;
using support::test::reports;

// Puts the recording handler in place for each test, so that a reported error returns to the test
// instead of ending the program. It also checks that a test gives back the blocks it took.
class CheckedAllocator : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is shared by the whole program, so reports from an earlier test would otherwise
        // be counted here.
        reports.clear();
        previous_handler_ = set_error_handler(record);
        // Tests compare against this baseline, not against zero, so blocks already held when the
        // test starts do no harm.
        blocks_before_ = used_block_count();
    }

    void TearDown() override
    {
        // Undone here as well as in the tests, because a test that stops at a failed ASSERT would
        // leave the failing allocation call installed for the next one.
        set_system_allocate(nullptr);
        set_error_handler(previous_handler_);
        EXPECT_EQ(used_block_count(), blocks_before_) << "a test left blocks behind";
    }

    static std::string hex(const void* p)
    {
        // Matches the allocator's messages, which print addresses in lower-case hex without a 0x
        // prefix. The cast needs unsigned long to be as wide as a pointer, as it is on 64-bit
        // Linux.
        char text[32];
        std::snprintf(text, sizeof text, "%lx", reinterpret_cast<unsigned long>(p));
        return text;
    }

    Error_Handler previous_handler_ = nullptr;
    int blocks_before_ = 0;
};

TEST_F(CheckedAllocator, BlocksAreAlignedGuardedAndKeepContentsThroughRealloc)
{
    auto* p = static_cast<char*>(guarded_alloc(10, "Line buffer"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    std::memcpy(p, "0123456789", 10);
    // Growing this far may move the block, so the old pointer is replaced by the result.
    p = static_cast<char*>(guarded_realloc(p, 100000));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "0123456789", 10), 0);
    // Writes the last byte the new size allows. If the trailing guard had stayed at the old end or
    // sat one byte early, the next call would report an overrun.
    p[99999] = 'x';
    p = static_cast<char*>(guarded_realloc(p, 4));
    EXPECT_EQ(std::memcmp(p, "0123", 4), 0);
    guarded_free(p);
    EXPECT_TRUE(reports.empty());

    auto* zeroed = static_cast<unsigned char*>(guarded_calloc(7, 3, "Zeroed"));
    EXPECT_TRUE(std::all_of(zeroed, zeroed + 21, [](unsigned char b) { return b == 0; }));
    guarded_free(zeroed);
}

TEST_F(CheckedAllocator, TableFullRefusesTheBlockAfterTheLastSlot)
{
    std::vector<void*> blocks;
    // Fills whatever is left of the table, so the test works no matter how many slots were taken
    // before it began.
    while (used_block_count() < block_table_slots)
        blocks.push_back(guarded_alloc(1, "Filler"));
    EXPECT_EQ(guarded_alloc(1, "One too many", record), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "Memory Table is full");
    EXPECT_EQ(reports[0].code, 131);
    for (void* b : blocks)
        guarded_free(b);
}

TEST_F(CheckedAllocator, BadPointersAreReportedWithCode132)
{
    char* twice = static_cast<char*>(guarded_alloc(16, "Freed twice"));
    guarded_free(twice);
    // The second free must only be reported; it must not touch the table or the memory again.
    guarded_free(twice);

    char* overrun = static_cast<char*>(guarded_alloc(16, "Overrun"));
    // Index 16 is the first byte behind a 16-byte block, and so the first byte of its trailing
    // guard.
    overrun[16] = 0x55;
    guarded_free(overrun);

    alignas(16) char foreign[32] = {};
    // The pointer lies in the middle of the array so that the allocator, which looks for a guard
    // just in front of a block, reads bytes that belong to the array. The alignment is right, so
    // only the missing guard and table entry give it away.
    guarded_free(foreign + 16);

    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].message, "\nTrying to free previously freed RAM at address " + hex(twice) + "x level 0 !");
    EXPECT_EQ(reports[1].message, "\nTrying to free corrupted RAM at address " + hex(overrun) + " level: 0!");
    EXPECT_EQ(reports[2].message,
              "\nTrying to free unallocated or corrupted RAM at address: " + hex(foreign + 16) + "x  level: 0 !");
    for (const support::test::Report& r : reports)
        EXPECT_EQ(r.code, 132);
    // The overrun block was still given back (the fixture checks the count).
}

TEST_F(CheckedAllocator, ReallocAndReleaseNameTheirOperationAndLeaveBadBlocksAlone)
{
    char* overrun = static_cast<char*>(guarded_alloc(8, "Overrun"));
    overrun[8] = 1;
    // A refused realloc returns null and leaves the old block allocated, so overrun stays valid
    // and must still be freed.
    EXPECT_EQ(guarded_realloc(overrun, 64, record), nullptr);
    // Slot -1 means that no ticket was issued: the damaged block stays in use and cannot be given
    // up under pressure.
    EXPECT_EQ(mark_releasable(overrun).slot, -1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].message.find("Trying to realloc corrupted RAM"), std::string::npos);
    EXPECT_NE(reports[1].message.find("Trying to release corrupted RAM"), std::string::npos);
    std::memcpy(overrun + 8, overrun - 4, 4);  // mend the trailing guard from the leading one
    // With the guard mended the free is silent, which shows that neither refused call had changed
    // the block's entry.
    guarded_free(overrun);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(CheckedAllocator, ABlockWhoseLeadingGuardAloneIsDamagedIsFoundThroughTheTable)
{
    auto* p = static_cast<char*>(guarded_alloc(16, "Underrun"));
    std::memcpy(p, "abcd", 4);
    // XOR with a nonzero value changes the byte whatever the guard holds. Only the leading guard
    // is hit, so the block can still be recognised by its address in the table.
    p[-1] ^= 0x5A;
    p = static_cast<char*>(guarded_realloc(p, 64, record));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    // Damages a different guard byte of the block that realloc returned, so that guarded_free is
    // put to the same test.
    p[-3] ^= 0x22;
    guarded_free(p);
    // The streamed text is evaluated only when the check fails, so reports[0] is not read while
    // the list is empty.
    EXPECT_TRUE(reports.empty()) << reports[0].message;
}

// The slot of a live block, learnt without changing its state.
int slot_of(void* block)
{
    Release_Ticket ticket = mark_releasable(block);
    // Reclaiming at once puts the block back in use. The stamp it was given is spent, so later
    // tickets carry higher ones.
    EXPECT_EQ(reclaim(block, ticket.slot, ticket.stamp), block);
    return ticket.slot;
}

TEST_F(CheckedAllocator, DumpListsLiveSlotsWithStateGuardAddressSizeAndNote)
{
    void* used = guarded_alloc(5, "Tile buffer list");
    void* releasable = guarded_alloc(300, "Releasable");
    void* freed = guarded_alloc(1, "Freed");
    // Slots are looked up while all three blocks are in use; after the free there would be no
    // ticket to learn the slot from.
    int used_slot = slot_of(used);
    int releasable_slot = slot_of(releasable);
    int freed_slot = slot_of(freed);
    guarded_free(freed);
    Release_Ticket ticket = mark_releasable(releasable);

    ::testing::internal::CaptureStdout();
    dump_used_blocks();
    std::string dump = ::testing::internal::GetCapturedStdout();

    // The address listed is four bytes before the caller's pointer, where the leading guard
    // begins, but the size is the one asked for, without guards. The use value is 1 for a block in
    // use and the ticket's stamp for a releasable one.
    auto line = [](int slot, unsigned use, void* block, unsigned size, const char* note) {
        return "slot: " + std::to_string(slot) + " use: " + std::to_string(use) +
               " loc: " + hex(static_cast<char*>(block) - 4) + "  size: " + std::to_string(size) +
               " level: 0 note: " + note + "\n";
    };
    // Finding the heading at position 0 while searching from position 0 is a test for "starts
    // with".
    EXPECT_EQ(dump.rfind("*** DUMP used ***\n", 0), 0u) << dump;
    EXPECT_NE(dump.find(line(used_slot, 1, used, 5, "Tile buffer list")), std::string::npos) << dump;
    EXPECT_NE(dump.find(line(releasable_slot, ticket.stamp, releasable, 300, "Releasable")), std::string::npos) << dump;
    // The space after the number keeps slot 1 from matching slot 12.
    EXPECT_EQ(dump.find("slot: " + std::to_string(freed_slot) + " "), std::string::npos) << dump;
    guarded_free(used);
    // A releasable block can be freed directly, without being reclaimed first; the fixture's count
    // confirms that it is gone.
    guarded_free(releasable);
}

using support::test::failing_allocate;
using support::test::failures_left;

TEST_F(CheckedAllocator, MemoryPressureGivesUpReleasableBlocksLowestAddressFirst)
{
    std::vector<char*> buffers;
    std::vector<Release_Ticket> tickets;
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(static_cast<char*>(guarded_alloc(4096, "Tile buffer")));
        // A different first byte in each buffer shows later that a surviving block kept its own
        // contents.
        buffers.back()[0] = static_cast<char>('a' + i);
    }
    for (char* b : buffers)
        tickets.push_back(mark_releasable(b));
    for (std::size_t i = 1; i < tickets.size(); ++i)
        EXPECT_GT(tickets[i].stamp, tickets[i - 1].stamp);

    // Blocks need not be handed out in address order, so the expected victims come from a sorted
    // copy, while buffers stays in step with tickets.
    std::vector<char*> by_address = buffers;
    std::sort(by_address.begin(), by_address.end());

    set_system_allocate(failing_allocate);
    // Each failed attempt costs one releasable block: the first failure gives up the lowest
    // address, the second the next one, and the third attempt succeeds. Two of the four buffers
    // survive.
    failures_left = 2;
    void* fresh = guarded_alloc(64, "Needs room");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(reports.empty());

    for (std::size_t i = 0; i < buffers.size(); ++i) {
        bool given_up = buffers[i] == by_address[0] || buffers[i] == by_address[1];
        // The ticket tells whether the block still exists. After a null result the pointer is dead
        // and must not be read or freed.
        void* back = reclaim(buffers[i], tickets[i].slot, tickets[i].stamp);
        if (given_up) {
            EXPECT_EQ(back, nullptr);
        } else {
            ASSERT_EQ(back, buffers[i]);
            EXPECT_EQ(buffers[i][0], static_cast<char>('a' + i));
            guarded_free(back);
        }
    }

    // The survivors were freed and fresh is in use, so nothing is releasable. A single failure is
    // now enough to refuse the request.
    failures_left = 1;
    EXPECT_EQ(guarded_alloc(64, "Nothing left to give", record), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].message, "No Memory Available");
    EXPECT_EQ(reports[0].code, 12);
    guarded_free(fresh);
}

// Sizes whose block would wrap around the address space, as a size computed
// from a damaged file may: refused like memory the system has not got, never
// allocated short.
TEST_F(CheckedAllocator, SizesPastTheAddressSpaceAreRefusedNotWrapped)
{
    void* cached = guarded_alloc(16, "Tile buffer");
    Release_Ticket ticket = mark_releasable(cached);
    // Adding the guards to this size would wrap past zero and ask the system for a tiny block.
    EXPECT_EQ(guarded_alloc(SIZE_MAX - 4, "Huge", record), nullptr);
    EXPECT_EQ(reclaim(cached, ticket.slot, ticket.stamp), nullptr);  // given up trying
    // With 64-bit sizes the count is 2^61 + 1, and times 8 that is 2^64 + 8, which wraps to 8. The
    // product must be checked before it is used, or the caller would get 8 bytes for a huge array.
    EXPECT_EQ(make_guarded_array<std::uint64_t>(SIZE_MAX / 8 + 2, "Wraps to 8 bytes", record), nullptr);
    EXPECT_EQ(guarded_calloc(SIZE_MAX / 8 + 2, 8, "Wraps to 8 bytes", record), nullptr);
    ASSERT_EQ(reports.size(), 3u);
    for (const support::test::Report& r : reports) {
        EXPECT_EQ(r.message, "No Memory Available");
        EXPECT_EQ(r.code, 12);
    }
}

TEST_F(CheckedAllocator, AnOldStampDoesNotMatchAReusedSlot)
{
    void* first = guarded_alloc(32, "First");
    Release_Ticket old = mark_releasable(first);
    ASSERT_EQ(reclaim(first, old.slot, old.stamp), first);
    Release_Ticket again = mark_releasable(first);
    EXPECT_EQ(again.slot, old.slot);
    EXPECT_GT(again.stamp, old.stamp);
    // Address and slot both match here; only the stamp shows that this ticket was used up by the
    // earlier reclaim.
    EXPECT_EQ(reclaim(first, old.slot, old.stamp), nullptr);
    EXPECT_EQ(reclaim(first, again.slot, again.stamp), first);
    guarded_free(first);

    void* reuser = guarded_alloc(32, "Reuses the slot");
    Release_Ticket reused = mark_releasable(reuser);
    EXPECT_EQ(reused.slot, old.slot);  // the most recently freed slot comes next
    // The slot is the same and the address may be too, since a block of equal size was just freed.
    // The stamp alone keeps the old ticket from claiming the new block.
    EXPECT_EQ(reclaim(reuser, again.slot, again.stamp), nullptr);
    // The failed attempt has not disturbed the block, so the right ticket still works.
    EXPECT_EQ(reclaim(reuser, reused.slot, reused.stamp), reuser);
    guarded_free(reuser);
}

TEST_F(CheckedAllocator, RaiiHelpersFreeTheirBlocks)
{
    {
        auto words = make_guarded_array<std::uint32_t>(100, "Words");
        auto zeroed = make_guarded_zeroed<std::uint8_t>(10, "Bytes");
        struct Pair {
            int a;
            double b;
        };
        auto pair = make_guarded<Pair>("Pair", 1, 2.5);
        // One block per helper while the three owners are alive. Leaving the scope frees them,
        // which the fixture's final count checks.
        EXPECT_EQ(used_block_count(), blocks_before_ + 3);
        EXPECT_EQ(zeroed[9], 0);
        EXPECT_EQ(pair->b, 2.5);
    }
}

// Growing in place by realloc, giving blocks up under pressure and freeing
// all move the counts; the peak stays until it is reset.
TEST_F(CheckedAllocator, MemoryUseCountsHeldBlocksAndBytesAndKeepsThePeak)
{
    // Earlier tests may have raised the peak, so it is first brought down to what is held now.
    reset_memory_peak();
    const Memory_Use before = memory_use();
    EXPECT_EQ(before.peak_blocks, before.blocks);
    void* a = guarded_alloc(100, "A");
    void* b = guarded_alloc(50, "B");
    a = guarded_realloc(a, 300);
    ASSERT_NE(a, nullptr);
    Memory_Use now = memory_use();
    EXPECT_EQ(now.blocks, before.blocks + 2);
    // 300 + 50 = 350: only the sizes asked for are counted, not the guards.
    EXPECT_EQ(now.bytes, before.bytes + 350);
    // The peak is 350 and not 450, so a realloc that moves the block does not count the old and
    // new copies together.
    EXPECT_EQ(now.peak_bytes, before.bytes + 350);
    guarded_free(b);
    const Release_Ticket ticket = mark_releasable(a);
    EXPECT_EQ(memory_use().bytes, before.bytes + 300) << "a releasable block still holds its memory";
    // One failure makes the allocator give up the one releasable block, a, before the second
    // attempt succeeds.
    support::test::failures_left = 1;
    const System_Allocate previous = set_system_allocate(support::test::failing_allocate);
    void* c = guarded_alloc(10, "C");
    set_system_allocate(previous);
    EXPECT_EQ(reclaim(a, ticket.slot, ticket.stamp), nullptr) << "a was given up for c";
    now = memory_use();
    EXPECT_EQ(now.blocks, before.blocks + 1);
    // Only c is left: 350 less 50 for b, less 300 for a, plus 10.
    EXPECT_EQ(now.bytes, before.bytes + 10);
    EXPECT_EQ(now.peak_blocks, before.blocks + 2);
    EXPECT_EQ(now.peak_bytes, before.bytes + 350);
    reset_memory_peak();
    // A reset lowers the peak to the bytes held at that moment, not to zero.
    EXPECT_EQ(memory_use().peak_bytes, before.bytes + 10);
    guarded_free(c);
    EXPECT_EQ(memory_use().bytes, before.bytes);
}

TEST(ExitDump, AppendsUsedSlotsInOrderWithNotesCutToFiftyCharacters)
{
    // Forked children, not re-run ones: a re-run would clear the file again.
    GTEST_FLAG_SET(death_test_style, "fast");
    std::string path = ::testing::TempDir() + "corvina_exit_dump.log";
    std::remove(path.c_str());
    setenv("CORVINA_DIAGNOSTICS_FILE", path.c_str(), 1);
    // Both blocks are left allocated on purpose, to give the dump something to list. std::exit is
    // needed because it runs the exit handlers, which _exit or abort would skip.
    auto run_once = [] {
        void* a = guarded_alloc(5, "Tile buffer list");
        void* b = guarded_alloc(7, "A note much longer than fifty characters, which the dump cuts");
        (void)a;
        (void)b;
        dump_used_blocks_at_exit();
        std::exit(0);
    };
    // Each call runs in its own child, so the parent's block table stays untouched and both
    // children write to the same file.
    EXPECT_EXIT(run_once(), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(run_once(), ::testing::ExitedWithCode(0), "");
    unsetenv("CORVINA_DIAGNOSTICS_FILE");

    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    std::size_t first = text.find("*** DUMP used ***\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(text.find("*** DUMP used ***\n", first + 1), std::string::npos) << "the second run must append";
    EXPECT_NE(text.find(" size: 5 level: 0 note: Tile buffer list\n"), std::string::npos) << text;
    // The note ends in "which th", its fiftieth character.
    EXPECT_NE(text.find(" size: 7 level: 0 note: A note much longer than fifty characters, which th\n"),
              std::string::npos)
        << text;
    // Cuts off the second dump, whose slot numbers start low again and would break the rising
    // order checked below.
    std::istringstream lines(text.substr(0, text.find("*** DUMP used ***\n", first + 1)));
    std::string line;
    // Starts below 0, so that slot 0 is accepted as the first one.
    int previous_slot = -1;
    while (std::getline(lines, line)) {
        int slot;
        // Lines without a slot number, such as the heading, yield no match and are skipped.
        if (std::sscanf(line.c_str(), "slot: %d ", &slot) == 1) {
            EXPECT_GT(slot, previous_slot);
            previous_slot = slot;
        }
    }
    EXPECT_NE(text.find("use: 1 loc: "), std::string::npos);
}

}  // namespace

// Every exit appends; the file keeps only its newest whole lines once it
// passes its cap, so years of runs cannot fill the disk.
TEST(ExitDump, DiagnosticsFileKeepsItsNewestLines)
{
    const std::string path = ::testing::TempDir() + "corvina_capped_dump.log";
    {
        std::ofstream out(path, std::ios::trunc);
        for (int i = 0; i < 1000; ++i)
            out << "line " << i << " of an old run\n";
    }
    const auto size = std::filesystem::file_size(path);
    // The cap equals the exact size, so only a file larger than its cap may be cut.
    keep_diagnostics_tail(path, size);
    EXPECT_EQ(std::filesystem::file_size(path), size) << "at the cap: left alone";

    keep_diagnostics_tail(path, 4000);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // About half the cap is kept, not all of it, which leaves room for further dumps before the
    // next cut. The newest lines are 23 bytes long, so at most 86 of them, 1978 bytes, fit into
    // 2000.
    EXPECT_LE(std::filesystem::file_size(path), 2000u);
    EXPECT_GT(std::filesystem::file_size(path), 1900u);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "line 999 of an old run");
    // A cut at a fixed byte count usually falls inside a line; the broken piece must be dropped,
    // not kept as the first line.
    EXPECT_EQ(lines.front().rfind("line ", 0), 0u) << "begins at a whole line: " << lines.front();
    // No ".part" file may be left beside the trimmed one.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    std::remove(path.c_str());
}
