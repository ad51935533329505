// The main window's layout arithmetic.
#include "app/size_controls.h"

#include <gtest/gtest.h>

namespace sendix::app {
namespace {

// A window of 12000 x 8000 twips client area with a 300-twip frame.
LayoutInput roomy()
{
    // The outer size exceeds the inner one by 120 twips across and 400 down, the latter equal to
    // non_client_height. Tests that expect a window resize add these same two amounts back, so
    // changing one here shifts their expected outer sizes.
    LayoutInput in;
    in.inner_width = 12000;
    in.inner_height = 8000;
    in.outer_width = 12120;
    in.outer_height = 8400;
    in.non_client_height = 400;
    in.top_height = 1200;
    in.roll_height = 400;
    in.job_width = 4500;
    in.job_height = 6000;
    in.version_height = 300;
    in.drive_width = 4000;
    in.files_left = 0;
    in.files_top = 1200;
    in.title0_top = 600;
    in.title0_height = 300;
    in.title2_height = 300;
    return in;
}

TEST(LayOutControls, SplitsTheFilesPanelAroundTheSplitter)
{
    // The job frame takes the right 4500 twips, which leaves 7500 for the files panel. A splitter
    // at 3000 lies inside the allowed 1500 to 6000 and is returned as asked.
    const LayoutResult out = size_controls(roomy(), 3000);
    EXPECT_FALSE(out.resize_window);
    EXPECT_EQ(out.job.left, 12000 - 4500);
    // H = 8000 - 1200 - 400 = 6400, M = 6300: the frame sits 50 twips lower.
    EXPECT_EQ(out.job.top, 1200 + 50 + 300);
    EXPECT_EQ(out.files.width, 7500);
    EXPECT_EQ(out.files.height, 1200 + 6400 - 1200);
    EXPECT_EQ(out.splitter, 3000);
    // The tree starts below its title, 600 + 300 = 900, and stops 40 twips short of the 6400
    // available: 6400 - 900 - 40 = 5460.
    EXPECT_EQ(out.tree, (TwipsRect{0, 900, 3000, 6400 - 900 - 40}));
    // A gap of 70 twips separates the tree from the contents list, which takes the rest of the
    // 7500.
    EXPECT_EQ(out.contents.left, 3070);
    EXPECT_EQ(out.contents.width, 7500 - 3070);
    EXPECT_EQ(out.contents.height, static_cast<int>(0.6 * out.tree.height));
    EXPECT_EQ(out.selected.top, out.contents.top + out.contents.height + 300 + 100);
    EXPECT_EQ(out.title2.top, out.contents.top + out.contents.height + 100);
}

TEST(LayOutControls, KeepsAtLeast1500TwipsEachSideOfTheSplitter)
{
    // The files panel is 7500 wide, so the upper bound is 6000: 200 is raised to 1500 and 7000 is
    // lowered to 6000.
    EXPECT_EQ(size_controls(roomy(), 200).splitter, 1500);
    EXPECT_EQ(size_controls(roomy(), 7000).splitter, 7500 - 1500);
    // When both bounds cannot hold, the upper one wins.
    LayoutInput narrow = roomy();
    narrow.drive_width = 2000;
    narrow.inner_width = 4500 + 2000;
    // The panel is 2000 wide here, so the upper bound is 500 while the lower is 1500. The result
    // of 500 shows that the upper bound is applied last.
    EXPECT_EQ(size_controls(narrow, 1600).splitter, 2000 - 1500);
}

TEST(LayOutControls, ShrunkWindowGrowsBackToTheJobFrame)
{
    LayoutInput small = roomy();
    small.inner_width = 6000;
    small.inner_height = 5000;
    small.outer_width = 6120;
    small.outer_height = 5400;
    const LayoutResult out = size_controls(small, 2000);
    EXPECT_TRUE(out.resize_window);
    EXPECT_EQ(out.outer_height, 1200 + 6300 + 400 + 400);
    EXPECT_EQ(out.outer_width, 4500 + 4000 + 120);
    // The positions belong to the window after its resize: the new inner width is 8500, and 8500 -
    // 4500 = 4000. The old width of 6000 would give 1500.
    EXPECT_EQ(out.job.left, 4000);
}

// The frame keeps its margin from the window's right edge, the banner and
// the roll line, also when the window is shrunk to its minimum.
TEST(LayOutControls, JobFrameKeepsItsMarginsAtTheMinimumSize)
{
    LayoutInput small = roomy();
    small.job_margin = 150;
    small.inner_width = 6000;
    small.inner_height = 5000;
    small.outer_width = 6120;
    small.outer_height = 5400;
    const LayoutResult out = size_controls(small, 2000);
    ASSERT_TRUE(out.resize_window);
    EXPECT_EQ(out.outer_width, 4500 + 2 * 150 + 4000 + 120);
    EXPECT_EQ(out.outer_height, 1200 + 6300 + 2 * 150 + 400 + 400);
    const int inner_width = out.outer_width - 120;
    const int inner_height = out.outer_height - 400;
    EXPECT_EQ(out.job.left, 4000 + 150);
    EXPECT_EQ(inner_width - (out.job.left + out.job.width), 150);
    EXPECT_EQ(out.job.top, 1200 + 300 + 150);
    EXPECT_EQ(inner_height - 400 - (out.job.top + out.job.height), 150);
    EXPECT_EQ(out.files.width, 4000);

    // A roomy window centres the frame in its column's height.
    LayoutInput roomy_margins = roomy();
    roomy_margins.job_margin = 150;
    // With margins the frame needs 6300 + 300 = 6600 twips, more than the 6400 roomy() offers, so
    // the height is raised to avoid a resize. The 7400 now available leave 1100 spare, 550 above
    // and 550 below.
    roomy_margins.inner_height = 9000;
    const LayoutResult wide = size_controls(roomy_margins, 3000);
    const int above = wide.job.top - (1200 + 300);
    const int below = (9000 - 400) - (wide.job.top + wide.job.height);
    EXPECT_EQ(above, below);
    EXPECT_EQ(wide.job.left, 12000 - 150 - 4500);
}

TEST(LayOutControls, ScanModeCentresTheJobFrame)
{
    LayoutInput scan = roomy();
    scan.scan_mode = true;
    const LayoutResult out = size_controls(scan, 2000);
    // The frame is centred across the whole window, (12000 - 4500) / 2 = 3750, and the tree gets
    // no width.
    EXPECT_EQ(out.job.left, (12000 - 4500) / 2);
    EXPECT_EQ(out.tree.width, 0);
}

TEST(SplitterDrag, StaysAt500TwipsFromEitherEdge)
{
    // The second argument is the full width, so the upper limit is 12000 - 500 = 11500. This drag
    // limit is wider than the 1500 twips that size_controls() keeps.
    EXPECT_EQ(clamp_splitter_drag(100, 12000), 500);
    EXPECT_EQ(clamp_splitter_drag(11800, 12000), 11500);
    EXPECT_EQ(clamp_splitter_drag(4000, 12000), 4000);
}

}  // namespace
}  // namespace sendix::app
