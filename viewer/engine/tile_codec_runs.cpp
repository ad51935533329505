// The run stage of the tile codec: the pixel sequence to the lengths of its
// maximal runs, and back.
#include <algorithm>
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
        if (input->last_block || !input->refill)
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

namespace {

// The pixels decode_runs builds, staged in a zeroed area laid out like the
// output (bitmap bytes), so that a run of clear pixels only moves the
// position. Set pixels gather in the caller's register holding one aligned
// unit of 64 pixels (first pixel in bit 63), stored here with plain writes
// as the position leaves it; the area holds every other unit. The area is
// handed on whenever the position passes drain_at; a position beyond the
// area stands for clear pixels.
//
// The position stays in the caller's register: the routines take it and
// give back the new one, or stop when the consumer takes nothing more.
// They expect the unit register stored, and leave the area whole.
class Pixel_Stage {
public:
    static constexpr std::uint64_t stage_pixels = 16384;
    static constexpr std::uint64_t drain_at = 8192;
    static constexpr std::uint64_t stop = ~std::uint64_t{0};

    explicit Pixel_Stage(Bit_Stream* output)
        : output_(output), bytes_(reinterpret_cast<unsigned char*>(output->buffer)), count_(output->count),
          capacity_(output->capacity)
    {
        std::memset(staged_, 0, sizeof staged_);
    }

    void store_unit(std::uint64_t index, std::uint64_t pixels)
    {
        if constexpr (std::endian::native == std::endian::little)
            pixels = __builtin_bswap64(pixels);
        std::memcpy(staged_ + 8 * index, &pixels, 8);
    }
    std::uint64_t load_unit(std::uint64_t index) const
    {
        std::uint64_t pixels;
        std::memcpy(&pixels, staged_ + 8 * index, 8);
        if constexpr (std::endian::native == std::endian::little)
            pixels = __builtin_bswap64(pixels);
        return pixels;
    }

    // Hands the complete words on and keeps the partial one in front.
    std::uint64_t drain(std::uint64_t at)
    {
        const std::uint64_t words = at / 32;
        const std::uint64_t staged_words = std::min<std::uint64_t>(words, stage_pixels / 32);
        for (std::uint64_t done = 0; done < words;) {
            if (count_ == capacity_ && !room())
                return stop;
            const std::uint64_t n = std::min<std::uint64_t>(words - done, capacity_ - count_);
            unsigned char* to = bytes_ + 4 * std::size_t{count_};
            if (done < staged_words) {
                const std::uint64_t from_stage = std::min(n, staged_words - done);
                std::memcpy(to, staged_ + 4 * done, 4 * from_stage);
                std::memset(to + 4 * from_stage, 0, 4 * (n - from_stage));
            } else {
                std::memset(to, 0, 4 * n);
            }
            count_ += static_cast<std::uint32_t>(n);
            done += n;
        }
        const std::size_t used = static_cast<std::size_t>(std::min<std::uint64_t>(at / 8 + 8, sizeof staged_));
        if (words < stage_pixels / 32)
            std::memcpy(staged_, staged_ + 4 * words, 4);
        else
            std::memset(staged_, 0, 4);
        if (used > 4)
            std::memset(staged_ + 4, 0, used - 4);
        return at % 32;
    }

    // A run of set pixels that leaves its unit, in pieces that fit the area.
    std::uint64_t put_long(std::uint64_t at, std::uint64_t length)
    {
        while (length > 0) {
            const std::uint64_t piece = std::min(length, stage_pixels - at);
            const std::size_t first = static_cast<std::size_t>(at / 8);
            const std::uint64_t end = at % 8 + piece;
            if (end <= 8) {
                staged_[first] |= static_cast<unsigned char>((0xFF >> (at % 8)) & ~(0xFF >> end));
            } else {
                staged_[first] |= static_cast<unsigned char>(0xFF >> (at % 8));
                const std::size_t whole = static_cast<std::size_t>(end / 8 - 1);
                std::memset(staged_ + first + 1, 0xFF, whole);
                if (end % 8)
                    staged_[first + 1 + whole] |= static_cast<unsigned char>(~(0xFF >> (end % 8)));
            }
            at += piece;
            length -= piece;
            if (at >= drain_at && (at = drain(at)) == stop)
                return stop;
        }
        return at;
    }

    // Stores the partial last word of filled pixels, keeping the pixels
    // after it, and marks the output as ended. False when the consumer took
    // nothing more.
    bool finish(int filled)
    {
        if (filled > 0) {
            if (count_ == capacity_ && !room())
                return false;
            unsigned char* at = bytes_ + 4 * std::size_t{count_};
            const std::uint32_t kept = load_pixels_32(at) & (~0u >> filled);
            store_pixels_32(at, load_pixels_32(staged_) | kept);
        }
        output_->count = count_;
        output_->end_bits = static_cast<std::uint32_t>(filled);
        output_->last_block = 1;
        return true;
    }

private:
    // Makes room for one more word; false when the consumer takes no more.
    bool room()
    {
        if (count_ < capacity_)
            return true;
        output_->count = count_;
        output_->end_bits = 0;
        output_->last_block = 0;
        if (!output_->flush)
            return false;
        output_->flush(output_, output_->flush_context);
        bytes_ = reinterpret_cast<unsigned char*>(output_->buffer);
        count_ = output_->count;
        capacity_ = output_->capacity;
        return output_->last_block == 0 && count_ < capacity_;
    }

    Bit_Stream* output_;
    unsigned char* bytes_;
    std::uint32_t count_;
    std::uint32_t capacity_;
    unsigned char staged_[stage_pixels / 8 + 8];
};

}  // namespace

std::int32_t decode_runs(Bit_Stream* output, Bit_Stream* input, std::int32_t compact)
{
    constexpr std::uint64_t drain_at = Pixel_Stage::drain_at;
    constexpr std::uint64_t stop = Pixel_Stage::stop;
    Pixel_Stage stage(output);
    std::uint64_t position = 0;
    std::uint64_t unit = 0;
    std::uint64_t unit_pixels = 0;

    Number_Input in;
    in.load(input);
    bool first = true;
    bool set = false;  // the next run's value
    for (;;) {
        if (first && in.next != in.end) {
            first = false;
            // Plain: the first pixel's value, no pixels. Compact: 0 for a
            // set first pixel, else the first run's length.
            const std::uint32_t v = *in.next++;
            set = compact || v != 0;
            if (compact && v != 0) {
                position = v;
                if (position >= drain_at && (position = stage.drain(position)) == stop)
                    return 0;
                unit = position / 64;
            }
        }
        while (in.next != in.end) {
            const std::uint64_t length = std::uint64_t{*in.next++} + 1;
            if (set) {
                const std::uint64_t at_unit = position / 64;
                // Leaving a unit: store it; the next one starts clear.
                stage.store_unit(unit, unit_pixels);
                unit_pixels = at_unit == unit ? unit_pixels : 0;
                unit = at_unit;
                const std::uint64_t offset = position % 64;
                const std::uint64_t end = offset + length;
                if (end < 64) [[likely]] {
                    unit_pixels |= (~std::uint64_t{0} >> offset) & ~(~std::uint64_t{0} >> end);
                    position += length;
                } else if (end < 128) {
                    // Into the next unit, which is still clear.
                    stage.store_unit(unit, unit_pixels | ~std::uint64_t{0} >> offset);
                    ++unit;
                    unit_pixels = ~(~std::uint64_t{0} >> (end - 64));
                    position += length;
                } else {
                    stage.store_unit(unit, unit_pixels);
                    if ((position = stage.put_long(position, length)) == stop)
                        return 0;
                    unit = position / 64;
                    unit_pixels = stage.load_unit(unit);
                }
            } else {
                position += length;
            }
            set = !set;
            if (position >= drain_at) [[unlikely]] {
                stage.store_unit(unit, unit_pixels);
                if ((position = stage.drain(position)) == stop)
                    return 0;
                unit = 0;
                unit_pixels = stage.load_unit(0);
            }
        }
        input->index = input->count;
        if (!in.refill(input))
            break;
    }
    stage.store_unit(unit, unit_pixels);
    if ((position = stage.drain(position)) == stop)
        return 0;
    stage.finish(static_cast<int>(position));
    return 0;
}

}  // namespace engine
