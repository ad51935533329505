// Block routines for 1-bit bitmaps and byte blocks: the engine's inner loops.
// They hold no state, allocate nothing and never call out.
//
// Pixel order: a line is a run of bytes whose pixels start at the most
// significant bit of its first byte. Routines that work on 32-bit words load
// them big-endian, so pixel k of a word is bit 31 - k, and a bit offset inside
// a word counts pixels from its first (most significant) one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// The whole-tile rotations and flips work on exactly this tile: 512 lines of
// 64 bytes, no padding bits.
inline constexpr int rotation_tile_side = 512;
inline constexpr std::size_t rotation_tile_line_bytes = 64;
inline constexpr std::size_t rotation_tile_bytes = 32768;

namespace detail {

constexpr std::array<std::uint8_t, 256> make_bit_reversal_table()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (i & (1 << bit))
                reversed |= 0x80 >> bit;
        table[i] = static_cast<std::uint8_t>(reversed);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> make_set_bit_count_table()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 1; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(table[i >> 1] + (i & 1));
    return table;
}

constexpr std::array<std::uint8_t, 256> make_bit_length_table()
{
    std::array<std::uint8_t, 256> table{};
    for (int i = 1; i < 256; ++i)
        table[i] = static_cast<std::uint8_t>(table[i >> 1] + 1);
    return table;
}

}  // namespace detail

// Indexed by a byte: the byte with its bit order reversed.
inline constexpr std::array<std::uint8_t, 256> bit_reversal_table = detail::make_bit_reversal_table();
// Indexed by a byte: its number of 1 bits.
inline constexpr std::array<std::uint8_t, 256> set_bit_count_table = detail::make_set_bit_count_table();
// Indexed by a byte: its number of significant bits (0 for 0, else floor(log2 i) + 1).
inline constexpr std::array<std::uint8_t, 256> bit_length_table = detail::make_bit_length_table();

// destination[i] ^= source[i] for i from n - 1 down to 0. A source that
// overlaps and starts before the destination is read as it was before the
// call (the encoding direction of the line predictor).
void xor_backward(std::uint8_t* destination, const std::uint8_t* source, std::size_t n);
// destination[i] ^= source[i] for i from 0 up to n - 1. A source that
// overlaps and starts before the destination is read as already updated by
// the call (the decoding direction of the line predictor).
void xor_forward(std::uint8_t* destination, const std::uint8_t* source, std::size_t n);

void invert_block(std::uint8_t* block, std::size_t n);
void fill_block(std::uint8_t* block, std::uint8_t value, std::size_t n);
// Copies byte by byte from the first byte on, in effect: a destination that
// starts inside the source repeats the source's leading bytes.
void copy_block(std::uint8_t* destination, const std::uint8_t* source, std::size_t n);
// Copies correctly whatever the overlap.
void move_block(std::uint8_t* destination, const std::uint8_t* source, std::size_t n);
// Every byte replaced by its bit reversal (mirrors each byte).
void reverse_byte_bits(std::uint8_t* block, std::size_t n);

// In place on a rotation_tile_bytes tile.
void rotate_tile_180(std::uint8_t* tile);
void flip_tile_vertical(std::uint8_t* tile);
// Clockwise.
void rotate_tile_90(std::uint8_t* tile);

// One corner of a bit rectangle: the address of the 32-bit word that holds
// its first pixel, the pixel's offset 0 to 31 in that word, and the distance
// in bytes from one line to the next.
struct Bit_Place {
    std::uint8_t* word;
    int bit;
    std::ptrdiff_t stride;
};
struct Const_Bit_Place {
    const std::uint8_t* word;
    int bit;
    std::ptrdiff_t stride;
};
struct Bit_Rect_Size {
    int width;   // pixels
    int height;  // lines
};
// Copies a rectangle of pixels; destination pixels outside it are unchanged.
// In each line nothing past the last byte that holds a pixel of the
// rectangle is read or written, so lines need no padding up to a whole word.
// The two rectangles must not overlap.
void copy_bit_rect(Bit_Place destination, Const_Bit_Place source, Bit_Rect_Size size);

// The number of 1 bits in n_words 32-bit words.
std::uint32_t count_set_bits(const std::uint32_t* block, std::size_t n_words);

// A horizontal run of ink: pixels x to x + length - 1.
struct Span {
    std::int32_t x;
    std::int32_t length;
};
// Span i (0 to count - 1) is ORed into line last - first - 1 - i of the
// bitmap, whose lines start stride bytes apart; a span of length 0 changes
// nothing.
void paint_spans(std::uint8_t* bitmap, const Span* spans, int first, int count, std::ptrdiff_t stride, int last);

}  // namespace engine
