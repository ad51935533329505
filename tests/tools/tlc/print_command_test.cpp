// tlc print: pages rendered from whole images and parts, and bad requests.
#include <gtest/gtest.h>

#include "view_tool_harness.h"

namespace view_tool {
namespace {

// Renders pages with tlc print and compares them with the source drawing, pixel by pixel or as a
// whole picture. Each test first encodes a generated sheet, then runs the command on that file and
// reads back the page it wrote. The last test runs requests that must fail with a fitting message
// and leave no page behind.
class PrintTest : public View_Tool_Test { };

TEST_F(PrintTest, ASmallDrawingLandsOneToOneOnABlankPage)
{
    Picture drawing = sheet(700, 900);
    std::string file = encoded(drawing, "sheet");
    run_ok({"print", file, in("page.pbm"), "--page", "1000x1200", "--no-enlarge"});
    Picture page = read_pbm(folder / "page.pbm");
    ASSERT_EQ(page.width, 1000);
    ASSERT_EQ(page.height, 1200);
    // The page beyond the 700 by 900 drawing must be blank, so pixel 700,0 is expected to be 0.
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x)
            ASSERT_EQ(page.at(x, y), x < 700 && y < 900 ? drawing.at(x, y) : 0) << x << "," << y;
}

TEST_F(PrintTest, APartFillsThePageAndALandscapeSheetIsTurned)
{
    Picture drawing = sheet(1600, 800);
    std::string file = encoded(drawing, "sheet");
    run_ok({"print", file, in("part.pbm"), "--page", "300x300", "--part", "100,50,150,100"});
    Picture part = read_pbm(folder / "part.pbm");
    // The 150 by 100 part doubles to 300 by 200, so page pixel 299,199 shows drawing pixel
    // 249,149. Rows from 200 down are not compared.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(part.at(x, y), drawing.at(100 + x / 2, 50 + y / 2)) << x << "," << y;

    // Once turned, the 1600 by 800 sheet matches this page exactly, so the whole picture can be
    // compared at 1:1.
    run_ok({"print", file, in("turned.pbm"), "--page", "800x1600"});
    EXPECT_EQ(read_pbm(folder / "turned.pbm"), turned_clockwise(drawing));
}

TEST_F(PrintTest, BadRequestsFailWithAMessage)
{
    std::string file = encoded(sheet(600, 600), "sheet");
    struct Case {
        std::vector<std::string> arguments;
        const char* message;
    };
    const Case cases[] = {
        {{"print", file, in("p.pbm")}, "--page"},
        {{"print", file, in("p.pbm"), "--page", "100"}, "--page"},
        {{"print", file, in("p.pbm"), "--page", "0x10"}, "--page"},
        {{"print", file, in("p.pbm"), "--page", "100x100", "--part", "1,2,3"}, "--part"},
        {{"print", file, in("p.pbm"), "--page", "100x100", "--part", "600,0,10,10"},
         "Image subsection not inside image"},
        {{"print", in("none.tlc"), in("p.pbm"), "--page", "100x100"}, "none.tlc"},
    };
    for (const Case& c : cases) {
        Outcome outcome = tlc(c.arguments);
        EXPECT_NE(outcome.status, 0) << c.message;
        EXPECT_LT(outcome.status, 128) << "ended by a signal";
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find("Operation not permitted"), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(folder / "p.pbm")) << c.message;
    }
}

}  // namespace
}  // namespace view_tool
