// A view's window onto a tile store: which pool entries hold which of its
// tiles (the tile index), turned into the view's orientation, and the list
// of tiles of the range being painted.
#pragma once

#include <cstdint>
#include <utility>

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
void window_open(Tile_Window* window, std::int32_t first_column, std::int32_t first_row, std::int32_t last_column,
                 std::int32_t last_row);
// False when every tile of the range has been returned. The caller releases
// the entry (pool_release) before asking for the next.
bool window_next(Tile_Window* window, Window_Tile* tile);
void window_close(Tile_Window* window);

// The window's tile index for as long as this lives; destroying it lets go
// of every pool entry the index still points at.
class Tile_Index {
public:
    Tile_Index() = default;
    explicit Tile_Index(Tile_Window& window) : window_(&window) { index_create(window_); }
    Tile_Index(Tile_Index&& other) noexcept : window_(std::exchange(other.window_, nullptr)) { }
    Tile_Index& operator=(Tile_Index&& other) noexcept
    {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
        }
        return *this;
    }
    Tile_Index(const Tile_Index&) = delete;
    Tile_Index& operator=(const Tile_Index&) = delete;
    ~Tile_Index() { reset(); }

    void reset()
    {
        if (window_)
            index_destroy(std::exchange(window_, nullptr));
    }

private:
    Tile_Window* window_ = nullptr;
};

// One range of a window opened for painting; closed when this goes.
class Open_Window {
public:
    Open_Window(Tile_Window& window, std::int32_t first_column, std::int32_t first_row, std::int32_t last_column,
                std::int32_t last_row)
        : window_(&window)
    {
        window_open(window_, first_column, first_row, last_column, last_row);
    }
    Open_Window(Open_Window&& other) noexcept : window_(std::exchange(other.window_, nullptr)) { }
    Open_Window& operator=(Open_Window&& other) noexcept
    {
        if (this != &other) {
            close();
            window_ = std::exchange(other.window_, nullptr);
        }
        return *this;
    }
    Open_Window(const Open_Window&) = delete;
    Open_Window& operator=(const Open_Window&) = delete;
    ~Open_Window() { close(); }

    // window_next on the open range; false once closed.
    [[nodiscard]] bool next(Window_Tile* tile) { return window_ && window_next(window_, tile); }
    void close()
    {
        if (window_)
            window_close(std::exchange(window_, nullptr));
    }

private:
    Tile_Window* window_ = nullptr;
};

// The file tile that a view tile of the window shows.
Tile_Position window_file_tile(const Tile_Window* window, std::int32_t column, std::int32_t row);
// Clears the window's index slot for a file tile if it still points at entry.
void index_forget(Tile_Window* window, std::int32_t column, std::int32_t row, const Pool_Entry* entry);

}  // namespace engine
