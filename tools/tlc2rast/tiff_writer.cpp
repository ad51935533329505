// TIFF output through libtiff: bilevel, white is 0 (ink is 1, as in TLC),
// most significant bit first, the density as the resolution in inches.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/convert/failure.h"
#include "tools/tlc2rast/writers.h"

namespace tlc2rast {

namespace {

constexpr std::uint32_t tile_size = 512;
constexpr std::uint32_t g4_rows_per_strip = 512;
constexpr tmsize_t code_buffer_bytes = tmsize_t{64} << 10;

char tiff_message[512];

void on_tiff_error(const char*, const char* format, va_list arguments)
{
    std::vsnprintf(tiff_message, sizeof tiff_message, format, arguments);
}

class Tiff_Writer final : public Raster_Writer {
public:
    Tiff_Writer(Format format, const std::string& path, const Page_Size& page, bool one_strip = false)
        : path_(path), page_(page), tiled_(format == Format::tiff_g4_tiles),
          line_bytes_((static_cast<std::size_t>(page.width) + 7) / 8)
    {
        TIFFSetErrorHandler(on_tiff_error);
        TIFFSetWarningHandler(nullptr);
        // Classic TIFF addresses 4 GiB; larger uncompressed pages need BigTIFF.
        const bool big = format == Format::tiff_plain &&
                         line_bytes_ * static_cast<std::size_t>(page.height) > (std::size_t{3} << 30);
        tiff_ = TIFFOpen(path.c_str(), big ? "w8" : "w");
        if (!tiff_)
            fail();
        TIFFSetField(tiff_, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width));
        TIFFSetField(tiff_, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height));
        TIFFSetField(tiff_, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tiff_, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff_, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tiff_, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
        TIFFSetField(tiff_, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff_, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff_, TIFFTAG_XRESOLUTION, static_cast<float>(page.density));
        TIFFSetField(tiff_, TIFFTAG_YRESOLUTION, static_cast<float>(page.density));
        if (format == Format::tiff_plain) {
            TIFFSetField(tiff_, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
            TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff_, 0));
        } else {
            TIFFSetField(tiff_, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(tiff_, TIFFTAG_T6OPTIONS, 0);
            if (tiled_) {
                TIFFSetField(tiff_, TIFFTAG_TILEWIDTH, tile_size);
                TIFFSetField(tiff_, TIFFTAG_TILELENGTH, tile_size);
            } else {
                TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP,
                             one_strip ? static_cast<std::uint32_t>(page.height)
                                       : std::min<std::uint32_t>(g4_rows_per_strip, page.height));
            }
        }
        // libtiff would gather a whole strip's code before writing it: for
        // the PDF writer's one strip, the compressed page. A bounded buffer
        // is written out to the strip each time it fills.
        if (one_strip && TIFFWriteBufferSetup(tiff_, nullptr, code_buffer_bytes) != 1)
            fail();
        if (tiled_) {
            band_.resize(line_bytes_ * tile_size);
            tile_.resize(static_cast<std::size_t>(TIFFTileSize64(tiff_)));
        } else {
            line_.resize(line_bytes_);
        }
    }
    ~Tiff_Writer() override
    {
        if (tiff_)
            TIFFClose(tiff_);
    }

    void put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride) override
    {
        for (std::int32_t i = 0; i < count; ++i, ++row_) {
            const std::uint8_t* line = lines + static_cast<std::size_t>(i) * stride;
            if (!tiled_) {
                // The encoder may use its input as scratch.
                std::memcpy(line_.data(), line, line_bytes_);
                if (TIFFWriteScanline(tiff_, line_.data(), static_cast<std::uint32_t>(row_), 0) < 0)
                    fail();
                continue;
            }
            std::memcpy(band_.data() + static_cast<std::size_t>(band_lines_) * line_bytes_, line, line_bytes_);
            if (++band_lines_ == static_cast<std::int32_t>(tile_size))
                write_tile_row();
        }
    }

    void finish() override
    {
        if (tiled_ && band_lines_ > 0)
            write_tile_row();
        TIFF* tiff = tiff_;
        tiff_ = nullptr;
        tiff_message[0] = '\0';
        // TIFFClose cannot report a failed write; the flush before it can.
        const bool flushed = TIFFFlush(tiff) == 1;
        TIFFClose(tiff);
        if (!flushed || tiff_message[0])
            fail();
    }

private:
    [[noreturn]] void fail() const
    {
        convert::fail("cannot write %s: %s", path_.c_str(), tiff_message[0] ? tiff_message : "libtiff failed");
    }

    void write_tile_row()
    {
        // Called before row_ counts the band's last line when the band is
        // full, after it at the end; either way the band starts here.
        const std::uint32_t y = static_cast<std::uint32_t>(row_ + 1 - band_lines_) / tile_size * tile_size;
        const std::size_t tile_line = tile_size / 8;
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(page_.width); x += tile_size) {
            std::fill(tile_.begin(), tile_.end(), 0);
            const std::size_t first = x / 8;
            const std::size_t bytes = std::min(tile_line, line_bytes_ - first);
            for (std::int32_t r = 0; r < band_lines_; ++r)
                std::memcpy(tile_.data() + static_cast<std::size_t>(r) * tile_line,
                            band_.data() + static_cast<std::size_t>(r) * line_bytes_ + first, bytes);
            if (TIFFWriteTile(tiff_, tile_.data(), x, y, 0, 0) < 0)
                fail();
        }
        band_lines_ = 0;
    }

    std::string path_;
    Page_Size page_;
    bool tiled_;
    std::size_t line_bytes_;
    TIFF* tiff_ = nullptr;
    std::int32_t row_ = 0;
    std::vector<std::uint8_t> line_;
    std::vector<std::uint8_t> band_;
    std::int32_t band_lines_ = 0;
    std::vector<std::uint8_t> tile_;
};

}  // namespace

std::unique_ptr<Raster_Writer> make_tiff_writer(Format format, const std::string& path, const Page_Size& page)
{
    return std::make_unique<Tiff_Writer>(format, path, page);
}

std::unique_ptr<Raster_Writer> make_g4_one_strip_writer(const std::string& path, const Page_Size& page)
{
    return std::make_unique<Tiff_Writer>(Format::tiff_g4_strips, path, page, true);
}

bool find_one_strip(const std::string& path, std::uint64_t& offset, std::uint64_t& bytes)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "rm");
    if (!tiff)
        return false;
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    const bool found = TIFFNumberOfStrips(tiff) == 1 && TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets) &&
                       TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts) && offsets && counts;
    if (found) {
        offset = offsets[0];
        bytes = counts[0];
    }
    TIFFClose(tiff);
    return found;
}

}  // namespace tlc2rast
