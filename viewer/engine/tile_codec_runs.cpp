// The run stage of the tile codec: the pixel sequence to the lengths of its
// maximal runs, and back.
#include <bit>
#include <cstring>

#include "viewer/engine/tile_codec.h"
#include "viewer/engine/tile_codec_stage.h"

namespace engine {

using codec_stage::Number_Input;
using codec_stage::Word_Output;

namespace {

// Pixel words are the bitmap's bytes: big-endian, possibly unaligned.
inline std::uint64_t load_pixels_64(const unsigned char* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap64(word);
    return word;
}

inline std::uint32_t load_pixels_32(const unsigned char* bytes)
{
    std::uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap32(word);
    return word;
}

inline void store_pixels_32(unsigned char* bytes, std::uint32_t word)
{
    if constexpr (std::endian::native == std::endian::little)
        word = __builtin_bswap32(word);
    std::memcpy(bytes, &word, sizeof word);
}

}  // namespace

std::int32_t encode_runs(Bit_Stream* output, Bit_Stream* input, std::int32_t compact)
{
    Word_Output out;
    out.load(output);

    // value_mask is all ones while the current run is of set pixels; run
    // counts the current run's pixels so far.
    std::uint64_t value_mask = 0;
    std::uint32_t run = 0;
    bool started = false;
    bool taken = true;

    auto emit = [&](std::uint32_t number) {
        if (out.count == out.capacity && !out.flush(output)) {
            taken = false;
            return;
        }
        out.buffer[out.count++] = number;
    };

    // The pixels [from, to) of a 64-pixel word, first pixel in bit 63.
    auto scan = [&](std::uint64_t word, int from, int to) {
        if (!started) {
            started = true;
            const bool first_set = (word >> (63 - from)) & 1;
            if (first_set) {
                // Plain: the value 1; compact: 0, then every run.
                emit(compact ? 0 : 1);
                value_mask = ~std::uint64_t{0};
            } else if (compact) {
                // The first run is stored as its length, not length - 1.
                run = 1;
            } else {
                emit(0);
            }
        }
        const std::uint64_t valid = to == 64 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> to);
        int position = from;
        for (;;) {
            // Bits that differ from the current run's value, from position on.
            const std::uint64_t changes = ((word ^ value_mask) & valid) << position;
            if (changes == 0) {
                run += static_cast<std::uint32_t>(to - position);
                return;
            }
            const int same = std::countl_zero(changes);
            run += static_cast<std::uint32_t>(same);
            emit(run - 1);
            run = 0;
            value_mask = ~value_mask;
            position += same;
        }
    };

    for (;;) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(input->buffer);
        std::uint32_t i = input->index;
        const std::uint32_t count = input->count;
        int skip = i == 0 ? static_cast<int>(input->start_bit) : 0;
        if (i + 2 <= count && (skip != 0 || !started)) {
            scan(load_pixels_64(bytes + 4 * std::size_t{i}), skip, 64);
            skip = 0;
            i += 2;
        }
        // Whole words of one value make the common case a compare.
        for (; i + 2 <= count && taken; i += 2) {
            const std::uint64_t word = load_pixels_64(bytes + 4 * std::size_t{i});
            if (word == value_mask)
                run += 64;
            else
                scan(word, 0, 64);
        }
        if (i < count && taken) {
            scan(std::uint64_t{load_pixels_32(bytes + 4 * std::size_t{i})} << 32, skip, 32);
            skip = 0;
            ++i;
        }
        const int end_bits = static_cast<int>(input->end_bits);
        if (end_bits > skip && taken)
            scan(std::uint64_t{load_pixels_32(bytes + 4 * std::size_t{i})} << 32, skip, end_bits);
        if (!taken)
            return 0;
        input->index = count;
        if (input->last_block)
            break;
        input->count = 0;
        input->index = 0;
        input->refill(input, input->refill_context);
    }
    if (started)
        emit(run - 1);
    if (taken)
        out.finish(output, 0);
    return 0;
}

std::int32_t decode_runs(Bit_Stream* output, Bit_Stream* input, std::int32_t compact)
{
    auto* bytes = reinterpret_cast<unsigned char*>(output->buffer);
    std::uint32_t count = output->count;
    std::uint32_t capacity = output->capacity;

    // Pixels of the word being built, first pixel in bit 31; bits from
    // filled on are 0.
    std::uint32_t word = 0;
    int filled = 0;
    std::uint32_t value = 0;  // of the current run: 0 or all ones

    // Makes room for one more word; false when the consumer takes no more.
    auto room = [&]() {
        if (count < capacity)
            return true;
        output->count = count;
        output->end_bits = 0;
        output->last_block = 0;
        if (!output->flush)
            return false;
        output->flush(output, output->flush_context);
        bytes = reinterpret_cast<unsigned char*>(output->buffer);
        count = output->count;
        capacity = output->capacity;
        return output->last_block == 0 && count < capacity;
    };

    // Appends length pixels of the current value; false to stop.
    auto put = [&](std::uint64_t length) {
        const std::uint64_t total = static_cast<std::uint64_t>(filled) + length;
        if (total < 32) {
            word |= value & (~0u >> filled) & ~(~0u >> total);
            filled = static_cast<int>(total);
            return true;
        }
        word |= value & (~0u >> filled);
        if (!room())
            return false;
        store_pixels_32(bytes + 4 * std::size_t{count}, word);
        ++count;
        std::uint64_t whole = (total - 32) / 32;
        while (whole > 0) {
            if (!room())
                return false;
            const std::uint32_t n = static_cast<std::uint32_t>(
                whole < capacity - count ? whole : capacity - count);
            unsigned char* at = bytes + 4 * std::size_t{count};
            if (n <= 4) {
                for (std::uint32_t k = 0; k < n; ++k)
                    std::memcpy(at + 4 * k, &value, 4);
            } else {
                std::memset(at, value ? 0xFF : 0x00, 4 * std::size_t{n});
            }
            count += n;
            whole -= n;
        }
        filled = static_cast<int>((total - 32) % 32);
        word = filled ? value & ~(~0u >> filled) : 0;
        return true;
    };

    Number_Input in;
    in.load(input);
    bool first = true;
    for (;;) {
        if (first && in.next != in.end) {
            first = false;
            const std::uint32_t v = *in.next++;
            if (!compact) {
                value = v != 0 ? ~0u : 0;
            } else if (v == 0) {
                value = ~0u;
            } else {
                if (!put(v))
                    return 0;
                value = ~0u;
            }
        }
        while (in.next != in.end) {
            if (!put(std::uint64_t{*in.next++} + 1))
                return 0;
            value = ~value;
        }
        input->index = input->count;
        if (!in.refill(input))
            break;
    }
    if (filled > 0) {
        if (!room())
            return 0;
        // The pixels after the last run keep what the buffer held.
        unsigned char* at = bytes + 4 * std::size_t{count};
        const std::uint32_t kept = load_pixels_32(at) & (~0u >> filled);
        store_pixels_32(at, word | kept);
    }
    output->count = count;
    output->end_bits = static_cast<std::uint32_t>(filled);
    output->last_block = 1;
    return 0;
}

}  // namespace engine
