// Fit Width and Fit Height, Home and End, the wheel's step, the dragged
// rectangle's zoom and the readout texts, on real displays.
#include "tests/viewer/app/display/display_fixture.h"
#include "viewer/app/display/navigation.h"
#include "viewer/app/display/view_commands.h"

namespace corvina::display::test {
namespace {

// Checks fitting, moving, zooming to a dragged rectangle and the readout texts. Tests that need a
// picture call open, which writes a blank drawing to the fixture's temporary path and brings it to
// its first display in a window of the given size. They then run commands and compare the
// display's extent, centre, visible edges or per-tile size with limits worked out from the drawing
// and client sizes. The wheel and readout tests call plain functions and need no display.
class NavigationTest : public Display_Test {
protected:
    // The ASSERT leaves only this helper: after a failed open, first_display is skipped but the
    // calling test runs on. Each call overwrites the same file, so a test opens its next display
    // after the previous one is gone.
    void open(Screen_Display& display, std::int32_t width, std::int32_t height, Size window)
    {
        write_blank_tlc(path_.path, width, height);
        display.set_window(0, 0, window.width, window.height);
        ASSERT_EQ(display.open_from_name(path_.path.c_str()), 0);
        first_display(display, window);
    }
    Temp_Path path_{"navigation"};
};

TEST_F(NavigationTest, FitWidthAndHeightFillOneDirectionInEveryTurn)
{
    const Size client{1200, 800};
    for (const bool rotated : {false, true}) {
        Screen_Display display;
        open(display, 20000, 15000, client);
        if (rotated)
            command_rotate(display);
        command_fit_width(display);
        // The widest picture no wider than the client, centred across.
        EXPECT_LE(display.extent().width, client.width) << rotated;
        // The per-tile size is a whole number, so a fit can fall short of the client. Upright, 30
        // per tile gives 20000 x 30 / 512, about 1172, while 31 would give about 1211; the limit
        // here is 1200 - 40 = 1160.
        EXPECT_GT(display.extent().width, client.width - client.width / 30) << rotated;
        EXPECT_EQ(display.centre().x, display.extent().width / 2) << rotated;
        command_fit_height(display);
        EXPECT_LE(display.extent().height, client.height) << rotated;
        EXPECT_GT(display.extent().height, client.height - client.height / 30) << rotated;
        EXPECT_EQ(display.centre().y, display.extent().height / 2) << rotated;
        // The width fit of a wide window on a tall drawing runs past the bottom.
        command_fit_width(display);
        EXPECT_GT(display.extent().height, client.height) << rotated;
    }
}

TEST_F(NavigationTest, HomeAndEndReachTheCornersAndLeaveAWholeDirectionAlone)
{
    Screen_Display display;
    const Size client{800, 600};
    open(display, 5000, 3000, client);
    display.one_to_one();
    command_end(display, client);
    Edges shown = display.visible_edges(false);
    EXPECT_EQ(shown.right, 5000);
    EXPECT_EQ(shown.bottom, 3000);
    // Home starts from the far corner, so both directions really have to move.
    command_home(display, client);
    shown = display.visible_edges(false);
    EXPECT_EQ(shown.left, 0);
    EXPECT_EQ(shown.top, 0);
    // Fitted, the picture shows whole: nothing moves.
    command_screen_fit(display);
    const Point fitted = display.centre();
    command_end(display, client);
    EXPECT_EQ(display.centre(), fitted);
}

TEST_F(NavigationTest, WheelStepIsATenthOfTheClientAndAtLeastALine)
{
    EXPECT_EQ(wheel_step(1080, 1), -108);
    EXPECT_EQ(wheel_step(1080, -2), 216);
    // A tenth of 50 would be only 5, so the one-line minimum decides.
    EXPECT_EQ(wheel_step(50, 1), -scroll_line_step);
}

TEST_F(NavigationTest, ARectangleDraggedEitherWayFillsTheClient)
{
    const Size client{800, 600};
    for (const Edges drag : {Edges{100, 100, 300, 250}, Edges{300, 250, 100, 100}}) {
        Screen_Display display;
        open(display, 20000, 15000, client);
        command_screen_fit(display);
        // Taken before the zoom, because the same window rectangle covers other image pixels
        // afterwards. The corners are in order here for both drags, so the reversed drag must give
        // the same result.
        const Edges wanted = display.window_to_image_edges({100, 100, 300, 250});
        command_zoom_to_rectangle(display, drag);
        const Edges shown = display.visible_edges(false);
        // The dragged part shows whole (to a window pixel's rounding), its
        // middle in the middle.
        const int slack = 512 / display.per_tile_size().width + 1;
        EXPECT_LE(shown.left, wanted.left + slack);
        EXPECT_LE(shown.top, wanted.top + slack);
        EXPECT_GE(shown.right, wanted.right - slack);
        EXPECT_GE(shown.bottom, wanted.bottom - slack);
        // The sum of two opposite edges is twice the middle, hence twice the slack.
        EXPECT_NEAR(shown.left + shown.right, wanted.left + wanted.right, 2 * slack);
        EXPECT_NEAR(shown.top + shown.bottom, wanted.top + wanted.bottom, 2 * slack);
        // The drag is 200 x 150, a quarter of the client each way, so the fit's per-tile size of
        // about 20 should grow to about 80; 78 leaves room for rounding.
        EXPECT_GT(display.per_tile_size().width, 3 * 26);
    }
    // A click without a drag still zooms to one pixel's worth.
    Screen_Display display;
    open(display, 20000, 15000, client);
    command_zoom_to_rectangle(display, {10, 10, 10, 10});
    EXPECT_EQ(display.per_tile_size().width, 16 * 512);
}

TEST_F(NavigationTest, ReadoutTexts)
{
    EXPECT_EQ(zoom_text(25), "Zoom 25%");
    EXPECT_EQ(zoom_text(3.125), "Zoom 3.1%");
    EXPECT_EQ(zoom_text(0.52), "Zoom 0.52%");
    EXPECT_EQ(position_text({400, 800}, 1.0 / 400, Length_Unit::inches), "400, 800 px  1.000, 2.000 in");
    // The second argument is inches per pixel: 400 / 400 = 1 inch, or 25.40 mm.
    EXPECT_EQ(position_text({400, 800}, 1.0 / 400, Length_Unit::millimetres), "400, 800 px  25.40, 50.80 mm");
    // No density: one pixel per inch.
    EXPECT_EQ(position_text({3, 4}, 0, Length_Unit::inches), "3, 4 px  3.000, 4.000 in");
    struct Case {
        Point from, to;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0}, {300, 400}, "Distance 500.0 px = 31.75 mm, angle -53.1\u00b0"},
        {{0, 400}, {400, 0}, "Distance 565.7 px = 35.92 mm, angle 45.0\u00b0"},
        {{400, 0}, {0, 0}, "Distance 400.0 px = 25.40 mm, angle 180.0\u00b0"},
        {{5, 5}, {5, 5}, "Distance 0.0 px = 0.00 mm, angle 0.0\u00b0"},
    };
    // Image y grows downward, so a line to a lower point has a negative angle. From (0, 0) to
    // (300, 400) is 500 pixels, and 500 / 400 x 25.4 = 31.75 mm. The leftward case fixes the sign
    // at 180, where a negative zero rise passed to atan2 would give -180.
    for (const Case& c : cases)
        EXPECT_EQ(measure_text(c.from, c.to, 1.0 / 400, Length_Unit::millimetres), c.text);
}

TEST_F(NavigationTest, PointerMapsToTheImagePixelAndZoomIsInPerCent)
{
    Screen_Display display;
    const Size client{800, 600};
    open(display, 5000, 3000, client);
    display.one_to_one();
    command_home(display, client);
    EXPECT_EQ(image_point_at(display, 10, 20), (Point{10, 20}));
    EXPECT_DOUBLE_EQ(zoom_percent(display), 100.0);
    display.set_zoom({128, 128});
    // 128 of the 512 pixels per tile at 1:1 is a quarter.
    EXPECT_NEAR(zoom_percent(display), 25.0, 0.1);
}

}  // namespace
}  // namespace corvina::display::test
