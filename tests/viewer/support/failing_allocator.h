// A system allocation call for tests that fails a set number of times, so
// that the checked allocator gives up releasable blocks as it would when
// memory runs short.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace support::test {

inline int failures_left = 0;

inline void* failing_allocate(std::size_t size)
{
    if (failures_left > 0) {
        --failures_left;
        return nullptr;
    }
    return std::malloc(size);
}

}  // namespace support::test
