// Binary PBM (P4) files read and written a band of rows at a time, so that
// whole images never need to be in memory. A set bit is black (ink), the
// leftmost pixel is the most significant bit, rows are padded to whole bytes.
// The path "-" stands for standard input or output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tlc {

class Pbm_Reader {
public:
    // Fails with a clear message when the file cannot be opened or is not a
    // P4 file of a sensible size.
    explicit Pbm_Reader(const char* path);
    ~Pbm_Reader();
    Pbm_Reader(const Pbm_Reader&) = delete;
    Pbm_Reader& operator=(const Pbm_Reader&) = delete;

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }
    std::size_t row_bytes() const { return row_bytes_; }
    // The next count rows, row_bytes() each; fails when the file ends early.
    void read_rows(std::uint8_t* rows, std::int32_t count);

private:
    const char* path_;
    std::FILE* stream_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::size_t row_bytes_ = 0;
    std::int32_t rows_read_ = 0;
};

class Pbm_Writer {
public:
    Pbm_Writer(const char* path, std::int32_t width, std::int32_t height);
    ~Pbm_Writer();
    Pbm_Writer(const Pbm_Writer&) = delete;
    Pbm_Writer& operator=(const Pbm_Writer&) = delete;

    std::size_t row_bytes() const { return row_bytes_; }
    void write_rows(const std::uint8_t* rows, std::int32_t count);
    // Closes the file; fails when anything could not be written.
    void finish();

private:
    const char* path_;
    std::FILE* stream_ = nullptr;
    std::size_t row_bytes_ = 0;
};

}  // namespace tlc
