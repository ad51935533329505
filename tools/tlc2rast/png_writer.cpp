// PNG output through libpng: 1-bit grey, where 0 is black, so ink bits are
// inverted; the density goes into pHYs in pixels per metre.
#include <png.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/convert/program/failure.h"
#include "tools/tlc2rast/writers.h"

namespace tlc2rast {

namespace {

// libpng reports failures by longjmp; the calls into it happen in the small
// functions below, which hold nothing that needs destroying.
struct Png_Output {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[256] = "";
};

void on_png_error(png_structp png, png_const_charp text)
{
    auto* out = static_cast<Png_Output*>(png_get_error_ptr(png));
    std::snprintf(out->message, sizeof out->message, "%s", text ? text : "libpng failed");
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

bool png_begin(Png_Output& out, const Page_Size& page)
{
    if (setjmp(png_jmpbuf(out.png)))
        return false;
    png_init_io(out.png, out.file);
    png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const auto per_metre = static_cast<png_uint_32>(std::lround(page.density / 0.0254));
    png_set_pHYs(out.png, out.info, per_metre, per_metre, PNG_RESOLUTION_METER);
    // Drawings are mostly white: the filters gain nothing on 1-bit rows.
    png_set_filter(out.png, 0, PNG_FILTER_NONE);
    png_write_info(out.png, out.info);
    return true;
}

bool png_row(Png_Output& out, png_bytep row)
{
    if (setjmp(png_jmpbuf(out.png)))
        return false;
    png_write_row(out.png, row);
    return true;
}

bool png_end(Png_Output& out)
{
    if (setjmp(png_jmpbuf(out.png)))
        return false;
    png_write_end(out.png, nullptr);
    return true;
}

class Png_Writer final : public Raster_Writer {
public:
    Png_Writer(const std::string& path, const Page_Size& page)
        : path_(path), line_bytes_((static_cast<std::size_t>(page.width) + 7) / 8), row_(line_bytes_)
    {
        out_.file = std::fopen(path.c_str(), "wb");
        if (!out_.file)
            convert::fail("cannot create %s: %s", path.c_str(), std::strerror(errno));
        out_.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &out_, on_png_error, on_png_warning);
        if (out_.png)
            out_.info = png_create_info_struct(out_.png);
        if (!out_.png || !out_.info)
            convert::fail("out of memory");
        if (!png_begin(out_, page))
            fail();
    }
    ~Png_Writer() override
    {
        if (out_.png)
            png_destroy_write_struct(&out_.png, out_.info ? &out_.info : nullptr);
        if (out_.file)
            std::fclose(out_.file);
    }
    void put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride) override
    {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint8_t* line = lines + static_cast<std::size_t>(i) * stride;
            for (std::size_t k = 0; k < line_bytes_; ++k)
                row_[k] = static_cast<std::uint8_t>(~line[k]);
            if (!png_row(out_, row_.data()))
                fail();
        }
    }
    void finish() override
    {
        if (!png_end(out_))
            fail();
        std::FILE* file = out_.file;
        out_.file = nullptr;
        if (std::ferror(file) | std::fclose(file))
            convert::fail("cannot write %s: %s", path_.c_str(), std::strerror(errno));
    }

private:
    [[noreturn]] void fail() const { convert::fail("cannot write %s: %s", path_.c_str(), out_.message); }

    std::string path_;
    std::size_t line_bytes_;
    std::vector<std::uint8_t> row_;
    Png_Output out_;
};

}  // namespace

std::unique_ptr<Raster_Writer> make_png_writer(const std::string& path, const Page_Size& page)
{
    return std::make_unique<Png_Writer>(path, page);
}

}  // namespace tlc2rast
