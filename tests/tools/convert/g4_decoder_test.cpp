// Our G4 decoder against libtiff's: pages reaching every mode and code,
// coded by our coder and by libtiff's, in one code or in strips, decoded
// line by line by both and compared bit for bit; and code that is not plain
// T.6 (cut short, extension and end-of-line codes, runs past the line)
// stops the decoder instead of giving lines.
#include <tiffio.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "convert_fixtures.h"
#include "g4_pages.h"
#include "tools/convert/g4_decoder.h"
#include "tools/convert/g4_encoder.h"

namespace {

using namespace convert_test;

// The page as a G4 TIFF in strips of `rows` lines, coded by our coder or
// by libtiff's.
void write_g4(const fs::path& path, const Bitmap& page, std::int32_t rows, bool ours)
{
    TIFF* out = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(page.width));
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(page.height));
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(rows));
    std::vector<std::uint8_t> line(page.line_bytes());
    convert::G4_Encoder encoder(page.width);
    for (std::int32_t y = 0; y < page.height; y += rows) {
        const std::int32_t end = std::min(page.height, y + rows);
        for (std::int32_t r = y; r < end; ++r) {
            if (ours) {
                encoder.put_line(page.line(r));
            } else {
                std::copy(page.line(r), page.line(r) + page.line_bytes(), line.begin());
                ASSERT_GE(TIFFWriteScanline(out, line.data(), static_cast<std::uint32_t>(r), 0), 0);
            }
        }
        if (ours) {
            const std::vector<std::uint8_t>& code = encoder.finish();
            ASSERT_GE(TIFFWriteRawStrip(out, static_cast<std::uint32_t>(y / rows),
                                        const_cast<std::uint8_t*>(code.data()), static_cast<tmsize_t>(code.size())),
                      0);
            encoder.clear();
        }
    }
    TIFFClose(out);
}

// Every strip's code through both decoders; gives our page.
Bitmap decode_both(const fs::path& path, std::int32_t width, std::int32_t height, std::int32_t rows)
{
    Bitmap ours = blank(width, height);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(in, nullptr);
    if (!in)
        return ours;
    const std::size_t line_bytes = ours.line_bytes();
    std::vector<std::uint8_t> theirs(line_bytes);
    convert::G4_Decoder decoder(width);
    // A second decoder is given the code anew before every line, from the
    // byte it stands in on, as a strip read piece by piece is.
    convert::G4_Decoder moved(width);
    std::vector<std::uint8_t> code, piece, moved_line(line_bytes);
    for (std::int32_t y = 0; y < height; ++y) {
        if (y % rows == 0) {
            const auto strip = static_cast<std::uint32_t>(y / rows);
            code.resize(static_cast<std::size_t>(TIFFRawStripSize(in, strip)));
            EXPECT_EQ(TIFFReadRawStrip(in, strip, code.data(), static_cast<tmsize_t>(code.size())),
                      static_cast<tmsize_t>(code.size()));
            decoder.start(code.data(), code.size());
            moved.start(code.data(), code.size());
        }
        const std::uint64_t at = moved.position();
        piece.assign(code.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(at, code.size())), code.end());
        moved.move_code(piece.data(), piece.size(), at);
        EXPECT_GE(TIFFReadScanline(in, theirs.data(), static_cast<std::uint32_t>(y), 0), 0);
        if (width % 8)
            theirs[line_bytes - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
        if (!decoder.line(ours.line(y))) {
            ADD_FAILURE() << "our decoder stopped at line " << y;
            break;
        }
        if (!std::equal(theirs.begin(), theirs.end(), ours.line(y))) {
            ADD_FAILURE() << "line " << y << " differs from libtiff's";
            break;
        }
        if (!moved.line(moved_line.data()) || !std::equal(moved_line.begin(), moved_line.end(), ours.line(y))) {
            ADD_FAILURE() << "line " << y << " differs when the code is moved before it";
            break;
        }
    }
    TIFFClose(in);
    return ours;
}

TEST(G4Decoder, DecodesEveryModeAndCodeAsLibtiffDoes)
{
    Scratch scratch("g4_decoder");
    for (const G4_Page& c : g4_pages())
        for (const bool ours : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (ours ? ", our coder" : ", libtiff's coder"));
            const Bitmap page = c.bitmap();
            write_g4(scratch / "g4.tif", page, c.rows, ours);
            EXPECT_TRUE(decode_both(scratch / "g4.tif", c.width, c.height, c.rows) == page);
        }
}

// Code written as bits ("0011 ..."; spaces for reading), padded with zeros.
std::vector<std::uint8_t> bits(const std::string& text)
{
    std::vector<std::uint8_t> code;
    int count = 0;
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (count % 8 == 0)
            code.push_back(0);
        if (c == '1')
            code.back() |= static_cast<std::uint8_t>(0x80 >> (count % 8));
        ++count;
    }
    return code;
}

TEST(G4Decoder, StopsAtCodeThatIsNotPlain)
{
    // Lines of 10 pixels. A good first line: horizontal, white 3 (1000),
    // black 2 (11), VL2 (000010) from b1 = 10: black from 8 on, V0 (1) to
    // the line's end.
    const std::string good = "001 1000 11 000010 1 ";
    struct Case {
        const char* name;
        std::string code;
        int good_lines;  // lines decoded before it stops
    } cases[] = {
        {"no code", "", 0},
        {"zeros", "00000000 00000000", 0},
        {"end of line codes", "000000000001 000000000001", 0},
        {"extension code", "0000001111 1", 0},
        {"white run past the line", "001 01000 0000110111", 0},  // 11 + 0
        {"black run past the line", "001 0111 000100", 0},       // 2 + 9
        {"vertical right of the line's end", "0000011", 0},      // b1 = 10, VR3
        {"pass at the line's end", "0001", 0},
        {"zero-length run inside the line", "001 1000 0000110111 1", 0},
        {"cut inside the second line", good + "001 1000", 1},
        {"a good line, then an extension", good + "0000001111", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> code = bits(c.code);
        convert::G4_Decoder decoder(10);
        decoder.start(code.data(), code.size());
        std::uint8_t line[2];
        int lines = 0;
        while (lines < 4 && decoder.line(line))
            ++lines;
        EXPECT_EQ(lines, c.good_lines);
    }
    // The good line itself.
    const std::vector<std::uint8_t> code = bits(good + "000000000001 000000000001");
    convert::G4_Decoder decoder(10);
    decoder.start(code.data(), code.size());
    std::uint8_t line[2];
    ASSERT_TRUE(decoder.line(line));
    EXPECT_EQ(line[0], 0b0001'1000);
    EXPECT_EQ(line[1], 0b1100'0000);
}

}  // namespace
