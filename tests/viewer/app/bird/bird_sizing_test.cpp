// The bird frame's sizing rule: a quarter of the work area grown to the
// image's proportions, and the clamps that keep it on the screen.
#include <gtest/gtest.h>

#include "viewer/app/bird/bird_sizing.h"

namespace corvina::bird {
namespace {

struct Sizing_Case {
    const char* name;
    display::Size image;
    display::Size border;
    display::Size screen;
    display::Size frame;
};

TEST(BirdSizing, FollowsTheImagesProportionsWithinTheScreen)
{
    const Sizing_Case cases[] = {
        // 1024 / 4 - 12 = 244 across, 740 / 4 - 31 = 154 down: the square
        // grows its height to 244.
        {"square", {5000, 5000}, {8, 27}, {1024, 740}, {256, 275}},
        // Wide: the height stays 154, the width grows to 154 x 2 = 308.
        {"wide", {4000, 2000}, {8, 27}, {1024, 740}, {320, 185}},
        // Tall: the width stays 244, the height grows to 488.
        {"tall", {1000, 2000}, {8, 27}, {1024, 740}, {256, 519}},
        // Very wide: cut to the screen's width less borders, the height
        // rounded up to one pixel.
        {"wider than the screen", {100000, 10}, {8, 27}, {1024, 740}, {1024, 32}},
        // Very tall: cut to the screen's height, the width rounded up.
        {"taller than the screen", {10, 100000}, {8, 27}, {1024, 740}, {13, 740}},
        // No borders (offscreen, or no window manager yet).
        {"no borders", {3000, 2000}, {0, 0}, {1024, 768}, {286, 192}},
        // A screen smaller than its borders still gives one pixel.
        {"tiny screen", {3000, 2000}, {40, 40}, {20, 20}, {45, 45}},
    };
    for (const Sizing_Case& c : cases) {
        const Frame_Placement p = place_bird_frame(c.image, c.border, c.screen, {7, 9});
        EXPECT_EQ(p.frame, c.frame) << c.name;
        EXPECT_EQ(p.client.width, p.frame.width - c.border.width) << c.name;
        EXPECT_EQ(p.client.height, p.frame.height - c.border.height) << c.name;
        EXPECT_EQ(p.position, (display::Point{7, 9})) << c.name;
    }
}

TEST(BirdSizing, EmptyImageKeepsTheQuarterScreen)
{
    const Frame_Placement p = place_bird_frame({0, 0}, {8, 27}, {1024, 740});
    EXPECT_EQ(p.frame, (display::Size{256, 185}));
    EXPECT_EQ(p.position, (display::Point{0, 0}));
}

}  // namespace
}  // namespace corvina::bird
