// The tile buffer pool: building it for a tile size, buffers given back as
// releasable while idle, and taking entries for a window's tiles.
#include "viewer/engine/tile_pool.h"

#include <cerrno>

#include "viewer/engine/tile_window.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

Tile_Pool pool;

// Pool allocations may fail: the pool simply ends up with fewer buffers.
void ignore_failure(const char*, int) { }

void empty_entry(Pool_Entry& entry)
{
    entry.owner = nullptr;
    entry.column = -1;
    entry.row = -1;
    entry.transform = 0;
}

// One full round over the entries, starting after the cursor.
template <typename Wanted>
Pool_Entry* take_entry(Wanted wanted)
{
    for (std::int32_t step = 0; step < pool.count; ++step) {
        pool.cursor = (pool.cursor + 1) % pool.count;
        // An entry some caller holds is not free for the taking.
        if (pool.entries[pool.cursor].in_use)
            continue;
        Pool_Entry* entry = pool_validate(&pool.entries[pool.cursor]);
        if (!entry)
            continue;
        if (wanted(*entry)) {
            pool_detach_entry(entry);
            return entry;
        }
        pool_release(entry);
    }
    return nullptr;
}

// Code 0 ends the program with errno as its status; out of memory must not
// end it with 0, as if all was well.
[[noreturn]] void no_tile_buffers()
{
    if (errno == 0)
        errno = ENOMEM;
    // The text users know this end by: keep it.
    support::fatal_error("No tile buffers", 0);
}

// Gives every buffer the allocator still holds back to it; the entries stay,
// empty, like entries whose buffers were reclaimed.
void free_buffers()
{
    for (std::int32_t i = pool.count - 1; i >= 0; --i) {
        Pool_Entry* entry = pool_validate(&pool.entries[i]);
        if (!entry)
            continue;
        pool_detach_entry(entry);
        support::guarded_free(entry->buffer);
        entry->buffer = nullptr;
        entry->in_use = false;
    }
}

// A later image with larger tiles would overrun the buffers: they are given
// up as if the allocator had reclaimed them (the pool copes with lost
// buffers anyway) and allocated again at the new size.
void grow_buffers(std::size_t bytes)
{
    free_buffers();
    pool.buffer_bytes = bytes;
    pool_recover();
}

}  // namespace

Tile_Pool& tile_pool()
{
    return pool;
}

void pool_detach_entry(Pool_Entry* entry)
{
    if (entry->owner && entry->column >= 0 && entry->row >= 0)
        index_forget(entry->owner, entry->column, entry->row, entry);
    empty_entry(*entry);
}

void pool_destroy()
{
    while (pool.users > 0)
        pool_detach();
}

std::int32_t pool_attach(std::int32_t tile_width, std::int32_t tile_height)
{
    const std::size_t bytes = static_cast<std::size_t>((tile_width + 7) / 8) * static_cast<std::size_t>(tile_height);
    if (pool.users++ > 0) {
        if (bytes > pool.buffer_bytes)
            grow_buffers(bytes);
        return 0;
    }
    pool.buffer_bytes = bytes;
    pool.entries =
        static_cast<Pool_Entry*>(support::guarded_calloc(pool_entry_room, sizeof(Pool_Entry), "Tile buffer list"));
    pool.count = 0;
    pool.cursor = 0;
    if (!pool.entries)
        no_tile_buffers();
    for (std::int32_t i = 0; i < pool_entry_room; ++i) {
        Pool_Entry& entry = pool.entries[i];
        entry = Pool_Entry{};
        entry.buffer =
            static_cast<std::uint8_t*>(support::guarded_alloc(pool.buffer_bytes, "Tile buffer", ignore_failure));
        if (!entry.buffer)
            break;
        entry.in_use = true;
        ++pool.count;
    }
    // Hand the last buffer back so that one buffer's worth of memory stays
    // free for everything else.
    if (pool.count > 0) {
        --pool.count;
        support::guarded_free(pool.entries[pool.count].buffer);
        pool.entries[pool.count].buffer = nullptr;
    }
    if (pool.count == 0)
        no_tile_buffers();
    for (std::int32_t i = pool.count - 1; i >= 0; --i)
        pool_release(&pool.entries[i]);
    return 0;
}

void pool_detach()
{
    if (pool.users <= 0 || --pool.users > 0)
        return;
    free_buffers();
    support::guarded_free(pool.entries);
    pool.entries = nullptr;
    pool.count = 0;
    pool.cursor = 0;
}

Pool_Entry* pool_validate(Pool_Entry* entry)
{
    if (!entry)
        return nullptr;
    if (entry->buffer && (entry->in_use || support::reclaim(entry->buffer, entry->slot, entry->stamp))) {
        entry->in_use = true;
        return entry;
    }
    pool_detach_entry(entry);
    entry->buffer = nullptr;
    entry->in_use = false;
    return nullptr;
}

void pool_release(Pool_Entry* entry)
{
    if (!entry || !entry->buffer)
        return;
    support::Release_Ticket ticket = support::mark_releasable(entry->buffer);
    entry->slot = ticket.slot;
    entry->stamp = ticket.stamp;
    entry->in_use = false;
}

void pool_recover()
{
    // An entry a caller holds stays in use: releasing it here would let the
    // allocator free the buffer under its user.
    bool held[pool_entry_room] = {};
    for (std::int32_t i = pool.count - 1; i >= 0; --i) {
        held[i] = pool.entries[i].in_use;
        pool_validate(&pool.entries[i]);
    }
    for (std::int32_t i = 0; i < pool.count; ++i) {
        Pool_Entry& entry = pool.entries[i];
        if (entry.buffer)
            continue;
        entry.buffer = static_cast<std::uint8_t*>(
            support::guarded_alloc(pool.buffer_bytes, "Malloc previously lost tile", ignore_failure));
        if (!entry.buffer)
            break;
        entry.in_use = true;
    }
    for (std::int32_t i = 0; i < pool.count; ++i) {
        if (!held[i])
            pool_release(&pool.entries[i]);
    }
}

Pool_Entry* pool_take_for(const Tile_Window* window, const File_Range& range)
{
    return take_entry([&](const Pool_Entry& entry) {
        return entry.owner != window || entry.column < range.first_column || entry.column > range.last_column ||
               entry.row < range.first_row || entry.row > range.last_row;
    });
}

Pool_Entry* pool_take_any()
{
    return take_entry([](const Pool_Entry&) { return true; });
}

}  // namespace engine
