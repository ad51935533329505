// TIFF output through libtiff: bilevel, white is 0 (ink is 1, as in TLC),
// most significant bit first, the density as the resolution in inches.
// Group 4 strips and tiles are coded by our G4 coder and written raw; libtiff
// writes the structure.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tools/convert/program/failure.h"
#include "tools/convert/g4_encoder.h"
#include "tools/tlc2rast/writers.h"

namespace tlc2rast {

namespace {

// A multiple of 8, so that each tile begins on a byte of the line and can be coded without
// shifting bits; TIFF itself asks for multiples of 16.
constexpr std::uint32_t tile_size = 512;
constexpr std::uint32_t g4_rows_per_strip = 512;

// Holds the latest libtiff error for fail(). It is shared by the writers because libtiff's plain
// error handler gets no pointer to the object concerned.
char tiff_message[512];

void on_tiff_error(const char*, const char* format, va_list arguments)
{
    std::vsnprintf(tiff_message, sizeof tiff_message, format, arguments);
}

class Tiff_Writer final : public Raster_Writer {
public:
    Tiff_Writer(Format format, const std::string& path, const Page_Size& page)
        : path_(path), page_(page), tiled_(format == Format::tiff_g4_tiles), g4_(format != Format::tiff_plain),
          line_bytes_((static_cast<std::size_t>(page.width) + 7) / 8),
          encoder_(tiled_ ? static_cast<std::int32_t>(tile_size) : page.width)
    {
        // Both handlers are set for the whole process, not for this file alone. They go in before
        // TIFFOpen so that a failed open already leaves its reason in tiff_message.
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
            // Asked for after the width and sample layout are set, because libtiff works out its
            // default strip height from the size of a line.
            TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff_, 0));
        } else {
            TIFFSetField(tiff_, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
            TIFFSetField(tiff_, TIFFTAG_T6OPTIONS, 0);
            if (tiled_) {
                TIFFSetField(tiff_, TIFFTAG_TILEWIDTH, tile_size);
                TIFFSetField(tiff_, TIFFTAG_TILELENGTH, tile_size);
            } else {
                TIFFSetField(tiff_, TIFFTAG_ROWSPERSTRIP, g4_rows_per_strip);
            }
        }
        if (tiled_) {
            // One full row of tiles: a page 10000 pixels wide needs 1250 * 512 = 640000 bytes.
            band_.resize(line_bytes_ * tile_size);
            tile_line_.resize(tile_size / 8);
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
        // row_ counts lines over the whole image, not within this call, so strips and bands may
        // begin in one call and end in another.
        for (std::int32_t i = 0; i < count; ++i, ++row_) {
            const std::uint8_t* line = lines + static_cast<std::size_t>(i) * stride;
            if (g4_ && !tiled_) {
                encoder_.put_line(line);
                // row_ has not yet counted this line: at row_ 511 the strip is full, and
                // write_strip() gets 511 / 512 = 0 as its number.
                if ((row_ + 1) % static_cast<std::int32_t>(g4_rows_per_strip) == 0)
                    write_strip();
                continue;
            }
            if (!tiled_) {
                // The encoder may use its input as scratch.
                std::memcpy(line_.data(), line, line_bytes_);
                if (TIFFWriteScanline(tiff_, line_.data(), static_cast<std::uint32_t>(row_), 0) < 0)
                    fail();
                continue;
            }
            // Tiles need 512 lines at once, while the caller's buffer may hold fewer, so the lines
            // are gathered here.
            std::memcpy(band_.data() + static_cast<std::size_t>(band_lines_) * line_bytes_, line, line_bytes_);
            if (++band_lines_ == static_cast<std::int32_t>(tile_size))
                write_tile_row();
        }
    }

    void finish() override
    {
        // A page of 600 lines leaves 88 in the band with row_ at 600. write_tile_row() then gets
        // (600 + 1 - 88) / 512 * 512 = 512, the top of the second row of tiles; the division
        // absorbs the extra 1.
        if (tiled_ && band_lines_ > 0)
            write_tile_row();
        // A height that is a multiple of 512 has had its last strip written by put_lines().
        // Otherwise row_ is past the last line but still inside its strip: 600 / 512 gives strip
        // 1.
        if (g4_ && !tiled_ && row_ % static_cast<std::int32_t>(g4_rows_per_strip) != 0)
            write_strip();
        // The member is cleared before anything can fail, so that the destructor does not close
        // the file a second time.
        TIFF* tiff = tiff_;
        tiff_ = nullptr;
        // Emptied so that a message found after the close comes from the flush or the close.
        // TIFFClose returns nothing, and the handler's text is the one sign of an error in it.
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

    // Ends the code of the current strip and writes it as it is, past libtiff's own codec. The
    // strip number comes from row_, so this must run while row_ still divides to the right strip.
    // The code is written before clear() drops it.
    void write_strip()
    {
        const std::vector<std::uint8_t>& code = encoder_.finish();
        const std::uint32_t strip = static_cast<std::uint32_t>(row_) / g4_rows_per_strip;
        if (TIFFWriteRawStrip(tiff_, strip, const_cast<std::uint8_t*>(code.data()),
                              static_cast<tmsize_t>(code.size())) < 0)
            fail();
        encoder_.clear();
    }

    // Each tile of the band coded on its own, 512 lines whatever the band
    // holds (lines past the image are white), and written raw.
    void write_tile_row()
    {
        // Called before row_ counts the band's last line when the band is
        // full, after it at the end; either way the band starts here.
        const std::uint32_t y = static_cast<std::uint32_t>(row_ + 1 - band_lines_) / tile_size * tile_size;
        const std::size_t tile_line = tile_size / 8;
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(page_.width); x += tile_size) {
            const std::size_t first = x / 8;
            // The last tile may reach past the line. With 1000 pixels a line has 125 bytes; the
            // tile at x = 512 starts at byte 64 and finds 61 of its 64 bytes.
            const std::size_t bytes = std::min(tile_line, line_bytes_ - first);
            for (std::uint32_t r = 0; r < tile_size; ++r) {
                // A line that fills the tile's width is coded straight from the band; a short or
                // absent one goes through tile_line_, padded with white.
                if (r < static_cast<std::uint32_t>(band_lines_) && bytes == tile_line) {
                    encoder_.put_line(band_.data() + r * line_bytes_ + first);
                    continue;
                }
                // Cleared for each line, since the copy below may cover just part of it and the
                // rest would keep the previous line's ink.
                std::fill(tile_line_.begin(), tile_line_.end(), 0);
                if (r < static_cast<std::uint32_t>(band_lines_))
                    std::memcpy(tile_line_.data(), band_.data() + r * line_bytes_ + first, bytes);
                encoder_.put_line(tile_line_.data());
            }
            const std::vector<std::uint8_t>& code = encoder_.finish();
            if (TIFFWriteRawTile(tiff_, TIFFComputeTile(tiff_, x, y, 0, 0), const_cast<std::uint8_t*>(code.data()),
                                 static_cast<tmsize_t>(code.size())) < 0)
                fail();
            encoder_.clear();
        }
        // The band's bytes are left as they are. Old lines cannot show up in a later, shorter band
        // because the loop reads just the first band_lines_ lines.
        band_lines_ = 0;
    }

    std::string path_;
    Page_Size page_;
    // Declared before encoder_, whose initialiser reads it to choose between the tile's width and
    // the page's.
    bool tiled_;
    bool g4_;
    std::size_t line_bytes_;
    convert::G4_Encoder encoder_;
    TIFF* tiff_ = nullptr;
    std::int32_t row_ = 0;
    std::vector<std::uint8_t> line_;
    std::vector<std::uint8_t> band_;
    std::int32_t band_lines_ = 0;
    std::vector<std::uint8_t> tile_line_;
};

}  // namespace

std::unique_ptr<Raster_Writer> make_tiff_writer(Format format, const std::string& path, const Page_Size& page)
{
    return std::make_unique<Tiff_Writer>(format, path, page);
}

}  // namespace tlc2rast
