/*
 * Checks the engine's bit tables, byte-block routines, whole-tile turns, bit-aligned copy, bit
 * counting and span painting against slow, plain reference loops. Most tests make repeatable
 * random bytes, run the reference loop on one copy and the engine routine on another, and compare
 * the entire buffers, so a stray write beside the result also fails. The pixel tests rest on two
 * small helpers that fix the bit order, with the leftmost pixel in the highest bit of a byte. A
 * few cases with hand-worked bytes pin down directions and bit order without relying on those
 * loops.
 */
#include "viewer/engine/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform and a
// failing case can be repeated.
Bytes random_bytes(std::size_t n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Pixel 10, for example, is in byte 1, shifted down by 7 - 2 = 5.
bool pixel(const std::uint8_t* line, std::ptrdiff_t x)
{
    return (line[x >> 3] >> (7 - (x & 7))) & 1;
}

// Clears as well as sets, because a reference copy must also carry blank pixels over existing ink.
// Pixel 10 uses the mask 0x80 >> 2 = 0x20.
void set_pixel(std::uint8_t* line, std::ptrdiff_t x, bool ink)
{
    auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    line[x >> 3] = ink ? (line[x >> 3] | bit) : (line[x >> 3] & ~bit);
}

TEST(BitmapTables, MatchTheirDefinitions)
{
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(set_bit_count_table[i], std::popcount(static_cast<unsigned>(i))) << i;
        // The length is the position of the highest set bit counted from 1: 0 gives 0, 1 gives 1
        // and 255 gives 8.
        EXPECT_EQ(bit_length_table[i], std::bit_width(static_cast<unsigned>(i))) << i;
        for (int b = 0; b < 8; ++b)
            EXPECT_EQ((bit_reversal_table[i] >> b) & 1, (i >> (7 - b)) & 1) << i;
    }
}

// Block routines against byte loops, at odd lengths, unaligned addresses and
// the overlaps the line predictor uses (source one line before destination).
struct Overlap_Case {
    std::size_t n;
    // Both positions are offsets into one shared buffer, which is what lets source and destination
    // overlap.
    std::size_t destination_at;
    std::size_t source_at;
};

class BlockRoutineAgreesWithByteLoop : public ::testing::TestWithParam<Overlap_Case> { };

TEST_P(BlockRoutineAgreesWithByteLoop, Xor)
{
    const auto [n, da, sa] = GetParam();
    // Eight spare bytes follow the higher of the two blocks, so a routine that writes a little
    // past its end changes bytes that the comparison sees.
    const Bytes start = random_bytes(std::max(da, sa) + n + 8, static_cast<std::uint32_t>(n * 131 + da * 7 + sa));

    Bytes expected = start, actual = start;
    // Runs from the last byte down. With the source before the destination, each source byte is
    // read before it is overwritten, so the original values are used. The test before the
    // decrement makes n = 0 do nothing.
    for (std::size_t i = n; i-- > 0;)
        expected[da + i] ^= expected[sa + i];
    xor_backward(actual.data() + da, actual.data() + sa, n);
    EXPECT_EQ(actual, expected) << "backward";

    expected = start, actual = start;
    // Runs upwards, so with an overlap such as destination 1, source 0, each byte takes in the
    // neighbour just changed. The result is a running XOR, and a routine that loads a whole word
    // at once without allowing for that would differ.
    for (std::size_t i = 0; i < n; ++i)
        expected[da + i] ^= expected[sa + i];
    xor_forward(actual.data() + da, actual.data() + sa, n);
    EXPECT_EQ(actual, expected) << "forward";
}

TEST_P(BlockRoutineAgreesWithByteLoop, CopyAndMove)
{
    const auto [n, da, sa] = GetParam();
    const Bytes start = random_bytes(std::max(da, sa) + n + 8, static_cast<std::uint32_t>(n + da + sa));

    Bytes expected = start, actual = start;
    // On overlap the forward byte order is part of what is expected: with destination 3 and source
    // 0, the first three bytes repeat through the block. A plain memmove would not give this.
    for (std::size_t i = 0; i < n; ++i)
        expected[da + i] = expected[sa + i];
    copy_block(actual.data() + da, actual.data() + sa, n);
    EXPECT_EQ(actual, expected) << "copy";

    expected = start, actual = start;
    // The source is set aside first, so the expected result holds the original bytes whichever way
    // the blocks overlap.
    const Bytes original(start.begin() + static_cast<std::ptrdiff_t>(sa),
                         start.begin() + static_cast<std::ptrdiff_t>(sa + n));
    std::copy(original.begin(), original.end(), expected.begin() + static_cast<std::ptrdiff_t>(da));
    move_block(actual.data() + da, actual.data() + sa, n);
    EXPECT_EQ(actual, expected) << "move";
}

TEST_P(BlockRoutineAgreesWithByteLoop, SingleBlock)
{
    // These routines work in place on one block, so the cases are reused for their lengths and
    // destination offsets only.
    const auto [n, da, sa] = GetParam();
    (void)sa;
    const Bytes start = random_bytes(da + n + 8, static_cast<std::uint32_t>(n * 3 + da));

    Bytes expected = start, actual = start;
    for (std::size_t i = 0; i < n; ++i)
        expected[da + i] = static_cast<std::uint8_t>(~expected[da + i]);
    invert_block(actual.data() + da, n);
    EXPECT_EQ(actual, expected) << "invert";

    expected = start, actual = start;
    for (std::size_t i = 0; i < n; ++i)
        expected[da + i] = 0x5A;
    fill_block(actual.data() + da, 0x5A, n);
    EXPECT_EQ(actual, expected) << "fill";

    expected = start, actual = start;
    // The table serves as the reference here; its own entries are checked in the tables test.
    for (std::size_t i = 0; i < n; ++i)
        expected[da + i] = bit_reversal_table[expected[da + i]];
    reverse_byte_bits(actual.data() + da, n);
    EXPECT_EQ(actual, expected) << "reverse";
}

INSTANTIATE_TEST_SUITE_P(LengthsAndOverlaps, BlockRoutineAgreesWithByteLoop,
                         ::testing::Values(Overlap_Case{0, 0, 0}, Overlap_Case{0, 5, 1}, Overlap_Case{1, 3, 200},
                                           Overlap_Case{7, 1, 301}, Overlap_Case{33, 2, 401}, Overlap_Case{257, 3, 700},
                                           Overlap_Case{1000, 0, 1100},
                                           // source before destination, overlapping
                                           Overlap_Case{100, 1, 0}, Overlap_Case{100, 3, 0}, Overlap_Case{100, 8, 0},
                                           Overlap_Case{150, 31, 2}, Overlap_Case{500, 64, 0},
                                           Overlap_Case{32704, 64, 0}, Overlap_Case{999, 69, 2},
                                           // destination before source, overlapping
                                           Overlap_Case{100, 0, 1}, Overlap_Case{100, 0, 9}, Overlap_Case{300, 5, 70}));

// The whole-tile operations against per-pixel definitions.
class TileOperation : public ::testing::Test {
protected:
    static constexpr int side = rotation_tile_side;
    static constexpr std::size_t line = rotation_tile_line_bytes;

    // The test framework builds a new fixture for each test, so every test starts from this same
    // tile.
    Bytes tile = random_bytes(rotation_tile_bytes, 2024);

    static bool at(const Bytes& t, int x, int y) { return pixel(t.data() + y * line, x); }

    // The map goes from a destination pixel to the source pixel it takes its value from. That way
    // every output pixel is written exactly once.
    template <typename Map>
    static Bytes by_pixels(const Bytes& t, Map map)
    {
        Bytes out(rotation_tile_bytes, 0);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                auto [sx, sy] = map(x, y);
                set_pixel(out.data() + y * line, x, at(t, sx, sy));
            }
        return out;
    }
};

TEST_F(TileOperation, QuarterTurnIsClockwise)
{
    // A lone pixel near the top-left corner must land near the top-right one.
    Bytes lone(rotation_tile_bytes, 0);
    set_pixel(lone.data() + 2 * line, 5, true);
    rotate_tile_90(lone.data());
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ASSERT_EQ(at(lone, x, y), x == side - 1 - 2 && y == 5) << x << "," << y;

    Bytes turned = tile;
    rotate_tile_90(turned.data());
    EXPECT_EQ(turned, by_pixels(tile, [](int x, int y) { return std::pair{y, side - 1 - x}; }));
}

TEST_F(TileOperation, HalfTurnAndFlipMatchPixels)
{
    Bytes turned = tile;
    rotate_tile_180(turned.data());
    EXPECT_EQ(turned, by_pixels(tile, [](int x, int y) { return std::pair{side - 1 - x, side - 1 - y}; }));

    Bytes flipped = tile;
    flip_tile_vertical(flipped.data());
    EXPECT_EQ(flipped, by_pixels(tile, [](int x, int y) { return std::pair{x, side - 1 - y}; }));

    // A mirror about the vertical axis is a half turn followed by a flip.
    rotate_tile_180(flipped.data());
    // The buffer was already flipped above, so the flip comes first here; the two operations give
    // the same result in either order.
    EXPECT_EQ(flipped, by_pixels(tile, [](int x, int y) { return std::pair{side - 1 - x, y}; }));
}

TEST_F(TileOperation, RepeatsGiveBackTheTile)
{
    Bytes t = tile;
    for (int i = 0; i < 4; ++i)
        rotate_tile_90(t.data());
    EXPECT_EQ(t, tile);

    // Four turns have just brought t back to the original, so these two make exactly a half turn.
    rotate_tile_90(t.data());
    rotate_tile_90(t.data());
    Bytes half = tile;
    rotate_tile_180(half.data());
    EXPECT_EQ(t, half);

    rotate_tile_180(half.data());
    EXPECT_EQ(half, tile);
    flip_tile_vertical(half.data());
    flip_tile_vertical(half.data());
    EXPECT_EQ(half, tile);
}

// copy_bit_rect at every pair of bit offsets against a per-pixel copy. Lines
// are exactly as long as the rectangle needs, so a read or write past them
// shows under the address sanitizer.
TEST(CopyBitRect, EveryAlignmentMatchesPixelCopy)
{
    // The widths sit on and around 32 and 64 pixels, where a rectangle starts to need another
    // word, along with very narrow and longer ones.
    const int widths[] = {1, 2, 7, 31, 32, 33, 63, 64, 65, 97, 200};
    const int height = 3;
    std::uint32_t seed = 1;
    for (int sb = 0; sb < 32; ++sb)
        for (int db = 0; db < 32; ++db)
            for (int width : widths) {
                // Rounds up to whole bytes: start bit 31 and width 2 need (31 + 2 + 7) / 8 = 5
                // bytes. Such strides are often not multiples of 4, so later lines start at
                // unaligned addresses.
                const std::ptrdiff_t s_stride = (sb + width + 7) / 8;
                const std::ptrdiff_t d_stride = (db + width + 7) / 8;
                const Bytes source = random_bytes(static_cast<std::size_t>(s_stride * height), ++seed);
                // The destination starts as random bits, not blank, so the comparison also shows
                // whether pixels left and right of the rectangle are kept.
                const Bytes start = random_bytes(static_cast<std::size_t>(d_stride * height), ++seed);
                Bytes expected = start;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        set_pixel(expected.data() + y * d_stride, db + x, pixel(source.data() + y * s_stride, sb + x));
                std::vector<std::uint8_t> actual = start;
                copy_bit_rect({actual.data(), db, d_stride}, {source.data(), sb, s_stride}, {width, height});
                ASSERT_EQ(actual, expected) << "source bit " << sb << " destination bit " << db << " width " << width;
            }
}

TEST(CopyBitRect, OnePixelFromLastBitToFirst)
{
    // Words of 4 bytes, stride 4: source pixel 31 of each line to pixel 0.
    Bytes source = {0x00, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE};
    // Each line starts as the opposite of what it receives: ink lands on a blank line and a blank
    // pixel on a full one, so both setting and clearing are seen.
    Bytes destination = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    copy_bit_rect({destination.data(), 0, 4}, {source.data(), 31, 4}, {1, 2});
    EXPECT_EQ(destination, (Bytes{0x80, 0x00, 0x00, 0x00, 0x7F, 0xFF, 0xFF, 0xFF}));
}

TEST(CountSetBits, SumsEveryWord)
{
    const Bytes bytes = random_bytes(4 * 11, 7);
    std::vector<std::uint32_t> words(11);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    // Begins at 0, where the sum must be 0, and takes in odd as well as even word counts.
    for (std::size_t n = 0; n <= words.size(); ++n) {
        std::uint32_t expected = 0;
        for (std::size_t i = 0; i < n; ++i)
            expected += static_cast<std::uint32_t>(std::popcount(words[i]));
        EXPECT_EQ(count_set_bits(words.data(), n), expected) << n;
    }
}

TEST(PaintSpans, SpansGoBottomUpAndStopAtTheirEnds)
{
    constexpr std::ptrdiff_t stride = 16;  // 128 pixels
    constexpr int lines = 5;
    // Covers a span across a word boundary, a full line, an empty span that must leave its line
    // blank, and one that starts and ends inside bytes.
    const Span spans[] = {{31, 2}, {0, 128}, {40, 0}, {3, 90}};
    // first 1, last 5: span i lands on line 3 - i.
    Bytes bitmap(stride * lines, 0);
    paint_spans(bitmap.data(), spans, 1, 4, stride, 5);

    Bytes expected(stride * lines, 0);
    for (int i = 0; i < 4; ++i)
        for (int x = spans[i].x; x < spans[i].x + spans[i].length; ++x)
            set_pixel(expected.data() + (3 - i) * stride, x, true);
    EXPECT_EQ(bitmap, expected);
    // The two-pixel span straddles a word boundary.
    EXPECT_EQ(bitmap[3 * stride + 3], 0x01);
    // Pixel 31 is the lowest bit of byte 3 and pixel 32 the highest bit of byte 4.
    EXPECT_EQ(bitmap[3 * stride + 4], 0x80);
}

TEST(PaintSpans, OrsIntoExistingInk)
{
    Bytes bitmap = {0x0F, 0x00, 0x00, 0xF0};
    // Pixels 2 to 5 make the mask 0x3C, and 0x0F | 0x3C = 0x3F. Pixels 4 and 5 already have ink,
    // so overwriting the byte or using XOR would give another value.
    const Span span{2, 4};
    paint_spans(bitmap.data(), &span, 0, 1, 4, 1);
    EXPECT_EQ(bitmap, (Bytes{0x3F, 0x00, 0x00, 0xF0}));
}

}  // namespace
}  // namespace engine
