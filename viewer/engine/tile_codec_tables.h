// The tables of the integer code, generated at compile time from the code's
// definition: the codes of the small numbers and the 8-bit decoder table.
#pragma once

#include <array>
#include <cstdint>

namespace engine::codec_tables {

// A code as it goes into the stream: bit 0 of bits is the first stream bit.
struct Code {
    std::uint32_t bits;
    std::uint32_t length;
};

// 0 -> 0; 1 -> 10; 2..3 -> 110 + 1 bit; 4..7 -> 11100 + 2 bits;
// 8..15 -> 11101 + 3 bits (stream order, extra bits least significant
// first).
constexpr Code small_code(std::uint32_t v)
{
    if (v == 0)
        return {0b0, 1};
    if (v == 1)
        return {0b01, 2};
    if (v < 4)
        return {0b011 | (v - 2) << 3, 4};
    if (v < 8)
        return {0b00111 | (v - 4) << 5, 7};
    return {0b10111 | (v - 8) << 5, 8};
}

// Any number: 1, the code of n = floor(log2 v), then the n bits of v below
// its leading 1 (for n >= 16 the code of n is itself of this form). At most
// 44 bits, so it comes in two parts of at most 32 bits each: head then tail.
struct Split_Code {
    Code head;
    Code tail;
};

constexpr int floor_log2(std::uint32_t v)
{
    int n = 0;
    while (v >>= 1)
        ++n;
    return n;
}

constexpr Split_Code split_code(std::uint32_t v)
{
    if (v < 16)
        return {small_code(v), {0, 0}};
    const int n = floor_log2(v);
    const std::uint32_t below = v - (std::uint32_t{1} << n);
    if (n < 16) {
        const Code code_n = small_code(static_cast<std::uint32_t>(n));
        return {{1u | code_n.bits << 1 | below << (1 + code_n.length), 1 + code_n.length + n}, {0, 0}};
    }
    const Code code_4 = small_code(4);
    const std::uint32_t code_n = 1u | code_4.bits << 1 | static_cast<std::uint32_t>(n - 16) << (1 + code_4.length);
    const std::uint32_t code_n_length = 1 + code_4.length + 4;
    return {{1u | code_n << 1, 1 + code_n_length}, {below, static_cast<std::uint32_t>(n)}};
}

// The codes of the numbers below encode_table_size, for the encoder's
// common case.
inline constexpr std::uint32_t encode_table_size = 256;
constexpr std::array<Code, encode_table_size> make_encode_table()
{
    std::array<Code, encode_table_size> table{};
    for (std::uint32_t v = 0; v < encode_table_size; ++v)
        table[v] = split_code(v).head;
    return table;
}
inline constexpr std::array<Code, encode_table_size> encode_table = make_encode_table();

// The decoder looks at the next 8 stream bits (first bit in bit 0). An
// entry is a number 0 to 15 with its code length, or a marker with the bits
// it passes over: 16 for 11110 (a medium form follows after 1 bit), 17 for
// 111110 (a long form follows after 2 bits), and 18, 19, 20 for six, seven
// or eight leading 1 bits (all 32 bits set; 6, 7 or 8 bits used).
inline constexpr std::uint8_t marker_medium = 16;
inline constexpr std::uint8_t marker_long = 17;
inline constexpr std::uint8_t marker_six_ones = 18;
inline constexpr std::uint8_t marker_seven_ones = 19;
inline constexpr std::uint8_t marker_eight_ones = 20;

struct Decode_Entry {
    std::uint8_t value;
    std::uint8_t length;
};

constexpr std::array<Decode_Entry, 256> make_decode_table()
{
    std::array<Decode_Entry, 256> table{};
    std::array<bool, 256> filled{};
    auto fill = [&](std::uint32_t prefix, std::uint32_t prefix_length, Decode_Entry entry) {
        for (std::uint32_t rest = 0; rest < (256u >> prefix_length); ++rest) {
            const std::uint32_t index = prefix | rest << prefix_length;
            if (filled[index])
                throw "overlapping codes";  // not a constant expression: stops the build
            filled[index] = true;
            table[index] = entry;
        }
    };
    for (std::uint32_t v = 0; v < 16; ++v) {
        const Code code = small_code(v);
        fill(code.bits, code.length, {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(code.length)});
    }
    fill(0b01111, 5, {marker_medium, 1});
    fill(0b011111, 6, {marker_long, 2});
    fill(0b0111111, 7, {marker_six_ones, 6});
    fill(0b01111111, 8, {marker_seven_ones, 7});
    fill(0b11111111, 8, {marker_eight_ones, 8});
    for (bool done : filled)
        if (!done)
            throw "a bit pattern without an entry";
    return table;
}
inline constexpr std::array<Decode_Entry, 256> decode_table = make_decode_table();

}  // namespace engine::codec_tables
