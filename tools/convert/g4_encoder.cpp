// The G4 coder: changing elements by word scans, modes by the T.6 rules
// (pass when b2 lies left of a1, vertical when a1 is within three of b1,
// horizontal otherwise), runs by the T.4 code tables.
#include "tools/convert/g4_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace convert {

namespace {

struct Code {
    std::uint16_t bits;
    std::uint8_t length;
};

// A code written as its bits ("00110101").
constexpr Code code(const char* text)
{
    Code c{0, 0};
    for (; *text; ++text, ++c.length)
        c.bits = static_cast<std::uint16_t>(c.bits << 1 | (*text == '1'));
    return c;
}

// Terminating codes of runs 0 to 63.
constexpr Code white_terminating[64] = {
    code("00110101"), code("000111"),   code("0111"),     code("1000"),     code("1011"),     code("1100"),
    code("1110"),     code("1111"),     code("10011"),    code("10100"),    code("00111"),    code("01000"),
    code("001000"),   code("000011"),   code("110100"),   code("110101"),   code("101010"),   code("101011"),
    code("0100111"),  code("0001100"),  code("0001000"),  code("0010111"),  code("0000011"),  code("0000100"),
    code("0101000"),  code("0101011"),  code("0010011"),  code("0100100"),  code("0011000"),  code("00000010"),
    code("00000011"), code("00011010"), code("00011011"), code("00010010"), code("00010011"), code("00010100"),
    code("00010101"), code("00010110"), code("00010111"), code("00101000"), code("00101001"), code("00101010"),
    code("00101011"), code("00101100"), code("00101101"), code("00000100"), code("00000101"), code("00001010"),
    code("00001011"), code("01010010"), code("01010011"), code("01010100"), code("01010101"), code("00100100"),
    code("00100101"), code("01011000"), code("01011001"), code("01011010"), code("01011011"), code("01001010"),
    code("01001011"), code("00110010"), code("00110011"), code("00110100"),
};
constexpr Code black_terminating[64] = {
    code("0000110111"),   code("010"),          code("11"),           code("10"),
    code("011"),          code("0011"),         code("0010"),         code("00011"),
    code("000101"),       code("000100"),       code("0000100"),      code("0000101"),
    code("0000111"),      code("00000100"),     code("00000111"),     code("000011000"),
    code("0000010111"),   code("0000011000"),   code("0000001000"),   code("00001100111"),
    code("00001101000"),  code("00001101100"),  code("00000110111"),  code("00000101000"),
    code("00000010111"),  code("00000011000"),  code("000011001010"), code("000011001011"),
    code("000011001100"), code("000011001101"), code("000001101000"), code("000001101001"),
    code("000001101010"), code("000001101011"), code("000011010010"), code("000011010011"),
    code("000011010100"), code("000011010101"), code("000011010110"), code("000011010111"),
    code("000001101100"), code("000001101101"), code("000011011010"), code("000011011011"),
    code("000001010100"), code("000001010101"), code("000001010110"), code("000001010111"),
    code("000001100100"), code("000001100101"), code("000001010010"), code("000001010011"),
    code("000000100100"), code("000000110111"), code("000000111000"), code("000000100111"),
    code("000000101000"), code("000001011000"), code("000001011001"), code("000000101011"),
    code("000000101100"), code("000001011010"), code("000001100110"), code("000001100111"),
};
// Make-up codes of runs 64, 128, ... 1728 (index run / 64 - 1).
constexpr Code white_makeup[27] = {
    code("11011"),     code("10010"),     code("010111"),    code("0110111"),   code("00110110"),
    code("00110111"),  code("01100100"),  code("01100101"),  code("01101000"),  code("01100111"),
    code("011001100"), code("011001101"), code("011010010"), code("011010011"), code("011010100"),
    code("011010101"), code("011010110"), code("011010111"), code("011011000"), code("011011001"),
    code("011011010"), code("011011011"), code("010011000"), code("010011001"), code("010011010"),
    code("011000"),    code("010011011"),
};
constexpr Code black_makeup[27] = {
    code("0000001111"),    code("000011001000"),  code("000011001001"),  code("000001011011"),
    code("000000110011"),  code("000000110100"),  code("000000110101"),  code("0000001101100"),
    code("0000001101101"), code("0000001001010"), code("0000001001011"), code("0000001001100"),
    code("0000001001101"), code("0000001110010"), code("0000001110011"), code("0000001110100"),
    code("0000001110101"), code("0000001110110"), code("0000001110111"), code("0000001010010"),
    code("0000001010011"), code("0000001010100"), code("0000001010101"), code("0000001011010"),
    code("0000001011011"), code("0000001100100"), code("0000001100101"),
};
// Make-up codes of runs 1792, 1856, ... 2560, the same for both colours
// (index run / 64 - 28).
constexpr Code long_makeup[13] = {
    code("00000001000"),  code("00000001100"),  code("00000001101"),  code("000000010010"), code("000000010011"),
    code("000000010100"), code("000000010101"), code("000000010110"), code("000000010111"), code("000000011100"),
    code("000000011101"), code("000000011110"), code("000000011111"),
};

constexpr Code pass_mode = code("0001");
constexpr Code horizontal_mode = code("001");
// Vertical modes by a1 - b1 + 3.
constexpr Code vertical_mode[7] = {
    code("0000010"), code("000010"), code("010"), code("1"), code("011"), code("000011"), code("0000011"),
};
constexpr Code end_of_line = code("000000000001");

// Sentinels after a line's changing elements: b1 and b2 may be looked up
// past the last change, and both are then the width.
constexpr int sentinels = 4;

}  // namespace

G4_Encoder::G4_Encoder(std::int32_t width)
    : width_(width), line_bytes_((static_cast<std::size_t>(width) + 7) / 8),
      padded_((line_bytes_ + 7) / 8 * 8 + 8, 0)
{
    reference_.assign(sentinels, width_);
    coding_.reserve(64);
}

void G4_Encoder::changes_of(const std::uint8_t* line, std::vector<std::int32_t>& changes)
{
    std::memcpy(padded_.data(), line, line_bytes_);
    // Bits past the width are cleared, so that no change is found there.
    if (width_ % 8)
        padded_[line_bytes_ - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width_ % 8));
    changes.clear();
    const std::size_t words = (line_bytes_ + 7) / 8;
    bool black = false;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word;
        std::memcpy(&word, padded_.data() + 8 * w, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        // From bit `at` on, the next change is the next 1 on white, the
        // next 0 on black; the bit at a change has the new colour already.
        for (int at = 0; at < 64;) {
            const std::uint64_t looking = (black ? ~word : word) << at;
            if (!looking)
                break;
            at += std::countl_zero(looking);
            changes.push_back(static_cast<std::int32_t>(64 * w) + at);
            black = !black;
        }
    }
    // A black run reaching the end of the last word ends at the width; a
    // change found among the cleared bits cannot exist, and one at the
    // width itself is no change.
    while (!changes.empty() && changes.back() >= width_)
        changes.pop_back();
    changes.insert(changes.end(), sentinels, width_);
}

void G4_Encoder::put_run(std::int32_t run, bool black)
{
    const Code* terminating = black ? black_terminating : white_terminating;
    const Code* makeup = black ? black_makeup : white_makeup;
    while (run >= 2560 + 64) {
        put(long_makeup[12].bits, long_makeup[12].length);
        run -= 2560;
    }
    if (run >= 64) {
        const int index = run / 64;
        const Code c = index <= 27 ? makeup[index - 1] : long_makeup[index - 28];
        put(c.bits, c.length);
        run -= index * 64;
    }
    put(terminating[run].bits, terminating[run].length);
}

void G4_Encoder::put_line(const std::uint8_t* line)
{
    changes_of(line, coding_);
    const std::int32_t* a = coding_.data();
    const std::int32_t* b = reference_.data();
    std::int32_t a0 = -1;
    bool black = false;
    std::size_t ia = 0;  // a[ia] is a1, the first change right of a0
    std::size_t ib = 0;
    while (a0 < width_) {
        // b1: the first change on the line above right of a0 that turns to
        // the colour opposite a0's: even entries turn to black.
        while (ib > 0 && b[ib - 1] > a0)
            --ib;
        while (b[ib] <= a0)
            ++ib;
        if ((ib & 1) != (black ? 1u : 0u))
            ++ib;
        const std::int32_t a1 = a[ia];
        const std::int32_t b1 = b[ib];
        const std::int32_t b2 = b[ib + 1];
        if (b2 < a1) {
            put(pass_mode.bits, pass_mode.length);
            a0 = b2;
            continue;
        }
        const std::int32_t d = a1 - b1;
        if (d >= -3 && d <= 3) {
            const Code c = vertical_mode[d + 3];
            put(c.bits, c.length);
            a0 = a1;
            black = !black;
            ++ia;
            continue;
        }
        const std::int32_t a2 = a[ia + 1];
        put(horizontal_mode.bits, horizontal_mode.length);
        put_run(a1 - std::max(a0, 0), black);
        put_run(a2 - a1, !black);
        a0 = a2;
        ia += 2;
    }
    reference_.swap(coding_);
}

const std::vector<std::uint8_t>& G4_Encoder::finish()
{
    put(end_of_line.bits, end_of_line.length);
    put(end_of_line.bits, end_of_line.length);
    if (count_ > 0)
        put(0, 8 - count_);
    bits_ = 0;
    count_ = 0;
    reference_.assign(sentinels, width_);
    return out_;
}

}  // namespace convert
