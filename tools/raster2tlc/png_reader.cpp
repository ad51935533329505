// PNG input through libpng, one row at a time: 1-bit grey rows as they are
// (0 is black), every other type expanded to 8-bit RGBA and thresholded
// (ink.h). Interlaced files deliver rows in passes, so they need the whole
// image in memory and are accepted only up to a size that fits.
#include <png.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/convert/program/failure.h"
#include "tools/convert/limits.h"
#include "tools/convert/ink.h"
#include "tools/raster2tlc/readers.h"

namespace raster2tlc {

namespace {

using convert::fail;

// The whole of an interlaced image, in its expanded row form.
constexpr std::size_t max_interlaced_bytes = std::size_t{64} << 20;

// libpng reports failures by longjmp; every call into it happens in one of
// the small functions below, which hold nothing that needs destroying, and
// turn the jump into a false return with the message kept here.
struct Png_Input {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = "";
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, color_type = 0, interlace = 0;
    bool packed_grey = false;  // 1-bit grey rows taken as they are
    std::size_t row_bytes = 0;
    std::int32_t density = convert::default_density;
};

void on_png_error(png_structp png, png_const_charp text)
{
    auto* input = static_cast<Png_Input*>(png_get_error_ptr(png));
    std::snprintf(input->message, sizeof input->message, "%s", text ? text : "unreadable");
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) { }

bool png_begin(Png_Input& in)
{
    if (setjmp(png_jmpbuf(in.png)))
        return false;
    png_init_io(in.png, in.file);
    png_set_sig_bytes(in.png, 8);
    // libpng refuses larger headers itself, before allocating anything.
    png_set_user_limits(in.png, static_cast<png_uint_32>(convert::max_width),
                        static_cast<png_uint_32>(convert::max_height));
    png_set_chunk_malloc_max(in.png, 8 << 20);
    png_read_info(in.png, in.info);
    png_get_IHDR(in.png, in.info, &in.width, &in.height, &in.bit_depth, &in.color_type, &in.interlace, nullptr,
                 nullptr);
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (png_get_pHYs(in.png, in.info, &x, &y, &unit) && unit == PNG_RESOLUTION_METER && x > 0) {
        const double dpi = x * 0.0254;
        if (dpi >= 1 && dpi <= convert::max_density)
            in.density = static_cast<std::int32_t>(std::lround(dpi));
    }
    in.packed_grey =
        in.color_type == PNG_COLOR_TYPE_GRAY && in.bit_depth == 1 && !png_get_valid(in.png, in.info, PNG_INFO_tRNS);
    if (!in.packed_grey) {
        png_set_expand(in.png);
        png_set_strip_16(in.png);
        png_set_gray_to_rgb(in.png);
        png_set_filler(in.png, 0xFF, PNG_FILLER_AFTER);
    }
    if (in.interlace != PNG_INTERLACE_NONE)
        png_set_interlace_handling(in.png);
    png_read_update_info(in.png, in.info);
    in.row_bytes = png_get_rowbytes(in.png, in.info);
    return true;
}

bool png_row(Png_Input& in, png_bytep row)
{
    if (setjmp(png_jmpbuf(in.png)))
        return false;
    png_read_row(in.png, row, nullptr);
    return true;
}

bool png_whole(Png_Input& in, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(in.png)))
        return false;
    png_read_image(in.png, rows);
    return true;
}

// One decoded row as an ink line (zeroed by the caller).
void to_ink(const Png_Input& in, const png_byte* row, std::uint8_t* line, std::size_t line_bytes)
{
    if (in.packed_grey) {
        for (std::size_t i = 0; i < line_bytes; ++i)
            line[i] = static_cast<std::uint8_t>(~row[i]);
        return;
    }
    for (png_uint_32 x = 0; x < in.width; ++x) {
        const png_byte* p = row + 4 * std::size_t{x};
        if (convert::rgba_is_ink(p[0], p[1], p[2], p[3]))
            convert::set_ink(line, x);
    }
}

struct Png_Closer {
    Png_Input& in;
    ~Png_Closer()
    {
        if (in.png)
            png_destroy_read_struct(&in.png, in.info ? &in.info : nullptr, nullptr);
        if (in.file)
            std::fclose(in.file);
    }
};

}  // namespace

void read_png(const char* path, std::FILE* file, convert::Page_Set& pages)
{
    Png_Input in;
    Png_Closer closer{in};
    in.file = file;
    in.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, on_png_error, on_png_warning);
    if (in.png)
        in.info = png_create_info_struct(in.png);
    if (!in.png || !in.info)
        fail("out of memory");
    if (!png_begin(in))
        fail("%s: %s", path, in.message);
    if (const char* problem = convert::image_size_problem(in.width, in.height))
        fail("%s: %s (%u x %u)", path, problem, in.width, in.height);

    convert::Tlc_Band_Writer& writer = pages.begin_page(path, in.width, in.height, in.density);
    const std::size_t line_bytes = writer.line_bytes();
    std::vector<std::uint8_t> line(line_bytes);
    if (in.interlace == PNG_INTERLACE_NONE) {
        std::vector<png_byte> row(in.row_bytes);
        for (png_uint_32 y = 0; y < in.height; ++y) {
            if (!png_row(in, row.data()))
                fail("%s: %s", path, in.message);
            std::fill(line.begin(), line.end(), 0);
            to_ink(in, row.data(), line.data(), line_bytes);
            writer.put_lines(line.data(), 1, line_bytes);
        }
    } else {
        if (in.row_bytes * in.height > max_interlaced_bytes)
            fail("%s: an interlaced PNG of %u x %u is too large to convert; save it without interlacing", path,
                 in.width, in.height);
        std::vector<png_byte> image(in.row_bytes * in.height);
        std::vector<png_bytep> rows(in.height);
        for (png_uint_32 y = 0; y < in.height; ++y)
            rows[y] = image.data() + y * in.row_bytes;
        if (!png_whole(in, rows.data()))
            fail("%s: %s", path, in.message);
        for (png_uint_32 y = 0; y < in.height; ++y) {
            std::fill(line.begin(), line.end(), 0);
            to_ink(in, rows[y], line.data(), line_bytes);
            writer.put_lines(line.data(), 1, line_bytes);
        }
    }
    pages.end_page();
}

}  // namespace raster2tlc
