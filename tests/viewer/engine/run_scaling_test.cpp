// The run scaler against line-by-line references: thin lines survive,
// whole factors repeat exactly, pads and crops, outputs that stop early.
#include "viewer/engine/run_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace engine {
namespace {

using Bitmap = std::vector<std::vector<int>>;  // [line][pixel]

Bitmap blank(std::uint32_t width, std::uint32_t height)
{
    return Bitmap(height, std::vector<int>(width, 0));
}

// The run sequence of a picture as the tile codec's run stage would give it.
std::vector<std::uint32_t> run_sequence(const Bitmap& picture, bool compact, bool predictor)
{
    std::vector<int> pixels;
    for (std::size_t y = 0; y < picture.size(); ++y)
        for (std::size_t x = 0; x < picture[y].size(); ++x)
            pixels.push_back(predictor && y > 0 ? picture[y][x] ^ picture[y - 1][x] : picture[y][x]);
    std::vector<std::uint32_t> lengths;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i == 0 || pixels[i] != pixels[i - 1])
            lengths.push_back(1);
        else
            ++lengths.back();
    }
    // Runs alternate in colour, so only the start needs a form of its own. Pixels 0 0 0 1 1 0 have
    // lengths 3, 2, 1: the plain form is 0, 2, 1, 0 and the compact form 3, 1, 0. Pixels 1 1 0
    // give 1, 1, 0 and 0, 1, 0. The picture must hold at least one pixel, since pixels[0] is read
    // in both forms.
    std::vector<std::uint32_t> sequence;
    if (!compact)
        sequence.push_back(static_cast<std::uint32_t>(pixels[0]));
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        // A compact sequence opens with the full length of the clear run, not length - 1, so that
        // 0 can say there is none and the picture starts with ink.
        if (compact && r == 0 && pixels[0] == 0) {
            sequence.push_back(lengths[0]);
            continue;
        }
        if (compact && r == 0)
            sequence.push_back(0);
        sequence.push_back(lengths[r] - 1);
    }
    return sequence;
}

// Hands the input to the stage in blocks of a few words.
struct Feeder {
    std::vector<std::uint32_t> words;
    std::size_t position = 0;
    std::size_t block = 0;
    std::vector<std::uint32_t> buffer;
};

// Refill routine: copies the next block over the old one and starts the reader at index 0. The
// feeder's buffer must hold block words, and position tells the tests afterwards how much was
// handed out.
std::int32_t feed(Bit_Stream* stream, void* context)
{
    auto* feeder = static_cast<Feeder*>(context);
    std::size_t n = std::min(feeder->block, feeder->words.size() - feeder->position);
    for (std::size_t i = 0; i < n; ++i)
        feeder->buffer[i] = feeder->words[feeder->position + i];
    feeder->position += n;
    stream->count = static_cast<std::uint32_t>(n);
    stream->index = 0;
    // Set together with the final words, not one call later: 10 words in blocks of 4 come as 4, 4
    // and 2, and the third call sets it.
    stream->last_block = feeder->position == feeder->words.size();
    return 0;
}

struct Collector {
    std::vector<std::uint32_t> words;
};

// Flush routine: appends the filled part of the buffer and sets count to 0, so that the same words
// are not taken twice. It leaves last_block alone, which means it is ready for more.
std::int32_t collect(Bit_Stream* stream, void* context)
{
    auto* collector = static_cast<Collector*>(context);
    collector->words.insert(collector->words.end(), stream->buffer, stream->buffer + stream->count);
    stream->count = 0;
    return 0;
}

struct Scale_Case {
    // W and H are the source area that is kept, without the crops; w and h are the target without
    // the pads.
    std::uint32_t W, H, w, h;
    bool compact = true;
    bool predictor = true;
    // Crops count source pixels and pads count target pixels. A picture line is left_crop + W +
    // right_crop long, a result line left_pad + w + right_pad.
    std::uint32_t left_crop = 0, right_crop = 0, left_pad = 0, right_pad = 0, bottom_pad = 0;
    std::size_t block = 1000000;  // words per input and output block
    bool dense = false;           // the reducer's bit path asked for
};

// Runs the stage that the widths choose over picture (its lines hold the crops
// too) and returns the target picture, pads included.
Bitmap scale(const Bitmap& picture, const Scale_Case& s)
{
    Feeder feeder;
    feeder.words = run_sequence(picture, s.compact, s.predictor);
    feeder.block = s.block;
    feeder.buffer.resize(s.block);
    Bit_Stream input;
    input.buffer = feeder.buffer.data();
    input.capacity = static_cast<std::uint32_t>(s.block);
    input.refill = feed;
    input.refill_context = &feeder;
    // The first block is loaded by hand, so the stage starts on a filled buffer and asks for a
    // refill only when it needs the second one.
    feed(&input, &feeder);

    Collector collector;
    std::vector<std::uint32_t> out_buffer(s.block);
    Bit_Stream output;
    output.buffer = out_buffer.data();
    output.capacity = static_cast<std::uint32_t>(s.block);
    output.flush = collect;
    output.flush_context = &collector;

    Scale_Parameters p;
    p.input = &input;
    // The flags must describe the same form that run_sequence wrote. The predictor is the default,
    // so it is its absence that sets a flag.
    p.flags = (s.compact ? scale_compact_start : 0) | (s.predictor ? 0 : scale_plain_lines) |
              (s.dense ? scale_dense_lines : 0);
    p.source_width = s.W;
    p.source_height = s.H;
    p.target_width = s.w;
    p.target_height = s.h;
    p.left_crop = s.left_crop;
    p.right_crop = s.right_crop;
    p.left_pad = s.left_pad;
    p.right_pad = s.right_pad;
    p.bottom_pad = s.bottom_pad;
    // Called once sizes, crops and pads are in place, and before the buffer size is asked for and
    // the stage is chosen.
    set_scale_steps(p);
    // The vectors own the four line buffers and p holds bare pointers to them, so lines has to
    // live until the stage returns.
    std::vector<std::vector<std::uint32_t>> lines(4, std::vector<std::uint32_t>(scale_line_buffer_words(p)));
    for (int i = 0; i < 4; ++i)
        p.line_buffers[i] = lines[static_cast<std::size_t>(i)].data();
    // The stage must flush its last, partly filled block itself: nothing is copied from out_buffer
    // afterwards, and words left there would show up as missing pixels below.
    if (scale_reduces(p))
        reduce_image(&output, p);
    else
        enlarge_image(&output, p);
    EXPECT_EQ(output.last_block, 1u);
    EXPECT_EQ(feeder.position, feeder.words.size()) << "input not read to its end";

    // Plain start form: colour of the first pixel, then length - 1 per run.
    std::uint32_t line_length = s.left_pad + s.w + s.right_pad;
    Bitmap result = blank(line_length, s.h + s.bottom_pad);
    std::vector<std::uint32_t>& words = collector.words;
    EXPECT_FALSE(words.empty());
    std::uint64_t position = 0;
    // The check above does not stop the function, so an empty output must not reach words[0].
    int colour = words.empty() ? 0 : static_cast<int>(words[0]);
    const std::uint64_t total = std::uint64_t{line_length} * (s.h + s.bottom_pad);
    // A number n stands for n + 1 pixels, hence k <= words[i]. The bound on position keeps a
    // sequence that is too long inside the result; the sum below then reports it.
    for (std::size_t i = 1; i < words.size(); ++i, colour ^= 1) {
        for (std::uint64_t k = 0; k <= words[i] && position < total; ++k, ++position)
            result[position / line_length][position % line_length] = colour;
    }
    // Summed apart from the painting, which stops at total and so would hide an excess. 64 bits
    // keep large wrong numbers from wrapping round to a matching sum.
    std::uint64_t produced = 0;
    for (std::size_t i = 1; i < words.size(); ++i)
        produced += std::uint64_t{words[i]} + 1;
    EXPECT_EQ(produced, total) << "target sequence must cover the target exactly";
    return result;
}

int ink(const Bitmap& picture)
{
    int total = 0;
    for (const auto& line : picture)
        for (int p : line)
            total += p;
    return total;
}

// Sizes that divide 512 and sizes that leave a remainder: 37, 27 and 9 leave 31, 26 and 8, so
// their target lines take unequal numbers of source lines.
const std::uint32_t per_tile_sizes[] = {512, 256, 128, 64, 37, 27, 16, 9, 8};

// The columns include both edges and the two sides of the middle region's start at 255. Exactly
// one ink pixel a line means that the drawn line is neither lost nor made wider; its column is not
// checked.
TEST(ReduceImage, OnePixelVerticalLinesStayInEveryTargetLine)
{
    for (std::uint32_t x : {0u, 1u, 255u, 510u, 511u}) {
        Bitmap tile = blank(512, 512);
        for (auto& line : tile)
            line[x] = 1;
        for (std::uint32_t a : per_tile_sizes) {
            Bitmap reduced = scale(tile, Scale_Case{512, 512, a, a});
            for (std::uint32_t y = 0; y < a; ++y) {
                int on_line = 0;
                for (int p : reduced[y])
                    on_line += p;
                ASSERT_EQ(on_line, 1) << "x " << x << " size " << a << " line " << y;
            }
        }
    }
}

// One full target line and a total ink of a pixels together prove that the source line went into a
// single target line and left nothing in the others.
TEST(ReduceImage, OnePixelHorizontalLinesStayWholeThanksToOr)
{
    for (std::uint32_t y : {0u, 1u, 300u, 511u}) {
        Bitmap tile = blank(512, 512);
        tile[y].assign(512, 1);
        for (std::uint32_t a : per_tile_sizes) {
            Bitmap reduced = scale(tile, Scale_Case{512, 512, a, a});
            int full_lines = 0;
            // The line is wrapped as a picture of one line so that ink can count it.
            for (const auto& line : reduced)
                full_lines += ink(Bitmap{line}) == static_cast<int>(a);
            EXPECT_EQ(full_lines, 1) << "y " << y << " size " << a;
            EXPECT_EQ(ink(reduced), static_cast<int>(a)) << "y " << y << " size " << a;
        }
    }
}

// The target sizes cover reduction, equal size and enlargement. The whole tile is a single run,
// {0, 262143} in plain form and {262144} in compact form. That the size is exact is checked in
// scale, where the run lengths are summed.
TEST(ScaleImage, AllClearStaysAllClearAtTheExactSize)
{
    for (bool compact : {false, true}) {
        for (std::uint32_t a : {8u, 64u, 512u, 1024u}) {
            Scale_Case s{512, 512, a, a};
            s.compact = compact;
            Bitmap result = scale(blank(512, 512), s);
            EXPECT_EQ(ink(result), 0);
            EXPECT_EQ(result.size(), a);
        }
    }
}

TEST(EnlargeImage, WholeFactorsRepeatEveryLineAndPixelExactly)
{
    // The fixed seed gives the same picture on every run; about one pixel in five is ink.
    std::mt19937 random(3);
    Bitmap tile = blank(64, 64);
    for (auto& line : tile)
        for (int& p : line)
            p = random() % 5 == 0;
    for (bool predictor : {true, false}) {
        Scale_Case s{64, 64, 512, 512};
        s.predictor = predictor;
        // Blocks of 7 words make runs and lines fall across the block ends of both input and
        // output.
        s.block = 7;
        Bitmap big = scale(tile, s);
        for (std::uint32_t y = 0; y < 512; ++y)
            for (std::uint32_t x = 0; x < 512; ++x)
                ASSERT_EQ(big[y][x], tile[y / 8][x / 8]) << x << "," << y;
    }
}

TEST(ScaleImage, PadsAreClearAndCropsAreDropped)
{
    // Ink fills the cropped columns and the kept part; only the kept part
    // may show, between clear pads.
    Bitmap source = blank(10 + 64 + 22, 64);
    for (auto& line : source)
        line.assign(line.size(), 1);
    // The sizes checked below follow from these: 100 + 32 + 28 = 160 pixels a line and 32 + 3 = 35
    // lines. Ink may stand only at x 100 to 131 and y 0 to 31.
    Scale_Case s{64, 64, 32, 32};
    s.left_crop = 10;
    s.right_crop = 22;
    s.left_pad = 100;
    s.right_pad = 28;
    s.bottom_pad = 3;
    Bitmap result = scale(source, s);
    ASSERT_EQ(result.size(), 35u);
    ASSERT_EQ(result[0].size(), 160u);
    for (std::uint32_t y = 0; y < 35; ++y)
        for (std::uint32_t x = 0; x < 160; ++x)
            ASSERT_EQ(result[y][x], y < 32 && x >= 100 && x < 132) << x << "," << y;
}

// The stage against the plain rule applied line by line: OR the source lines
// of each target line, then scale the combined line.
Bitmap reference_reduce(const Bitmap& picture, const Scale_Case& s)
{
    Bitmap result = blank(s.w, s.h);
    // Shares H source lines among h target lines: each takes step, and one more whenever the
    // accumulator passes h. For H 10 and h 4, step is 2, the remainder 2 and the start 2, which
    // gives 3, 2, 3, 2. The start is below h, so exactly remainder extras are given and y ends at
    // H. The stage must round the same way to match.
    std::uint32_t step = s.H / s.h;
    std::uint32_t remainder = s.H % s.h;
    std::uint64_t accumulator = s.h / 2;
    std::uint32_t y = 0;
    std::vector<std::uint32_t> a(s.W + 2), b(s.W + 2);
    for (std::uint32_t t = 0; t < s.h; ++t) {
        std::uint32_t need = step;
        accumulator += remainder;
        if (accumulator >= s.h) {
            ++need;
            accumulator -= s.h;
        }
        std::vector<int> combined(s.W, 0);
        // Only the kept columns are read, so ink in a crop cannot leak into the expected picture.
        for (std::uint32_t i = 0; i < need; ++i, ++y)
            for (std::uint32_t x = 0; x < s.W; ++x)
                combined[x] |= picture[y][s.left_crop + x];
        Line_Runs line;
        line.lengths = a.data();
        // Turns the combined line into runs. Pixels that alternate give W of them, the most there
        // can be, and the buffer has room for that.
        for (std::uint32_t x = 0; x < s.W; ++x) {
            if (x == 0 || combined[x] != combined[x - 1]) {
                if (x == 0)
                    line.first_colour = static_cast<std::uint32_t>(combined[0]);
                line.lengths[line.count++] = 1;
            } else {
                ++line.lengths[line.count - 1];
            }
        }
        // This is the engine's own routine, so the reference does not test horizontal scaling
        // independently. What it checks is how the stage groups and combines lines and carries
        // runs through crops and blocks. Afterwards line describes s.w pixels.
        reduce_runs(line, s.W, s.w);
        std::uint32_t x = 0;
        int colour = static_cast<int>(line.first_colour);
        for (std::int32_t r = 0; r < line.count; ++r, colour ^= 1)
            for (std::uint32_t k = 0; k < line.lengths[r]; ++k)
                result[t][x++] = colour;
    }
    return result;
}

TEST(ReduceImage, MatchesLineByLineOrOnSparseDrawingsWithBlankStretches)
{
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        Scale_Case s{200 + static_cast<std::uint32_t>(random() % 300), 100 + static_cast<std::uint32_t>(random() % 400),
                     0, 0};
        // From 1 to W - 1, so the target is narrower than the source in every round. The height
        // may equal the source height, where each target line takes one source line.
        s.w = 1 + static_cast<std::uint32_t>(random() % (s.W - 1));
        s.h = 1 + static_cast<std::uint32_t>(random() % s.H);
        s.compact = random() % 2;
        s.predictor = random() % 2;
        s.left_crop = static_cast<std::uint32_t>(random() % 20);
        s.right_crop = static_cast<std::uint32_t>(random() % 40);
        // From 1 to 50 words; with 1, every word is a refill on the input side and a flush on the
        // output side.
        s.block = 1 + random() % 50;
        Bitmap picture = blank(s.left_crop + s.W + s.right_crop, s.H);
        // Boxes and lines over long blank stretches, some whole ink lines.
        for (int k = 0; k < 6; ++k) {
            // Taken over the full line, crops included, so boxes may start, end or lie wholly in
            // cropped columns.
            std::uint32_t x0 = static_cast<std::uint32_t>(random() % picture[0].size());
            std::uint32_t y0 = static_cast<std::uint32_t>(random() % s.H);
            std::uint32_t x1 =
                std::min<std::uint32_t>(x0 + 1 + random() % 60, static_cast<std::uint32_t>(picture[0].size()));
            std::uint32_t y1 = std::min<std::uint32_t>(y0 + 1 + random() % 60, s.H);
            for (std::uint32_t y = y0; y < y1; ++y)
                for (std::uint32_t x = x0; x < x1; ++x)
                    picture[y][x] = 1;
        }
        if (round % 3 == 0)
            for (std::uint32_t y = s.H / 3; y < s.H / 2; ++y)
                picture[y].assign(picture[y].size(), 1);
        Bitmap got = scale(picture, s);
        Bitmap expected = reference_reduce(picture, s);
        ASSERT_EQ(got, expected) << "round " << round << " W " << s.W << " H " << s.H << " w " << s.w << " h " << s.h;
    }
}

TEST(ReduceImage, AlternatingWholeInkLinesAreRebuiltOneByOne)
{
    // With the line predictor every delta line of these stripes is a whole
    // ink line: the real lines alternate and must not be taken as a group.
    Bitmap picture = blank(96, 80);
    for (std::uint32_t y = 10; y < 40; y += 2)
        picture[y].assign(96, 1);
    for (std::uint32_t y = 50; y < 80; ++y)
        picture[y][static_cast<std::size_t>(y)] = 1;
    // 80 takes one source line per target line, 41 takes one or two, and 13 takes six or seven, so
    // groups with and without a clear line both occur.
    for (std::uint32_t h : {80u, 41u, 13u}) {
        Scale_Case s{96, 80, 50, h};
        s.block = 3;
        EXPECT_EQ(scale(picture, s), reference_reduce(picture, s)) << "h " << h;
    }
}

// Dense lines combined as bits give the target the runs give, over widths
// around the word size and the bit path's limit (beyond it the runs are
// used), noise of every density, whole ink lines and blank stretches.
TEST(ReduceImage, DenseLinesAsBitsGiveTheSameTargetAsRuns)
{
    std::mt19937 random(29);
    int round = 0;
    for (const std::uint32_t W : {2u, 63u, 64u, 65u, 130u, 511u, 1000u, 4095u, 4096u, 4097u}) {
        for (const int density : {2, 50, 97}) {  // percent of ink
            ++round;
            Scale_Case s{W, 12 + static_cast<std::uint32_t>(random() % 60), 0, 0};
            // W - 1 is at least 1 here, so the modulo is defined; W 2 can only become width 1.
            s.w = 1 + static_cast<std::uint32_t>(random() % (W - 1));
            s.h = 1 + static_cast<std::uint32_t>(random() % s.H);
            // The options follow the round number with different periods, so that start form,
            // predictor and crops meet in changing combinations over the 30 rounds.
            s.compact = round % 2 == 0;
            s.predictor = round % 3 != 0;
            s.left_crop = round % 4 == 0 ? static_cast<std::uint32_t>(random() % 9) : 0;
            s.right_crop = round % 5 == 0 ? static_cast<std::uint32_t>(random() % 40) : 0;
            s.block = 1 + random() % 300;
            Bitmap picture = blank(s.left_crop + W + s.right_crop, s.H);
            for (auto& line : picture)
                for (int& p : line)
                    p = static_cast<int>(random() % 100) < density ? 1 : 0;
            // Two ink lines in a row: with the predictor the second is a blank delta that still
            // stands for a line of ink. H is at least 12, so both lines exist.
            picture[static_cast<std::size_t>(s.H / 2)].assign(picture[0].size(), 1);
            picture[static_cast<std::size_t>(s.H / 2) + 1].assign(picture[0].size(), 1);
            for (std::uint32_t y = s.H * 3 / 4; y < s.H * 3 / 4 + 4 && y < s.H; ++y)
                picture[y].assign(picture[0].size(), 0);
            const Bitmap expected = reference_reduce(picture, s);
            Bitmap by_runs = scale(picture, s);
            // Only this flag changes between the two calls. The runs are compared with the
            // reference first, so a failure of the second check alone points to the bit path.
            s.dense = true;
            Bitmap by_bits = scale(picture, s);
            ASSERT_EQ(by_runs, expected) << "W " << W << " density " << density;
            ASSERT_EQ(by_bits, by_runs) << "W " << W << " density " << density << " H " << s.H << " w " << s.w << " h "
                                        << s.h << " crops " << s.left_crop << " " << s.right_crop;
        }
    }
}

// A consumer that takes one block and no more.
std::int32_t take_one_block(Bit_Stream* stream, void* context)
{
    // collect empties the buffer before last_block is set. The flag, set from inside the flush, is
    // how the consumer tells the stage to stop writing.
    collect(stream, context);
    stream->last_block = 1;
    return 0;
}

TEST(ScaleImage, AnOutputThatTakesNoMoreKeepsWhatItHoldsAndTheInputIsStillReadToItsEnd)
{
    // Without a flush routine the full buffer is the whole output; with one
    // that ends after a block, nothing more is written to the buffer.
    Bitmap picture = blank(64, 64);
    for (std::uint32_t y = 0; y < 64; ++y)
        picture[y][y] = 1;
    for (const bool has_flush : {false, true}) {
        // From 64 pixels, 20 reduces and 100 enlarges, so both stages are tried with and without a
        // flush routine.
        for (const std::uint32_t target : {20u, 100u}) {
            Feeder feeder;
            feeder.words = run_sequence(picture, true, true);
            feeder.block = 4;
            feeder.buffer.resize(4);
            Bit_Stream input;
            input.buffer = feeder.buffer.data();
            input.capacity = 4;
            input.refill = feed;
            input.refill_context = &feeder;
            feed(&input, &feeder);

            Collector collector;
            // The stage is told of four words only. The fifth is a guard whose value must survive.
            std::uint32_t out_words[5] = {7, 7, 7, 7, 0xDEAD};
            Bit_Stream output;
            output.buffer = out_words;
            output.capacity = 4;
            if (has_flush) {
                output.flush = take_one_block;
                output.flush_context = &collector;
            }
            Scale_Parameters p;
            p.input = &input;
            // Matches run_sequence(picture, true, true): compact start, and no plain-lines flag
            // because the lines are predicted.
            p.flags = scale_compact_start;
            p.source_width = p.source_height = 64;
            p.target_width = p.target_height = target;
            set_scale_steps(p);
            std::vector<std::vector<std::uint32_t>> lines(4, std::vector<std::uint32_t>(scale_line_buffer_words(p)));
            for (int i = 0; i < 4; ++i)
                p.line_buffers[i] = lines[static_cast<std::size_t>(i)].data();
            // The common entry point is used here, so the choice between reducing and enlarging is
            // left to the engine.
            scale_image(&output, p);

            SCOPED_TRACE(testing::Message() << "flush " << has_flush << " target " << target);
            EXPECT_EQ(output.last_block, 1u);
            EXPECT_EQ(feeder.position, feeder.words.size()) << "input not read to its end";
            EXPECT_EQ(out_words[4], 0xDEADu) << "written past the buffer";
            if (has_flush) {
                // One block of four arrived, and a count of 0 shows that nothing was put in the
                // buffer after the flush had ended the output.
                EXPECT_EQ(collector.words.size(), 4u);
                EXPECT_EQ(output.count, 0u);
            } else {
                // With nobody to empty it, the buffer stays full and its words must still be the
                // start of the sequence, not later words written over it.
                EXPECT_EQ(output.count, 4u);
                EXPECT_EQ(out_words[0], 1u);  // plain start form: the first pixel is ink
            }
        }
    }
}

}  // namespace
}  // namespace engine
