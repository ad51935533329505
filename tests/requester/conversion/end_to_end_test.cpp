// One run through our own converters: a small bilevel TIFF imported by
// raster2tlc, exported by tlc2rast as Group 4 TIFF, and imported for viewing.
#include "conversion_site.h"

#include <QFileInfo>

#include <cstdint>

namespace sendix::conversion {
namespace {

using testing_conversion::ConversionSite;

// Builds a small TIFF in memory and sends it through the real converter programs: import to TLC,
// export as Group 4, then import again for viewing. put16 and put32 write the low byte first, as
// the II mark at the start of the file promises. framed_tiff lays out header, directory and pixels
// in one pass, so its offsets have to be known beforehand. The test then feeds the exported file
// back in, which shows that the importer can read what the exporter wrote.
void put16(QByteArray& out, std::uint16_t v)
{
    out.append(char(v & 0xff)).append(char(v >> 8));
}
void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

// One strip, no compression, 1 bit, WhiteIsZero, a frame of ink.
QByteArray framed_tiff(std::uint32_t width, std::uint32_t height)
{
    // Rows are padded to whole bytes: 300 pixels take (300 + 7) / 8 = 38 bytes, so 200 rows take
    // 7600.
    const std::uint32_t row = (width + 7) / 8;
    QByteArray pixels(int(row * height), '\0');
    // The leftmost pixel is the highest bit: x = 0 sets 0x80 in byte 0, and x = 299 sets 0x80 >> 3
    // = 0x10 in byte 37.
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                pixels[int(y * row + x / 8)] = char(pixels[int(y * row + x / 8)] | (0x80 >> (x % 8)));
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    // Must equal the number of rows in table, because data_at is computed from it.
    const std::uint32_t entries = 9;
    // Header 8, entry count 2, nine entries of 12 bytes and the 4-byte link to a next directory:
    // the pixels begin at 122.
    const std::uint32_t data_at = 8 + 2 + 12 * entries + 4;
    const Entry table[] = {{256, 4, width},   {257, 4, height}, {258, 3, 1},      {259, 3, 1},           {262, 3, 0},
                           {273, 4, data_at}, {277, 3, 1},      {278, 4, height}, {279, 4, row * height}};
    // The length is given because the literal holds a zero byte, at which a plain conversion would
    // stop.
    QByteArray out("II*\0", 4);
    put32(out, 8);
    put16(out, entries);
    for (const Entry& e : table) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, 1);
        // The value field is four bytes wide; a 16-bit value fills the first two and zeros the
        // rest.
        if (e.type == 3) {
            put16(out, std::uint16_t(e.value));
            put16(out, 0);
        } else {
            put32(out, e.value);
        }
    }
    // A zero link ends the chain of directories.
    put32(out, 0);
    return out + pixels;
}

using ConversionEndToEnd = ConversionSite;

TEST_F(ConversionEndToEnd, RealConvertersTakeATiffThroughTlcAndBack)
{
    ConversionSetup& s = conversion->converters.setup;
    s.raster2tlc = QStringLiteral(RASTER2TLC_PROGRAM);
    s.export_exe = QStringLiteral(TLC2RAST_PROGRAM);
    s.mini_size = QStringLiteral("64");
    write("plots/scan.tif", framed_tiff(300, 200));

    const OutputType to_g4{QStringLiteral("TIF"), QStringLiteral("TIF TIFF Group 4"), QStringLiteral("G4")};
    conversion->convert_files({path("plots/scan.tif")}, to_g4, path("out"));
    EXPECT_TRUE(dialogs.shown.empty());
    const QByteArray exported = read(path("out/scan.TIF"));
    // Either byte order is valid TIFF, so the exporter may choose.
    EXPECT_TRUE(exported.startsWith(QByteArray("II*\0", 4)) || exported.startsWith(QByteArray("MM\0*", 4)));
    // The intermediate TLC file is still in the temporary folder after the conversion.
    EXPECT_GT(QFileInfo(temp("RTlc0001.Tlc")).size(), 0);

    conversion->view_exe = QStringLiteral("/opt/corvina/corvina");
    conversion->view_selected({path("out/scan.TIF")});
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(read(temp("ViewList.Dat")), (u'"' + temp("scan.001") + QStringLiteral("\"\r\n")).toUtf8());
    EXPECT_GT(QFileInfo(temp("scan.001")).size(), 0);
    EXPECT_EQ(viewer_calls.size(), 1u);
}

}  // namespace
}  // namespace sendix::conversion
