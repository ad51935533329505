// The tile codec's integer code: exact bits of every number form, the
// decoder table, and number streams through memory and file blocks.
#include "viewer/engine/tile_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec_test_support.h"
#include "viewer/engine/tile_codec_tables.h"

namespace {

using namespace codec_testing;

// The bits are written in stream order, first bit on the left, as bit_text gives them.
struct Code_Case {
    std::uint32_t value;
    std::string bits;
};

// The cases surround the borders between the forms: up to 15 a short code, up to 65535 the medium
// form, above that the long one. Values below the leading 1 go lowest bit first, so 17, binary
// 10001, ends in 1000. For 262144 the count is 18, binary 10010, which gives 0100.
const Code_Case code_cases[] = {
    {0, "0"},
    {1, "10"},
    {2, "1100"},
    {3, "1101"},
    {4, "1110000"},
    {5, "1110010"},
    {6, "1110001"},
    {7, "1110011"},
    {8, "11101000"},
    {9, "11101100"},
    {10, "11101010"},
    {11, "11101110"},
    {12, "11101001"},
    {13, "11101101"},
    {14, "11101011"},
    {15, "11101111"},
    // 1, the code of 4, then the 4 bits below the leading 1.
    {16, "1"
         "1110000"
         "0000"},
    {17, "1"
         "1110000"
         "1000"},
    {31, "1"
         "1110000"
         "1111"},
    {32, "1"
         "1110010"
         "00000"},
    {65535, "1"
            "11101111"
            "111111111111111"},
    // 1, then the code of 16 (1, code of 4, 0000), then 16 bits.
    {65536, "1"
            "1"
            "1110000"
            "0000"
            "0000000000000000"},
    {65537, "1"
            "1"
            "1110000"
            "0000"
            "1000000000000000"},
    {262143, "1"
             "1"
             "1110000"
             "1000"
             "11111111111111111"},
    {262144, "1"
             "1"
             "1110000"
             "0100"
             "000000000000000000"},
    {4294967295u, "1"
                  "1"
                  "1110000"
                  "1111"
                  "1111111111111111111111111111111"},
};

TEST(IntegerCode, EachNumberHasExactlyItsBits)
{
    for (const Code_Case& c : code_cases) {
        EXPECT_EQ(encode_text({c.value}), c.bits) << c.value;
        EXPECT_EQ(decode_text(c.bits), std::vector<std::uint32_t>{c.value}) << c.value;
    }
    // The lengths add up from the parts: 16 takes 1 + 7 + 4 bits, 65535 takes 1 + 8 + 15, and
    // 65536 takes 1 + 1 + 7 + 4 + 16.
    EXPECT_EQ(encode_text({15}).size(), 8u);
    EXPECT_EQ(encode_text({16}).size(), 12u);
    EXPECT_EQ(encode_text({65535}).size(), 24u);
    EXPECT_EQ(encode_text({65536}).size(), 29u);
}

TEST(IntegerCode, DecoderTableAgreesWithTheCodes)
{
    using namespace engine::codec_tables;
    for (std::uint32_t v = 0; v < 16; ++v) {
        const Code code = small_code(v);
        // The table is indexed by the next 8 stream bits, the first one lowest. A code shorter
        // than that fills an entry for every value of the bits after it: the 4 bits of 2 fill 16
        // entries, the single bit of 0 fills 128.
        for (std::uint32_t rest = 0; rest < (256u >> code.length); ++rest) {
            const Decode_Entry entry = decode_table[code.bits | rest << code.length];
            EXPECT_EQ(entry.value, v);
            EXPECT_EQ(entry.length, code.length);
        }
    }
    // The count of leading ones tells the form. Four ones are the medium prefix 1 plus the 111
    // that opens the codes from 4 to 15, and a second prefix makes five for the long form.
    EXPECT_EQ(decode_table[0b00001111].value, marker_medium);
    EXPECT_EQ(decode_table[0b00011111].value, marker_long);
    EXPECT_EQ(decode_table[0b00111111].value, marker_six_ones);
    EXPECT_EQ(decode_table[0b01111111].value, marker_seven_ones);
    EXPECT_EQ(decode_table[0b11111111].value, marker_eight_ones);
}

TEST(IntegerCode, FormsTheEncoderNeverWritesDecodeToAllBitsSet)
{
    // The result for an invalid form. The number after it in each case shows how many bits the
    // decoder consumed, as a wrong length would change that number too.
    const std::uint32_t all = 0xFFFFFFFFu;
    const struct {
        std::string bits;
        std::vector<std::uint32_t> numbers;
    } cases[] = {
        {"111111"
         "0",
         {all, 0}},  // six ones use 6 bits
        {"1111111"
         "0",
         {all, 0}},  // seven ones use 7 bits
        {"11111111"
         "10",
         {all, 1}},  // eight ones use 8 bits
        {"11"
         "1110010"
         "0",
         {all, 0}},  // long form whose inner count is above 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_text(c.bits), c.numbers) << c.bits;
}

TEST(IntegerCode, SequencesRoundTripAcrossWordsAndFlushes)
{
    std::mt19937 random(7);
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 3000; ++i) {
        const int width = static_cast<int>(random() % 33);
        // Choosing the width first makes small and large numbers about equally common, so the
        // different forms occur. Width 0 is handled apart because shifting a 32-bit value by 32 is
        // undefined.
        numbers.push_back(width == 0 ? 0 : static_cast<std::uint32_t>(random() >> (32 - width)));
    }
    std::string text;
    for (std::uint32_t v : numbers)
        text += encode_text({v});
    // Codes follow one another without separators or padding, so the whole sequence must equal the
    // single codes joined.
    EXPECT_EQ(encode_text(numbers), text);
    EXPECT_EQ(decode_text(text), numbers);
}

// Reads from the file's current position, so the caller seeks first. bits limits the length of the
// stream, and start_bit is the offset inside its first byte.
std::vector<std::uint32_t> decode_file_numbers(File_Handle file, std::uint32_t start_bit, std::uint64_t bits)
{
    std::uint32_t words[engine::file_input_words];
    engine::File_Source source{file, start_bit, bits, false};
    Bit_Stream input;
    engine::open_file_source(input, words, source);
    Memory_Output output;
    engine::decode_numbers(&output.stream, &input);
    return output.sink.words;
}

TEST_F(CodecFile, NumbersRoundTripThroughFileBlocksFromAnyStartBit)
{
    std::mt19937 random(11);
    std::vector<std::uint32_t> numbers;
    // About one number in five uses the full 32-bit range, and the rest stay below 300.
    for (int i = 0; i < 4000; ++i)
        numbers.push_back(random() % 5 == 0 ? random() : random() % 300);
    std::uint32_t words[engine::file_output_words];
    engine::File_Sink sink{file_, 0};
    Bit_Stream output;
    // A block of 512 words makes the encoder write to the file several times.
    engine::open_file_sink(output, words, 512, sink);
    Bit_Stream input = input_over(numbers);
    engine::encode_numbers(&output, &input);
    // The total is taken after encoding, when the last block has been written.
    const std::uint64_t bits = sink.bits_written;
    ASSERT_GT(bits, 512u * 32 * 2);  // several file blocks
    // Whole words, the last one padded with zero bits.
    ASSERT_EQ(end_position(), static_cast<std::int64_t>((bits + 31) / 32 * 4));
    const std::vector<std::uint8_t> stream = read_bytes(0, static_cast<std::size_t>(end_position()));
    // Bits above the end of the stream must be zero: with bits % 8 = 3 the byte is shifted by 3. A
    // stream that ends on a byte boundary shifts by 8, which leaves 0.
    EXPECT_EQ(stream.back() >> ((bits % 8) ? bits % 8 : 8), 0);

    for (int start_bit = 0; start_bit < 8; ++start_bit) {
        // An odd offset, so the stream begins off a word boundary. It may overlap the encoded copy
        // in the file, because the bytes are already in memory.
        const std::int64_t at = 4096 + 3;
        write_bytes(at, shifted_bits(stream, bits, start_bit));
        File_List::seek(file_, at, Seek_Origin::start);
        EXPECT_EQ(decode_file_numbers(file_, static_cast<std::uint32_t>(start_bit), bits), numbers) << start_bit;
    }
}

TEST_F(CodecFile, AStreamCutShortOrRunningPastTheFileEndsCleanly)
{
    std::vector<std::uint32_t> numbers;
    // The values reach 73963, so from i = 1772 on they pass 65535 and use the long form.
    for (std::uint32_t i = 0; i < 2000; ++i)
        numbers.push_back(i * 37);
    std::uint32_t words[engine::file_output_words];
    engine::File_Sink sink{file_, 0};
    Bit_Stream output;
    engine::open_file_sink(output, words, engine::file_output_words, sink);
    Bit_Stream input = input_over(numbers);
    engine::encode_numbers(&output, &input);
    const std::uint64_t bits = sink.bits_written;

    // A length past the end of the file: everything, then the zero
    // padding of the last word read as zeros, and no more.
    File_List::seek(file_, 0, Seek_Origin::start);
    std::vector<std::uint32_t> decoded = decode_file_numbers(file_, 0, 0xFFFFFFFFu);
    ASSERT_GE(decoded.size(), numbers.size());
    EXPECT_TRUE(std::equal(numbers.begin(), numbers.end(), decoded.begin()));
    // The padding is at most 31 bits and a single 0 bit decodes to the number 0, so this bounds
    // the extra numbers.
    EXPECT_LE(decoded.size() - numbers.size(), 32u);

    // A length short of the stream: a prefix (the last number may be cut).
    File_List::seek(file_, 0, Seek_Origin::start);
    decoded = decode_file_numbers(file_, 0, bits / 2);
    ASSERT_LT(decoded.size(), numbers.size());
    // The comparison below leaves out the last number, so at least one more is needed for it to
    // check anything.
    ASSERT_GT(decoded.size(), 1u);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end() - 1, numbers.begin()));
}

}  // namespace
