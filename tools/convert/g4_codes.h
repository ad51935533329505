// The code words of CCITT Group 4 (T.6) as both the coder and the decoder
// use them: the mode codes and T.4's run codes, each written as its bits.
#pragma once

#include <cstdint>

namespace convert::g4 {

// One code word as a number and its length. Both are needed because leading zeros count: 0111
// (white run 2) and 00111 (white run 10) have the same value 7 and differ only in length.
struct Code {
    // Right-aligned, with the first bit of the code highest. The longest codes here have 13 bits,
    // so 16 are enough.
    std::uint16_t bits;
    // The decoder shifts bits left by its table width less this length and fills each entry that
    // begins with the code: a 4-bit code in the 12-bit white table takes 256 entries.
    std::uint8_t length;
};

// A code written as its bits ("00110101").
constexpr Code code(const char* text)
{
    Code c{0, 0};
    // Each character shifts the earlier bits up and adds itself at the bottom: 0111 goes through
    // 0, 1, 3 and 7 while length reaches 4. Any character but 1 counts as a 0, and a text longer
    // than 16 would lose its leading bits in the cast.
    for (; *text; ++text, ++c.length)
        c.bits = static_cast<std::uint16_t>(c.bits << 1 | (*text == '1'));
    return c;
}

// Terminating codes of runs 0 to 63.
inline constexpr Code white_terminating[64] = {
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
// The index is the run itself. Black needs its own table because the codes clash with white's:
// 00011 is black run 7, yet white run 1, 000111, begins with the same bits. Within one colour no
// code begins another, so a look-up on a fixed number of bits finds a single match.
inline constexpr Code black_terminating[64] = {
    code("0000110111"),   code("010"),          code("11"),           code("10"),           code("011"),
    code("0011"),         code("0010"),         code("00011"),        code("000101"),       code("000100"),
    code("0000100"),      code("0000101"),      code("0000111"),      code("00000100"),     code("00000111"),
    code("000011000"),    code("0000010111"),   code("0000011000"),   code("0000001000"),   code("00001100111"),
    code("00001101000"),  code("00001101100"),  code("00000110111"),  code("00000101000"),  code("00000010111"),
    code("00000011000"),  code("000011001010"), code("000011001011"), code("000011001100"), code("000011001101"),
    code("000001101000"), code("000001101001"), code("000001101010"), code("000001101011"), code("000011010010"),
    code("000011010011"), code("000011010100"), code("000011010101"), code("000011010110"), code("000011010111"),
    code("000001101100"), code("000001101101"), code("000011011010"), code("000011011011"), code("000001010100"),
    code("000001010101"), code("000001010110"), code("000001010111"), code("000001100100"), code("000001100101"),
    code("000001010010"), code("000001010011"), code("000000100100"), code("000000110111"), code("000000111000"),
    code("000000100111"), code("000000101000"), code("000001011000"), code("000001011001"), code("000000101011"),
    code("000000101100"), code("000001011010"), code("000001100110"), code("000001100111"),
};
// Make-up codes of runs 64, 128, ... 1728 (index run / 64 - 1).
inline constexpr Code white_makeup[27] = {
    code("11011"),     code("10010"),     code("010111"),    code("0110111"),   code("00110110"),  code("00110111"),
    code("01100100"),  code("01100101"),  code("01101000"),  code("01100111"),  code("011001100"), code("011001101"),
    code("011010010"), code("011010011"), code("011010100"), code("011010101"), code("011010110"), code("011010111"),
    code("011011000"), code("011011001"), code("011011010"), code("011011011"), code("010011000"), code("010011001"),
    code("010011010"), code("011000"),    code("010011011"),
};
// A make-up code is followed by a terminating code, even when the rest is 0. A black run of 200 is
// 192 + 8: index 192 / 64 - 1 = 2 here, then black_terminating[8]. The 13-bit codes in this table
// set the width of the decoder's black look-up.
inline constexpr Code black_makeup[27] = {
    code("0000001111"),    code("000011001000"),  code("000011001001"),  code("000001011011"),  code("000000110011"),
    code("000000110100"),  code("000000110101"),  code("0000001101100"), code("0000001101101"), code("0000001001010"),
    code("0000001001011"), code("0000001001100"), code("0000001001101"), code("0000001110010"), code("0000001110011"),
    code("0000001110100"), code("0000001110101"), code("0000001110110"), code("0000001110111"), code("0000001010010"),
    code("0000001010011"), code("0000001010100"), code("0000001010101"), code("0000001011010"), code("0000001011011"),
    code("0000001100100"), code("0000001100101"),
};
// Make-up codes of runs 1792, 1856, ... 2560, the same for both colours
// (index run / 64 - 28).
inline constexpr Code long_makeup[13] = {
    code("00000001000"),  code("00000001100"),  code("00000001101"),  code("000000010010"), code("000000010011"),
    code("000000010100"), code("000000010101"), code("000000010110"), code("000000010111"), code("000000011100"),
    code("000000011101"), code("000000011110"), code("000000011111"),
};

// The decoder moves a0 on to b2 without recording a change, so the colour stays the same and the
// run continues into the next mode.
inline constexpr Code pass_mode = code("0001");
// Followed by two runs, the first in the current colour and the second in the other. At the start
// of a line, runs of 5 and 3 put changes at pixels 5 and 8, and the colour afterwards is the one
// before.
inline constexpr Code horizontal_mode = code("001");
// Vertical modes by a1 - b1 + 3.
inline constexpr Code vertical_mode[7] = {
    code("0000010"), code("000010"), code("010"), code("1"), code("011"), code("000011"), code("0000011"),
};
// Not entered in the decoder's tables. Met where a mode is due, its first seven zeros match no
// mode code, so G4_Decoder::line() returns false.
inline constexpr Code end_of_line = code("000000000001");

}  // namespace convert::g4
