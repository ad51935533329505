// A window's tile index and range list, and the loading and turning of
// tiles into the window's orientation as its range is painted.
#include "viewer/engine/tile_window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "viewer/engine/bitmap.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

bool tile_can_turn(const Tile_Store* store)
{
    return store->tile_width == rotation_tile_side && store->tile_height == rotation_tile_side;
}

// Zero operations returns before the size check, so a window that needs no turning accepts tiles
// of other sizes too. The turn is done in the entry's own buffer, so the entry must be validated
// and in use when this is called.
void turn_held_tile(Tile_Window* window, Pool_Entry* entry, int operations)
{
    if (operations == 0)
        return;
    if (!tile_can_turn(window->store)) {
        support::error_report("Only 512 x 512 tiles can be turned", support::code_not_implemented);
        return;
    }
    turn_tile(entry->buffer, operations);
}

// Indexed by file position, not view position, so the slots stay valid when the window's
// orientation changes. With 10 tiles across, file column 2 of row 3 is slot 2 + 3 * 10 = 32. Null
// means no index or a position outside the grid.
Pool_Entry** index_slot(Tile_Window* window, Tile_Position file)
{
    if (!window->index || file.column < 0 || file.row < 0 || file.column >= window->index_across ||
        file.row >= window->index_down)
        return nullptr;
    return &window->index[file.column + static_cast<std::ptrdiff_t>(file.row) * window->index_across];
}

// Swapped axes exchange the grid's sides: a store of 30 by 20 tiles is 20 view tiles across and 30
// down.
std::int32_t view_across(const Tile_Window* window)
{
    return window->flags.swap ? window->store->tiles_down : window->store->tiles_across;
}

std::int32_t view_down(const Tile_Window* window)
{
    return window->flags.swap ? window->store->tiles_across : window->store->tiles_down;
}

// Both ends are inclusive, so columns 3 to 5 give 3. An empty range can give zero or less, so
// nothing may divide by this before list_count is known to be positive.
std::int32_t range_width(const Tile_Window* window)
{
    return window->last_column - window->first_column + 1;
}

}  // namespace

Tile_Position window_file_tile(const Tile_Window* window, std::int32_t column, std::int32_t row)
{
    return view_to_file_tile(window->flags, column, row, window->store->tiles_across, window->store->tiles_down);
}

void index_forget(Tile_Window* window, std::int32_t column, std::int32_t row, const Pool_Entry* entry)
{
    Pool_Entry** slot = index_slot(window, Tile_Position{column, row});
    // The slot may have been refilled with another entry for the same tile; clearing it then would
    // lose track of the newer one.
    if (slot && *slot == entry)
        *slot = nullptr;
}

void index_create(Tile_Window* window)
{
    // The grid size is copied so that lookups and index_destroy go by the size the index was
    // allocated with.
    window->index_across = window->store->tiles_across;
    window->index_down = window->store->tiles_down;
    std::size_t slots = static_cast<std::size_t>(window->index_across) * static_cast<std::size_t>(window->index_down);
    window->index = static_cast<Pool_Entry**>(
        support::guarded_calloc(slots > 0 ? slots : 1, sizeof(Pool_Entry*), "Tile index buffer"));
}

void index_destroy(Tile_Window* window)
{
    if (!window->index)
        return;
    std::size_t slots = static_cast<std::size_t>(window->index_across) * static_cast<std::size_t>(window->index_down);
    for (std::size_t i = 0; i < slots; ++i) {
        if (Pool_Entry* entry = window->index[i]) {
            // Pool entries outlive the window. Left with this owner, one taken later would make
            // pool_detach_entry call index_forget on a window that may be gone.
            entry->owner = nullptr;
            entry->column = -1;
            entry->row = -1;
            entry->transform = 0;
        }
    }
    support::guarded_free(window->index);
    window->index = nullptr;
    window->index_across = 0;
    window->index_down = 0;
}

// Tiles already held keep the orientation recorded in their transform; window_open turns them when
// they are next in its range.
void set_orientation(Tile_Window* window, std::int32_t code)
{
    window->orientation = orientation_normalise(code);
    window->flags = orientation_flags(window->orientation);
}

// Expects an entry fresh from pool_take_for or pool_take_any: validated, in use and detached from
// its former tile. It stays in use, and the caller releases it.
void load_tile(Tile_Window* window, std::int32_t column, std::int32_t row, Pool_Entry* entry)
{
    Tile_Position file = window_file_tile(window, column, row);
    if (window->store->read_tile(entry->buffer, file.column, file.row) != 0) {
        // The store has reported why. The tile shows blank and is held like
        // any other, so repainting neither reads nor reports it again.
        std::memset(entry->buffer, 0, window->store->tile_bytes);
    }
    turn_held_tile(window, entry, window->orientation);
    entry->column = file.column;
    entry->row = file.row;
    entry->owner = window;
    entry->transform = window->orientation;
    if (Pool_Entry** slot = index_slot(window, file))
        *slot = entry;
    // The list goes by view position relative to the range. For a range 3 wide starting at column
    // 4, row 2, view tile (5, 3) goes to 1 * 3 + 1 = 4.
    if (window->list && column >= window->first_column && column <= window->last_column && row >= window->first_row &&
        row <= window->last_row)
        window->list[(row - window->first_row) * range_width(window) + (column - window->first_column)] = entry;
}

void window_open(Tile_Window* window, std::int32_t first_column, std::int32_t first_row, std::int32_t last_column,
                 std::int32_t last_row)
{
    // Only tiles that exist can be painted.
    first_column = std::max(first_column, 0);
    first_row = std::max(first_row, 0);
    last_column = std::min(last_column, view_across(window) - 1);
    last_row = std::min(last_row, view_down(window) - 1);
    window->first_column = first_column;
    window->first_row = first_row;
    window->last_column = last_column;
    window->last_row = last_row;
    window->list_count = last_column >= first_column && last_row >= first_row
                             ? (last_row - first_row + 1) * (last_column - first_column + 1)
                             : 0;
    // At least one slot is requested, so an empty range does not ask for a zero-sized block.
    window->list = static_cast<Pool_Entry**>(support::guarded_calloc(window->list_count > 0 ? window->list_count : 1,
                                                                     sizeof(Pool_Entry*), "Access tile list"));
    window->first_pass = 0;
    window->second_pass = 0;

    // The view range is carried over to file tiles, so that pool_take_for can spare the tiles
    // about to be painted. After the swap it is in file axes, hence the flips use the store's own
    // counts. A flip also exchanges the ends to keep first <= last: columns 1 to 2 of 10 become 7
    // to 8.
    File_Range range{first_column, first_row, last_column, last_row};
    if (window->flags.swap)
        range = File_Range{first_row, first_column, last_row, last_column};
    if (window->flags.flip_x) {
        std::int32_t across = window->store->tiles_across;
        range = File_Range{across - 1 - range.last_column, range.first_row, across - 1 - range.first_column,
                           range.last_row};
    }
    if (window->flags.flip_y) {
        std::int32_t down = window->store->tiles_down;
        range =
            File_Range{range.first_column, down - 1 - range.last_row, range.last_column, down - 1 - range.first_row};
    }
    window->file_range = range;
    if (window->list_count == 0)
        return;

    const std::int32_t width = range_width(window);
    // Tiles already held are reused, turned in place when the orientation
    // changed since they were loaded.
    for (std::int32_t i = 0; i < window->list_count; ++i) {
        std::int32_t column = first_column + i % width;
        std::int32_t row = first_row + i / width;
        Pool_Entry** slot = index_slot(window, window_file_tile(window, column, row));
        if (!slot || !*slot)
            continue;
        // Validation must come before the pixels are touched. If the buffer was reclaimed, it also
        // clears the index slot, and the list slot stays null for the loading loop below.
        Pool_Entry* entry = pool_validate(*slot);
        if (!entry)
            continue;
        if (entry->transform != window->orientation) {
            turn_held_tile(window, entry, orientation_change(entry->transform, window->orientation));
            entry->transform = window->orientation;
        }
        window->list[i] = entry;
        // The list keeps its pointer although the buffer may now be reclaimed; window_next checks
        // the entry again before handing it out.
        pool_release(entry);
    }
    for (std::int32_t i = 0; i < window->list_count; ++i) {
        if (window->list[i])
            continue;
        Pool_Entry* entry = pool_take_for(window, range);
        // No entry can be spared without giving up a tile of this range. The remaining list slots
        // stay null, which marks them for the second pass of window_next.
        if (!entry)
            break;
        load_tile(window, first_column + i % width, first_row + i / width, entry);
        pool_release(entry);
    }
}

bool window_next(Tile_Window* window, Window_Tile* tile)
{
    if (!window->list)
        return false;
    const std::int32_t width = range_width(window);
    while (window->first_pass < window->list_count) {
        // The counter advances before the return, so the next call resumes behind this tile. The
        // first pass must finish before the second starts, because pool_take_any may take entries
        // that hold tiles of this range.
        std::int32_t i = window->first_pass++;
        Pool_Entry* held = window->list[i];
        if (!held)
            continue;
        std::int32_t column = window->first_column + i % width;
        std::int32_t row = window->first_row + i / width;
        Tile_Position file = window_file_tile(window, column, row);
        Pool_Entry* entry = nullptr;
        // The entry may have been lost, or taken for another tile meanwhile.
        if (held->owner == window && held->column == file.column && held->row == file.row)
            entry = pool_validate(held);
        *tile = Window_Tile{entry, column, row};
        return true;
    }
    // Tiles no buffer could be had for at open time are loaded now, into
    // buffers of tiles already returned.
    while (window->second_pass < window->list_count) {
        std::int32_t i = window->second_pass++;
        if (window->list[i])
            continue;
        std::int32_t column = window->first_column + i % width;
        std::int32_t row = window->first_row + i / width;
        Pool_Entry* entry = pool_take_any();
        if (entry)
            load_tile(window, column, row, entry);
        *tile = Window_Tile{entry, column, row};
        return true;
    }
    return false;
}

// Only the list goes. The index and the pool entries are left alone, so a later window_open can
// reuse tiles whose buffers survive.
void window_close(Tile_Window* window)
{
    support::guarded_free(window->list);
    window->list = nullptr;
    window->list_count = 0;
}

}  // namespace engine
