#include "viewer/engine/tile_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "viewer/engine/mup.h"
#include "viewer/engine/tile_codec_tables.h"

namespace {

using engine::Bit_Stream;
using engine::File_Handle;
using engine::File_List;
using engine::Seek_Origin;

// ---- streams in memory ----

// Collects what a producer flushes: the words and the exact bit count.
struct Memory_Sink {
    std::vector<std::uint32_t> words;
    std::uint64_t bits = 0;
    int flushes = 0;
};

std::int32_t memory_flush(Bit_Stream* stream, void* context)
{
    auto* sink = static_cast<Memory_Sink*>(context);
    ++sink->flushes;
    sink->words.insert(sink->words.end(), stream->buffer, stream->buffer + stream->count);
    sink->bits += 32ull * stream->count;
    if (stream->last_block && stream->end_bits) {
        sink->words.push_back(stream->buffer[stream->count]);
        sink->bits += stream->end_bits;
    }
    stream->count = 0;
    stream->end_bits = 0;
    return 0;
}

// A whole input in one last block.
Bit_Stream input_over(std::vector<std::uint32_t>& words)
{
    Bit_Stream input;
    input.buffer = words.data();
    input.capacity = input.count = static_cast<std::uint32_t>(words.size());
    input.last_block = 1;
    input.refill = engine::no_more_dots;
    return input;
}

// A small output buffer, so that every test also crosses flushes.
struct Memory_Output {
    std::uint32_t buffer[7];
    Memory_Sink sink;
    Bit_Stream stream;
    Memory_Output()
    {
        stream.buffer = buffer;
        stream.capacity = 7;
        stream.flush = memory_flush;
        stream.flush_context = &sink;
    }
};

// Stream bits in order as '0'/'1'.
std::string bit_text(const std::vector<std::uint32_t>& words, std::uint64_t bits)
{
    std::string text;
    for (std::uint64_t k = 0; k < bits; ++k)
        text += (words[k / 32] >> (k % 32)) & 1 ? '1' : '0';
    return text;
}

std::vector<std::uint32_t> words_of_bits(const std::string& text)
{
    std::vector<std::uint32_t> words((text.size() + 31) / 32, 0);
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '1')
            words[k / 32] |= 1u << (k % 32);
    return words;
}

std::string encode_text(std::vector<std::uint32_t> numbers)
{
    Bit_Stream input = input_over(numbers);
    Memory_Output output;
    engine::encode_numbers(&output.stream, &input);
    return bit_text(output.sink.words, output.sink.bits);
}

std::vector<std::uint32_t> decode_text(const std::string& text)
{
    std::vector<std::uint32_t> words = words_of_bits(text);
    Bit_Stream input;
    input.buffer = words.data();
    input.capacity = static_cast<std::uint32_t>(words.size());
    input.count = static_cast<std::uint32_t>(text.size() / 32);
    input.end_bits = static_cast<std::uint32_t>(text.size() % 32);
    input.last_block = 1;
    input.refill = engine::no_more_dots;
    Memory_Output output;
    engine::decode_numbers(&output.stream, &input);
    return output.sink.words;
}

// ---- the integer code ----

struct Code_Case {
    std::uint32_t value;
    std::string bits;
};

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
    {16, "1" "1110000" "0000"},
    {17, "1" "1110000" "1000"},
    {31, "1" "1110000" "1111"},
    {32, "1" "1110010" "00000"},
    {65535, "1" "11101111" "111111111111111"},
    // 1, then the code of 16 (1, code of 4, 0000), then 16 bits.
    {65536, "1" "1" "1110000" "0000" "0000000000000000"},
    {65537, "1" "1" "1110000" "0000" "1000000000000000"},
    {262143, "1" "1" "1110000" "1000" "11111111111111111"},
    {262144, "1" "1" "1110000" "0100" "000000000000000000"},
    {4294967295u, "1" "1" "1110000" "1111" "1111111111111111111111111111111"},
};

TEST(Integer_Code, EachNumberHasExactlyItsBits)
{
    for (const Code_Case& c : code_cases) {
        EXPECT_EQ(encode_text({c.value}), c.bits) << c.value;
        EXPECT_EQ(decode_text(c.bits), std::vector<std::uint32_t>{c.value}) << c.value;
    }
    EXPECT_EQ(encode_text({15}).size(), 8u);
    EXPECT_EQ(encode_text({16}).size(), 12u);
    EXPECT_EQ(encode_text({65535}).size(), 24u);
    EXPECT_EQ(encode_text({65536}).size(), 29u);
}

TEST(Integer_Code, DecoderTableAgreesWithTheCodes)
{
    using namespace engine::codec_tables;
    for (std::uint32_t v = 0; v < 16; ++v) {
        const Code code = small_code(v);
        for (std::uint32_t rest = 0; rest < (256u >> code.length); ++rest) {
            const Decode_Entry entry = decode_table[code.bits | rest << code.length];
            EXPECT_EQ(entry.value, v);
            EXPECT_EQ(entry.length, code.length);
        }
    }
    EXPECT_EQ(decode_table[0b00001111].value, marker_medium);
    EXPECT_EQ(decode_table[0b00011111].value, marker_long);
    EXPECT_EQ(decode_table[0b00111111].value, marker_six_ones);
    EXPECT_EQ(decode_table[0b01111111].value, marker_seven_ones);
    EXPECT_EQ(decode_table[0b11111111].value, marker_eight_ones);
}

TEST(Integer_Code, FormsTheEncoderNeverWritesDecodeToAllBitsSet)
{
    const std::uint32_t all = 0xFFFFFFFFu;
    const struct {
        std::string bits;
        std::vector<std::uint32_t> numbers;
    } cases[] = {
        {"111111" "0", {all, 0}},         // six ones use 6 bits
        {"1111111" "0", {all, 0}},        // seven ones use 7 bits
        {"11111111" "10", {all, 1}},      // eight ones use 8 bits
        {"11" "1110010" "0", {all, 0}},   // long form whose inner count is above 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_text(c.bits), c.numbers) << c.bits;
}

TEST(Integer_Code, SequencesRoundTripAcrossWordsAndFlushes)
{
    std::mt19937 random(7);
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 3000; ++i) {
        const int width = static_cast<int>(random() % 33);
        numbers.push_back(width == 0 ? 0 : static_cast<std::uint32_t>(random() >> (32 - width)));
    }
    std::string text;
    for (std::uint32_t v : numbers)
        text += encode_text({v});
    EXPECT_EQ(encode_text(numbers), text);
    EXPECT_EQ(decode_text(text), numbers);
}

// ---- files ----

class Codec_File : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("tile_codec_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        file_ = File_List::open(path_.c_str(), "w+b");
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override
    {
        File_List::close(file_);
        std::filesystem::remove(path_);
    }

    void write_bytes(std::int64_t at, const std::vector<std::uint8_t>& bytes)
    {
        File_List::seek(file_, at, Seek_Origin::start);
        File_List::write(bytes.data(), 1, bytes.size(), file_);
    }
    std::vector<std::uint8_t> read_bytes(std::int64_t at, std::size_t n)
    {
        std::vector<std::uint8_t> bytes(n);
        File_List::seek(file_, at, Seek_Origin::start);
        bytes.resize(static_cast<std::size_t>(File_List::read(bytes.data(), 1, n, file_)));
        return bytes;
    }
    std::int64_t end_position()
    {
        File_List::seek(file_, 0, Seek_Origin::end);
        return File_List::tell(file_);
    }

    std::filesystem::path path_;
    File_Handle file_ = nullptr;
};

// Stream bits from byte at, bit start_bit, least significant bit first.
std::vector<std::uint8_t> shifted_bits(const std::vector<std::uint8_t>& bytes, std::uint64_t bits, int start_bit)
{
    std::vector<std::uint8_t> out((start_bit + bits + 7) / 8 + 1, 0);
    // Bits before the stream are set, so that a reader that ignores the
    // start bit sees garbage.
    out[0] = static_cast<std::uint8_t>((1u << start_bit) - 1);
    for (std::uint64_t k = 0; k < bits; ++k)
        if ((bytes[k / 8] >> (k % 8)) & 1)
            out[(k + start_bit) / 8] |= static_cast<std::uint8_t>(1u << ((k + start_bit) % 8));
    return out;
}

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

TEST_F(Codec_File, NumbersRoundTripThroughFileBlocksFromAnyStartBit)
{
    std::mt19937 random(11);
    std::vector<std::uint32_t> numbers;
    for (int i = 0; i < 4000; ++i)
        numbers.push_back(random() % 5 == 0 ? random() : random() % 300);
    std::uint32_t words[engine::file_output_words];
    engine::File_Sink sink{file_, 0};
    Bit_Stream output;
    engine::open_file_sink(output, words, 512, sink);
    Bit_Stream input = input_over(numbers);
    engine::encode_numbers(&output, &input);
    const std::uint64_t bits = sink.bits_written;
    ASSERT_GT(bits, 512u * 32 * 2);  // several file blocks
    // Whole words, the last one padded with zero bits.
    ASSERT_EQ(end_position(), static_cast<std::int64_t>((bits + 31) / 32 * 4));
    const std::vector<std::uint8_t> stream = read_bytes(0, static_cast<std::size_t>(end_position()));
    EXPECT_EQ(stream.back() >> ((bits % 8) ? bits % 8 : 8), 0);

    for (int start_bit = 0; start_bit < 8; ++start_bit) {
        const std::int64_t at = 4096 + 3;
        write_bytes(at, shifted_bits(stream, bits, start_bit));
        File_List::seek(file_, at, Seek_Origin::start);
        EXPECT_EQ(decode_file_numbers(file_, static_cast<std::uint32_t>(start_bit), bits), numbers) << start_bit;
    }
}

TEST_F(Codec_File, AStreamCutShortOrRunningPastTheFileEndsCleanly)
{
    std::vector<std::uint32_t> numbers;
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
    EXPECT_LE(decoded.size() - numbers.size(), 32u);

    // A length short of the stream: a prefix (the last number may be cut).
    File_List::seek(file_, 0, Seek_Origin::start);
    decoded = decode_file_numbers(file_, 0, bits / 2);
    ASSERT_LT(decoded.size(), numbers.size());
    ASSERT_GT(decoded.size(), 1u);
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end() - 1, numbers.begin()));
}

// ---- tiles ----

struct Tile_Shape {
    int width;
    int height;
    std::uint32_t line_bytes() const { return static_cast<std::uint32_t>((width + 7) / 8); }
    std::uint32_t tile_bytes() const { return line_bytes() * static_cast<std::uint32_t>(height); }
};

enum class Pattern { blank, full, first_pixel, last_pixel, checkerboard, random, strokes };

std::vector<std::uint8_t> make_tile(Tile_Shape shape, Pattern pattern, unsigned seed)
{
    std::vector<std::uint8_t> tile(shape.tile_bytes(), 0);
    std::mt19937 random(seed);
    const std::uint32_t line = shape.line_bytes();
    switch (pattern) {
    case Pattern::blank:
        break;
    case Pattern::full:
        std::fill(tile.begin(), tile.end(), 0xFF);
        break;
    case Pattern::first_pixel:
        tile.front() = 0x80;
        break;
    case Pattern::last_pixel:
        tile.back() = 0x01;
        break;
    case Pattern::checkerboard:
        for (std::size_t i = 0; i < tile.size(); ++i)
            tile[i] = (i / line) % 2 ? 0xAA : 0x55;
        break;
    case Pattern::random:
        for (std::uint8_t& byte : tile)
            byte = static_cast<std::uint8_t>(random());
        break;
    case Pattern::strokes:
        // Lines and hatching, as in a drawing.
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
                if ((x + y) % 37 < 2 || x % 101 == 5 || y % 64 < 3)
                    tile[y * line + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        break;
    }
    return tile;
}

class Tile_Round_Trip : public Codec_File {};

TEST_F(Tile_Round_Trip, EveryLevelRestoresEveryPattern)
{
    const Tile_Shape shapes[] = {{512, 512}, {64, 3}, {13, 7}, {1, 1}, {100, 33}, {9, 1}};
    const Pattern patterns[] = {Pattern::blank, Pattern::full, Pattern::first_pixel, Pattern::last_pixel,
                                Pattern::checkerboard, Pattern::random, Pattern::strokes};
    std::int64_t position = 8;  // tiles follow each other, as in a file
    for (Tile_Shape shape : shapes)
        for (Pattern pattern : patterns)
            for (std::int32_t compaction = 0; compaction < 4; ++compaction) {
                SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height << " pattern "
                                                << static_cast<int>(pattern) << " level " << compaction);
                const std::vector<std::uint8_t> original = make_tile(shape, pattern, 3);
                std::vector<std::uint8_t> work = original;
                const bool predicted = (compaction & engine::compaction_no_predictor) == 0;
                if (predicted)
                    engine::predict_lines(work.data(), shape.line_bytes(), shape.tile_bytes());
                const std::vector<std::uint8_t> predicted_tile = work;

                File_List::seek(file_, position, Seek_Origin::start);
                const std::uint32_t bits = engine::compress_tile(work.data(), shape.tile_bytes(), file_, compaction);
                EXPECT_EQ(work, predicted_tile) << "the encoder changed its tile";
                EXPECT_EQ(File_List::tell(file_), position + (bits + 31) / 32 * 4);

                std::vector<std::uint8_t> restored(original.size(), 0x5A);
                File_List::seek(file_, position, Seek_Origin::start);
                engine::decompress_tile(restored.data(), shape.tile_bytes(), {file_, 0, bits}, compaction);
                if (predicted)
                    engine::unpredict_lines(restored.data(), shape.line_bytes(), shape.tile_bytes());
                ASSERT_EQ(restored, original);
                position += (bits + 31) / 32 * 4;
            }
}

TEST_F(Tile_Round_Trip, AStreamStartingAtBitFiveDecodesTheSame)
{
    const Tile_Shape shape{512, 512};
    std::vector<std::uint8_t> tile = make_tile(shape, Pattern::strokes, 1);
    const std::vector<std::uint8_t> original = tile;
    engine::predict_lines(tile.data(), shape.line_bytes(), shape.tile_bytes());
    const std::uint32_t bits = engine::compress_tile(tile.data(), shape.tile_bytes(), file_, 0);
    const std::vector<std::uint8_t> stream = read_bytes(0, (bits + 31) / 32 * 4);
    write_bytes(10001, shifted_bits(stream, bits, 5));

    std::vector<std::uint8_t> restored(shape.tile_bytes(), 0);
    File_List::seek(file_, 10001, Seek_Origin::start);
    engine::decompress_tile(restored.data(), shape.tile_bytes(), {file_, 5, bits}, 0);
    engine::unpredict_lines(restored.data(), shape.line_bytes(), shape.tile_bytes());
    EXPECT_EQ(restored, original);
}

// The tile pool decodes tiles from inside other pipelines' stages: the
// codec's own scope nests and gives control back to the stage.
struct Nested_Codec {
    File_Handle file;
    std::vector<std::uint8_t> tile;
    std::vector<std::uint8_t> restored;
    engine::Mup* current_after = nullptr;
};

std::intptr_t codec_in_a_stage(void* argument)
{
    auto* nested = static_cast<Nested_Codec*>(argument);
    const auto bytes = static_cast<std::uint32_t>(nested->tile.size());
    File_List::seek(nested->file, 0, Seek_Origin::start);
    const std::uint32_t bits = engine::compress_tile(nested->tile.data(), bytes, nested->file, 1);
    File_List::seek(nested->file, 0, Seek_Origin::start);
    engine::decompress_tile(nested->restored.data(), bytes, {nested->file, 0, bits}, 1);
    nested->current_after = engine::mup_current();
    return bits;
}

TEST_F(Tile_Round_Trip, TheCodecRunsInsideAnotherPipelinesStage)
{
    Nested_Codec nested{file_, make_tile({512, 512}, Pattern::strokes, 4), std::vector<std::uint8_t>(32768, 0)};
    engine::Mup root;
    engine::Mup stage;
    engine::mup_begin(&root);
    EXPECT_GT(engine::mup_start(&stage, codec_in_a_stage, &nested), 0);
    EXPECT_EQ(engine::mup_current(), &root);
    engine::mup_end();
    EXPECT_EQ(nested.current_after, &stage);
    EXPECT_EQ(nested.restored, nested.tile);
}

// The run sequence of a tile, straight from the run stage.
std::vector<std::uint32_t> runs_of(std::vector<std::uint8_t> tile, std::int32_t compact)
{
    Bit_Stream input;
    input.buffer = reinterpret_cast<std::uint32_t*>(tile.data());
    input.capacity = input.count = static_cast<std::uint32_t>(tile.size() / 4);
    input.last_block = 1;
    input.refill = engine::no_more_dots;
    Memory_Output output;
    engine::encode_runs(&output.stream, &input, compact);
    return output.sink.words;
}

TEST(Run_Sequence, StartFormsOfWholeTiles)
{
    const Tile_Shape shape{512, 512};
    const std::vector<std::uint8_t> blank = make_tile(shape, Pattern::blank, 0);
    EXPECT_EQ(runs_of(blank, 0), (std::vector<std::uint32_t>{0, 262143}));
    EXPECT_EQ(runs_of(blank, 1), (std::vector<std::uint32_t>{262144}));

    std::vector<std::uint8_t> full = make_tile(shape, Pattern::full, 0);
    EXPECT_EQ(runs_of(full, 0), (std::vector<std::uint32_t>{1, 262143}));
    EXPECT_EQ(runs_of(full, 1), (std::vector<std::uint32_t>{0, 262143}));
    engine::predict_lines(full.data(), shape.line_bytes(), shape.tile_bytes());
    EXPECT_EQ(runs_of(full, 0), (std::vector<std::uint32_t>{1, 511, 261631}));

    // Set pixels 3 and 4 of a 64-pixel line: runs 3, 2, 59.
    std::vector<std::uint8_t> two(8, 0);
    two[0] = 0x18;
    EXPECT_EQ(runs_of(two, 0), (std::vector<std::uint32_t>{0, 2, 1, 58}));
    EXPECT_EQ(runs_of(two, 1), (std::vector<std::uint32_t>{3, 1, 58}));
}

TEST_F(Tile_Round_Trip, ABlankTileCostsOneWord)
{
    const std::vector<std::uint8_t> blank(32768, 0);
    EXPECT_EQ(engine::compress_tile(blank.data(), 32768, file_, 0), 31u);
    EXPECT_EQ(end_position(), 4);
    EXPECT_EQ(engine::compress_tile(blank.data(), 32768, file_, 1), 31u);
    EXPECT_EQ(end_position(), 8);
}

TEST_F(Tile_Round_Trip, AHandMadeStreamGivesItsPixels)
{
    // A 16 x 2 tile: plain start 0, then runs of 3 clear, 5 set and 24
    // clear pixels (numbers 2, 4 and 23).
    const std::string text = "0" "1100" "1110000" "1" "1110000" "1110";
    std::vector<std::uint8_t> bytes((text.size() + 7) / 8, 0);
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '1')
            bytes[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    write_bytes(0, bytes);
    std::vector<std::uint8_t> tile(4, 0xCC);
    File_List::seek(file_, 0, Seek_Origin::start);
    engine::decompress_tile(tile.data(), 4, {file_, 0, static_cast<std::uint32_t>(text.size())}, 2);
    EXPECT_EQ(tile, (std::vector<std::uint8_t>{0x1F, 0x00, 0x00, 0x00}));

    // Only the first two runs: the pixels after them keep what was there.
    std::fill(tile.begin(), tile.end(), 0xCC);
    File_List::seek(file_, 0, Seek_Origin::start);
    engine::decompress_tile(tile.data(), 4, {file_, 0, 12}, 2);
    EXPECT_EQ(tile, (std::vector<std::uint8_t>{0x1F, 0xCC, 0xCC, 0xCC}));
}

// A corrupt stream must stay inside the tile, end, and end soon.
TEST_F(Tile_Round_Trip, CorruptStreamsStayInsideTheTile)
{
    std::mt19937 random(5);
    std::vector<std::uint8_t> garbage(40000);
    for (std::uint8_t& byte : garbage)
        byte = static_cast<std::uint8_t>(random());
    write_bytes(0, garbage);
    const std::vector<std::uint8_t> ones(40000, 0xFF);
    write_bytes(40000, ones);

    const Tile_Shape shapes[] = {{512, 512}, {13, 7}, {24, 1}};
    for (Tile_Shape shape : shapes)
        for (int trial = 0; trial < 30; ++trial) {
            const std::uint32_t guard = 64;
            std::vector<std::uint8_t> area(shape.tile_bytes() + 2 * guard, 0xA5);
            const std::int64_t at = trial % 3 == 0 ? 40000 + trial : trial * 997 % 39000;
            const std::uint32_t start_bit = static_cast<std::uint32_t>(trial % 8);
            // Lengths short, long, and past the end of the file.
            const std::uint32_t length = trial % 2 ? static_cast<std::uint32_t>(random() % 300000) : 0xFFFFFFF0u;
            File_List::seek(file_, at, Seek_Origin::start);
            engine::decompress_tile(area.data() + guard, shape.tile_bytes(), {file_, start_bit, length}, trial % 4);
            for (std::uint32_t i = 0; i < guard; ++i) {
                ASSERT_EQ(area[i], 0xA5);
                ASSERT_EQ(area[area.size() - 1 - i], 0xA5);
            }
        }
}

// Random runs of every kind of length (short, crossing word pairs, longer
// than the decoder's staging) through output blocks of a few words.
TEST(Run_Sequence, RandomRunsRoundTripThroughSmallOutputBlocks)
{
    std::mt19937 random(21);
    for (int trial = 0; trial < 40; ++trial) {
        const bool first_set = trial % 2;
        std::vector<std::uint32_t> lengths;
        std::uint64_t total = 0;
        while (total < 300000) {
            std::uint32_t length;
            switch (random() % 4) {
            case 0: length = 1 + random() % 6; break;
            case 1: length = 50 + random() % 100; break;
            case 2: length = 32 * (1 + random() % 4); break;
            default: length = 1000 + random() % 40000; break;
            }
            lengths.push_back(length);
            total += length;
        }
        // Whole words; the last run takes the rest.
        lengths.push_back(static_cast<std::uint32_t>(32 - total % 32));
        total += lengths.back();

        std::vector<std::uint8_t> pixels(total / 8, 0);
        std::uint64_t at = 0;
        bool set = first_set;
        for (std::uint32_t length : lengths) {
            for (std::uint32_t k = 0; k < length; ++k, ++at)
                if (set)
                    pixels[at / 8] |= static_cast<std::uint8_t>(0x80 >> (at % 8));
            set = !set;
        }

        for (std::int32_t compact = 0; compact < 2; ++compact) {
            std::vector<std::uint32_t> numbers;
            if (!compact)
                numbers.push_back(first_set);
            else if (first_set)
                numbers.push_back(0);
            for (std::size_t i = 0; i < lengths.size(); ++i)
                numbers.push_back(compact && !first_set && i == 0 ? lengths[i] : lengths[i] - 1);

            Bit_Stream input = input_over(numbers);
            Memory_Output output;
            engine::decode_runs(&output.stream, &input, compact);
            // The run decoder leaves its last block to its caller.
            EXPECT_EQ(output.stream.last_block, 1u);
            EXPECT_EQ(output.stream.end_bits, 0u);
            output.sink.words.insert(output.sink.words.end(), output.buffer, output.buffer + output.stream.count);
            std::vector<std::uint8_t> decoded(4 * output.sink.words.size());
            std::memcpy(decoded.data(), output.sink.words.data(), decoded.size());
            ASSERT_EQ(decoded.size(), pixels.size()) << trial;
            ASSERT_TRUE(decoded == pixels) << "trial " << trial << " compact " << compact;
            EXPECT_EQ(runs_of(pixels, compact), numbers) << trial;
        }
    }
}

TEST(Run_Sequence, AskingPastTheLastBlockIsReportedAndEndsTheStream)
{
    std::vector<std::uint32_t> tile(2, 0);
    Bit_Stream input = input_over(tile);
    input.last_block = 0;  // the error: the run stage will ask for more
    Memory_Output output;
    testing::internal::CaptureStdout();
    engine::encode_runs(&output.stream, &input, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nErroneous call to no_more_dots!\n");
    EXPECT_EQ(output.sink.words, (std::vector<std::uint32_t>{0, 63}));
}

TEST(Line_Predictor, LinesBecomeTheirDifferenceAndComeBack)
{
    const Tile_Shape shape{40, 6};
    std::vector<std::uint8_t> tile = make_tile(shape, Pattern::random, 9);
    // Line 3 repeats line 2, so its difference is blank.
    std::memcpy(&tile[3 * 5], &tile[2 * 5], 5);
    const std::vector<std::uint8_t> original = tile;
    engine::predict_lines(tile.data(), 5, 30);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tile[i], original[i]);
        EXPECT_EQ(tile[15 + i], 0);
        EXPECT_EQ(tile[25 + i], original[25 + i] ^ original[20 + i]);
    }
    engine::unpredict_lines(tile.data(), 5, 30);
    EXPECT_EQ(tile, original);
}

}  // namespace
