// The tile codec's run stage: start forms of the run sequence, random
// runs through small blocks, the end-of-input report, and the line predictor.
#include "viewer/engine/tile_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec_test_support.h"

namespace {

using namespace codec_testing;

TEST(RunSequence, StartFormsOfWholeTiles)
{
    const Tile_Shape shape{512, 512};
    const std::vector<std::uint8_t> blank = make_tile(shape, Pattern::blank, 0);
    // 512 * 512 = 262144 pixels in one run. The plain form gives the colour and length - 1, the
    // compact form the full length of the clear run.
    EXPECT_EQ(runs_of(blank, 0), (std::vector<std::uint32_t>{0, 262143}));
    EXPECT_EQ(runs_of(blank, 1), (std::vector<std::uint32_t>{262144}));

    std::vector<std::uint8_t> full = make_tile(shape, Pattern::full, 0);
    EXPECT_EQ(runs_of(full, 0), (std::vector<std::uint32_t>{1, 262143}));
    // The leading 0 is the clear run that is not there; the ink run after it is stored as length -
    // 1 again.
    EXPECT_EQ(runs_of(full, 1), (std::vector<std::uint32_t>{0, 262143}));
    engine::predict_lines(full.data(), shape.line_bytes(), shape.tile_bytes());
    EXPECT_EQ(runs_of(full, 0), (std::vector<std::uint32_t>{1, 511, 261631}));

    // Set pixels 3 and 4 of a 64-pixel line: runs 3, 2, 59.
    std::vector<std::uint8_t> two(8, 0);
    // The highest bit is the leftmost pixel: 0x18 is 00011000, which sets pixels 3 and 4.
    two[0] = 0x18;
    EXPECT_EQ(runs_of(two, 0), (std::vector<std::uint32_t>{0, 2, 1, 58}));
    EXPECT_EQ(runs_of(two, 1), (std::vector<std::uint32_t>{3, 1, 58}));
}

// Random runs of every kind of length (short, crossing word pairs, longer
// than the decoder's staging) through output blocks of a few words.
TEST(RunSequence, RandomRunsRoundTripThroughSmallOutputBlocks)
{
    std::mt19937 random(21);
    for (int trial = 0; trial < 40; ++trial) {
        // Alternates between trials, so both start colours go through both start forms.
        const bool first_set = trial % 2;
        std::vector<std::uint32_t> lengths;
        std::uint64_t total = 0;
        while (total < 300000) {
            std::uint32_t length;
            switch (random() % 4) {
            case 0:
                length = 1 + random() % 6;
                break;
            case 1:
                length = 50 + random() % 100;
                break;
            case 2:
                // Multiples of 32, from 32 to 128, keep the next run at the same place within a
                // word as this one.
                length = 32 * (1 + random() % 4);
                break;
            default:
                length = 1000 + random() % 40000;
                break;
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

        // Lengths 5 and 3 give, with a clear start, 0, 4, 2 in plain and 5, 2 in compact form;
        // with a set start, 1, 4, 2 and 0, 4, 2.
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
            // The sink holds the blocks flushed so far, so the rest must be appended after them,
            // before the words are compared.
            output.sink.words.insert(output.sink.words.end(), output.buffer, output.buffer + output.stream.count);
            std::vector<std::uint8_t> decoded(4 * output.sink.words.size());
            // The words are compared as they lie in memory, so the decoder must store them in the
            // byte order of the tile.
            std::memcpy(decoded.data(), output.sink.words.data(), decoded.size());
            ASSERT_EQ(decoded.size(), pixels.size()) << trial;
            ASSERT_TRUE(decoded == pixels) << "trial " << trial << " compact " << compact;
            // The way back: encoding the pixels must give the very numbers that were decoded, so
            // there is one sequence for each picture and start form.
            EXPECT_EQ(runs_of(pixels, compact), numbers) << trial;
        }
    }
}

TEST(RunSequence, AskingPastTheLastBlockIsReportedAndEndsTheStream)
{
    // Two words of zeros are 64 clear pixels, hence the sequence 0, 63 expected below.
    std::vector<std::uint32_t> tile(2, 0);
    Bit_Stream input = input_over(tile);
    input.last_block = 0;  // the error: the run stage will ask for more
    Memory_Output output;
    // The report goes to standard output, so the capture has to begin before the call. The
    // sequence must still be closed properly after the error.
    testing::internal::CaptureStdout();
    engine::encode_runs(&output.stream, &input, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nErroneous call to no_more_dots!\n");
    EXPECT_EQ(output.sink.words, (std::vector<std::uint32_t>{0, 63}));
}

TEST(LinePredictor, LinesBecomeTheirDifferenceAndComeBack)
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
        // The difference is taken with the original line above, not with one already replaced,
        // which matters because the work is done in place.
        EXPECT_EQ(tile[25 + i], original[25 + i] ^ original[20 + i]);
    }
    engine::unpredict_lines(tile.data(), 5, 30);
    EXPECT_EQ(tile, original);
}

}  // namespace
