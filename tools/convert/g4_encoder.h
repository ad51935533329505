// CCITT Group 4 (T.6) coding of 1-bit lines, as TIFF's Compression 4 and
// PDF's /CCITTFaxDecode /K -1 hold it: most significant bit first, a set bit
// is black (ink), the first line coded against an all-white line, the code
// ended by EOFB and padded to a whole byte. A line is turned into its
// changing elements a 64-bit word at a time, and the modes are chosen from
// those lists alone, so the cost follows the number of edges, not pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace convert {

class G4_Encoder {
public:
    explicit G4_Encoder(std::int32_t width);

    // Codes one line of width bits (bytes past the width's last byte are not
    // read; bits past the width in that byte are ignored).
    void put_line(const std::uint8_t* line);
    // Ends the code (EOFB, padding) and gives what is not yet cleared; the
    // next line starts a new code against an all-white line, as a new strip
    // or tile does.
    const std::vector<std::uint8_t>& finish();
    // The whole bytes of code so far; clear() drops them once written, so
    // that a long code (a page as one strip) never gathers in memory.
    const std::vector<std::uint8_t>& code() const { return out_; }
    void clear() { out_.clear(); }

private:
    void changes_of(const std::uint8_t* line, std::vector<std::int32_t>& changes);
    void put(std::uint32_t code, int length)
    {
        bits_ = (bits_ << length) | code;
        count_ += length;
        while (count_ >= 8) {
            count_ -= 8;
            out_.push_back(static_cast<std::uint8_t>(bits_ >> count_));
        }
    }
    void put_run(std::int32_t run, bool black);

    std::int32_t width_;
    std::size_t line_bytes_;
    std::vector<std::uint8_t> padded_;     // the line, then zero bytes for whole words
    std::vector<std::int32_t> reference_;  // changing elements of the line above
    std::vector<std::int32_t> coding_;     // and of this one
    std::vector<std::uint8_t> out_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

}  // namespace convert
