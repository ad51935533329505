// raster2tlc run as the requester runs it: every TIFF layout, PNG and
// PBM/PGM/PPM kind comes out pixel for pixel, pages and densities as the
// file says, and bad input never leaves an output behind.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <thread>

#include "tests/tools/convert/convert_fixtures.h"

namespace {

using namespace convert_test;

// Runs the raster2tlc program as a child process on files made in a scratch folder, then reads the
// TLC files it wrote and compares them with bitmaps known beforehand. Good input is judged by
// pixels, density, miniview and page files, bad input by exit status, message and the names left
// in the folder. For damaged Group 4 data the expected picture comes from libtiff reading the same
// file. Most tests loop over a table of cases and reuse the same file names, so old outputs have
// to be removed or overwritten between cases.
const std::string program = RASTER2TLC_PROGRAM;

class Raster2Tlc : public ::testing::Test {
protected:
    Scratch scratch{"raster2tlc_test"};

    // The requester's command line: -M, MiniSize, -o, the TLC path, the source.
    Run_Result convert(const fs::path& source, const fs::path& output, const std::string& mini_size = "0")
    {
        // The size is passed as an argument of its own even when it is empty, so the program sees
        // an empty string after -M. A size that is left out altogether needs a direct call of
        // run().
        return run(program, {"-M", mini_size, "-o", output.string(), source.string()}, scratch.folder);
    }

    // Converts and reads the result back; fails the test when the program does.
    Tlc_Image converted(const fs::path& source, const std::string& mini_size = "0")
    {
        const fs::path output = scratch / "out.tlc";
        // Without this, an output left by the previous case could be read as the result of this
        // one.
        fs::remove(output);
        const Run_Result result = convert(source, output, mini_size);
        EXPECT_EQ(result.status, 0) << result.err;
        // ASSERT can't be used in a function that returns a value, so the failure is recorded
        // above and an empty image is returned instead of reading a file that may not exist.
        if (result.status != 0)
            return {};
        return read_tlc(output);
    }
};

TEST_F(Raster2Tlc, TiffRoundTripsEveryCompressionAndLayout)
{
    struct Case {
        const char* name;
        Tiff_Layout layout;
    };
    Tiff_Layout g3_2d;
    g3_2d.compression = COMPRESSION_CCITTFAX3;
    g3_2d.g3_options = GROUP3OPT_2DENCODING;
    // The values go by position: compression, tiled, tile size, rows per strip, fill order,
    // photometric, resolution, unit, Group 3 options. What a case leaves out keeps its default, so
    // inserting a member into Tiff_Layout would shift these rows.
    const Case cases[] = {
        {"G4 one strip", {COMPRESSION_CCITTFAX4}},
        {"G4 strips min-is-black", {COMPRESSION_CCITTFAX4, false, 0, 100, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISBLACK}},
        {"G4 strips LSB first", {COMPRESSION_CCITTFAX4, false, 0, 100, FILLORDER_LSB2MSB}},
        {"G4 tiles", {COMPRESSION_CCITTFAX4, true, 256}},
        {"G4 tiles min-is-black", {COMPRESSION_CCITTFAX4, true, 128, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISBLACK}},
        {"G3 1D", {COMPRESSION_CCITTFAX3, false, 0, 64}},
        {"G3 2D LSB first",
         {COMPRESSION_CCITTFAX3, false, 0, 0, FILLORDER_LSB2MSB, PHOTOMETRIC_MINISWHITE, 0, RESUNIT_INCH,
          GROUP3OPT_2DENCODING}},
        {"LZW strips", {COMPRESSION_LZW, false, 0, 7}},
        {"LZW tiles min-is-black", {COMPRESSION_LZW, true, 512, 0, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISBLACK}},
        {"Deflate tiles", {COMPRESSION_ADOBE_DEFLATE, true, 256}},
        {"PackBits strips min-is-black",
         {COMPRESSION_PACKBITS, false, 0, 33, FILLORDER_MSB2LSB, PHOTOMETRIC_MINISBLACK}},
        {"uncompressed strips LSB first", {COMPRESSION_NONE, false, 0, 50, FILLORDER_LSB2MSB}},
        {"uncompressed tiles", {COMPRESSION_NONE, true, 64}},
    };
    // Odd sizes: partial tiles and strips, lines that end inside a byte.
    const Bitmap image = drawing(1037, 613, 5);
    // With 256-pixel tiles, 1037 x 613 leaves a last column 13 pixels wide and a last row 101
    // lines high. Strips of 100 lines leave one of 13, and the last byte of each line holds 5
    // pixels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = scratch / "in.tif";
        ASSERT_TRUE(write_tiff(source, {image}, c.layout));
        const Tlc_Image tlc = converted(source);
        EXPECT_TRUE(tlc.bitmap == image);
    }
}

// The page as libtiff decodes it, scanlines or tiles; nothing when libtiff
// reports a fault.
std::optional<Bitmap> libtiff_page(const fs::path& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff)
        return std::nullopt;
    std::uint32_t width = 0, height = 0, tile = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    // The photometric tag isn't looked at: a set bit counts as ink, so this serves only pages
    // stored that way, one bit to a pixel.
    Bitmap page = blank(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    bool ok = true;
    if (TIFFIsTiled(tiff)) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tile);
        // One buffer takes each tile in turn. The tile width is used as its height too, so the
        // tiles must be square.
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(TIFFTileSize(tiff)));
        for (std::uint32_t y = 0; ok && y < height; y += tile)
            for (std::uint32_t x = 0; ok && x < width; x += tile) {
                // A failed read clears ok, which ends both tile loops. The half-filled page is
                // dropped further down.
                ok = TIFFReadTile(tiff, bits.data(), x, y, 0, 0) >= 0;
                // Edge tiles are stored at full size, so pixels beyond the page are cut off here:
                // the tile at x = 1024 gives only 13 columns of a 1037-pixel line. Each tile row
                // takes tile / 8 bytes. With 256-pixel tiles, r = 2 and c = 10 is byte 65, mask
                // 0x20.
                for (std::uint32_t r = 0; ok && r < tile && y + r < height; ++r)
                    for (std::uint32_t c = 0; c < tile && x + c < width; ++c)
                        if (bits[r * tile / 8 + c / 8] & (0x80 >> (c % 8)))
                            page.set(static_cast<std::int32_t>(x + c), static_cast<std::int32_t>(y + r));
            }
    } else {
        // Lines are read from the top down without gaps, because compressed strips can't in
        // general be entered in the middle. They are decoded straight into the page's own memory.
        for (std::uint32_t y = 0; ok && y < height; ++y)
            ok = TIFFReadScanline(tiff, page.line(static_cast<std::int32_t>(y)), y, 0) >= 0;
    }
    // Closed before ok is looked at, so the handle is released on failure as well.
    TIFFClose(tiff);
    if (!ok)
        return std::nullopt;
    // Clears the padding after the last pixel, which a damaged code may have set. For 1037 pixels
    // the remainder is 5, and 0xFF00 >> 5 cut to a byte is 0xF8, which keeps the top five bits.
    // The test for a remainder is needed: with none, the mask would be 0 and would wipe eight real
    // pixels.
    if (width % 8)
        for (std::int32_t y = 0; y < page.height; ++y)
            page.line(y)[page.line_bytes() - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
    return page;
}

TEST_F(Raster2Tlc, DamagedG4CodeGivesWhatLibtiffGives)
{
    // A byte of the code overwritten at a third, two thirds, and the end of
    // the first strip or tile: what libtiff decodes, or a failure where
    // libtiff reports one.
    const Bitmap image = drawing(1037, 613, 5);
    const Tiff_Layout layouts[] = {
        {COMPRESSION_CCITTFAX4}, {COMPRESSION_CCITTFAX4, false, 0, 100}, {COMPRESSION_CCITTFAX4, true, 256}};
    for (const Tiff_Layout& layout : layouts)
        for (const int part : {1, 2, 3})
            for (const char value : {'\0', '\xFF', '\x5A'}) {
                // The mask makes a negative char print as 255 instead of -1.
                SCOPED_TRACE(std::to_string(layout.rows_per_strip) + (layout.tiled ? " tiled" : " strips") + ", part " +
                             std::to_string(part) + ", byte " + std::to_string(value & 0xFF));
                const fs::path source = scratch / "damaged.tif";
                ASSERT_TRUE(write_tiff(source, {image}, layout));
                // The file is opened only to learn where its first strip or tile lies, and is
                // closed again before its bytes are changed.
                TIFF* tiff = TIFFOpen(source.c_str(), "r");
                ASSERT_NE(tiff, nullptr);
                const std::uint64_t offset = TIFFGetStrileOffset(tiff, 0);
                const std::uint64_t count = TIFFGetStrileByteCount(tiff, 0);
                TIFFClose(tiff);
                std::string bytes = file_bytes(source);
                // Part 3 needs its own rule, since count * 3 / 3 would be one byte past the code.
                // With 900 bytes the places are 300, 600 and 899.
                bytes[offset + (part == 3 ? count - 1 : count * part / 3)] = value;
                write_bytes(source, bytes);
                // Must come after the damaged bytes are written back: libtiff and the program have
                // to judge the same file.
                const std::optional<Bitmap> expected = libtiff_page(source);
                const fs::path output = scratch / "out.tlc";
                // The name is shared by all rounds, and an output from an earlier one would break
                // the check that a failed run leaves none.
                fs::remove(output);
                const Run_Result result = convert(source, output);
                if (!expected) {
                    EXPECT_EQ(result.status, 1) << result.err;
                    EXPECT_FALSE(fs::exists(output));
                } else {
                    EXPECT_EQ(result.status, 0) << result.err;
                    // EXPECT lets the test go on after a failure, so the output is read only when
                    // the program says it wrote one.
                    if (result.status == 0) {
                        EXPECT_TRUE(read_tlc(output).bitmap == *expected);
                    }
                }
            }
}

TEST_F(Raster2Tlc, GreyAndColourPagesAreThresholdedAtHalfLuminance)
{
    const std::int32_t width = 150, height = 70;
    // Ink where the picture is dark; samples lie far from the threshold so
    // that only a wrong channel order, scale or polarity can change them.
    auto dark = [](std::int32_t x, std::int32_t y) { return (x / 7 + y / 5) % 3 == 0; };
    Bitmap expected = blank(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            if (dark(x, y))
                expected.set(x, y);
    // With a maximum of 255 this gives 51 for ink and 213 for paper, with 15 it gives 3 and 13.
    // The wide gap also has to absorb the loss of the JPEG cases.
    auto level = [&](std::int32_t x, std::int32_t y, std::uint32_t max) {
        return dark(x, y) ? max / 5 : max - max / 6;
    };

    struct Case {
        const char* name;
        Sample_Layout layout;
        // Returns the raw value to store for pixel x, y and channel number, so polarity, palette
        // index and alpha are up to each case.
        std::function<std::uint32_t(std::int32_t, std::int32_t, int)> sample;
    };
    std::vector<std::uint16_t> palette(3 * 16, 0);
    // A TIFF colour map holds all reds, then all greens, then all blues, 16 of each for 4 bits.
    // Entry 1 is therefore at 1, 17 and 33.
    palette[1] = palette[16 + 1] = palette[32 + 1] = 0xFFFF;  // entry 1 white, 0 black
    // All cases must give the same bitmap. Min-is-white stores 12 for ink and 2 for paper. In the
    // green case red and blue stay at 40, so green alone has to lift paper over the threshold, and
    // mixing it up with another channel shows. In the transparent case the grey is 0 everywhere
    // and only alpha tells ink from paper. The CMYK cases put ink once in black alone and once in
    // cyan and magenta without black.
    const Case cases[] = {
        {"8-bit grey",
         {.bits = 8, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK},
         [&](auto x, auto y, int) { return level(x, y, 255); }},
        {"4-bit min-is-white",
         {.bits = 4, .samples = 1, .photometric = PHOTOMETRIC_MINISWHITE},
         [&](auto x, auto y, int) { return 15 - level(x, y, 15); }},
        {"16-bit grey Deflate",
         {.bits = 16, .samples = 1, .photometric = PHOTOMETRIC_MINISBLACK, .compression = COMPRESSION_ADOBE_DEFLATE},
         [&](auto x, auto y, int) { return level(x, y, 65535); }},
        {"RGB, ink in green only",
         {.bits = 8, .samples = 3, .photometric = PHOTOMETRIC_RGB},
         [&](auto x, auto y, int c) { return c == 1 ? level(x, y, 255) : 40u; }},
        {"RGB separate planes",
         {.bits = 8, .samples = 3, .photometric = PHOTOMETRIC_RGB, .planar = PLANARCONFIG_SEPARATE},
         [&](auto x, auto y, int) { return level(x, y, 255); }},
        {"RGB tiles",
         {.bits = 8, .samples = 3, .photometric = PHOTOMETRIC_RGB, .compression = COMPRESSION_NONE, .tiled = true},
         [&](auto x, auto y, int) { return level(x, y, 255); }},
        {"grey with transparent light pixels",
         {.bits = 8, .samples = 2, .photometric = PHOTOMETRIC_MINISBLACK, .extra_alpha = EXTRASAMPLE_UNASSALPHA},
         [&](auto x, auto y, int c) { return c == 1 ? (dark(x, y) ? 255u : 0u) : 0u; }},
        {"4-bit palette",
         {.bits = 4,
          .samples = 1,
          .photometric = PHOTOMETRIC_PALETTE,
          .compression = COMPRESSION_PACKBITS,
          .colormap = palette},
         [&](auto x, auto y, int) { return dark(x, y) ? 0u : 1u; }},
        {"CMYK",
         {.bits = 8, .samples = 4, .photometric = PHOTOMETRIC_SEPARATED},
         [&](auto x, auto y, int c) { return c == 3 ? (dark(x, y) ? 230u : 10u) : 0u; }},
        {"CMYK in one strip, ink in cyan and magenta",
         {.bits = 8, .samples = 4, .photometric = PHOTOMETRIC_SEPARATED, .rows_per_strip = 0},
         [&](auto x, auto y, int c) { return c <= 1 ? (dark(x, y) ? 250u : 0u) : 0u; }},
        {"RGB in one strip",
         {.bits = 8, .samples = 3, .photometric = PHOTOMETRIC_RGB, .rows_per_strip = 0},
         [&](auto x, auto y, int) { return level(x, y, 255); }},
        // Scanners' colour pages: JPEG-coded YCbCr, often one strip.
        {"JPEG YCbCr in one strip",
         {.bits = 8,
          .samples = 3,
          .photometric = PHOTOMETRIC_YCBCR,
          .compression = COMPRESSION_JPEG,
          .rows_per_strip = 0},
         [&](auto x, auto y, int) { return level(x, y, 255); }},
        {"JPEG YCbCr in strips of 16",
         {.bits = 8, .samples = 3, .photometric = PHOTOMETRIC_YCBCR, .compression = COMPRESSION_JPEG},
         [&](auto x, auto y, int) { return level(x, y, 255); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = scratch / "grey.tif";
        ASSERT_TRUE(write_sample_tiff(source, width, height, c.layout, c.sample));
        EXPECT_TRUE(converted(source).bitmap == expected);
    }
}

TEST_F(Raster2Tlc, FurtherTiffPagesGoBesideTheFirstWithNumbers)
{
    // The three sizes differ, so pages that were swapped or written twice can't pass.
    const std::vector<Bitmap> pages = {drawing(300, 200, 1), drawing(999, 40, 2), drawing(64, 700, 3)};
    const fs::path source = scratch / "three.tif";
    ASSERT_TRUE(write_tiff(source, pages, {}));
    const Run_Result result = convert(source, scratch / "plan.tlc");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(read_tlc(scratch / "plan.tlc").bitmap == pages[0]);
    // The number goes before the extension and starts at 1 with the second page; the first keeps
    // the name that was asked for.
    EXPECT_TRUE(read_tlc(scratch / "plan1.tlc").bitmap == pages[1]);
    EXPECT_TRUE(read_tlc(scratch / "plan2.tlc").bitmap == pages[2]);
    EXPECT_FALSE(fs::exists(scratch / "plan3.tlc"));
}

TEST_F(Raster2Tlc, DensityComesFromTheResolutionTags)
{
    struct Case {
        float resolution;
        std::uint16_t unit;
        std::int32_t density;
    };
    // 157.48 per centimetre times 2.54 is 399.9992, so the program has to round: cutting off the
    // fraction would give 399. The last case is a value too large to be a density and falls back
    // to 200 like a missing one.
    const Case cases[] = {
        {300, RESUNIT_INCH, 300},  {157.48f, RESUNIT_CENTIMETER, 400}, {0, RESUNIT_INCH, 200},  // no tags: the default
        {72, RESUNIT_NONE, 200},  // a ratio without a unit says nothing
        {1e9f, RESUNIT_INCH, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resolution);
        Tiff_Layout layout;
        layout.resolution = c.resolution;
        layout.unit = c.unit;
        ASSERT_TRUE(write_tiff(scratch / "dpi.tif", {drawing(40, 30, 9)}, layout));
        EXPECT_EQ(converted(scratch / "dpi.tif").density, c.density);
    }
}

TEST_F(Raster2Tlc, PngKindsComeOutPixelForPixel)
{
    const std::int32_t width = 203, height = 91;
    const Bitmap image = drawing(width, height, 12);
    struct Case {
        const char* name;
        Png_Layout layout;
        // Gives one row of the file as packed bytes, in the bit depth and channel order of the
        // case's layout.
        std::function<std::vector<std::uint8_t>(std::int32_t)> row;
        std::vector<png_color> palette;
    };
    auto ink = [&](std::int32_t x, std::int32_t y) { return image.ink(x, y); };
    // Only the first case states a resolution: 11811 pixels per metre times 0.0254 is 299.9994,
    // which must come out as 300. The others must get the default of 200.
    const Case cases[] = {
        {"1-bit grey",
         {PNG_COLOR_TYPE_GRAY, 1, false, 11811},
         [&](std::int32_t y) {
             // In 1-bit PNG grey a set bit is white, while in the bitmap it is ink, so every byte
             // is inverted.
             std::vector<std::uint8_t> row(image.line_bytes());
             for (std::size_t k = 0; k < row.size(); ++k)
                 row[k] = static_cast<std::uint8_t>(~image.line(y)[k]);
             return row;
         },
         {}},
        {"8-bit grey interlaced",
         {PNG_COLOR_TYPE_GRAY, 8, true},
         [&](std::int32_t y) {
             std::vector<std::uint8_t> row(static_cast<std::size_t>(width));
             for (std::int32_t x = 0; x < width; ++x)
                 row[static_cast<std::size_t>(x)] = ink(x, y) ? 20 : 230;
             return row;
         },
         {}},
        {"16-bit RGB",
         {PNG_COLOR_TYPE_RGB, 16},
         [&](std::int32_t y) {
             std::vector<std::uint8_t> row(6 * static_cast<std::size_t>(width));
             for (std::int32_t x = 0; x < width; ++x) {
                 // Both values change sides when their bytes are swapped: 3000 becomes 47115 and
                 // 60000 becomes 24810. A mistake in byte order would therefore turn ink into
                 // paper.
                 const std::uint16_t v = ink(x, y) ? 3000 : 60000;
                 for (int c = 0; c < 3; ++c)
                     std::memcpy(&row[6 * static_cast<std::size_t>(x) + 2 * c], &v, 2);
             }
             return row;
         },
         {}},
        {"RGBA, dark but transparent is white",
         {PNG_COLOR_TYPE_RGBA, 8},
         [&](std::int32_t y) {
             // The colour bytes stay 0, so every pixel is black and only alpha separates ink from
             // paper. A program that ignored alpha would give a solid page.
             std::vector<std::uint8_t> row(4 * static_cast<std::size_t>(width));
             for (std::int32_t x = 0; x < width; ++x)
                 row[4 * static_cast<std::size_t>(x) + 3] = ink(x, y) ? 255 : 0;
             return row;
         },
         {}},
        {"2-bit palette",
         {PNG_COLOR_TYPE_PALETTE, 2},
         [&](std::int32_t y) {
             // Four pixels share a byte, the first in the top bits, and the size is rounded up:
             // 203 pixels take 51 bytes. Pixel 5 goes into byte 1, shifted by 4. Index 2 is the
             // dark blue and index 1 the pale yellow, so the index itself says nothing about
             // lightness.
             std::vector<std::uint8_t> row((static_cast<std::size_t>(width) + 3) / 4);
             for (std::int32_t x = 0; x < width; ++x)
                 row[static_cast<std::size_t>(x) / 4] |=
                     static_cast<std::uint8_t>((ink(x, y) ? 2 : 1) << (6 - 2 * (x % 4)));
             return row;
         },
         {{255, 255, 255}, {250, 240, 200}, {0, 0, 90}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<std::uint8_t>> rows;
        for (std::int32_t y = 0; y < height; ++y)
            rows.push_back(c.row(y));
        ASSERT_TRUE(write_png(scratch / "in.png", width, height, c.layout, rows, c.palette));
        const Tlc_Image tlc = converted(scratch / "in.png");
        EXPECT_TRUE(tlc.bitmap == image);
        EXPECT_EQ(tlc.density, c.layout.pixels_per_metre ? 300 : 200);
    }
}

TEST_F(Raster2Tlc, NetpbmKindsComeOutPixelForPixel)
{
    // 5 x 2: ink at (0,0), (4,0), (2,1).
    Bitmap expected = blank(5, 2);
    expected.set(0, 0), expected.set(4, 0), expected.set(2, 1);
    // Strings with zero bytes carry an explicit length, because the constructor would otherwise
    // stop at the first one; the lengths have to follow any change of the text. In raw PBM each
    // line fills whole bytes: 10001 is 0x88 and 00100 is 0x20. In the plain PGM with maximum 10
    // the samples 0, 4 and 2 are ink, 9 and 10 are paper.
    const std::pair<const char*, std::string> cases[] = {
        {"plain PBM without separators", "P1\n# comment\n5 2\n10001\n00100\n"},
        {"raw PBM", std::string("P4 5 2\n\x88\x20", 9)},
        {"plain PGM", "P2 5 2 10\n0 9 9 9 4\n9 9 2 9 10\n"},
        {"raw PGM 16-bit", std::string("P5 5 2 65535\n", 13) + std::string("\x00\x00\xff\xff\xff\xff\xff\xff\x10\x00"
                                                                           "\xff\xff\xff\xff\x00\x01\xff\xff\xff\xff",
                                                                           20)},
        {"plain PPM", "P3 5 2 255\n0 0 0 255 255 255 255 255 255 200 200 200 10 10 10\n"
                      "255 255 255 255 255 255 0 0 0 255 255 255 255 255 255\n"},
        {"raw PPM, yellow is light",
         std::string("P6 5 2 255\n", 11) + std::string("\0\0\0\xff\xff\0\xff\xff\xff\xff\xff\xff\0\0\x20"
                                                       "\xff\xff\xff\xff\xff\xff\0\x10\0\xff\xff\xff\xff\xff\xff",
                                                       30)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        write_bytes(scratch / "in.pnm", bytes);
        EXPECT_TRUE(converted(scratch / "in.pnm").bitmap == expected);
    }
    // Images one after the other are pages.
    write_bytes(scratch / "pages.pbm", pbm_bytes(drawing(20, 10, 1)) + "\n" + pbm_bytes(drawing(9, 30, 2)));
    // This name has no further use in the test; the run matters for p1.tlc, the second image,
    // which has a size of its own.
    ASSERT_EQ(convert(scratch / "pages.pbm", scratch / "p.tlc").status, 0);
    EXPECT_TRUE(read_tlc(scratch / "p1.tlc").bitmap == drawing(9, 30, 2));
}

TEST_F(Raster2Tlc, MiniSizeBoundsTheMiniview)
{
    const Bitmap image = drawing(1500, 600, 4);
    write_bytes(scratch / "in.pbm", pbm_bytes(image));
    const Tlc_Image with = converted(scratch / "in.pbm", "200");
    ASSERT_TRUE(with.has_miniview);
    // 1500 / 8 is 187.5 and is rounded up to 188, which fits into the 200 asked for; a factor of 7
    // would give 215. The height is 600 / 8 = 75, and the density falls by the same factor, from
    // 200 to 25.
    EXPECT_EQ(with.miniview.width, 1500 / 8 + 1);  // factor 8: 188 x 75
    EXPECT_EQ(with.miniview.height, 75);
    EXPECT_EQ(with.miniview_density, 25);
    // A line one pixel thin stays visible in the miniview.
    EXPECT_TRUE(with.miniview.ink(0, 40));
    for (const char* none : {"", "0"})
        EXPECT_FALSE(converted(scratch / "in.pbm", none).has_miniview) << '"' << none << '"';
    // An empty MiniSize that reached us as no argument at all.
    fs::remove(scratch / "out.tlc");
    // Here -M is followed directly by -o. The program must not take -o for the size, or the output
    // path would be lost.
    const Run_Result result =
        run(program, {"-M", "-o", (scratch / "out.tlc").string(), (scratch / "in.pbm").string()}, scratch.folder);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(read_tlc(scratch / "out.tlc").has_miniview);
}

TEST_F(Raster2Tlc, CommandLine)
{
    write_bytes(scratch / "a plan.pbm", pbm_bytes(drawing(30, 30, 1)));
    struct Case {
        std::vector<std::string> arguments;
        int status;
        // Searched for in standard output and standard error joined together. An empty text is
        // always found, so for those cases only the status counts.
        const char* says;
    };
    const std::string out = (scratch / "o.tlc").string();
    const std::string in = (scratch / "a plan.pbm").string();
    // Status 2 stands for a command line that can't be used, 1 for a failure with the files
    // themselves. The order matters: the case that names the input as its output comes before the
    // two good conversions, which need that input unharmed.
    const Case cases[] = {
        {{"--help"}, 0, "SYNOPSIS"},
        {{"--version"}, 0, "raster2tlc " TREVALON_VERSION},
        {{"-M", "0", in}, 2, "no output"},
        {{"-o", out}, 2, "no source"},
        {{"-M", "big", "-o", out, in}, 2, "miniview size"},
        {{"-M", "5000", "-o", out, in}, 2, "miniview size"},
        {{"-x", "-o", out, in}, 2, "unknown option"},
        {{"-o", out, (scratch / "missing.pbm").string()}, 1, "cannot open"},
        {{"-o", in, in}, 1, "overwrite its input"},
        // A source with a blank, whole or split into two arguments.
        {{"-o", out, in}, 0, ""},
        {{"-o", out, (scratch / "a").string(), "plan.pbm"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const Run_Result result = run(program, c.arguments, scratch.folder);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_NE((result.out + result.err).find(c.says), std::string::npos) << result.out << result.err;
    }
}

TEST_F(Raster2Tlc, BadInputNeverLeavesAnOutput)
{
    // A valid TIFF to cut short, and one whose second page is damaged.
    ASSERT_TRUE(write_tiff(scratch / "good.tif", {drawing(800, 800, 3)}, {COMPRESSION_NONE}));
    const std::string good_tiff = file_bytes(scratch / "good.tif");
    ASSERT_TRUE(write_tiff(scratch / "two.tif", {drawing(100, 100, 3), drawing(800, 800, 4)}, {COMPRESSION_LZW}));
    std::string damaged_second_page = file_bytes(scratch / "two.tif");
    // The cut comes off the end of the file, so the first page can be intact although the whole
    // must fail. That page's output must not stay behind either.
    damaged_second_page.resize(damaged_second_page.size() - 5000);
    // The check in the loop allows no name but bad.in in the folder, so every helper file has to
    // go first.
    fs::remove(scratch / "good.tif");
    fs::remove(scratch / "two.tif");
    // A TIFF header and directory claiming 10^6 x 10^6 pixels in one G4
    // strip of 16 bytes, laid out by hand (libtiff would want the strip's
    // buffer to write it).
    std::string huge_tiff("II*\0\x08\0\0\0", 8);
    // Appends the low byte first, as the II mark at the start of the header demands: 110 in four
    // bytes becomes 6E 00 00 00.
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            huge_tiff += static_cast<char>(value >> (8 * i) & 0xFF);
    };
    // Each row is tag, type and value, in ascending order of tags. The strip's offset of 110 is
    // the sum of what comes before it: 8 bytes of header, 2 for the number of entries, 8 entries
    // of 12 bytes and 4 for the next directory. Adding or removing an entry means changing that
    // offset and the count below.
    const std::uint32_t entries[][3] = {{256, 4, 1000000}, {257, 4, 1000000}, {258, 3, 1},       {259, 3, 4},
                                        {262, 3, 0},       {273, 4, 110},     {278, 4, 1000000}, {279, 4, 16}};
    put(8, 2);
    for (const auto& entry : entries) {
        // An entry is always 12 bytes with a value count of 1. Short values are written as four
        // bytes too, which is right in this byte order because the low half comes first.
        put(entry[0], 2), put(entry[1], 2), put(1, 4), put(entry[2], 4);
    }
    // A next-directory offset of 0 ends the chain, so the file has a single page.
    put(0, 4);
    huge_tiff += std::string(16, '\0');
    std::vector<std::vector<std::uint8_t>> rows(200, std::vector<std::uint8_t>(200, 0x55));
    ASSERT_TRUE(write_png(scratch / "p.png", 200, 200, {PNG_COLOR_TYPE_GRAY, 8}, rows));
    std::string short_png = file_bytes(scratch / "p.png");
    short_png.resize(short_png.size() / 2);
    fs::remove(scratch / "p.png");

    // The sizes of 10^6 x 10^6 would need 125 GB at one bit per pixel, so they must be refused and
    // not allocated. The wide number doesn't fit into 64 bits. The truncated PBM has 3 of its 1300
    // bytes, the cut PPM 4 of 6. In the last case the image is complete with its one byte, and
    // what follows isn't the start of another.
    const std::pair<const char*, std::string> cases[] = {
        {"empty file", ""},
        {"text", "hello, this is not a drawing\n"},
        {"truncated TIFF", good_tiff.substr(0, good_tiff.size() / 2)},
        {"TIFF header only", good_tiff.substr(0, 8)},
        {"TIFF of 10^6 x 10^6", huge_tiff},
        {"damaged second TIFF page", damaged_second_page},
        {"truncated PNG", short_png},
        {"PNG signature only", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"PBM of 10^6 x 10^6", "P4\n1000000 1000000\n\xff\xff"},
        {"PBM of 0 x 0", "P4\n0 0\n"},
        {"PBM with a wide number", "P4\n99999999999999999999 1\n"},
        {"truncated PBM", "P4\n100 100\n\xff\xff\xff"},
        {"PGM sample above its maximum", "P2 2 1 10\n3 11\n"},
        {"PGM with maximum 0", "P5 1 1 0\n\x00"},
        {"PPM cut in a pixel", "P6 2 1 255\n\x01\x02\x03\x04"},
        {"garbage after an image", std::string("P4 8 1\n\xff", 8) + "trailing words"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        write_bytes(scratch / "bad.in", bytes);
        // A miniview is asked for as well, so its part of the work must also leave nothing behind
        // when the input fails.
        const Run_Result result = convert(scratch / "bad.in", scratch / "bad.tlc", "100");
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find("raster2tlc: "), std::string::npos);
        // Nothing but the input: no output, no further page, no work file.
        EXPECT_EQ(scratch.names(), std::vector<std::string>{"bad.in"});
    }
}

TEST_F(Raster2Tlc, ASignalLeavesNoOutput)
{
    // The source is a pipe that this test feeds: the program reads the
    // header and some lines, then waits for more, with its work file made,
    // until the signal comes.
    const fs::path pipe = scratch / "in.pbm";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Counts names that begin with .out.tlc., since rfind from position 0 can match only at the
    // start. The finished out.tlc isn't counted.
    auto work_files = [&] {
        int count = 0;
        for (const std::string& name : scratch.names())
            count += name.rfind(".out.tlc.", 0) == 0;
        return count;
    };
    const Run_Result result = run(program, {"-M", "100", "-o", (scratch / "out.tlc").string(), pipe.string()},
                                  scratch.folder, [&](pid_t child) {
                                      // Opening a pipe for writing waits until the program has
                                      // opened it for reading. The stream stays open until this
                                      // function returns, after the signal: closing it sooner
                                      // would end the input, and the program would fail on a short
                                      // file instead.
                                      std::ofstream feed(pipe, std::ios::binary);
                                      // 4000 pixels take 500 bytes a line, so this is 1000 of the
                                      // 4000 lines and the program is left waiting for the rest.
                                      feed << "P4\n4000 4000\n" << std::string(500 * 1000, '\x0f');
                                      feed.flush();
                                      // Wait (bounded) until the work file is there.
                                      for (int i = 0; i < 500 && work_files() == 0; ++i)
                                          std::this_thread::sleep_for(std::chrono::milliseconds(10));
                                      // An ASSERT would return from here and skip the signal
                                      // below.
                                      EXPECT_EQ(work_files(), 1) << "no work file appeared";
                                      ::kill(child, SIGTERM);
                                  });
    EXPECT_EQ(result.status, 128 + SIGTERM);
    // The pipe is the test's own and stays. Finding nothing else shows that the work file went as
    // well as the output.
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"in.pbm"});
}

}  // namespace
