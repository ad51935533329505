// Our G4 coder against libtiff's decoder on the pages that reach every mode
// and code (g4_pages.h), in one code or in several (strips).
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "convert_fixtures.h"
#include "g4_pages.h"
#include "tools/convert/g4_encoder.h"

namespace {

using namespace convert_test;

// Codes the page in strips of `rows` lines into a TIFF and decodes it again.
std::vector<std::uint8_t> through_libtiff(const fs::path& path, std::int32_t width, std::int32_t height,
                                          std::int32_t rows, const std::vector<std::uint8_t>& bits)
{
    // Rounded up to whole bytes: a page 129 pixels wide takes 17 bytes a line, the last of them
    // holding one pixel in its top bit. The mask at the end of this function keeps just that bit
    // (0xFF00 >> 1 ends in 0x80).
    const std::size_t line = (static_cast<std::size_t>(width) + 7) / 8;
    TIFF* out = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(out, nullptr);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rows));
    convert::G4_Encoder encoder(width);
    // A strip starts every `rows` lines and the last may be shorter: 50 lines in strips of 7 give
    // seven full strips and one of a single line. Each strip is coded on its own, so the coder is
    // finished, its code written and the coder cleared before the next strip's first line.
    for (std::int32_t y = 0; y < height; y += rows) {
        for (std::int32_t r = y; r < std::min(height, y + rows); ++r)
            encoder.put_line(bits.data() + static_cast<std::size_t>(r) * line);
        const std::vector<std::uint8_t>& code = encoder.finish();
        EXPECT_GE(TIFFWriteRawStrip(out, static_cast<std::uint32_t>(y / rows), const_cast<std::uint8_t*>(code.data()),
                                    static_cast<tmsize_t>(code.size())),
                  0);
        encoder.clear();
    }
    TIFFClose(out);

    // Filled with a pattern that is neither white nor black, so a line libtiff leaves unwritten
    // does not pass for a blank one.
    std::vector<std::uint8_t> back(bits.size(), 0xA5);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(in, nullptr);
    for (std::int32_t y = 0; y < height; ++y)
        if (TIFFReadScanline(in, back.data() + static_cast<std::size_t>(y) * line, static_cast<std::uint32_t>(y), 0) <
            0)
            ADD_FAILURE() << "libtiff cannot decode line " << y;
    TIFFClose(in);
    // Bits past the width are not part of the page.
    if (width % 8)
        for (std::int32_t y = 0; y < height; ++y)
            back[static_cast<std::size_t>(y) * line + line - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
    return back;
}

TEST(G4Encoder, LibtiffDecodesEveryModeAndCodeBackToThePage)
{
    Scratch scratch("g4_encoder");
    for (const G4_Page& c : g4_pages()) {
        SCOPED_TRACE(c.name);
        // The comparison is of whole bytes, so the padding bits after the last pixel have to agree
        // as well.
        const std::vector<std::uint8_t> bits = c.bitmap().bits;
        EXPECT_TRUE(through_libtiff(scratch / "g4.tif", c.width, c.height, c.rows, bits) == bits);
    }
}

}  // namespace
