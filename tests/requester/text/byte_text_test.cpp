// UTF-8 cutting, line splitting and the number reading and writing of byte-level files.
#include "text/byte_text.h"
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sendix::text {
namespace {

TEST(ByteText, CutsNeverSplitACharacter)
{
    struct Case {
        const char* text;
        std::size_t width;
        const char* expected;
    };
    // The width counts bytes, not characters: "ab" with a two-byte u-umlaut needs 4, and at 3 the
    // cut falls back to 2. The literals are broken before the b because a hex escape takes in
    // every hex digit that follows, and b is one.
    const Case cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {"ab\xC3\xBC", 3, "ab"},  // u-umlaut (2 bytes) would end past the width
        {"ab\xC3\xBC", 4, "ab\xC3\xBC"},
        {"a\xE2\x82\xAC"
         "b",
         3, "a"},  // euro sign (3 bytes)
        {"a\xE2\x82\xAC"
         "b",
         4, "a\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80x", 3, ""},  // a 4-byte character goes whole or not at all
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cut_at_character(c.text, c.width), c.expected) << c.text << " / " << c.width;
}

TEST(ByteText, FileTextThatIsNotUtf8IsReadAsLatin1)
{
    // Text that is valid UTF-8 comes back unchanged, so it is not encoded twice. The lone byte FC
    // can never occur in UTF-8, so that text is taken as Latin-1 and FC becomes C3 BC.
    EXPECT_EQ(utf8_from_file_text("plain"), "plain");
    EXPECT_EQ(utf8_from_file_text("M\xC3\xBCller"), "M\xC3\xBCller");
    EXPECT_EQ(utf8_from_file_text("M\xFCller"), "M\xC3\xBCller");
    EXPECT_FALSE(is_utf8("\xC0\x80"));      // overlong
    EXPECT_FALSE(is_utf8("\xED\xA0\x80"));  // surrogate
    EXPECT_FALSE(is_utf8("\xE2\x82"));      // cut off
    EXPECT_TRUE(is_utf8("\xF0\x9F\x98\x80"));
}

TEST(ByteText, LinesEndAtLfWithOrWithoutCr)
{
    using V = std::vector<std::string_view>;
    // A line end closes a line and does not open another: "a", CR LF, CR LF gives two lines, not
    // three, and an empty text gives none.
    EXPECT_EQ(split_lines("a\r\nb\nc"), (V{"a", "b", "c"}));
    EXPECT_EQ(split_lines("a\r\n\r\n"), (V{"a", ""}));
    EXPECT_EQ(split_lines(""), V{});
    // A CR counts as part of the line end only directly before an LF; elsewhere it stays in the
    // line.
    EXPECT_EQ(split_lines("x\ry\n"), V{"x\ry"});
}

TEST(ByteText, NumberAtStartStopsAtTheFirstOtherCharacter)
{
    struct Case {
        const char* text;
        double value;
    };
    // Reads an optional sign, digits and one point, then stops: in 1.2.3 the second point ends the
    // number at 1.2. Without a digit the result is 0, and a leading blank is not skipped, so " 5"
    // gives 0 too.
    const Case cases[] = {
        {"12 mm", 12}, {"-3.5x", -3.5}, {"+7", 7}, {".5", 0.5}, {"1.2.3", 1.2},  {"abc", 0},
        {"", 0},       {"-", 0},        {".", 0},  {" 5", 0},   {"66.7%", 66.7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(number_at_start(c.text), c.value) << c.text;
    // 5000 nines lie far beyond the largest double, about 1.8e308, yet no infinity may come out.
    EXPECT_TRUE(std::isfinite(number_at_start(std::string(5000, '9'))));
    EXPECT_TRUE(std::isfinite(number_at_start("-" + std::string(5000, '9'))));
    // Values beyond the range of float become its largest value with the same sign, and NaN
    // becomes 0.
    EXPECT_EQ(to_single(1e300), std::numeric_limits<float>::max());
    EXPECT_EQ(to_single(-1e300), -std::numeric_limits<float>::max());
    EXPECT_EQ(to_single(std::numeric_limits<double>::quiet_NaN()), 0.0f);
}

TEST(ByteText, RoundingTakesHalvesToTheEvenNeighbour)
{
    // Exact halves go to the even neighbour: 2.5 to 2, 3.5 to 4, -2.5 to -2. Values outside 16
    // bits stop at -32768 or 32767 instead of wrapping round, and NaN gives 0.
    const std::pair<double, std::int16_t> cases[] = {
        {2.5, 2},     {3.5, 4},       {-2.5, -2},
        {2.4, 2},     {2.6, 3},       {0.5, 0},
        {1e9, 32767}, {-1e9, -32768}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(round_half_even_16(value), expected) << value;
}

TEST(ByteText, PlainDecimalIsShortestWithoutLeadingZero)
{
    // At most 15 significant digits are written, the last one rounded: 2/3 ends in 7. Zeros
    // directly behind the point do not count, so 1/1016 has 18 places. Large values are written
    // out without an exponent, and negative zero loses its sign.
    const std::pair<double, const char*> cases[] = {
        {254.0 / 1016, ".25"},
        {1016.0 / 1016, "1"},
        {0, "0"},
        {-0.0, "0"},
        {-0.5, "-.5"},
        {1.0 / 3, ".333333333333333"},
        {2.0 / 3, ".666666666666667"},
        {123.456, "123.456"},
        {1.0 / 1016, ".000984251968503937"},
        {1e20, "100000000000000000000"},
        {-12, "-12"},
        {0.1, ".1"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(plain_decimal(value), expected) << value;
}

}  // namespace
}  // namespace sendix::text
