// The checked allocator: every engine block is recorded in a 4 096-slot table
// with its size and a note, fenced by guard words, and checked when it is
// freed. Blocks marked releasable may be given up when memory runs short.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>

#include "viewer/support/error_report.h"

namespace support {

inline constexpr int block_table_slots = 4096;

// Notes must outlive their block: pass string literals.
[[nodiscard]] void* guarded_alloc(std::size_t size, const char* note, Error_Handler handler = nullptr);
[[nodiscard]] void* guarded_alloc(std::size_t size);
[[nodiscard]] void* guarded_calloc(std::size_t count, std::size_t element_size, const char* note,
                                   Error_Handler handler = nullptr);
void guarded_free(void* pointer);
[[nodiscard]] void* guarded_realloc(void* pointer, std::size_t size, Error_Handler handler = nullptr);

// Identifies a releasable block; slot is -1 when the pointer was not ours.
struct Release_Ticket {
    int slot;
    std::uint32_t stamp;
};
[[nodiscard]] Release_Ticket mark_releasable(void* pointer);
// The block back in use, or null when it was given up or its slot reused.
[[nodiscard]] void* reclaim(void* pointer, int slot, std::uint32_t stamp);

// Lists the used slots on standard output.
void dump_used_blocks();
// Reopens standard output for appending on the diagnostics file and dumps;
// a file grown beyond diagnostics_file_cap bytes first keeps only its newest
// lines (about half the cap), so that it cannot grow without bound.
void dump_used_blocks_at_exit();
inline constexpr std::uintmax_t diagnostics_file_cap = 64 * 1024;
// The file cut to its newest whole lines, about cap / 2 bytes, when it is
// larger than cap; left alone otherwise or when it cannot be read.
void keep_diagnostics_tail(const std::string& path, std::uintmax_t cap);
// $CORVINA_DIAGNOSTICS_FILE, else $XDG_STATE_HOME/corvina/diagnostics.log,
// else ~/.local/state/corvina/diagnostics.log.
std::string diagnostics_file_path();

// Blocks in use (state not free) below the high-water mark; for tests.
int used_block_count();

// What the checked blocks hold now, releasable ones included (their memory
// is taken until the allocator gives them up), in blocks and in the bytes
// asked for; and the most they held since the last reset_memory_peak.
struct Memory_Use {
    std::size_t blocks;
    std::size_t bytes;
    std::size_t peak_blocks;
    std::size_t peak_bytes;
};
Memory_Use memory_use();
// The peaks start again from what is held now.
void reset_memory_peak();

// The system allocation call, replaceable so that tests can run out of memory.
using System_Allocate = void* (*)(std::size_t);
System_Allocate set_system_allocate(System_Allocate allocate);

// Ownership over checked blocks.
struct Guarded_Deleter {
    void operator()(void* pointer) const { guarded_free(pointer); }
};
template <typename T>
using Guarded_Ptr = std::unique_ptr<T, Guarded_Deleter>;

// An uninitialised array of count trivially copyable T; null on failure after
// the handler returned.
template <typename T>
[[nodiscard]] Guarded_Ptr<T[]> make_guarded_array(std::size_t count, const char* note, Error_Handler handler = nullptr)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (count > SIZE_MAX / sizeof(T)) {
        error_report("No Memory Available", ENOMEM, handler);
        return nullptr;
    }
    return Guarded_Ptr<T[]>(static_cast<T*>(guarded_alloc(count * sizeof(T), note, handler)));
}

template <typename T>
[[nodiscard]] Guarded_Ptr<T[]> make_guarded_zeroed(std::size_t count, const char* note, Error_Handler handler = nullptr)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return Guarded_Ptr<T[]>(static_cast<T*>(guarded_calloc(count, sizeof(T), note, handler)));
}

// One object constructed in a checked block.
template <typename T>
struct Guarded_Object_Deleter {
    void operator()(T* object) const
    {
        object->~T();
        guarded_free(object);
    }
};
template <typename T>
using Guarded_Unique = std::unique_ptr<T, Guarded_Object_Deleter<T>>;

template <typename T, typename... Args>
[[nodiscard]] Guarded_Unique<T> make_guarded(const char* note, Args&&... args)
{
    void* block = guarded_alloc(sizeof(T), note);
    if (!block)
        return nullptr;
    return Guarded_Unique<T>(new (block) T(std::forward<Args>(args)...));
}

}  // namespace support
