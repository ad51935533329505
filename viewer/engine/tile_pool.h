// The program's pool of uncompressed tile buffers. A buffer not in use is
// registered with the checked allocator as releasable, so memory that would
// sit idle can be taken back under pressure; the pool notices such lost
// buffers the next time it validates them and can allocate them again later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace engine {

struct Tile_Window;

// owner's tile index points at this entry while column and row name the tile
// held (-1, -1 when none); transform is the orientation code it is held in.
struct Pool_Entry {
    std::uint8_t* buffer = nullptr;  // null when lost
    std::int32_t slot = -1;
    std::uint32_t stamp = 0;
    Tile_Window* owner = nullptr;
    std::int32_t column = -1;
    std::int32_t row = -1;
    std::int32_t transform = 0;
    // Between validate and release. Validating an entry already in use must
    // not mistake it for lost (its block is not releasable then).
    bool in_use = false;
};

inline constexpr int pool_entry_room = 20;

struct Tile_Pool {
    std::int32_t users = 0;
    Pool_Entry* entries = nullptr;  // pool_entry_room entries while attached
    std::int32_t count = 0;
    std::size_t buffer_bytes = 0;
    std::int32_t cursor = 0;
};

// The one pool of the program.
Tile_Pool& tile_pool();

// Frees what is left of the pool at exit.
void pool_destroy();
// The first user builds the buffers for its tile size and leaves one
// buffer's worth of memory free; "No tile buffers" ends the program when not
// even one can be had. A later user with larger tiles has the buffers made
// again at its size (the tiles they held are lost). Returns 0.
std::int32_t pool_attach(std::int32_t tile_width, std::int32_t tile_height);
// The last user frees every buffer.
void pool_detach();

// One user of the pool: attached while it lives, so a view that goes away
// by any path cannot keep the pool's buffers alive.
class Pool_Attachment {
public:
    Pool_Attachment() = default;
    Pool_Attachment(std::int32_t tile_width, std::int32_t tile_height) : attached_(true)
    {
        pool_attach(tile_width, tile_height);
    }
    Pool_Attachment(Pool_Attachment&& other) noexcept : attached_(std::exchange(other.attached_, false)) { }
    Pool_Attachment& operator=(Pool_Attachment&& other) noexcept
    {
        if (this != &other) {
            detach();
            attached_ = std::exchange(other.attached_, false);
        }
        return *this;
    }
    Pool_Attachment(const Pool_Attachment&) = delete;
    Pool_Attachment& operator=(const Pool_Attachment&) = delete;
    ~Pool_Attachment() { detach(); }

    bool attached() const noexcept { return attached_; }
    void detach()
    {
        if (std::exchange(attached_, false))
            pool_detach();
    }

private:
    bool attached_ = false;
};
// Takes the entry's buffer back into use; null (and the entry emptied) when
// the allocator gave it up meanwhile.
Pool_Entry* pool_validate(Pool_Entry* entry);
// Lets the allocator take the buffer back again until the next validate.
void pool_release(Pool_Entry* entry);
// Allocates the buffers that were lost, as far as memory allows.
void pool_recover();

// Tiles of file columns first_column..last_column and rows first_row..last_row.
struct File_Range {
    std::int32_t first_column;
    std::int32_t first_row;
    std::int32_t last_column;
    std::int32_t last_row;
};
// A usable entry that does not hold one of window's tiles inside range; the
// entry is detached from the tile it held and stays in use. Null when every
// entry is lost or needed.
[[nodiscard]] Pool_Entry* pool_take_for(const Tile_Window* window, const File_Range& range);
// The next usable entry, detached; null when every entry is lost.
[[nodiscard]] Pool_Entry* pool_take_any();

// Forgets the tile an entry holds, clearing its owner's index slot.
void pool_detach_entry(Pool_Entry* entry);

}  // namespace engine
