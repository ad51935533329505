// tlc shrink: reduced and enlarged views in every orientation, the temp
// file, and bad input.
#include <gtest/gtest.h>

#include "view_tool_harness.h"

namespace view_tool {
namespace {

// Runs tlc shrink on encoded drawings and checks the views it writes, mostly against a picture
// computed in the test or against the output of another tlc command. The per-tile size sets the
// scale: 512 gives the image at full size, smaller values reduce it and larger ones enlarge it.
// Other tests follow the temp file from its folder to its removal, and check that refused or
// failing runs leave the input and the output path as they were. Some of these cases also run tlc
// fit and tlc print.
class ShrinkTest : public View_Tool_Test { };

TEST_F(ShrinkTest, AtFullSizeEqualsDecode)
{
    std::string file = encoded(sheet(1300, 1100), "sheet");
    run_ok({"decode", file, in("decoded.pbm")});
    // At 512 the view must be the same file as the decoded one, header included, so the bytes are
    // compared and not just the pixels.
    run_ok({"shrink", file, in("shrunk.pbm"), "--per-tile", "512"});
    EXPECT_EQ(file_bytes(folder / "shrunk.pbm"), file_bytes(folder / "decoded.pbm"));
}

TEST_F(ShrinkTest, OrientationsTurnAndMirrorTheWholeImage)
{
    Picture original = sheet(1300, 700);
    std::string file = encoded(original, "sheet");
    run_ok({"shrink", file, in("o0.pbm"), "--per-tile", "512"});
    run_ok({"shrink", file, in("o1.pbm"), "--per-tile", "512", "--orientation", "1"});
    run_ok({"shrink", file, in("o2.pbm"), "--per-tile", "512", "--orientation", "2"});
    EXPECT_EQ(read_pbm(folder / "o0.pbm"), original);
    EXPECT_EQ(read_pbm(folder / "o1.pbm"), turned_clockwise(original));
    // The half turn is checked against the view without a turn, which the lines above have already
    // tied to the original.
    EXPECT_EQ(read_pbm(folder / "o2.pbm"), turned_half(read_pbm(folder / "o0.pbm")));

    // Four quarter turns, or two mirrors, give the original back.
    for (const char* code : {"1", "4", "6", "7"}) {
        std::string current = file;
        // Orientation 1 is a quarter turn and needs four steps to come round; 4, 6 and 7 each undo
        // themselves in two.
        int steps = std::string(code) == "1" ? 4 : 2;
        for (int step = 0; step < steps; ++step) {
            std::string name = std::string("step") + code + "_" + std::to_string(step);
            run_ok({"shrink", current, in(name + ".pbm"), "--per-tile", "512", "--orientation", code});
            // Each view is encoded again and becomes the input of the next step, so the turns add
            // up. The step names differ, which keeps one step from writing over the file it reads.
            current = encoded(read_pbm(folder / (name + ".pbm")), name + "_again");
        }
        run_ok({"decode", current, in("back.pbm")});
        EXPECT_EQ(read_pbm(folder / "back.pbm"), original) << "orientation " << code;
    }
}

TEST_F(ShrinkTest, ThinLinesStayVisibleAtEveryPerTileSize)
{
    // One-pixel lines only: a vertical one and a horizontal one.
    Picture lines(1024, 1024);
    // Column 700 and row 301 cross the whole image, so each reduced row should hold some ink and
    // one reduced row should be all ink.
    for (int i = 0; i < 1024; ++i) {
        lines.at(700, i) = 1;
        lines.at(i, 301) = 1;
    }
    std::string file = encoded(lines, "lines");
    // The sizes run 512, 256, 128 and so on down to 8, where one output pixel stands for 64 by 64
    // source pixels.
    for (int a = 512; a >= 8; a /= 2) {
        std::string out = in("a" + std::to_string(a) + ".pbm");
        run_ok({"shrink", file, out, "--per-tile", std::to_string(a)});
        Picture shrunk = read_pbm(out);
        // The 1024 pixels span two tiles of 512, so the view is twice the per-tile size wide.
        ASSERT_EQ(shrunk.width, 2 * a);
        int full_rows = 0;
        for (int y = 0; y < shrunk.height; ++y) {
            int ink = 0;
            for (int x = 0; x < shrunk.width; ++x)
                ink += shrunk.at(x, y);
            // The vertical line alone must leave at least one ink pixel in each row, however
            // strong the reduction.
            EXPECT_GE(ink, 1) << "per-tile " << a << " row " << y;
            full_rows += ink == shrunk.width;
        }
        // Exactly one full row means that the horizontal line neither vanished nor spread into a
        // second row.
        EXPECT_EQ(full_rows, 1) << "per-tile " << a;
    }

    Picture clear(900, 600);
    std::string blank = encoded(clear, "clear");
    run_ok({"shrink", blank, in("clear8.pbm"), "--per-tile", "8"});
    Picture shrunk = read_pbm(folder / "clear8.pbm");
    // Sizes round up: 900 * 8 / 512 is 14.06 and gives 15, and 600 * 8 / 512 is 9.375 and gives
    // 10.
    EXPECT_EQ(shrunk.width, 15);
    EXPECT_EQ(shrunk.height, 10);
    // A blank image must stay blank, so keeping thin lines visible may not add ink of its own.
    EXPECT_EQ(shrunk, Picture(15, 10));
}

TEST_F(ShrinkTest, TheKeptTempFileIsATlcFileOfTheReducedImage)
{
    std::string file = encoded(sheet(1500, 1100), "sheet");
    run_ok({"shrink", file, in("shrunk.pbm"), "--per-tile", "100", "--keep-temp", in("reduced.tlc")});
    run_ok({"verify", in("reduced.tlc")});
    run_ok({"decode", in("reduced.tlc"), in("reduced.pbm")});
    Picture shrunk = read_pbm(folder / "shrunk.pbm");
    EXPECT_EQ(shrunk.width, 293);   // ceiling(1500 * 100 / 512)
    EXPECT_EQ(shrunk.height, 215);  // ceiling(1100 * 100 / 512)
    // The kept file must hold the same reduced pixels as the view, not merely be a valid file of
    // the right size.
    EXPECT_EQ(read_pbm(folder / "reduced.pbm"), shrunk);
}

TEST_F(ShrinkTest, TheTempFileGoesToTheViewersTemporaryFolderAndIsRemoved)
{
    std::string file = encoded(sheet(700, 600), "sheet");
    fs::create_directories(folder / "tmp");
    // $TMP comes first; a folder that cannot take the file gives way.
    struct Environment {
        const char* tmp;
        const char* tmpdir;
    };
    // These strings own the characters that the cases point to, so they must outlive the loop
    // below.
    const std::string tmp = in("tmp");
    const std::string absent = in("absent");
    // The first case has a usable TMP and the second only a usable TMPDIR, so either variable can
    // supply the folder.
    const Environment cases[] = {{tmp.c_str(), absent.c_str()}, {absent.c_str(), tmp.c_str()}};
    for (const Environment& e : cases) {
        ::setenv("TMP", e.tmp, 1);
        ::setenv("TMPDIR", e.tmpdir, 1);
        Outcome outcome = tlc({"shrink", file, in("o.pbm"), "--per-tile", "100"});
        ::unsetenv("TMP");
        ::unsetenv("TMPDIR");
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_TRUE(fs::is_empty(folder / "tmp"));
    }
    // A run that fails after making its temp file takes the file with it.
    ::setenv("TMP", tmp.c_str(), 1);
    // The folder "absent" is never created, so this output cannot be opened although the temporary
    // folder is usable.
    Outcome failed = tlc({"shrink", file, in("absent/o.pbm"), "--per-tile", "100"});
    ::unsetenv("TMP");
    EXPECT_NE(failed.status, 0);
    EXPECT_TRUE(fs::is_empty(folder / "tmp"));
}

TEST_F(ShrinkTest, ZoomingInRepeatsEveryPixelAndLineExactly)
{
    Picture original = sheet(700, 600);
    std::string file = encoded(original, "sheet");
    // 1536 is three times 512, so each source pixel becomes a block of 3 by 3.
    run_ok({"shrink", file, in("zoomed.pbm"), "--per-tile", "1536"});
    Picture zoomed = read_pbm(folder / "zoomed.pbm");
    ASSERT_EQ(zoomed.width, 2100);
    ASSERT_EQ(zoomed.height, 1800);
    for (int y = 0; y < zoomed.height; ++y)
        for (int x = 0; x < zoomed.width; ++x)
            ASSERT_EQ(zoomed.at(x, y), original.at(x / 3, y / 3)) << x << "," << y;
}

TEST_F(ShrinkTest, AnOriginInsideTheTileGridChangesNothingShown)
{
    Picture original = sheet(1300, 700);
    std::string plain = encoded(original, "plain");
    write_pbm(folder / "shifted.pbm", original);
    // The origin moves the image against the tile grid: 1300 pixels from 0 touch three tiles of
    // 512, but from 300 they end at 1600 and touch four. The views must not show the difference.
    run_ok({"encode", in("shifted.pbm"), in("shifted.tlc"), "--origin", "300,77"});
    for (const char* code : {"0", "1", "2", "5"}) {
        run_ok({"shrink", in("shifted.tlc"), in("b.pbm"), "--per-tile", "512", "--orientation", code});
        run_ok({"shrink", plain, in("c.pbm"), "--per-tile", "512", "--orientation", code});
        EXPECT_EQ(file_bytes(folder / "b.pbm"), file_bytes(folder / "c.pbm")) << "orientation " << code;
    }
    // A print turned on the page, and a part of it, likewise.
    for (const std::vector<std::string>& page :
         {std::vector<std::string>{"--page", "600x1400"},
          std::vector<std::string>{"--page", "300x300", "--part", "900,500,700,400"}}) {
        std::vector<std::string> first{"print", plain, in("p1.pbm")};
        std::vector<std::string> second{"print", in("shifted.tlc"), in("p2.pbm")};
        first.insert(first.end(), page.begin(), page.end());
        second.insert(second.end(), page.begin(), page.end());
        run_ok(first);
        run_ok(second);
        EXPECT_EQ(file_bytes(folder / "p1.pbm"), file_bytes(folder / "p2.pbm")) << page[1];
    }
}

TEST_F(ShrinkTest, AnOutputOnTheInputIsRefusedAndTheInputKept)
{
    std::string file = encoded(sheet(600, 600), "sheet");
    const std::string original = file_bytes(file);
    const std::string out = in("o.pbm");
    // The clashes cover the output on the input, the temp file on the input, and the temp file on
    // the output.
    const std::vector<std::string> cases[] = {
        {"shrink", file, file, "--per-tile", "100"},
        {"shrink", file, out, "--per-tile", "100", "--keep-temp", file},
        {"shrink", file, out, "--per-tile", "100", "--keep-temp", out},
        {"fit", file, file, "--max", "100"},
        {"print", file, file, "--page", "100x100"},
    };
    for (const std::vector<std::string>& arguments : cases) {
        Outcome outcome = tlc(arguments);
        EXPECT_NE(outcome.status, 0) << arguments[0] << " " << arguments.back();
        EXPECT_NE(outcome.err.find("would overwrite"), std::string::npos) << outcome.err;
        EXPECT_EQ(file_bytes(file), original) << arguments[0] << " " << arguments.back();
        // The refusal must come before anything is written, so the separate output path does not
        // exist either.
        EXPECT_FALSE(fs::exists(out));
    }
}

TEST_F(ShrinkTest, BadInputFailsWithAMessage)
{
    std::string file = encoded(sheet(600, 600), "sheet");
    // The first word differs from the "Quantrel" that starts a TLC header, so the file must be
    // refused.
    std::ofstream(folder / "junk.tlc") << "Quantrelx Size 10,10\n";
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"shrink", file, in("o.pbm")}, "--per-tile"},
        {{"shrink", file, in("o.pbm"), "--per-tile", "0"}, "--per-tile"},
        {{"shrink", file, in("o.pbm"), "--per-tile", "64", "--orientation", "8"}, "--orientation"},
        {{"shrink", in("missing.tlc"), in("o.pbm"), "--per-tile", "64"}, "missing.tlc"},
        {{"shrink", in("junk.tlc"), in("o.pbm"), "--per-tile", "64"}, "not a valid TLC file"},
        {{"fit", file, in("o.pbm")}, "--max"},
        {{"fit", file, in("o.pbm"), "--max", "-3"}, "--max"},
    };
    for (const Case& c : cases) {
        Outcome outcome = tlc(c.arguments);
        EXPECT_NE(outcome.status, 0) << c.arguments[0];
        EXPECT_LT(outcome.status, 128) << "ended by a signal";
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(folder / "o.pbm"));
    }
}

}  // namespace
}  // namespace view_tool
