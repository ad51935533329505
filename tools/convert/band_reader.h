// A TLC file's main image read back as bands of 1-bit lines (MSB first,
// ink = 1), one tile row at a time, cropped by its Origin and Size: memory
// holds one band whatever the image's height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "viewer/engine/tlc_store.h"

namespace convert {

class Tlc_Band_Reader {
public:
    // Throws convert::Failure when the file cannot be opened, is not a valid
    // TLC file, or its image lies outside the converters' limits.
    explicit Tlc_Band_Reader(const char* path);
    ~Tlc_Band_Reader();
    Tlc_Band_Reader(const Tlc_Band_Reader&) = delete;
    Tlc_Band_Reader& operator=(const Tlc_Band_Reader&) = delete;

    std::int32_t width() const { return store_->width; }
    std::int32_t height() const { return store_->height; }
    std::int32_t density() const { return store_->density(); }
    std::size_t line_bytes() const { return line_bytes_; }
    // The next lines of the image, line_bytes() apart, valid until the next
    // call; 0 once every line was given.
    std::int32_t next_band(const std::uint8_t*& lines);

private:
    engine::File_Handle file_ = nullptr;
    std::unique_ptr<engine::Tlc_Store> store_;
    std::size_t line_bytes_ = 0;
    std::int32_t row_ = 0;  // the next tile row
    std::int32_t last_row_ = 0;
    std::vector<std::uint8_t> band_;
    std::vector<std::uint8_t> tile_;
};

}  // namespace convert
