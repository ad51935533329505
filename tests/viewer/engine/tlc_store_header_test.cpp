// The header grammar, and headers and tables that cannot describe a real
// image: those make the file not a valid TLC file.
#include "viewer/engine/tlc_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tests/viewer/engine/tlc_store_fixture.h"

namespace {

using namespace tlc_store_test;

// The header grammar, on hand-written headers over one real tile and table.

class TlcStoreHeader : public TlcStoreTest {
protected:
    // A file whose header is text and whose data (one 32 x 4 tile, all
    // clear, and its table) follows at 512.
    std::string file_with_header(const std::string& text)
    {
        // The two numbers take 1 and 14 bits, so length is 15 and padding puts the table at bit 32
        // of the data. Its entry, 4096 and 15, takes 21 and 8 bits, which makes the right keyword
        // "Table 4128,29".
        Bit_Writer data;
        data.put_number(0);    // plain start: first pixel clear
        data.put_number(127);  // one run of 128 pixels
        const std::uint32_t length = static_cast<std::uint32_t>(data.count());
        data.pad_to_word();
        const std::uint64_t table = data.count();
        data.put_number(4096);
        data.put_number(length);
        table_bits_ = data.count() - table;
        table_offset_ = 4096 + table;
        data.pad_to_word();
        std::vector<std::uint8_t> bytes(512);
        std::memcpy(bytes.data(), text.data(), std::min<std::size_t>(text.size(), 512));
        bytes.insert(bytes.end(), data.bytes().begin(), data.bytes().end());
        return save(bytes);
    }

    // Gives the position found by the last file_with_header call, so tests make one call with an
    // empty text before they build the real header. The position does not depend on the text, so
    // it also holds for the second file, which replaces the first under the same name.
    std::string table() const { return "Table " + std::to_string(table_offset_) + "," + std::to_string(table_bits_); }

    std::uint64_t table_offset_ = 0;
    std::uint64_t table_bits_ = 0;
};

// Only the last Size fits the grid, as 5,5 would need two rows of tiles 4 high, so the sizes can
// be judged only once the whole header is read. Compressed, coming after Compact 2, sets the level
// back to 0.
TEST_F(TlcStoreHeader, KeywordGivenTwiceTakesItsLastValue)
{
    file_with_header("");  // sets the table position
    engine::File_Handle handle =
        open(file_with_header("Quantrel Size 5,5 Tiled 32,4 Tiles 1,1 Density 300 Size 20,3 Compact 2 " + table() +
                              " Compressed Density 200 \r\n\x1A"),
             "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    EXPECT_EQ(store.width, 20);
    EXPECT_EQ(store.height, 3);
    EXPECT_EQ(store.compaction, 0);
    EXPECT_EQ(store.density(), 200);
    EXPECT_EQ(store.x_ratio.numerator, 1);
    EXPECT_EQ(store.y_ratio.denominator, 200);
    EXPECT_EQ(store.miniview, -1);
    EXPECT_EQ(store.location(0, 0).offset, 4096u);
}

TEST_F(TlcStoreHeader, MiniviewValueIsRead)
{
    file_with_header("");
    // Byte 4 is inside the header text and no image starts there; read_header has to report the
    // value without following it.
    engine::File_Handle handle = open(
        file_with_header("Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Density 300 " + table() + " Miniview 4 \r\n\x1A"),
        "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    EXPECT_EQ(store.miniview, 4);
}

// Miniview is a keyword like the others: the ones after it still count.
TEST_F(TlcStoreHeader, KeywordsAfterMiniviewAreRead)
{
    file_with_header("");
    engine::File_Handle handle = open(
        file_with_header("Quantrel Miniview 4 Size 20,3 Tiled 32,4 Tiles 1,1 Density 300 " + table() + " \r\n\x1A"),
        "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    EXPECT_EQ(store.miniview, 4);
    EXPECT_EQ(store.width, 20);
    EXPECT_EQ(store.density(), 300);
    EXPECT_EQ(store.location(0, 0).offset, 4096u);
}

// A word after the header line that is no keyword ends it, whatever follows.
TEST_F(TlcStoreHeader, UnknownWordEndsTheHeader)
{
    file_with_header("");
    // Size 0,0 would replace 20,3 if it were read. The header has no Density and no line end
    // either, and is still accepted.
    engine::File_Handle handle =
        open(file_with_header("Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 " + table() + " Stop Size 0,0"), "rb");
    Tlc_Store store({handle, 0});
    ASSERT_EQ(store.read_header(), 0) << store.problem;
    EXPECT_EQ(store.width, 20);
}

struct Bad_Header_Case {
    const char* name;
    const char* header;  // "%T" stands for the right Table keyword
};

// Some cases turn on exact numbers. GridTooSmall: 40 pixels need two tiles of 32.
// OriginPushesImageOut: 13 + 20 is 33, one pixel too many. NumberBeyond32Bits: 4294967316 is 2 to
// the 32nd plus 20, so cut to 32 bits it would pass as the right width. TableBeyondTheFile: bit
// 4128 is the right start, but the file has only 4160 bits. AbsurdImage: 733 tiles of 2048 do
// cover 1500000 pixels, so a check of the grid alone would let it through.
const Bad_Header_Case bad_headers[] = {
    {"FirstWordOnlyBeginsWithQuantrel", "QuantrelX Size 20,3 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"OtherFormat", "P4\n20 3\n"},
    {"Empty", ""},
    {"NoSize", "Quantrel Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"NoTiles", "Quantrel Size 20,3 Tiled 32,4 %T \r\n\x1A"},
    {"ZeroTileSize", "Quantrel Size 20,3 Tiled 0,4 Tiles 1,1 %T \r\n\x1A"},
    {"HugeTile", "Quantrel Size 20,3 Tiled 2000000,2000000 Tiles 1,1 %T \r\n\x1A"},
    {"HugeGrid", "Quantrel Size 20,3 Tiled 32,4 Tiles 2000000,1 %T \r\n\x1A"},
    {"GridTooSmall", "Quantrel Size 40,3 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"OriginPushesImageOut", "Quantrel Size 20,3 Origin 13,0 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"NegativeOrigin", "Quantrel Size 20,3 Origin -1,0 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"NumberOverflows", "Quantrel Size 20,99999999999999999999999 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"NumberBeyond32Bits", "Quantrel Size 4294967316,3 Tiled 32,4 Tiles 1,1 %T \r\n\x1A"},
    {"ZeroDensity", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Density 0 %T \r\n\x1A"},
    {"TableBeyondTheFile", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table 4128,100000 \r\n\x1A"},
    {"TableStartsBeyondTheFile", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table 999999999,2 \r\n\x1A"},
    {"NegativeTable", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table -8,2 \r\n\x1A"},
    {"BadMiniview", "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 %T Miniview -7 \r\n\x1A"},
    {"AbsurdImage", "Quantrel Size 1500000,1500000 Tiled 2048,2048 Tiles 733,733 %T \r\n\x1A"},
};

class TlcStoreBadHeader : public TlcStoreHeader, public ::testing::WithParamInterface<Bad_Header_Case> { };

TEST_P(TlcStoreBadHeader, IsNotAValidTlcFile)
{
    file_with_header("");
    std::string text = GetParam().header;
    // The right Table keyword is known only after the first file_with_header call, so the cases
    // carry a placeholder. Texts without it, such as those with a wrong table on purpose, go in
    // unchanged.
    if (auto at = text.find("%T"); at != std::string::npos)
        text.replace(at, 2, table());
    engine::File_Handle handle = open(file_with_header(text), "rb");
    Tlc_Store store({handle, 0});
    // A refusal is the value 1 with a reason in problem, and no table of locations is kept.
    EXPECT_EQ(store.read_header(), 1);
    EXPECT_NE(store.problem, nullptr);
    EXPECT_EQ(store.locations, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Headers, TlcStoreBadHeader, ::testing::ValuesIn(bad_headers),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged data after a good header.
TEST_F(TlcStoreTest, TileLocatedBeyondTheFileIsRejected)
{
    Bit_Writer data;
    data.put_number(0);
    data.put_number(127);
    data.pad_to_word();
    const std::uint64_t table = data.count();
    // The table itself lies inside the file, 50 bits from bit 4128 of 4192. Only its entry is
    // wrong, claiming bits 4096 to 104096.
    data.put_number(4096);
    data.put_number(100000);  // far longer than the file
    const std::uint64_t table_bits = data.count() - table;
    data.pad_to_word();
    std::string header = "Quantrel Size 20,3 Tiled 32,4 Tiles 1,1 Table " + std::to_string(4096 + table) + "," +
                         std::to_string(table_bits) + " \r\n\x1A";
    std::vector<std::uint8_t> bytes(512);
    std::memcpy(bytes.data(), header.data(), header.size());
    bytes.insert(bytes.end(), data.bytes().begin(), data.bytes().end());
    engine::File_Handle handle = open(save(bytes), "rb");
    Tlc_Store store({handle, 0});
    EXPECT_EQ(store.read_header(), 1);
    // 100000 bits are also far too many for a tile of 128 pixels, so the message fixes which of
    // the two refusals comes first.
    EXPECT_STREQ(store.problem, "a tile lies outside the file");
}

// The worst tile, runs of five pixels all through, sits well inside the
// bound on stream lengths; a tile claiming more is refused.
TEST_F(TlcStoreTest, StreamLongerThanAnyTileNeedsIsRejected)
{
    // Level 2 leaves out the XOR, so the runs drawn here are the runs encoded.
    const Layout layout{32, 4, 2, 0, 0, 400};
    Image image{32, 4, std::vector<std::uint8_t>(128)};
    // A run of five is stored as 4, which takes 7 bits: 1.4 bits a pixel, the highest ratio of any
    // run length. The pattern ignores line ends because runs do too.
    for (int i = 0; i < 128; ++i)
        image.pixels[static_cast<std::size_t>(i)] = (i / 5) % 2;
    std::vector<std::uint8_t> bytes = reference_image(image, layout, 0, nullptr);
    {
        // Saved under its own name, since open_ keeps it open after this block while the second
        // file is written.
        engine::File_Handle handle = open(save(bytes, "worst.tlc"), "rb");
        Tlc_Store store({handle, 0});
        ASSERT_EQ(store.read_header(), 0) << store.problem;
        // The stream has 1 bit for the start, 25 runs at 7 bits and a last run of three pixels at
        // 4 bits: 180, just above the 179 that the division gives.
        EXPECT_GT(store.location(0, 0).length, 128u * 7 / 5);
    }

    Bit_Writer data;
    // These bits really are in the file, so the check for tiles outside the file cannot be what
    // refuses it.
    for (int i = 0; i < 400; ++i)
        data.put_number(0);  // 400 bits for a tile of 128 pixels
    data.pad_to_word();
    const std::uint64_t table = data.count();
    data.put_number(4096);
    data.put_number(400);
    const std::uint64_t table_bits = data.count() - table;
    data.pad_to_word();
    std::string header = "Quantrel Size 32,4 Tiled 32,4 Tiles 1,1 Table " + std::to_string(4096 + table) + "," +
                         std::to_string(table_bits) + " \r\n\x1A";
    bytes.assign(512, 0);
    std::memcpy(bytes.data(), header.data(), header.size());
    bytes.insert(bytes.end(), data.bytes().begin(), data.bytes().end());
    engine::File_Handle handle = open(save(bytes), "rb");
    Tlc_Store store({handle, 0});
    EXPECT_EQ(store.read_header(), 1);
    EXPECT_STREQ(store.problem, "a tile's stream is longer than any tile needs");
}

TEST_F(TlcStoreTest, TruncatedFileIsRejected)
{
    const Layout layout{64, 64, 0, 0, 0, 400};
    // 100 pixels in tiles of 64 give a grid of 2 by 2, so the table has four entries.
    std::vector<std::uint8_t> bytes = reference_image(drawing(100, 100, 8), layout, 0, nullptr);
    // Cut inside the table, inside the tiles, after the header text, inside it.
    for (std::size_t size : {bytes.size() - 8, bytes.size() / 2, std::size_t{600}, std::size_t{100}, std::size_t{40}}) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        engine::File_Handle handle = open(save(cut, "cut.tlc"), "rb");
        Tlc_Store store({handle, 0});
        EXPECT_EQ(store.read_header(), 1) << size;
        // Closes the file before the next round saves under the same name.
        open_.pop_back();
    }
}

}  // namespace
