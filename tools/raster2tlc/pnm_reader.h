// PBM, PGM and PPM images (plain and raw, P1 to P6) read one line at a time
// from a stream, as 1-bit ink lines: PBM bits as they are (1 is black), grey
// and colour samples through the threshold of tools/convert/ink.h. A stream may hold
// several images one after the other (the pages of one drawing).
// The reader never ends the program: malformed input gives false and a
// problem text, so the fuzz target can run it on anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace raster2tlc {

class Pnm_Reader {
public:
    // The stream stays the caller's. prefix holds bytes already read from
    // it (to learn the file's kind), which come first.
    explicit Pnm_Reader(std::FILE* stream, const unsigned char* prefix = nullptr, std::size_t prefix_bytes = 0)
        : stream_(stream), prefix_(prefix, prefix + prefix_bytes)
    {
    }

    // Reads the next image's header. False at the end of the stream (no
    // further image; problem() is then null) or when the header is
    // malformed (problem() says why). The first image must be there.
    bool next_image();
    std::int64_t width() const { return width_; }
    std::int64_t height() const { return height_; }
    char kind() const { return kind_; }  // '1' to '6'
    std::uint32_t max_value() const { return max_value_; }

    // The next line as (width + 7) / 8 bytes, MSB first, ink = 1, padding
    // bits 0. False with problem() set when the data ends early or is bad.
    bool read_line(std::uint8_t* line);

    const char* problem() const { return problem_; }

private:
    bool fail(const char* why);
    int get();
    void unget(int c);
    bool read_block(std::uint8_t* bytes, std::size_t count);
    int next_header_char();
    bool read_header_number(std::int64_t& value, std::int64_t max, bool last);
    bool read_plain_number(std::uint32_t& value);

    std::FILE* stream_;
    std::vector<unsigned char> prefix_;
    std::size_t prefix_used_ = 0;
    bool last_from_prefix_ = false;
    const char* problem_ = nullptr;
    int images_ = 0;
    char kind_ = 0;
    std::int64_t width_ = 0;
    std::int64_t height_ = 0;
    std::uint32_t max_value_ = 1;
    std::int64_t lines_read_ = 0;
    std::vector<std::uint8_t> samples_;
};

}  // namespace raster2tlc
