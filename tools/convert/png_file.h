// A grey PNG written a row at a time through libpng, for every tool that
// writes one (tlc2rast's 1-bit pages, the tlc tool's thumbnails). Each step
// reports to its caller: false, and message() says why; nothing ends the
// process. libpng's failures arrive by longjmp and are caught inside.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace convert {

class Png_File {
public:
    Png_File() = default;
    ~Png_File();
    Png_File(const Png_File&) = delete;
    Png_File& operator=(const Png_File&) = delete;

    // Creates path as a grey image of bit_depth 1 or 8 bits a pixel, rows
    // unfiltered (drawings gain nothing from filters on 1-bit rows); a
    // density other than 0 goes into pHYs in pixels per metre.
    bool begin(const std::string& path, std::int32_t width, std::int32_t height, int bit_depth,
               std::uint32_t pixels_per_metre);
    // One row of (width * bit_depth + 7) / 8 bytes, 0 black.
    bool put_row(const std::uint8_t* row);
    // Ends the image and closes the file; false when anything failed.
    bool end();
    const std::string& message() const { return message_; }
    // The file was created (begin may still have failed after that).
    bool created() const { return file_ != nullptr; }

private:
    bool failed(const std::string& why);

    std::string path_;
    std::FILE* file_ = nullptr;
    void* png_ = nullptr;   // png_structp
    void* info_ = nullptr;  // png_infop
    char error_[256] = "";  // libpng's last error
    std::string message_;
};

}  // namespace convert
