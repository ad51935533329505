// Whole tiles through the codec's pipelines: every shape, pattern and level
// round trips, odd start bits, nesting in another stage, corrupt streams.
#include "viewer/engine/tile_codec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codec_test_support.h"
#include "viewer/engine/mup.h"
#include "viewer/support/guarded_alloc.h"

namespace {

using namespace codec_testing;

// Drives tiles through compress_tile and decompress_tile over one open file and compares what
// comes back byte for byte. Line prediction stays outside the codec: a test that wants it calls
// predict_lines before compressing and unpredict_lines after decompressing. Both codec calls work
// at the file's current position, so a seek comes before each decoding, and the bit count from
// compress_tile travels to decompress_tile together with the file and a start bit. Later tests
// nest the codec in a pipeline stage, feed it hand-made and random streams, and measure its memory
// use.
class TileRoundTrip : public CodecFile { };

TEST_F(TileRoundTrip, EveryLevelRestoresEveryPattern)
{
    const Tile_Shape shapes[] = {{512, 512}, {64, 3}, {13, 7}, {1, 1}, {100, 33}, {9, 1}};
    const Pattern patterns[] = {Pattern::blank,        Pattern::full,   Pattern::first_pixel, Pattern::last_pixel,
                                Pattern::checkerboard, Pattern::random, Pattern::strokes};
    std::int64_t position = 8;  // tiles follow each other, as in a file
    for (Tile_Shape shape : shapes)
        for (Pattern pattern : patterns)
            for (std::int32_t compaction = 0; compaction < 4; ++compaction) {
                SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height << " pattern "
                                                << static_cast<int>(pattern) << " level " << compaction);
                const std::vector<std::uint8_t> original = make_tile(shape, pattern, 3);
                std::vector<std::uint8_t> work = original;
                // The flag for no predictor is a bit of the level, so some of the four levels run
                // on the raw tile and skip both prediction steps.
                const bool predicted = (compaction & engine::compaction_no_predictor) == 0;
                if (predicted)
                    engine::predict_lines(work.data(), shape.line_bytes(), shape.tile_bytes());
                // Kept because the encoder reads the predicted tile, not the original: the check
                // that it leaves its input alone needs this state.
                const std::vector<std::uint8_t> predicted_tile = work;

                File_List::seek(file_, position, Seek_Origin::start);
                const std::uint32_t bits = engine::compress_tile(work.data(), shape.tile_bytes(), file_, compaction);
                EXPECT_EQ(work, predicted_tile) << "the encoder changed its tile";
                // The stream is padded to whole 32-bit words: 31 bits take 4 bytes, 33 bits take
                // 8. The file must stand right after the padding, since the next tile starts
                // there.
                EXPECT_EQ(File_List::tell(file_), position + (bits + 31) / 32 * 4);

                // The filler makes a byte the decoder skipped differ from most tiles; a zeroed
                // buffer would hide it wherever the tile is blank.
                std::vector<std::uint8_t> restored(original.size(), 0x5A);
                File_List::seek(file_, position, Seek_Origin::start);
                engine::decompress_tile(restored.data(), shape.tile_bytes(), {file_, 0, bits}, compaction);
                if (predicted)
                    engine::unpredict_lines(restored.data(), shape.line_bytes(), shape.tile_bytes());
                ASSERT_EQ(restored, original);
                position += (bits + 31) / 32 * 4;
            }
}

TEST_F(TileRoundTrip, AStreamStartingAtBitFiveDecodesTheSame)
{
    const Tile_Shape shape{512, 512};
    std::vector<std::uint8_t> tile = make_tile(shape, Pattern::strokes, 1);
    const std::vector<std::uint8_t> original = tile;
    engine::predict_lines(tile.data(), shape.line_bytes(), shape.tile_bytes());
    const std::uint32_t bits = engine::compress_tile(tile.data(), shape.tile_bytes(), file_, 0);
    // The stream is copied out of the file before its shifted copy is written, so the two places
    // in the file could even overlap.
    const std::vector<std::uint8_t> stream = read_bytes(0, (bits + 31) / 32 * 4);
    write_bytes(10001, shifted_bits(stream, bits, 5));

    std::vector<std::uint8_t> restored(shape.tile_bytes(), 0);
    File_List::seek(file_, 10001, Seek_Origin::start);
    // The length is still the bit count of the stream itself; the five bits skipped in the first
    // byte are not part of it.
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
    // The pipeline that is current once both codec calls have returned, noted inside the stage
    // because the test's own scope is current again later.
    engine::Mup* current_after = nullptr;
};

std::intptr_t codec_in_a_stage(void* argument)
{
    auto* nested = static_cast<Nested_Codec*>(argument);
    const auto bytes = static_cast<std::uint32_t>(nested->tile.size());
    File_List::seek(nested->file, 0, Seek_Origin::start);
    // No prediction on either side here, so the codec has to give back the raw tile as it is.
    const std::uint32_t bits = engine::compress_tile(nested->tile.data(), bytes, nested->file, 1);
    File_List::seek(nested->file, 0, Seek_Origin::start);
    engine::decompress_tile(nested->restored.data(), bytes, {nested->file, 0, bits}, 1);
    nested->current_after = engine::mup_current();
    return bits;
}

TEST_F(TileRoundTrip, TheCodecRunsInsideAnotherPipelinesStage)
{
    // A 512 x 512 tile at one bit a pixel is 512 * 512 / 8 = 32768 bytes, the size the restored
    // buffer needs up front.
    Nested_Codec nested{file_, make_tile({512, 512}, Pattern::strokes, 4), std::vector<std::uint8_t>(32768, 0)};
    engine::Mup root;
    engine::Mup stage;
    {
        // The stage needs a pipeline to return to: root is current before mup_start and has to be
        // current again after it.
        const engine::Mup_Scope scope(&root);
        EXPECT_GT(engine::mup_start(&stage, codec_in_a_stage, &nested), 0);
        EXPECT_EQ(engine::mup_current(), &root);
    }
    // Had the codec left one of its own pipelines current, or gone straight back to root, this
    // pointer would differ from the stage.
    EXPECT_EQ(nested.current_after, &stage);
    EXPECT_EQ(nested.restored, nested.tile);
}

TEST_F(TileRoundTrip, ABlankTileCostsOneWord)
{
    const std::vector<std::uint8_t> blank(32768, 0);
    EXPECT_EQ(engine::compress_tile(blank.data(), 32768, file_, 0), 31u);
    // The 31 bits round up to one word: (31 + 31) / 32 * 4 = 4 bytes. The second tile follows
    // without a seek, so the file then ends at 8.
    EXPECT_EQ(end_position(), 4);
    EXPECT_EQ(engine::compress_tile(blank.data(), 32768, file_, 1), 31u);
    EXPECT_EQ(end_position(), 8);
}

TEST_F(TileRoundTrip, AHandMadeStreamGivesItsPixels)
{
    // A 16 x 2 tile: plain start 0, then runs of 3 clear, 5 set and 24
    // clear pixels (numbers 2, 4 and 23).
    const std::string text = "0"
                             "1100"
                             "1110000"
                             "1"
                             "1110000"
                             "1110";
    // The text has 24 digits, which gives 3 bytes. Digit k goes to bit k % 8 of byte k / 8, lowest
    // bit first, so the first eight digits 01100111 become 0xE6.
    std::vector<std::uint8_t> bytes((text.size() + 7) / 8, 0);
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '1')
            bytes[k / 8] |= static_cast<std::uint8_t>(1u << (k % 8));
    write_bytes(0, bytes);
    // A filler with set and clear bits shows that the decoder writes clear runs too, instead of
    // counting on a zeroed buffer.
    std::vector<std::uint8_t> tile(4, 0xCC);
    File_List::seek(file_, 0, Seek_Origin::start);
    engine::decompress_tile(tile.data(), 4, {file_, 0, static_cast<std::uint32_t>(text.size())}, 2);
    // Pixels sit highest bit first: 3 clear and 5 set pixels make 00011111, or 0x1F, and the 24
    // clear ones fill the other three bytes.
    EXPECT_EQ(tile, (std::vector<std::uint8_t>{0x1F, 0x00, 0x00, 0x00}));

    // Only the first two runs: the pixels after them keep what was there.
    std::fill(tile.begin(), tile.end(), 0xCC);
    File_List::seek(file_, 0, Seek_Origin::start);
    // 12 bits are the start bit and the first two runs, 1 + 4 + 7. They end at pixel 8, so only
    // the first byte is written.
    engine::decompress_tile(tile.data(), 4, {file_, 0, 12}, 2);
    EXPECT_EQ(tile, (std::vector<std::uint8_t>{0x1F, 0xCC, 0xCC, 0xCC}));
}

// A corrupt stream must stay inside the tile, end, and end soon.
TEST_F(TileRoundTrip, CorruptStreamsStayInsideTheTile)
{
    // A fixed seed gives the same garbage on every run, so a failure can be repeated.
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
            // The tile lies between two guard strips of 64 bytes; a write just before or after it
            // changes a 0xA5.
            std::vector<std::uint8_t> area(shape.tile_bytes() + 2 * guard, 0xA5);
            // Every third trial starts among the 0xFF bytes in the second half of the file, the
            // others in the garbage: trial 1 at byte 997, trial 29 at 28913.
            const std::int64_t at = trial % 3 == 0 ? 40000 + trial : trial * 997 % 39000;
            const std::uint32_t start_bit = static_cast<std::uint32_t>(trial % 8);
            // Lengths short, long, and past the end of the file.
            const std::uint32_t length = trial % 2 ? static_cast<std::uint32_t>(random() % 300000) : 0xFFFFFFF0u;
            File_List::seek(file_, at, Seek_Origin::start);
            engine::decompress_tile(area.data() + guard, shape.tile_bytes(), {file_, start_bit, length}, trial % 4);
            for (std::uint32_t i = 0; i < guard; ++i) {
                ASSERT_EQ(area[i], 0xA5);
                // Counts from the far end, so one loop covers both strips. The decoded pixels
                // themselves are not checked, as garbage has no right answer.
                ASSERT_EQ(area[area.size() - 1 - i], 0xA5);
            }
        }
}

// The codec runs for every tile the viewer shows: once its stacks are pooled
// it takes no memory at all, neither checked blocks nor new stacks.
TEST_F(TileRoundTrip, AWarmCodecTakesNoMemoryPerTile)
{
    const Tile_Shape shape{512, 512};
    std::vector<std::uint8_t> tile = make_tile(shape, Pattern::strokes, 2);
    std::vector<std::uint8_t> restored(shape.tile_bytes());
    auto round_trip = [&] {
        File_List::seek(file_, 0, Seek_Origin::start);
        const std::uint32_t bits = engine::compress_tile(tile.data(), shape.tile_bytes(), file_, 1);
        File_List::seek(file_, 0, Seek_Origin::start);
        engine::decompress_tile(restored.data(), shape.tile_bytes(), {file_, 0, bits}, 1);
    };
    // The first trip may create the stacks, so it has to run before anything is counted.
    round_trip();
    const int pooled = engine::mup_pooled_stack_count();
    // Without the reset the peak could still hold the warm-up's use, and the comparison with the
    // present use would fail.
    support::reset_memory_peak();
    const support::Memory_Use before = support::memory_use();
    for (int i = 0; i < 20; ++i)
        round_trip();
    const support::Memory_Use after = support::memory_use();
    // Comparing the peak, not the final count, also catches a block that was taken and freed again
    // within a trip.
    EXPECT_EQ(after.peak_blocks, before.blocks);
    EXPECT_EQ(after.peak_bytes, before.bytes);
    EXPECT_EQ(engine::mup_pooled_stack_count(), pooled);
    EXPECT_EQ(restored, tile);
}

}  // namespace
