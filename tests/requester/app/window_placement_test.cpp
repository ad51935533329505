// Where the main window opens.
#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace sendix::app {
namespace {

// A first run on a small screen must still show the whole window (its
// buttons included), in the middle.
TEST(FirstWindowPlacement, FitsASmallScreenAndIsCentred)
{
    const QRect small(0, 0, 1024, 740);
    const QRect window = first_window_placement(QSize(1120, 760), small);
    EXPECT_TRUE(small.contains(window)) << window.x() << "," << window.y();
    EXPECT_EQ(window.center(), small.center());

    const QRect big(0, 30, 1920, 1050);
    EXPECT_EQ(first_window_placement(QSize(1120, 760), big).size(), QSize(1120, 760));
}

// Placements stored on a desktop that had more room come back onto the
// screen; their size is the user's and stays.
TEST(StoredWindowPlacement, ComesBackOntoTheScreenWithItsSize)
{
    const QRect desktop(0, 0, 1280, 1000);
    const struct {
        QRect stored;
        QPoint expected;
    } cases[] = {
        {{100, 80, 900, 700}, {100, 80}},    // on screen: untouched
        {{2600, 90, 900, 700}, {380, 90}},   // a second monitor that is gone
        {{-3000, -500, 900, 700}, {0, 0}},   // left of and above the desktop
        {{500, 600, 900, 700}, {380, 300}},  // hanging over the corner
        {{300, 200, 1600, 1200}, {0, 0}},    // bigger than the desktop
    };
    for (const auto& c : cases) {
        const QRect placed = stored_window_placement(c.stored, desktop);
        EXPECT_EQ(placed.topLeft(), c.expected) << c.stored.x() << "," << c.stored.y();
        EXPECT_EQ(placed.size(), c.stored.size());
    }
}

}  // namespace
}  // namespace sendix::app
