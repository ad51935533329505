// tlc fit: the per-tile size chosen and the view it writes.
#include <gtest/gtest.h>

#include "view_tool_harness.h"

namespace view_tool {
namespace {

class FitTest : public View_Tool_Test { };

TEST_F(FitTest, UsesTheLargestPerTileSizeThatFitsAndMatchesShrink)
{
    struct Case {
        int width, height, max;
        int per_tile;  // what the screen fit computes
    };
    const Case cases[] = {
        {3000, 1200, 600, 102},  // 600 * 512 / 3000
        {1200, 3000, 600, 102},
        {700, 500, 1024, 512},  // fits already: 1:1
        {2600, 2600, 5, 1},     // never below 1
    };
    for (const Case& c : cases) {
        std::string file = encoded(sheet(c.width, c.height), "sheet");
        run_ok({"fit", file, in("fit.pbm"), "--max", std::to_string(c.max)});
        run_ok({"shrink", file, in("shrunk.pbm"), "--per-tile", std::to_string(c.per_tile)});
        EXPECT_EQ(file_bytes(folder / "fit.pbm"), file_bytes(folder / "shrunk.pbm")) << c.width << "x" << c.height;
        Picture fit = read_pbm(folder / "fit.pbm");
        if (c.per_tile > 1) {
            EXPECT_LE(fit.width, c.max);
            EXPECT_LE(fit.height, c.max);
        }
    }
}

}  // namespace
}  // namespace view_tool
