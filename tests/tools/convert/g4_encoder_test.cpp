// Our G4 coder against libtiff's decoder: pages made to reach every mode and
// every code (runs past 2 560, edges within three pixels and farther, pass
// modes, noise), at widths that end inside a byte and inside a word, in one
// code or in several (strips).
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "convert_fixtures.h"
#include "tools/convert/g4_encoder.h"

namespace {

using namespace convert_test;

using Pixel = std::function<bool(std::int32_t x, std::int32_t y)>;

std::vector<std::uint8_t> page_bits(std::int32_t width, std::int32_t height, const Pixel& ink)
{
    const std::size_t line = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<std::uint8_t> bits(line * static_cast<std::size_t>(height), 0);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (ink(x, y))
                bits[static_cast<std::size_t>(y) * line + static_cast<std::size_t>(x / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
    return bits;
}

// Codes the page in strips of `rows` lines into a TIFF and decodes it again.
std::vector<std::uint8_t> through_libtiff(const fs::path& path, std::int32_t width, std::int32_t height,
                                          std::int32_t rows, const std::vector<std::uint8_t>& bits)
{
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
    std::mt19937 random(5);
    std::vector<std::uint8_t> noise(1 << 20);
    for (auto& n : noise)
        n = static_cast<std::uint8_t>(random());
    const auto noisy = [&](std::int32_t x, std::int32_t y, int per_256) {
        return noise[(static_cast<std::size_t>(y) * 7919 + static_cast<std::size_t>(x)) % noise.size()] < per_256;
    };
    struct Case {
        const char* name;
        std::int32_t width, height, rows;
        Pixel ink;
    } cases[] = {
        {"white page", 1000, 40, 40, [](auto, auto) { return false; }},
        {"black page, runs past 2560", 9000, 20, 20, [](auto, auto) { return true; }},
        {"every run length of both colours", 6001, 64, 64,
         [](auto x, auto y) {
             // Black runs of y * 97 + 1, white gaps of y * 89 + 1, shifted by the line.
             const std::int32_t period = (y * 97 + 1) + (y * 89 + 1);
             return (x + y) % period < y * 97 + 1;
         }},
        {"slanted edges (vertical modes)", 777, 300, 300,
         [](auto x, auto y) { return (x + y / 2) % 50 < 20 || (x - y / 3 + 600) % 70 < 9 || (x * 3 + y) % 211 < 2; }},
        {"lines ending above the next (pass modes)", 515, 200, 200,
         [](auto x, auto y) { return (y % 2 == 0 && (x / 9) % 3 == 1) || (y % 5 == 1 && x % 40 == 7); }},
        {"noise, half ink", 1283, 150, 150, [&](auto x, auto y) { return noisy(x, y, 128); }},
        {"specks, in strips of 16", 14400, 64, 16, [&](auto x, auto y) { return noisy(x, y, 3); }},
        {"ink in the last pixel of each line", 129, 50, 7,
         [](auto x, auto y) { return x == 128 || (x + y) % 13 == 0; }},
        {"one pixel wide", 1, 30, 30, [](auto, auto y) { return y % 3 == 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> bits = page_bits(c.width, c.height, c.ink);
        EXPECT_TRUE(through_libtiff(scratch / "g4.tif", c.width, c.height, c.rows, bits) == bits);
    }
}

}  // namespace
