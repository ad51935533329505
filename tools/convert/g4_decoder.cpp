// The G4 decoder: the mode of each step by a 7-bit look-up, runs by 12-bit
// (white) and 13-bit (black) look-ups, all made at compile time from the
// code words the coder writes (g4_codes.h); b1 found by walking the line
// above's changing elements, which stay in order; the line filled in from
// its changes a 64-bit word at a time.
#include "tools/convert/g4_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "tools/convert/g4_codes.h"

namespace convert {

namespace {

using namespace g4;

enum Kind : std::uint8_t { invalid, terminating, makeup };

struct Run_Entry {
    std::uint16_t run;
    std::uint8_t length;
    Kind kind;
};

constexpr int white_bits = 12;  // the longest white code
constexpr int black_bits = 13;  // the longest black code

template <int Bits>
constexpr std::array<Run_Entry, std::size_t{1} << Bits> run_table(const Code (&term)[64], const Code (&makeups)[27])
{
    std::array<Run_Entry, std::size_t{1} << Bits> table{};
    const auto add = [&](Code c, int run, Kind kind) {
        const int free = Bits - c.length;
        for (int i = 0; i < 1 << free; ++i)
            table[static_cast<std::size_t>(c.bits << free | i)] = {static_cast<std::uint16_t>(run), c.length, kind};
    };
    for (int i = 0; i < 64; ++i)
        add(term[i], i, terminating);
    for (int i = 0; i < 27; ++i)
        add(makeups[i], 64 * (i + 1), makeup);
    for (int i = 0; i < 13; ++i)
        add(long_makeup[i], 1792 + 64 * i, makeup);
    return table;
}

constexpr auto white_runs = run_table<white_bits>(white_terminating, white_makeup);
constexpr auto black_runs = run_table<black_bits>(black_terminating, black_makeup);

// Modes: vertical by a1 - b1 + 3 (0 to 6), then pass and horizontal.
enum Mode : std::uint8_t { pass = 7, horizontal = 8, no_mode = 9 };

struct Mode_Entry {
    std::uint8_t length;
    std::uint8_t mode;
};

constexpr int mode_bits = 7;  // the longest mode code

constexpr std::array<Mode_Entry, 1 << mode_bits> mode_table()
{
    std::array<Mode_Entry, 1 << mode_bits> table{};
    for (auto& e : table)
        e = {0, no_mode};
    const auto add = [&](Code c, std::uint8_t mode) {
        const int free = mode_bits - c.length;
        for (int i = 0; i < 1 << free; ++i)
            table[static_cast<std::size_t>(c.bits << free | i)] = {c.length, mode};
    };
    for (std::uint8_t d = 0; d < 7; ++d)
        add(vertical_mode[d], d);
    add(pass_mode, pass);
    add(horizontal_mode, horizontal);
    return table;
}

constexpr auto modes = mode_table();

// Sentinels after a line's changing elements: b1 and b2 may be looked up
// past the last change, and both are then the width.
constexpr std::size_t sentinels = 4;

}  // namespace

G4_Decoder::G4_Decoder(std::int32_t width)
    : width_(width), line_bytes_((static_cast<std::size_t>(width) + 7) / 8),
      reference_(static_cast<std::size_t>(width) + 2 + sentinels + 4, width),
      coding_(static_cast<std::size_t>(width) + 2 + sentinels + 4, width),
      words_(std::max<std::size_t>(1, (static_cast<std::size_t>(width) + 63) / 64))
{
}

void G4_Decoder::start(const std::uint8_t* code, std::size_t bytes)
{
    code_ = code;
    bytes_ = bytes;
    base_ = 0;
    next_ = 0;
    bits_ = 0;
    count_ = 0;
    std::fill(reference_.begin(), reference_.begin() + sentinels, width_);
}

void G4_Decoder::move_code(const std::uint8_t* code, std::size_t bytes, std::uint64_t offset)
{
    // The bits still to take, from the byte they begin in: those of that
    // byte already taken are dropped.
    const std::uint64_t at = (base_ + next_) * 8 - static_cast<std::uint64_t>(count_);
    const std::uint64_t first = at / 8;
    const int skip = static_cast<int>(at % 8);
    code_ = code;
    bytes_ = bytes;
    base_ = offset;
    next_ = static_cast<std::size_t>(first - offset);
    bits_ = 0;
    count_ = 0;
    if (skip > 0) {
        const std::uint64_t byte = next_ < bytes_ ? code_[next_] : 0;
        bits_ = byte << (56 + skip);
        count_ = 8 - skip;
        ++next_;
    }
}

bool G4_Decoder::line(std::uint8_t* line)
{
    // The hot state in locals; written back once the line is done.
    const std::uint8_t* const code = code_;
    const std::size_t bytes = bytes_;
    std::size_t next = next_;
    std::uint64_t bits = bits_;
    int count = count_;
    const std::int32_t width = width_;
    const std::int32_t* const b = reference_.data();
    std::int32_t* const a = coding_.data();

    // At least 32 bits taken afterwards. Bits below the taken ones may
    // already hold the code's next bits (a whole word is or-ed in), which
    // the next fill or-s in again unchanged.
    const auto fill = [&] {
        if (count >= 32)
            return;
        if (next + 8 <= bytes) {
            std::uint64_t word;
            std::memcpy(&word, code + next, 8);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            bits |= word >> count;
            const int taken = (63 - count) >> 3;
            next += static_cast<std::size_t>(taken);
            count += 8 * taken;
        } else {
            // The code's last bytes, then zeros: no code word is all zeros,
            // and reading past the end is found below.
            while (count <= 56) {
                const std::uint64_t byte = next < bytes ? code[next] : 0;
                bits |= byte << (56 - count);
                ++next;
                count += 8;
            }
        }
    };
    const auto skip = [&](int length) {
        bits <<= length;
        count -= length;
    };
    // A run of makeup codes and one terminating code; -1 when there is none.
    const auto run = [&](bool black) -> std::int32_t {
        std::int32_t length = 0;
        for (;;) {
            fill();
            const Run_Entry e = black ? black_runs[bits >> (64 - black_bits)] : white_runs[bits >> (64 - white_bits)];
            if (e.kind == invalid)
                return -1;
            skip(e.length);
            length += e.run;
            if (e.kind == terminating)
                return length;
            if (length > width)
                return -1;
        }
    };

    std::int32_t a0 = -1;  // before the first pixel
    bool black = false;    // a0's colour
    std::size_t ib = 0;    // b[ib] is b1; even entries turn to black
    std::size_t ia = 0;
    while (a0 < width) {
        while (b[ib] <= a0)
            ib += 2;
        fill();
        const Mode_Entry m = modes[bits >> (64 - mode_bits)];
        skip(m.length);
        if (m.mode < pass) {
            const std::int32_t a1 = b[ib] + m.mode - 3;
            if (a1 <= a0 || a1 > width)
                return false;
            a[ia++] = a1;
            a0 = a1;
            black = !black;
            // b1 now turns the other way: the change before the former b1
            // when it lies right of a1, or the one after it.
            ib = ib > 0 && b[ib - 1] > a0 ? ib - 1 : ib + 1;
        } else if (m.mode == pass) {
            const std::int32_t b2 = b[ib + 1];
            if (b2 >= width)
                return false;
            a0 = b2;
            ib += 2;
        } else if (m.mode == horizontal) {
            const std::int32_t first = run(black);
            if (first < 0)
                return false;
            const std::int32_t second = run(!black);
            if (second < 0)
                return false;
            const std::int32_t a1 = (a0 < 0 ? 0 : a0) + first;
            const std::int32_t a2 = a1 + second;
            if (a1 <= a0 || a2 > width || (second == 0 && a1 < width))
                return false;
            a[ia++] = a1;
            a[ia++] = a2;
            a0 = a2;
        } else {
            return false;
        }
    }
    // The code ran out inside the line.
    if (next * 8 - static_cast<std::size_t>(count) > bytes * 8)
        return false;
    // A change at the width is the line's end, not a change.
    while (ia > 0 && a[ia - 1] >= width)
        --ia;
    std::fill(a + ia, a + ia + sentinels, width);

    // Each change flips every pixel from it to the line's end: within its
    // word by an xor of the bits from it on, and the words after it by the
    // parity carried along (the last bit of a word's flips is that parity).
    std::uint64_t* const words = words_.data();
    const std::size_t word_count = words_.size();
    std::memset(words, 0, word_count * 8);
    for (std::size_t i = 0; i < ia; ++i)
        words[static_cast<std::size_t>(a[i]) >> 6] ^= ~std::uint64_t{0} >> (a[i] & 63);
    std::uint64_t carry = 0;
    const std::size_t last = word_count - 1;
    for (std::size_t k = 0; k < last; ++k) {
        const std::uint64_t flips = words[k];
        std::uint64_t v = flips ^ carry;
        carry ^= 0 - (flips & 1);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        std::memcpy(line + 8 * k, &v, 8);
    }
    // The last word: nothing past the width.
    std::uint64_t v = words[last] ^ carry;
    if (width % 64)
        v &= ~std::uint64_t{0} << (64 - width % 64);
    if constexpr (std::endian::native == std::endian::little)
        v = __builtin_bswap64(v);
    std::memcpy(line + 8 * last, &v, line_bytes_ - 8 * last);

    reference_.swap(coding_);
    next_ = next;
    bits_ = bits;
    count_ = count;
    return true;
}

}  // namespace convert
