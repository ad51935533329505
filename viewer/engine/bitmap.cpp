// Word-at-a-time kernels behind bitmap.h. Unaligned words are moved with
// memcpy, which the compiler turns into plain loads and stores.
#include "viewer/engine/bitmap.h"

#include <bit>
#include <cstring>

namespace engine {

namespace {

using Word = std::uint64_t;
constexpr std::size_t word_bytes = sizeof(Word);
// Four words per loop round.
constexpr std::size_t chunk_bytes = 4 * word_bytes;

inline Word load_word(const std::uint8_t* p)
{
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline void store_word(std::uint8_t* p, Word w)
{
    std::memcpy(p, &w, sizeof w);
}

inline std::uint32_t load_be32(const std::uint8_t* p)
{
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap32(w);
    return w;
}

inline void store_be32(std::uint8_t* p, std::uint32_t w)
{
    if constexpr (std::endian::native == std::endian::little)
        w = __builtin_bswap32(w);
    std::memcpy(p, &w, sizeof w);
}

// How many bytes the source lies before the destination; unlimited when it
// does not. A step of that many bytes or fewer never reads a source byte the
// call has yet to write.
inline std::size_t lead_distance(const std::uint8_t* destination, const std::uint8_t* source)
{
    auto d = reinterpret_cast<std::uintptr_t>(destination);
    auto s = reinterpret_cast<std::uintptr_t>(source);
    return s < d ? d - s : static_cast<std::size_t>(-1);
}

}  // namespace

void xor_backward(std::uint8_t* destination, const std::uint8_t* source, std::size_t n)
{
    // Going downwards, every store lands above every source byte still to be
    // read, so a source before the destination is always read as it was (each
    // chunk is loaded whole before it is stored). A source shortly after the
    // destination must see this call's stores: narrower steps then.
    std::size_t lead = lead_distance(source, destination);
    if (lead >= chunk_bytes) {
        while (n >= chunk_bytes) {
            n -= chunk_bytes;
            const std::uint8_t* s = source + n;
            std::uint8_t* d = destination + n;
            Word s0 = load_word(s), s1 = load_word(s + 8), s2 = load_word(s + 16), s3 = load_word(s + 24);
            Word d0 = load_word(d), d1 = load_word(d + 8), d2 = load_word(d + 16), d3 = load_word(d + 24);
            store_word(d + 24, d3 ^ s3);
            store_word(d + 16, d2 ^ s2);
            store_word(d + 8, d1 ^ s1);
            store_word(d, d0 ^ s0);
        }
    }
    if (lead >= word_bytes) {
        while (n >= word_bytes) {
            n -= word_bytes;
            store_word(destination + n, load_word(destination + n) ^ load_word(source + n));
        }
    }
    while (n > 0) {
        --n;
        destination[n] ^= source[n];
    }
}

void xor_forward(std::uint8_t* destination, const std::uint8_t* source, std::size_t n)
{
    // A source less than a chunk (or a word) before the destination would be
    // read before this call has updated it: fall back to narrower steps.
    std::size_t lead = lead_distance(destination, source);
    std::size_t i = 0;
    if (lead >= chunk_bytes) {
        for (; i + chunk_bytes <= n; i += chunk_bytes) {
            const std::uint8_t* s = source + i;
            std::uint8_t* d = destination + i;
            Word s0 = load_word(s), s1 = load_word(s + 8), s2 = load_word(s + 16), s3 = load_word(s + 24);
            store_word(d, load_word(d) ^ s0);
            store_word(d + 8, load_word(d + 8) ^ s1);
            store_word(d + 16, load_word(d + 16) ^ s2);
            store_word(d + 24, load_word(d + 24) ^ s3);
        }
    }
    if (lead >= word_bytes) {
        for (; i + word_bytes <= n; i += word_bytes)
            store_word(destination + i, load_word(destination + i) ^ load_word(source + i));
    }
    for (; i < n; ++i)
        destination[i] ^= source[i];
}

void invert_block(std::uint8_t* block, std::size_t n)
{
    std::size_t i = 0;
    for (; i + chunk_bytes <= n; i += chunk_bytes) {
        std::uint8_t* b = block + i;
        store_word(b, ~load_word(b));
        store_word(b + 8, ~load_word(b + 8));
        store_word(b + 16, ~load_word(b + 16));
        store_word(b + 24, ~load_word(b + 24));
    }
    for (; i + word_bytes <= n; i += word_bytes)
        store_word(block + i, ~load_word(block + i));
    for (; i < n; ++i)
        block[i] = static_cast<std::uint8_t>(~block[i]);
}

void fill_block(std::uint8_t* block, std::uint8_t value, std::size_t n)
{
    if (n > 0)
        std::memset(block, value, n);
}

void copy_block(std::uint8_t* destination, const std::uint8_t* source, std::size_t n)
{
    // Copying from the first byte on is the contract: a destination inside
    // the source repeats the source's leading bytes, as a byte loop would.
    if (n == 0)
        return;
    std::size_t lead = lead_distance(destination, source);
    if (lead >= n) {
        std::memmove(destination, source, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        destination[i] = source[i];
}

void move_block(std::uint8_t* destination, const std::uint8_t* source, std::size_t n)
{
    if (n > 0)
        std::memmove(destination, source, n);
}

}  // namespace engine

namespace engine {

namespace {

// Mirrors every byte of a word in place (pixel order within each byte).
inline Word reverse_bits_in_bytes(Word w)
{
    w = ((w >> 1) & 0x5555555555555555u) | ((w & 0x5555555555555555u) << 1);
    w = ((w >> 2) & 0x3333333333333333u) | ((w & 0x3333333333333333u) << 2);
    w = ((w >> 4) & 0x0F0F0F0F0F0F0F0Fu) | ((w & 0x0F0F0F0F0F0F0F0Fu) << 4);
    return w;
}

// All 64 pixels of a word in reverse order, whatever the byte order.
inline Word reverse_word_pixels(Word w)
{
    return __builtin_bswap64(reverse_bits_in_bytes(w));
}

}  // namespace

void reverse_byte_bits(std::uint8_t* block, std::size_t n)
{
    std::size_t i = 0;
    for (; i + word_bytes <= n; i += word_bytes)
        store_word(block + i, reverse_bits_in_bytes(load_word(block + i)));
    for (; i < n; ++i)
        block[i] = bit_reversal_table[block[i]];
}

void rotate_tile_180(std::uint8_t* tile)
{
    // Reading the whole tile backwards with every pixel of a word reversed
    // turns it by 180 degrees: swap words from both ends towards the middle.
    std::uint8_t* low = tile;
    std::uint8_t* high = tile + rotation_tile_bytes - word_bytes;
    while (low < high) {
        Word a = load_word(low);
        Word b = load_word(high);
        store_word(low, reverse_word_pixels(b));
        store_word(high, reverse_word_pixels(a));
        low += word_bytes;
        high -= word_bytes;
    }
}

void flip_tile_vertical(std::uint8_t* tile)
{
    constexpr std::size_t line = rotation_tile_line_bytes;
    std::uint8_t* top = tile;
    std::uint8_t* bottom = tile + rotation_tile_bytes - line;
    for (int k = 0; k < rotation_tile_side / 2; ++k) {
        std::uint8_t keep[line];
        std::memcpy(keep, top, line);
        std::memcpy(top, bottom, line);
        std::memcpy(bottom, keep, line);
        top += line;
        bottom -= line;
    }
}

namespace {

constexpr int block_side = 32;
constexpr int blocks_across = rotation_tile_side / block_side;

// Four 32-bit lanes: the four blocks of one orbit are turned side by side,
// one per lane, so every step of the transpose works on all four at once.
using Quad = std::uint32_t __attribute__((vector_size(16)));

// One round of the 32 x 32 bit-matrix transpose: every pair of rows j apart
// (within groups of 2j) exchanges its off-diagonal j x j sub-blocks.
template <int j>
inline void transpose_round(Quad (&a)[block_side], std::uint32_t mask)
{
    const Quad m = {mask, mask, mask, mask};
#pragma GCC unroll 16
    for (int g = 0; g < block_side; g += 2 * j)
#pragma GCC unroll 16
        for (int k = g; k < g + j; ++k) {
            Quad t = (a[k] ^ (a[k + j] >> j)) & m;
            a[k] ^= t;
            a[k + j] ^= t << j;
        }
}

// Transposes 32 x 32 bit matrices (row i in a[i], column 0 in bit 31):
// half-word, byte, nibble, pair and bit exchanges.
inline void transpose_32(Quad (&a)[block_side])
{
    transpose_round<16>(a, 0x0000FFFFu);
    transpose_round<8>(a, 0x00FF00FFu);
    transpose_round<4>(a, 0x0F0F0F0Fu);
    transpose_round<2>(a, 0x33333333u);
    transpose_round<1>(a, 0x55555555u);
}

inline std::uint8_t* block_address(std::uint8_t* tile, int bx, int by)
{
    return tile + static_cast<std::size_t>(by) * block_side * rotation_tile_line_bytes +
           static_cast<std::size_t>(bx) * 4;
}

}  // namespace

void rotate_tile_90(std::uint8_t* tile)
{
    // Block (x, y) moves to (last - y, x), so the blocks fall into orbits of
    // four, one per quadrant. A block turns clockwise when its lines are read
    // bottom to top and then transposed; each turned block is stored one
    // step along its orbit.
    constexpr int last = blocks_across - 1;
    constexpr std::size_t line = rotation_tile_line_bytes;
    for (int by = 0; by < blocks_across / 2; ++by) {
        for (int bx = 0; bx < blocks_across / 2; ++bx) {
            std::uint8_t* top_left = block_address(tile, bx, by);
            std::uint8_t* top_right = block_address(tile, last - by, bx);
            std::uint8_t* bottom_right = block_address(tile, last - bx, last - by);
            std::uint8_t* bottom_left = block_address(tile, by, last - bx);
            Quad a[block_side];
            for (int r = 0; r < block_side; ++r) {
                const std::size_t at = static_cast<std::size_t>(block_side - 1 - r) * line;
                a[r] = Quad{load_be32(top_left + at), load_be32(top_right + at), load_be32(bottom_right + at),
                            load_be32(bottom_left + at)};
            }
            transpose_32(a);
            for (int r = 0; r < block_side; ++r) {
                const std::size_t at = static_cast<std::size_t>(r) * line;
                store_be32(top_right + at, a[r][0]);
                store_be32(bottom_right + at, a[r][1]);
                store_be32(bottom_left + at, a[r][2]);
                store_be32(top_left + at, a[r][3]);
            }
        }
    }
}

namespace {

// Floor division for bit positions that may be negative (a source that
// starts left of the destination's word).
inline std::ptrdiff_t floor_div(std::ptrdiff_t a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// 32 source pixels starting at bit q of the line at base; bytes outside
// [first_byte, last_byte] are not touched and read as 0.
inline std::uint32_t fetch_edge(const std::uint8_t* base, std::ptrdiff_t q, std::ptrdiff_t first_byte,
                                std::ptrdiff_t last_byte)
{
    std::ptrdiff_t byte = floor_div(q, 8);
    int shift = static_cast<int>(q - byte * 8);
    std::uint64_t bits = 0;
    for (int k = 0; k < 5; ++k) {
        std::ptrdiff_t at = byte + k;
        std::uint64_t value = (at >= first_byte && at <= last_byte) ? base[at] : 0;
        bits |= value << (32 - 8 * k);
    }
    return static_cast<std::uint32_t>((bits << shift) >> 8);
}

// 32 source pixels starting at bit q, all of whose bytes lie in the line.
inline std::uint32_t fetch_inner(const std::uint8_t* base, std::ptrdiff_t q)
{
    const std::uint8_t* p = base + (q >> 3);
    int shift = static_cast<int>(q & 7);
    std::uint32_t high = load_be32(p);
    if (shift == 0)
        return high;
    return (high << shift) | (static_cast<std::uint32_t>(p[4]) >> (8 - shift));
}

// Writes value under mask, touching only the bytes the mask reaches.
inline void store_masked(std::uint8_t* p, std::uint32_t value, std::uint32_t mask)
{
    if (mask == 0xFFFFFFFFu) {
        store_be32(p, value);
        return;
    }
    for (int k = 0; k < 4; ++k) {
        auto m = static_cast<std::uint8_t>(mask >> (24 - 8 * k));
        if (m != 0)
            p[k] = static_cast<std::uint8_t>((p[k] & ~m) | (static_cast<std::uint8_t>(value >> (24 - 8 * k)) & m));
    }
}

}  // namespace

void copy_bit_rect(Bit_Place destination, Const_Bit_Place source, Bit_Rect_Size size)
{
    if (size.width <= 0 || size.height <= 0)
        return;
    const int db = destination.bit;
    const std::ptrdiff_t sb = source.bit;
    const std::ptrdiff_t width = size.width;
    const std::ptrdiff_t end_bit = db + width;  // in destination words
    const std::ptrdiff_t words = (end_bit + 31) / 32;
    const std::uint32_t left_mask = 0xFFFFFFFFu >> db;
    const int tail = static_cast<int>(end_bit - (words - 1) * 32);  // 1 to 32
    const std::uint32_t right_mask = tail == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> tail);
    // Source bit that lands on bit 0 of destination word 0.
    const std::ptrdiff_t offset = sb - db;
    const std::ptrdiff_t first_byte = sb >> 3;
    const std::ptrdiff_t last_byte = (sb + width - 1) >> 3;
    const bool aligned = offset == 0;

    std::uint8_t* d = destination.word;
    const std::uint8_t* s = source.word;
    for (int line = 0; line < size.height; ++line, d += destination.stride, s += source.stride) {
        if (words == 1) {
            store_masked(d, fetch_edge(s, offset, first_byte, last_byte), left_mask & right_mask);
            continue;
        }
        // The first word lies wholly before the rectangle's end, so it is
        // merged whole; its source comes by one load where the bytes allow.
        std::uint32_t first;
        if (offset >= 0 && (offset >> 3) + 4 <= last_byte)
            first = fetch_inner(s, offset);
        else if (offset < 0 && 3 <= last_byte)
            first = load_be32(s) >> -offset;
        else
            first = fetch_edge(s, offset, first_byte, last_byte);
        store_be32(d, (load_be32(d) & ~left_mask) | (first & left_mask));
        if (aligned) {
            // Same bit offset: the middle words move whole.
            std::memcpy(d + 4, s + 4, static_cast<std::size_t>(words - 2) * 4);
        } else {
            // Double-width shifts over the source words, carrying one word
            // in a register; the offsets differ, so shift is 1 to 31. Near
            // the end of the line the next whole word may reach past the
            // rectangle's last byte: those words are fetched byte-exact.
            const std::ptrdiff_t first_q = offset + 32;  // at least 1
            const int shift = static_cast<int>(first_q & 31);
            std::ptrdiff_t k = first_q >> 5;
            std::ptrdiff_t j = 1;
            std::uint32_t current = words > 2 ? load_be32(s + 4 * k) : 0;
            for (; j < words - 1 && 4 * (k + 1) + 3 <= last_byte; ++j, ++k) {
                const std::uint32_t next = load_be32(s + 4 * (k + 1));
                store_be32(d + 4 * j, (current << shift) | (next >> (32 - shift)));
                current = next;
            }
            for (; j < words - 1; ++j)
                store_be32(d + 4 * j, fetch_inner(s, offset + 32 * j));
        }
        const std::ptrdiff_t last_q = offset + 32 * (words - 1);
        const std::uint32_t last =
            (last_q >> 3) + 4 <= last_byte ? fetch_inner(s, last_q) : fetch_edge(s, last_q, first_byte, last_byte);
        std::uint8_t* last_word = d + 4 * (words - 1);
        if (tail > 24)  // every byte of the last word holds rectangle pixels
            store_be32(last_word, (load_be32(last_word) & ~right_mask) | (last & right_mask));
        else
            store_masked(last_word, last, right_mask);
    }
}

namespace {

// Set bits of a 64-bit word by halving sums; the last step adds the byte
// counts through one multiply.
inline std::uint32_t word_set_bits(Word w)
{
    w = w - ((w >> 1) & 0x5555555555555555u);
    w = (w & 0x3333333333333333u) + ((w >> 2) & 0x3333333333333333u);
    w = (w + (w >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<std::uint32_t>((w * 0x0101010101010101u) >> 56);
}

}  // namespace

std::uint32_t count_set_bits(const std::uint32_t* block, std::size_t n_words)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
    const std::size_t n = n_words * 4;
    std::uint32_t total = 0;
    std::size_t i = 0;
    for (; i + chunk_bytes <= n; i += chunk_bytes)
        total += word_set_bits(load_word(bytes + i)) + word_set_bits(load_word(bytes + i + 8)) +
                 word_set_bits(load_word(bytes + i + 16)) + word_set_bits(load_word(bytes + i + 24));
    for (; i < n; ++i)
        total += set_bit_count_table[bytes[i]];
    return total;
}

void paint_spans(std::uint8_t* bitmap, const Span* spans, int first, int count, std::ptrdiff_t stride, int last)
{
    for (int i = 0; i < count; ++i) {
        const Span span = spans[i];
        if (span.length <= 0)
            continue;
        std::uint8_t* line = bitmap + static_cast<std::ptrdiff_t>(last - first - 1 - i) * stride;
        std::uint8_t* word = line + static_cast<std::ptrdiff_t>(span.x / 32) * 4;
        const int bit = span.x % 32;
        const std::int64_t end = static_cast<std::int64_t>(bit) + span.length;
        const std::uint32_t left = 0xFFFFFFFFu >> bit;
        if (end <= 32) {
            const std::uint32_t right = end == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> end);
            store_be32(word, load_be32(word) | (left & right));
            continue;
        }
        store_be32(word, load_be32(word) | left);
        std::int64_t remaining = end - 32;
        word += 4;
        for (; remaining >= 32; remaining -= 32, word += 4)
            store_be32(word, 0xFFFFFFFFu);
        if (remaining > 0)
            store_be32(word, load_be32(word) | ~(0xFFFFFFFFu >> remaining));
    }
}

}  // namespace engine
