// The checked allocator's block table: slots, guard words, releasable blocks
// given up under memory pressure, and the dump of the slots in use.
#include "viewer/support/guarded_alloc.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace support {

namespace {

// A block as the system gives it: front pad, guard word, the user's bytes,
// guard word. The pad keeps the user's address 16-byte aligned, as malloc's
// is, so any object may live in a block; the slot records the guard word's
// address ("location"), and the system block starts front_pad bytes before it.
constexpr std::size_t guard_size = sizeof(std::uint32_t);
constexpr std::size_t front_pad = 16 - guard_size;
constexpr std::size_t overhead = front_pad + 2 * guard_size;
constexpr std::uint32_t guard_key = 0x5A3C96E1u;

constexpr std::uint32_t state_free = 0;
constexpr std::uint32_t state_used = 1;
constexpr std::uint32_t first_stamp = 2;

struct Slot {
    unsigned char* location;  // the guard word before the user's bytes
    int link_or_level;        // next free slot while free, level (0) while used
    std::uint32_t state;      // free, used, or the release stamp
    std::size_t size;         // the size the user asked for
    const char* note;
};

// Finds the slot of a live block from its location without touching the
// memory at a caller's pointer, so that a stale or foreign pointer is
// recognised from the table alone (a freed block may already be unmapped).
// Open addressing with linear probing, at most half full.
class Location_Index {
public:
    int find(const unsigned char* location) const
    {
        for (std::size_t i = home(location);; i = (i + 1) & mask) {
            if (keys_[i] == location)
                return slots_[i];
            if (!keys_[i])
                return -1;
        }
    }

    void insert(const unsigned char* location, int slot)
    {
        std::size_t i = home(location);
        while (keys_[i])
            i = (i + 1) & mask;
        keys_[i] = location;
        slots_[i] = static_cast<std::int16_t>(slot);
    }

    void erase(const unsigned char* location)
    {
        std::size_t i = home(location);
        while (keys_[i] != location) {
            if (!keys_[i])
                return;
            i = (i + 1) & mask;
        }
        // Shift later members of the probe run back into the hole.
        for (std::size_t j = (i + 1) & mask; keys_[j]; j = (j + 1) & mask) {
            std::size_t h = home(keys_[j]);
            bool movable = i <= j ? (h <= i || h > j) : (h <= i && h > j);
            if (movable) {
                keys_[i] = keys_[j];
                slots_[i] = slots_[j];
                i = j;
            }
        }
        keys_[i] = nullptr;
    }

private:
    static constexpr std::size_t capacity = 2 * block_table_slots;
    static constexpr std::size_t mask = capacity - 1;

    static std::size_t home(const unsigned char* location)
    {
        auto bits = reinterpret_cast<std::uintptr_t>(location) >> 4;
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 51) & mask;
    }

    const unsigned char* keys_[capacity] = {};
    std::int16_t slots_[capacity] = {};
};

struct Block_Table {
    Slot slots[block_table_slots];
    Location_Index live;
    int free_head = -1;
    std::uint32_t next_stamp = first_stamp;
    int high_water = 0;
    bool ready = false;
    Memory_Use use{0, 0, 0, 0};
};

Block_Table table;
System_Allocate system_allocate = std::malloc;

void set_up_table()
{
    for (int i = 0; i < block_table_slots; ++i)
        table.slots[i] = Slot{nullptr, i + 1, state_free, 0, nullptr};
    table.slots[block_table_slots - 1].link_or_level = -1;
    table.free_head = 0;
    table.next_stamp = first_stamp;
    table.ready = true;
}

std::uint32_t load_word(const unsigned char* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void store_word(unsigned char* at, std::uint32_t word)
{
    std::memcpy(at, &word, sizeof word);
}

unsigned char* guard_before(void* pointer)
{
    return static_cast<unsigned char*>(pointer) - guard_size;
}

std::uint32_t guard_word(int s)
{
    return static_cast<std::uint32_t>(s) ^ guard_key;
}

// Judged against the slot number, not the leading guard word: a block whose
// leading word was overwritten is still found through the table and is fine
// while its trailing word holds.
bool trailing_guard_intact(const Slot& slot, int s)
{
    return load_word(slot.location + guard_size + slot.size) == guard_word(s);
}

// The slot of a block that passes the quick check, else -1: the slot named by
// the guard word before the block holds this location and the guard word
// after the block matches. The index vouches for the address before any
// guard word is read.
int quick_check(void* pointer)
{
    if (!pointer || !table.ready)
        return -1;
    unsigned char* location = guard_before(pointer);
    int s = table.live.find(location);
    if (s < 0 || load_word(location) != guard_word(s))
        return -1;
    return trailing_guard_intact(table.slots[s], s) ? s : -1;
}

enum class Lookup { usable, corrupted, unusable };

struct Lookup_Result {
    Lookup verdict;
    int slot;
};

// The slow path for a pointer that failed the quick check: find whether it was
// ours and say what is wrong with it. Reads nothing at the pointer itself.
Lookup_Result look_up(void* pointer, const char* operation, Error_Handler handler)
{
    unsigned char* location = guard_before(pointer);
    int found = -1;
    for (int i = 0; i < table.high_water; ++i) {
        if (table.slots[i].location != location)
            continue;
        found = i;
        if (table.slots[i].state == state_used)
            break;
    }

    char message[256];
    const char* context = "";
    auto address = reinterpret_cast<unsigned long>(pointer);
    constexpr int level = 0;
    if (found < 0) {
        format_text(message, "%s\nTrying to %s unallocated or corrupted RAM at address: %lxx  level: %d !", context,
                    operation, address, level);
    } else if (table.slots[found].state == state_used) {
        if (trailing_guard_intact(table.slots[found], found))
            return {Lookup::usable, found};
        format_text(message, "%s\nTrying to %s corrupted RAM at address %lx level: %d!", context, operation, address,
                    level);
        error_report(message, code_bad_pointer, handler);
        return {Lookup::corrupted, found};
    } else {
        format_text(message, "%s\nTrying to %s previously freed RAM at address %lxx level %d !", context, operation,
                    address, level);
    }
    error_report(message, code_bad_pointer, handler);
    return {Lookup::unusable, -1};
}

void note_held(std::size_t blocks, std::size_t bytes)
{
    Memory_Use& use = table.use;
    use.blocks += blocks;
    use.bytes += bytes;
    use.peak_blocks = std::max(use.peak_blocks, use.blocks);
    use.peak_bytes = std::max(use.peak_bytes, use.bytes);
}

void release_slot(int s)
{
    Slot& slot = table.slots[s];
    table.use.blocks -= 1;
    table.use.bytes -= slot.size;
    table.live.erase(slot.location);
    std::free(slot.location - front_pad);
    slot.state = state_free;
    slot.link_or_level = table.free_head;
    table.free_head = s;
}

void write_guards(const Slot& slot, int s)
{
    std::uint32_t guard = guard_word(s);
    store_word(slot.location, guard);
    store_word(slot.location + guard_size + slot.size, guard);
}

// Frees the releasable block with the lowest address; false when none is left.
bool give_up_releasable_block()
{
    int lowest = -1;
    for (int i = 0; i < table.high_water; ++i) {
        const Slot& slot = table.slots[i];
        if (slot.state >= first_stamp && (lowest < 0 || slot.location < table.slots[lowest].location))
            lowest = i;
    }
    if (lowest < 0)
        return false;
    release_slot(lowest);
    return true;
}

}  // namespace

void* guarded_alloc(std::size_t size, const char* note, Error_Handler handler)
{
    if (!table.ready)
        set_up_table();
    // "Memory Table is full" and "No Memory Available" are the texts users
    // and tests know these failures by: keep them.
    if (table.free_head < 0) {
        error_report("Memory Table is full", code_table_full, handler);
        return nullptr;
    }
    // A size the system cannot be asked for fails like one it refuses.
    auto allocate = [size] { return size <= SIZE_MAX - overhead ? system_allocate(size + overhead) : nullptr; };
    void* raw = allocate();
    while (!raw) {
        if (!give_up_releasable_block()) {
            error_report("No Memory Available", ENOMEM, handler);
            return nullptr;
        }
        raw = allocate();
    }

    int s = table.free_head;
    Slot& slot = table.slots[s];
    table.free_head = slot.link_or_level;
    if (s + 1 > table.high_water)
        table.high_water = s + 1;
    slot = Slot{static_cast<unsigned char*>(raw) + front_pad, 0, state_used, size, note ? note : "None"};
    table.live.insert(slot.location, s);
    write_guards(slot, s);
    note_held(1, size);
    return slot.location + guard_size;
}

void* guarded_alloc(std::size_t size)
{
    return guarded_alloc(size, "None", nullptr);
}

void* guarded_calloc(std::size_t count, std::size_t element_size, const char* note, Error_Handler handler)
{
    if (element_size != 0 && count > SIZE_MAX / element_size) {
        error_report("No Memory Available", ENOMEM, handler);
        return nullptr;
    }
    void* block = guarded_alloc(count * element_size, note, handler);
    if (block)
        std::memset(block, 0, count * element_size);
    return block;
}

void guarded_free(void* pointer)
{
    if (!pointer)
        return;
    int s = quick_check(pointer);
    if (s < 0) {
        // A corrupted block is still ours: free it once reported.
        Lookup_Result found = look_up(pointer, "free", nullptr);
        if (found.verdict == Lookup::unusable)
            return;
        s = found.slot;
    }
    release_slot(s);
}

void* guarded_realloc(void* pointer, std::size_t size, Error_Handler handler)
{
    if (!pointer)
        return guarded_alloc(size, "None", handler);
    int s = quick_check(pointer);
    if (s < 0) {
        Lookup_Result found = look_up(pointer, "realloc", handler);
        if (found.verdict != Lookup::usable)
            return nullptr;
        s = found.slot;
    }
    if (size > SIZE_MAX - overhead)
        return nullptr;
    auto* raw = static_cast<unsigned char*>(system_allocate(size + overhead));
    if (!raw)
        return nullptr;

    Slot& slot = table.slots[s];
    unsigned char* old_raw = slot.location - front_pad;
    std::memcpy(raw + front_pad, slot.location, std::min(size, slot.size) + guard_size);
    table.live.erase(slot.location);
    std::free(old_raw);
    slot.location = raw + front_pad;
    table.live.insert(slot.location, s);
    slot.link_or_level = 0;
    slot.state = state_used;
    table.use.bytes -= slot.size;
    note_held(0, size);
    slot.size = size;
    write_guards(slot, s);
    return slot.location + guard_size;
}

Release_Ticket mark_releasable(void* pointer)
{
    int s = quick_check(pointer);
    if (s < 0) {
        if (!pointer)
            return {-1, 0};
        Lookup_Result found = look_up(pointer, "release", nullptr);
        if (found.verdict != Lookup::usable)
            return {-1, 0};
        s = found.slot;
    }
    std::uint32_t stamp = table.next_stamp;
    table.slots[s].state = stamp;
    table.next_stamp = stamp == UINT32_MAX ? first_stamp : stamp + 1;
    return {s, stamp};
}

void* reclaim(void* pointer, int slot, std::uint32_t stamp)
{
    if (!pointer || !table.ready || slot < 0 || slot >= block_table_slots)
        return nullptr;
    Slot& entry = table.slots[slot];
    if (entry.state != stamp || stamp < first_stamp || quick_check(pointer) != slot)
        return nullptr;
    entry.state = state_used;
    return pointer;
}

void dump_used_blocks()
{
    // The diagnostics file is read by tools that expect exactly this banner
    // and line (two blanks before "size", notes cut at 50): keep them.
    std::printf("*** DUMP used ***\n");
    for (int i = 0; i < table.high_water; ++i) {
        const Slot& slot = table.slots[i];
        if (slot.state == state_free)
            continue;
        std::printf("slot: %d use: %u loc: %lx  size: %u level: %d note: %.50s\n", i, slot.state,
                    reinterpret_cast<unsigned long>(slot.location), static_cast<unsigned>(slot.size),
                    slot.link_or_level, slot.note);
    }
    std::fflush(stdout);
}

std::string diagnostics_file_path()
{
    if (const char* path = std::getenv("CORVINA_DIAGNOSTICS_FILE"); path && *path)
        return path;
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = std::filesystem::path(home) / ".local" / "state";
    else
        state = std::filesystem::temp_directory_path();
    return (state / "corvina" / "diagnostics.log").string();
}

void keep_diagnostics_tail(const std::string& path, std::uintmax_t cap)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size <= cap)
        return;
    // The newest half of the cap, from the first whole line on, replaces the
    // file through a rename, so a cut never leaves half a file.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return;
    const long keep = static_cast<long>(cap / 2);
    std::string tail(static_cast<std::size_t>(keep), '\0');
    const bool read =
        std::fseek(in, -keep, SEEK_END) == 0 && std::fread(tail.data(), 1, tail.size(), in) == tail.size();
    std::fclose(in);
    if (!read)
        return;
    const std::size_t start = tail.find('\n');
    tail.erase(0, start == std::string::npos ? 0 : start + 1);
    const std::string part = path + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out)
        return;
    const bool written = std::fwrite(tail.data(), 1, tail.size(), out) == tail.size();
    if (std::fclose(out) == 0 && written)
        std::filesystem::rename(part, path, error);
    else
        std::filesystem::remove(part, error);
}

void dump_used_blocks_at_exit()
{
    std::string path = diagnostics_file_path();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    keep_diagnostics_tail(path, diagnostics_file_cap);
    std::fflush(stdout);
    if (std::freopen(path.c_str(), "a", stdout))
        dump_used_blocks();
}

int used_block_count()
{
    int used = 0;
    for (int i = 0; i < table.high_water; ++i)
        used += table.slots[i].state != state_free;
    return used;
}

System_Allocate set_system_allocate(System_Allocate allocate)
{
    System_Allocate previous = system_allocate;
    system_allocate = allocate ? allocate : std::malloc;
    return previous;
}

Memory_Use memory_use()
{
    return table.use;
}

void reset_memory_peak()
{
    table.use.peak_blocks = table.use.blocks;
    table.use.peak_bytes = table.use.bytes;
}

}  // namespace support
