// A view's window onto a tile store: which pool entries hold which of its
// tiles (the tile index), turned into the view's orientation, and the list
// of tiles of the range being painted.
#pragma once

#include <cstdint>

#include "viewer/engine/orientation.h"
#include "viewer/engine/tile_pool.h"
#include "viewer/engine/tile_store.h"

namespace engine {

struct Tile_Window {
    std::int32_t orientation = 0;
    Orientation_Flags flags{};
    Tile_Store* store = nullptr;
    // The open range in view tiles and the same range in file tiles.
    std::int32_t first_column = 0;
    std::int32_t first_row = 0;
    std::int32_t last_column = -1;
    std::int32_t last_row = -1;
    File_Range file_range{0, 0, -1, -1};
    // One slot per view tile of the range, row by row.
    Pool_Entry** list = nullptr;
    std::int32_t list_count = 0;
    std::int32_t first_pass = 0;
    std::int32_t second_pass = 0;
    // index_across x index_down slots by file column + file row * across;
    // null where the tile is not held.
    Pool_Entry** index = nullptr;
    std::int32_t index_across = 0;
    std::int32_t index_down = 0;
};

// One tile returned by window_next; entry is null when its buffer was lost.
struct Window_Tile {
    Pool_Entry* entry;
    std::int32_t column;
    std::int32_t row;
};

void index_create(Tile_Window* window);
void index_destroy(Tile_Window* window);
void set_orientation(Tile_Window* window, std::int32_t code);
// Reads the view tile into entry, turned into the window's orientation.
void load_tile(Tile_Window* window, std::int32_t column, std::int32_t row, Pool_Entry* entry);
void window_open(Tile_Window* window, std::int32_t first_column, std::int32_t first_row,
                 std::int32_t last_column, std::int32_t last_row);
// False when every tile of the range has been returned. The caller releases
// the entry (pool_release) before asking for the next.
bool window_next(Tile_Window* window, Window_Tile* tile);
void window_close(Tile_Window* window);

// The file tile that a view tile of the window shows.
Tile_Position window_file_tile(const Tile_Window* window, std::int32_t column, std::int32_t row);
// Clears the window's index slot for a file tile if it still points at entry.
void index_forget(Tile_Window* window, std::int32_t column, std::int32_t row, const Pool_Entry* entry);

}  // namespace engine
