// Run-length line kernels: OR and XOR at every boundary, reductions that
// keep thin ink, exact enlargement.
#include "viewer/engine/line_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace engine {
namespace {

// A line held as pixels, for stating expectations plainly.
using Pixels = std::vector<int>;

// Ties a Line_Runs to the vector its lengths pointer refers to. Moving a Held_Line keeps that
// pointer good, because a moved vector hands over its heap block; a member-wise copy would leave
// the copy's runs pointing into the original's storage.
struct Held_Line {
    std::vector<std::uint32_t> storage;
    Line_Runs runs;

    // A line of room pixels can hold at most room runs, one per pixel, so the kernels have space
    // for the worst case and one spare entry.
    explicit Held_Line(std::size_t room) : storage(room + 1) { runs.lengths = storage.data(); }

    // Scans left to right, opening a run at each change of colour and lengthening the last one
    // otherwise: "..##" gives first colour 0 and lengths 2, 2. Neighbouring runs therefore always
    // differ in colour and the count is the smallest possible, which lets the tests use it as the
    // expected count.
    static Held_Line from_pixels(const Pixels& pixels)
    {
        Held_Line line(pixels.size());
        line.runs.count = 0;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // The test for i == 0 comes first, so pixels[i - 1] is not read before the start of
            // the line.
            if (i == 0 || pixels[i] != pixels[i - 1]) {
                if (i == 0)
                    line.runs.first_colour = static_cast<std::uint32_t>(pixels[0]);
                line.runs.lengths[line.runs.count++] = 1;
            } else {
                ++line.runs.lengths[line.runs.count - 1];
            }
        }
        return line;
    }

    // Reverses from_pixels by flipping the colour after each run. An empty run adds no pixel but
    // still flips the colour, so lengths 2, 0, 2 decode to the same pixels as a single run of 4;
    // that is why the tests compare counts as well as pixels.
    Pixels pixels() const
    {
        Pixels result;
        int colour = static_cast<int>(runs.first_colour);
        for (std::int32_t i = 0; i < runs.count; ++i, colour ^= 1)
            result.insert(result.end(), runs.lengths[i], colour);
        return result;
    }
};

Pixels pixels_of(const char* text)
{
    Pixels result;
    for (; *text; ++text)
        result.push_back(*text == '#' ? 1 : 0);
    return result;
}

// Checks what a pixel comparison cannot see: that the runs add up to the line's width and that
// none is empty. EXPECT rather than ASSERT lets a failure list every empty run.
void expect_well_formed(const Line_Runs& line, std::uint32_t width)
{
    EXPECT_EQ(line_width(line), width);
    for (std::int32_t i = 0; i < line.count; ++i)
        EXPECT_GT(line.lengths[i], 0u) << "run " << i;
}

TEST(CombineLines, OrAndXorCutRunsAtEveryBoundaryAndJoinEqualNeighbours)
{
    struct Case {
        const char* a;
        const char* b;
        const char* or_result;
        const char* xor_result;
    };
    // The cases cover runs that only touch, one line lying wholly inside the other, a boundary at
    // every pixel, blank input and equal lines. In the third, eight runs of one pixel on each side
    // must join into a single run of 8.
    const Case cases[] = {
        {"..##....", "....##..", "..####..", "..####.."}, {"########", "..##....", "########", "##..####"},
        {"#.#.#.#.", ".#.#.#.#", "########", "########"}, {"........", "........", "........", "........"},
        {"##..##..", "##..##..", "##..##..", "........"},
    };
    for (const Case& c : cases) {
        Held_Line a = Held_Line::from_pixels(pixels_of(c.a));
        Held_Line b = Held_Line::from_pixels(pixels_of(c.b));
        // Both kernels write into this one line, so xor_line must replace the count and first
        // colour that or_line left there.
        Held_Line result(8);
        or_line(result.runs, a.runs, b.runs);
        EXPECT_EQ(result.pixels(), pixels_of(c.or_result)) << c.a << " | " << c.b;
        EXPECT_EQ(result.runs.count, Held_Line::from_pixels(pixels_of(c.or_result)).runs.count);
        xor_line(result.runs, a.runs, b.runs);
        EXPECT_EQ(result.pixels(), pixels_of(c.xor_result)) << c.a << " ^ " << c.b;
        EXPECT_EQ(result.runs.count, Held_Line::from_pixels(pixels_of(c.xor_result)).runs.count);
    }
}

// Dense lines (a dithered scan) are combined as bits: the same pixels and
// the fewest runs as the merge, at every width around the word boundaries,
// for noise, sparse lines and a dense line with a sparse one.
TEST(CombineLines, DenseLinesGiveThePixelsAndRunsOfThePlainCombination)
{
    // A fixed seed repeats the same lines on every run, so a failure can be reproduced.
    std::mt19937 random(5);
    for (const std::size_t width : {47u, 63u, 64u, 65u, 127u, 128u, 129u, 512u, 1000u, 2048u, 4095u, 4096u, 5000u}) {
        // Line a stays near half ink throughout; only b thins out, from one pixel in two to one in
        // forty. The value also sets a's last pixel: 3 inks it, 2 and 40 clear it.
        for (const int density : {2, 3, 40}) {
            Pixels a(width), b(width);
            for (std::size_t i = 0; i < width; ++i) {
                a[i] = static_cast<int>(random() % 2);
                b[i] = random() % static_cast<unsigned>(density) == 0 ? 1 : 0;
            }
            // The last pixel inked, then clear, in turn: the line's end.
            a[width - 1] = density % 2;
            // The expectation is worked out pixel by pixel, without the run kernels, so it cannot
            // share an error with them.
            Pixels want_or(width), want_xor(width);
            for (std::size_t i = 0; i < width; ++i) {
                want_or[i] = a[i] | b[i];
                want_xor[i] = a[i] ^ b[i];
            }
            Held_Line la = Held_Line::from_pixels(a), lb = Held_Line::from_pixels(b), result(width);
            or_line(result.runs, la.runs, lb.runs);
            EXPECT_EQ(result.pixels(), want_or) << width << " " << density;
            EXPECT_EQ(result.runs.count, Held_Line::from_pixels(want_or).runs.count) << width;
            expect_well_formed(result.runs, static_cast<std::uint32_t>(width));
            xor_line(result.runs, la.runs, lb.runs);
            EXPECT_EQ(result.pixels(), want_xor) << width << " " << density;
            EXPECT_EQ(result.runs.count, Held_Line::from_pixels(want_xor).runs.count) << width;
            expect_well_formed(result.runs, static_cast<std::uint32_t>(width));
        }
    }
}

TEST(CombineLinesDeathTest, LinesOfDifferentWidthsEndTheProgram)
{
    Held_Line a = Held_Line::from_pixels(pixels_of("..##"));
    Held_Line b = Held_Line::from_pixels(pixels_of("..##.."));
    Held_Line result(8);
    // The lines are 4 and 6 pixels wide. The shorter one comes first here and second in the next
    // check. EXPECT_EXIT runs the call in a child process, so the test itself carries on.
    EXPECT_EXIT(or_line(result.runs, a.runs, b.runs), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(xor_line(result.runs, b.runs, a.runs), testing::ExitedWithCode(1), "");
}

TEST(ReduceRuns, OnePixelInkSurvivesEveryReductionAtEveryPosition)
{
    for (std::uint32_t w : {256u, 64u, 27u, 8u, 3u}) {
        // The positions take in both ends, their neighbours and the two pixels either side of the
        // middle, where rounding is most likely to drop or move a run.
        for (std::uint32_t x : {0u, 1u, 100u, 255u, 256u, 510u, 511u}) {
            Pixels source(512, 0);
            source[x] = 1;
            Held_Line line = Held_Line::from_pixels(source);
            reduce_runs(line.runs, 512, w);
            expect_well_formed(line.runs, w);
            Pixels reduced = line.pixels();
            int ink = 0;
            for (int p : reduced)
                ink += p;
            EXPECT_EQ(ink, 1) << "x " << x << " w " << w;
            // The pixel stays near where it was.
            std::uint32_t at = 0;
            // Stopping at w - 1 keeps the index inside the line even if the ink has been lost.
            while (at + 1 < w && reduced[at] == 0)
                ++at;
            EXPECT_LE(at, (x * w) / 512 + 1) << "x " << x << " w " << w;
            // Adding 1 on the left avoids subtracting from an unsigned zero. For x 256 and w 27,
            // 6912 / 512 is 13, so the ink may land on 12, 13 or 14.
            EXPECT_GE(at + 1, (x * w) / 512) << "x " << x << " w " << w;
        }
    }
}

TEST(ReduceRuns, EveryLineStaysWellFormedAndThinInkStaysWhereThereIsRoom)
{
    std::mt19937 random(7);
    for (int round = 0; round < 3000; ++round) {
        std::uint32_t W = 16 + random() % 600;
        std::uint32_t w = 1 + random() % W;
        // Sparse thin features on a clear ground or dense patterns.
        Pixels source(W, 0);
        int density = 1 + static_cast<int>(random() % 40);
        for (std::uint32_t i = 0; i < W; ++i)
            source[i] = static_cast<int>(random() % 100) < density;
        Held_Line line = Held_Line::from_pixels(source);
        // Run i has the colour of first_colour + i modulo 2, so ink runs can be counted without
        // expanding the line.
        std::int32_t ink_runs = 0;
        for (std::int32_t i = 0; i < line.runs.count; ++i)
            ink_runs += ((line.runs.first_colour + i) & 1) != 0;
        reduce_runs(line.runs, W, w);
        expect_well_formed(line.runs, w);
        std::int32_t ink_after = 0;
        for (std::int32_t i = 0; i < line.runs.count; ++i)
            ink_after += ((line.runs.first_colour + i) & 1) != 0;
        // Below 8 pixels the test makes no demand that ink survive.
        if (ink_runs > 0 && w >= 8) {
            EXPECT_GT(ink_after, 0) << "W " << W << " w " << w;
        }
        // Where every run can keep a pixel, every ink run still shows near
        // its place (two thin runs may merge when the gap between them goes).
        if (static_cast<std::uint32_t>(Held_Line::from_pixels(source).runs.count) * 4 <= w) {
            Pixels reduced = line.pixels();
            for (std::uint32_t x = 0; x < W; ++x) {
                // Goes on only from the first pixel of an ink run, so each run is checked once.
                if (!source[x] || (x > 0 && source[x - 1]))
                    continue;
                std::uint32_t end = x;
                while (end + 1 < W && source[end + 1])
                    ++end;
                // Scales the run's two ends and allows two pixels either way. With W 100, w 50 and
                // one inked pixel at 20, pixels 8 to 11 are searched. The type is signed because
                // the left bound can fall below zero before it is clamped.
                std::int64_t from = std::int64_t{x} * w / W - 2;
                std::int64_t to = std::int64_t{end + 1} * w / W + 2;
                bool shown = false;
                for (std::int64_t p = std::max<std::int64_t>(from, 0); p < std::min<std::int64_t>(to, w); ++p)
                    shown = shown || reduced[static_cast<std::size_t>(p)];
                EXPECT_TRUE(shown) << "W " << W << " w " << w << " ink at " << x;
            }
        }
        // Ends at the first bad round, so its message is not buried under those of later ones.
        if (HasFailure())
            return;
    }
}

TEST(ReduceRuns, LineEndCasesKeepTheTotal)
{
    // Each source scales to runs ending in empty ones: the repair must keep
    // the width and emit no empty run.
    const char* sources[] = {
        "################################################################.",
        "###############################################################.#",
        "#...............................................................",
        ".###############################################################",
        "..............................................................#.",
        "..............................................................##",
    };
    for (const char* text : sources) {
        Pixels source = pixels_of(text);
        // At width 1 only one run can be left, since each must hold a pixel, so one colour of the
        // source has to vanish altogether.
        for (std::uint32_t w : {1u, 2u, 3u, 5u, 8u, 16u}) {
            // reduce_runs works in place, so each width needs a fresh line.
            Held_Line line = Held_Line::from_pixels(source);
            reduce_runs(line.runs, static_cast<std::uint32_t>(source.size()), w);
            expect_well_formed(line.runs, w);
        }
    }
}

TEST(EnlargeRuns, RepeatsPixelsExactlyForWholeFactors)
{
    Pixels source = pixels_of("#..##.#.");
    Held_Line line = Held_Line::from_pixels(source);
    enlarge_runs(line.runs, 8, 64);
    Pixels expected;
    for (int p : source)
        expected.insert(expected.end(), 8, p);
    EXPECT_EQ(line.pixels(), expected);

    Held_Line odd = Held_Line::from_pixels(source);
    // 13 / 8 is not a whole number, so source pixels cannot all get the same width. The exact
    // pixels are left open; only the total and the number of runs are checked, since enlarging has
    // no reason to drop or join any.
    enlarge_runs(odd.runs, 8, 13);
    expect_well_formed(odd.runs, 13);
    EXPECT_EQ(odd.runs.count, line.runs.count);
}

}  // namespace
}  // namespace engine
