// The integer stage of the tile codec: numbers to prefix-free codes packed
// least significant bit first, and back through the 8-bit decoder table.
#include "viewer/engine/tile_codec.h"

#include "viewer/engine/tile_codec_stage.h"
#include "viewer/engine/tile_codec_tables.h"

namespace engine {

using codec_stage::Number_Input;
using codec_stage::Word_Output;

using codec_tables::decode_table;
using codec_tables::encode_table;

std::int32_t encode_numbers(Bit_Stream* output, Bit_Stream* input)
{
    Number_Input in;
    in.load(input);
    Word_Output out;
    out.load(output);

    // Pending code bits, fewer than 32 between numbers.
    std::uint64_t pending = 0;
    std::uint32_t pending_bits = 0;
    bool taken = true;  // false once the consumer wants nothing more
    auto put = [&](std::uint32_t bits, std::uint32_t length) {
        pending |= std::uint64_t{bits} << pending_bits;
        pending_bits += length;
        if (pending_bits >= 32) {
            if (out.count == out.capacity && !out.flush(output)) {
                taken = false;
                return;
            }
            out.buffer[out.count++] = static_cast<std::uint32_t>(pending);
            pending >>= 32;
            pending_bits -= 32;
        }
    };

    for (;;) {
        while (in.next != in.end) {
            const std::uint32_t v = *in.next++;
            if (v < codec_tables::encode_table_size) {
                put(encode_table[v].bits, encode_table[v].length);
            } else {
                const codec_tables::Split_Code code = codec_tables::split_code(v);
                put(code.head.bits, code.head.length);
                if (code.tail.length != 0 && taken)
                    put(code.tail.bits, code.tail.length);
            }
            if (!taken)
                return 0;
        }
        input->index = input->count;
        if (!in.refill(input))
            break;
    }
    if (pending_bits > 0) {
        if (out.count == out.capacity && !out.flush(output))
            return 0;
        out.buffer[out.count] = static_cast<std::uint32_t>(pending);
    }
    out.finish(output, pending_bits);
    return 0;
}

namespace {

// A bit reader over a bit stream: up to 64 bits in hand, next bit in bit 0.
// Bits past the end of the data read as 0.
struct Bit_Reader {
    std::uint64_t bits = 0;
    int count = 0;  // may go negative when a code runs past the end
    const std::uint32_t* next = nullptr;
    const std::uint32_t* end = nullptr;
    std::uint32_t skip = 0;       // start bit still to pass in the next word
    std::uint32_t tail_bits = 0;  // valid bits of the partial word at end
    bool exhausted = false;

    void load(const Bit_Stream* input)
    {
        next = input->buffer + input->index;
        end = input->buffer + input->count;
        skip = input->index == 0 ? input->start_bit : 0;
        tail_bits = input->end_bits;
    }

    // Brings the bits in hand above 32 unless the data ends first; may
    // switch microprocesses.
    [[gnu::noinline]] void fill(Bit_Stream* input)
    {
        while (count <= 32) {
            if (next != end) {
                bits |= std::uint64_t{*next++ >> skip} << count;
                count += 32 - static_cast<int>(skip);
                skip = 0;
            } else if (tail_bits > skip) {
                const std::uint32_t word = *next & static_cast<std::uint32_t>((std::uint64_t{1} << tail_bits) - 1);
                bits |= std::uint64_t{word >> skip} << count;
                count += static_cast<int>(tail_bits - skip);
                tail_bits = 0;
                skip = 0;
            } else if (input->last_block || !input->refill) {
                input->index = input->count;
                exhausted = true;
                return;
            } else {
                input->count = 0;
                input->index = 0;
                input->refill(input, input->refill_context);
                load(input);
            }
        }
    }
};

}  // namespace

std::int32_t decode_numbers(Bit_Stream* output, Bit_Stream* input)
{
    Bit_Reader reader;
    reader.load(input);
    reader.fill(input);
    Word_Output out;
    out.load(output);

    // The hot state lives in locals (registers) and goes back into reader
    // and out only around the slow paths, which may switch microprocesses.
    std::uint64_t bits = reader.bits;
    int count = reader.count;
    const std::uint32_t* next = reader.next;
    const std::uint32_t* end = reader.end;
    std::uint32_t* out_words = out.buffer;
    std::uint32_t out_count = out.count;
    std::uint32_t out_capacity = out.capacity;

    auto refill = [&]() {
        if (next != end && reader.skip == 0) {
            bits |= std::uint64_t{*next++} << count;
            count += 32;
            return;
        }
        reader.bits = bits;
        reader.count = count;
        reader.next = next;
        reader.fill(input);
        bits = reader.bits;
        count = reader.count;
        next = reader.next;
        end = reader.end;
    };

    while (!(reader.exhausted && count <= 0)) {
        std::uint32_t v;
        const codec_tables::Decode_Entry entry = decode_table[bits & 0xFF];
        if (entry.value < 16) [[likely]] {
            v = entry.value;
            bits >>= entry.length;
            count -= entry.length;
        } else if (entry.value == codec_tables::marker_medium) {
            const codec_tables::Decode_Entry n_entry = decode_table[(bits >> 1) & 0xFF];
            const int n = n_entry.value;
            const int head = 1 + n_entry.length;
            v = (std::uint32_t{1} << n) | static_cast<std::uint32_t>((bits >> head) & ((std::uint64_t{1} << n) - 1));
            bits >>= head + n;
            count -= head + n;
        } else if (entry.value == codec_tables::marker_long) {
            // 11, then the code of m (4 to 15 after this prefix); only m = 4
            // gives a number: n = 16 plus 4 bits, then n bits.
            const codec_tables::Decode_Entry m_entry = decode_table[(bits >> 2) & 0xFF];
            if (m_entry.value > 4) {
                v = 0xFFFFFFFFu;
                bits >>= 2 + m_entry.length;
                count -= 2 + m_entry.length;
            } else {
                const int head = 2 + m_entry.length;
                const int n = 16 + static_cast<int>((bits >> head) & 0xF);
                bits >>= head + 4;
                count -= head + 4;
                if (count <= 32)
                    refill();
                v = (std::uint32_t{1} << n) | static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << n) - 1));
                bits >>= n;
                count -= n;
            }
        } else {
            v = 0xFFFFFFFFu;
            bits >>= entry.length;
            count -= entry.length;
        }
        if (out_count == out_capacity) [[unlikely]] {
            out.count = out_count;
            if (!out.flush(output))
                return 0;
            out_words = out.buffer;
            out_count = out.count;
            out_capacity = out.capacity;
        }
        out_words[out_count++] = v;
        if (count <= 32)
            refill();
    }
    out.count = out_count;
    out.finish(output, 0);
    return 0;
}

}  // namespace engine
