// The descriptor through which every stream stage of the engine exchanges
// 32-bit words: one block of words between a producer and a consumer, with
// the routines that move on to the next block.
#pragma once

#include <cstdint>

namespace engine {

struct Bit_Stream;

// A refill or flush routine; returns 0. The context is the stream's own
// refill or flush context (a Mup for a pipe, a file record for a file).
using Stream_Routine = std::int32_t (*)(Bit_Stream* stream, void* context);

// Bit streams use the bits of a word from the least significant upwards and
// hold word values (little-endian once in a file); pixel streams use them
// from the most significant and are laid out in memory as the bitmap's bytes
// (big-endian words, possibly unaligned).
//
// Consumer: reads buffer[index .. count), then, unless last_block, sets count
// and index to 0 and calls refill. Producer: writes buffer[count .. capacity),
// then sets count, end_bits and last_block and calls flush; on return the
// buffer is free again (count 0) unless the consumer set last_block to say it
// takes nothing more.
struct Bit_Stream {
    std::uint32_t* buffer = nullptr;
    Stream_Routine refill = nullptr;
    void* refill_context = nullptr;
    Stream_Routine flush = nullptr;  // may be absent
    void* flush_context = nullptr;
    std::uint32_t capacity = 0;           // words the buffer holds
    std::uint32_t count = 0;              // complete words in the buffer
    std::uint32_t index = 0;              // words the consumer has used
    std::uint32_t last_block = 0;         // 1 when no data follows this block
    std::uint32_t block_start_bit = 0;    // what end_bits and start_bit become at a new block
    std::uint32_t reserved_end_bits = 0;  // bits kept free at the end of the buffer
    // Valid bits of a partial word stored at buffer[count] (0 = none),
    // counted from the start of that word, so they include start_bit when
    // the partial word is also the block's first.
    std::uint32_t end_bits = 0;
    std::uint32_t start_bit = 0;  // bit of the first word at which the data starts
};

// Complete words the consumer may still take, plus the partial word.
inline std::uint32_t available_words(const Bit_Stream& stream)
{
    const std::uint32_t first_word_start = stream.count == 0 ? stream.start_bit : 0;
    return stream.count - stream.index + (stream.end_bits > first_word_start ? 1 : 0);
}

inline std::uint32_t free_words(const Bit_Stream& stream)
{
    return stream.capacity - stream.count;
}

}  // namespace engine
