/*
 * Writes a grey PNG through libpng and turns libpng's jumps on error into false returns. begin()
 * opens the file and writes the header, put_row() follows once for each row from the top, and
 * end() finishes the image. On an error on_png_error leaves its text in error_, and failed()
 * builds message_ from it. The destructor frees libpng's structures, and closes the file if end()
 * has not.
 */
#include "tools/convert/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace convert {

namespace {

// The error pointer is the file's 256-byte error text.
void on_png_error(png_structp png, png_const_charp text)
{
    std::snprintf(static_cast<char*>(png_get_error_ptr(png)), 256, "%s", text ? text : "libpng failed");
    // libpng relies on its error handler not returning, so control goes back to the setjmp of the
    // small function that made the call.
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) { }

// Every call into libpng happens in these small functions, which hold
// nothing that needs destroying when libpng jumps back.
bool start(png_structp png, png_infop info, std::FILE* file, std::int32_t width, std::int32_t height, int depth,
           std::uint32_t per_metre)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), depth,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The density must be set before png_write_info, which writes the chunks that precede the
    // image data.
    if (per_metre)
        png_set_pHYs(png, info, per_metre, per_metre, PNG_RESOLUTION_METER);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_write_info(png, info);
    return true;
}

bool row(png_structp png, const std::uint8_t* bytes)
{
    // Set anew for every row: a jump point is valid only while the function that set it is
    // running, and start() has long returned.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_row(png, bytes);
    return true;
}

bool finish(png_structp png, png_infop info)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_write_end(png, info);
    return true;
}

}  // namespace

Png_File::~Png_File()
{
    if (png_) {
        auto* png = static_cast<png_structp>(png_);
        auto* info = static_cast<png_infop>(info_);
        // info is still null when begin() failed between creating the two structures.
        png_destroy_write_struct(&png, info ? &info : nullptr);
    }
    if (file_)
        std::fclose(file_);
}

bool Png_File::failed(const std::string& why)
{
    message_ = "cannot write " + path_ + ": " + why;
    return false;
}

bool Png_File::begin(const std::string& path, std::int32_t width, std::int32_t height, int bit_depth,
                     std::uint32_t pixels_per_metre)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        message_ = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error_, on_png_error, on_png_warning);
    png_ = png;
    if (png)
        info_ = png_create_info_struct(png);
    if (!png || !info_)
        return failed("out of memory");
    if (!start(png, static_cast<png_infop>(info_), file_, width, height, bit_depth, pixels_per_metre))
        return failed(error_);
    return true;
}

bool Png_File::put_row(const std::uint8_t* bytes)
{
    return row(static_cast<png_structp>(png_), bytes) || failed(error_);
}

bool Png_File::end()
{
    if (!finish(static_cast<png_structp>(png_), static_cast<png_infop>(info_)))
        return failed(error_);
    std::FILE* file = file_;
    // Cleared before the close, so that the destructor cannot close the same stream again, even
    // when end() reports a failure.
    file_ = nullptr;
    if (std::ferror(file) | std::fclose(file))
        return failed(std::strerror(errno));
    return true;
}

}  // namespace convert
