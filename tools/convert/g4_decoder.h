// Decoding of CCITT Group 4 (T.6) code into 1-bit lines, the inverse of
// G4_Encoder: most significant bit first, a set bit black, the first line
// decoded against an all-white line. A line is decoded into its changing
// elements and then filled in, so the cost follows the number of edges.
//
// The decoder is strict: anything but plain T.6 code for lines of the given
// width (an extension or end-of-line code, a run past the line's end, an
// edge not right of the one before, the code ending inside a line) stops it,
// and the caller decodes that code some other way. Valid code gives exactly
// the pixels any T.6 decoder gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace convert {

class G4_Decoder {
public:
    explicit G4_Decoder(std::int32_t width);

    // Starts a new code (a strip or a tile): `bytes` bytes at `code`, which
    // must stay readable while its lines are decoded.
    void start(const std::uint8_t* code, std::size_t bytes);
    // Decodes the next line into (width + 7) / 8 bytes at `line` (bits past
    // the width cleared); false when the code is not plain T.6 code, and
    // then `line` holds nothing of worth and the code's further lines
    // cannot be decoded here.
    bool line(std::uint8_t* line);

    // Where the next line's code starts: its first byte, counted from the
    // code's start.
    std::uint64_t position() const { return base_ + next_ - static_cast<std::size_t>(count_ + 7) / 8; }
    // For code read piece by piece: the code's bytes from `offset` (at most
    // position()) now lie at `code`, `bytes` of them, and decoding goes on
    // from where it was. Code that runs past the piece's end within a line
    // stops the decoder, so a piece that does not reach the code's end must
    // hold more than any line's code.
    void move_code(const std::uint8_t* code, std::size_t bytes, std::uint64_t offset);

private:
    std::int32_t width_;
    std::size_t line_bytes_;
    std::vector<std::int32_t> reference_;  // changing elements of the line above, then sentinels
    std::vector<std::int32_t> coding_;     // and of this one
    std::vector<std::uint64_t> words_;     // the line's flips, a bit a pixel
    const std::uint8_t* code_ = nullptr;
    std::size_t bytes_ = 0;
    std::uint64_t base_ = 0;  // the offset of code_ in the code
    std::size_t next_ = 0;    // the next byte to take into bits_
    std::uint64_t bits_ = 0;  // the code's next bits from the top
    int count_ = 0;           // how many of them are taken
};

}  // namespace convert
