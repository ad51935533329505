// The image view's commands, scroll bars and sizing on a display: the zoom
// areas, the scroll-bar ends and steps, first display and resizing.
#include "tests/viewer/app/display/display_fixture.h"
#include "viewer/app/display/view_commands.h"

namespace corvina::display::test {
namespace {

// Checks the view's commands, scroll bars and sizing by running them on a display and reading back
// its centre, anchor, per-tile size, source kind or orientation. The helper open only writes a
// blank drawing, sets the window and opens the file, so a test that depends on the zoom or the
// first placement sets it up itself before it measures. The client size is passed separately to
// the scrolling, first-display and resizing functions, and has to agree with the window where a
// test uses both.
class ViewCommandsTest : public Display_Test {
protected:
    void open(Screen_Display& display, std::int32_t width, std::int32_t height, Size window)
    {
        write_blank_tlc(path_.path, width, height);
        display.set_window(0, 0, window.width, window.height);
        ASSERT_EQ(display.open_from_name(path_.path.c_str()), 0);
    }
    Temp_Path path_{"view-commands"};
};

TEST_F(ViewCommandsTest, ZoomAreasHalveAndDoubleTheVisibleArea)
{
    struct Case {
        Edges visible;
        bool in;
        Size image;
        Edges expected;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, true, {1000, 1000}, {200, 150, 600, 450}},
        {{200, 150, 600, 450}, false, {1000, 1000}, {0, 0, 800, 600}},
        // Past the left and top: moved inside, then cut to the image.
        {{0, 0, 400, 300}, false, {700, 1000}, {0, 0, 700, 600}},
        {{-100, -60, 300, 240}, false, {5000, 5000}, {0, 0, 800, 600}},
    };
    // Zooming in takes a quarter of the width and height off each side; zooming out adds half of
    // them to each side. In the third case {0, 0, 400, 300} grows to {-200, -150, 600, 450}, moves
    // to {0, 0, 800, 600} and is cut at the image's width of 700. The image size plays no part in
    // zooming in.
    for (const Case& c : cases)
        EXPECT_EQ(c.in ? zoom_in_area(c.visible) : zoom_out_area(c.visible, c.image), c.expected)
            << c.visible.left << "," << c.visible.top << "," << c.visible.right << "," << c.visible.bottom;
}

TEST_F(ViewCommandsTest, InByTwoThenOutByTwoComesBackToTheFit)
{
    Screen_Display display;
    open(display, 14400, 19200, {1920, 1080});
    command_screen_fit(display);
    const Size fit = display.per_tile_size();
    // The height decides: 28.8 is cut to 28, and the width, 14400 x 28 / 512 or about 788, fits
    // easily in 1920.
    EXPECT_EQ(fit, (Size{28, 28}));  // 1080 x 512 / 19200
    // The visible area is whole pixels, so a step may lose one.
    command_zoom_in(display);
    EXPECT_NEAR(display.per_tile_size().width, 2 * fit.width, 1);
    command_zoom_out(display);
    EXPECT_NEAR(display.per_tile_size().width, fit.width, 1);
}

TEST_F(ViewCommandsTest, ScrollBarsReachBothEndsAndStepAsTold)
{
    Screen_Display display;
    const Size client{800, 600};
    open(display, 5000, 3000, client);
    display.one_to_one();
    EXPECT_EQ(scroll_bars_shown(display, client), (Scroll_Bars{true, true}));
    scroll(display, Scroll_Axis::horizontal, Scroll_Request::thumb, scroll_range_max, client);
    scroll(display, Scroll_Axis::vertical, Scroll_Request::thumb, scroll_range_max, client);
    // The centre is a pixel of the picture, so its furthest place is extent - 1, not the extent.
    EXPECT_EQ(display.centre(), (Point{4999, 2999}));
    // centre x 4097 / extent: 4999 x 4097 / 5000 and 2999 x 4097 / 3000.
    EXPECT_EQ(scroll_positions(display), (Scroll_Positions{4096, 4095}));
    scroll(display, Scroll_Axis::horizontal, Scroll_Request::thumb, 0, client);
    // A request on one axis leaves the other where it was.
    EXPECT_EQ(display.centre(), (Point{0, 2999}));
    EXPECT_EQ(scroll_positions(display).horizontal, 0);
    scroll(display, Scroll_Axis::vertical, Scroll_Request::thumb, 2048, client);
    // 2048 is half of the end position 4096 and lands on the middle of the 3000 rows.
    EXPECT_EQ(display.centre().y, 1500);

    struct Step {
        Scroll_Axis axis;
        Scroll_Request request;
        Point moved;
    };
    // A line is 10 pixels on either axis, while a page is the client's size along the axis
    // scrolled: 800 across, 600 down.
    const Step steps[] = {
        {Scroll_Axis::horizontal, Scroll_Request::line_forward, {10, 0}},
        {Scroll_Axis::horizontal, Scroll_Request::line_back, {-10, 0}},
        {Scroll_Axis::vertical, Scroll_Request::page_forward, {0, 600}},
        {Scroll_Axis::vertical, Scroll_Request::page_back, {0, -600}},
        {Scroll_Axis::horizontal, Scroll_Request::page_forward, {800, 0}},
        {Scroll_Axis::vertical, Scroll_Request::other, {0, 0}},
    };
    for (const Step& step : steps) {
        // Starting again from (1000, 1000) leaves room for the largest step either way, so no
        // limit at an edge hides a wrong step. The 77 passed below is a thumb position, which
        // these requests must ignore.
        display.set_centre(1000, 1000);
        scroll(display, step.axis, step.request, 77, client);
        EXPECT_EQ(display.centre(), (Point{1000 + step.moved.x, 1000 + step.moved.y}));
    }
    // A page back at the start stops at 0.
    display.set_centre(100, 100);
    // 100 - 800 would be -700.
    scroll(display, Scroll_Axis::horizontal, Scroll_Request::page_back, 0, client);
    EXPECT_EQ(display.centre().x, 0);
}

TEST_F(ViewCommandsTest, ScrollBarsShowExactlyWhenThePictureReachesTheEdge)
{
    Screen_Display display;
    open(display, 800, 500, {800, 600});
    display.one_to_one();
    // Equality counts as reaching the edge: a picture 800 wide gets its bar in a client 800 wide
    // and loses it at 801. The vertical bar likewise appears when the client's height drops to the
    // picture's 500.
    EXPECT_EQ(scroll_bars_shown(display, {800, 600}), (Scroll_Bars{true, false}));
    EXPECT_EQ(scroll_bars_shown(display, {801, 500}), (Scroll_Bars{false, true}));
}

TEST_F(ViewCommandsTest, FirstDisplayCentresTheMiniviewOrTheFit)
{
    {
        Screen_Display display;
        Temp_Path path("view-first-miniview");
        write_with_miniview(path.path, marked_drawing(2048, 1024), 80, 40);
        ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
        first_display(display, {400, 300});
        EXPECT_EQ(display.source_kind(), Source_Kind::miniview);
        // The anchor is the middle of the 400 x 300 client and the centre is the middle of the 80
        // x 40 miniview; together they put the one on the other.
        EXPECT_EQ(display.anchor(), (Point{200, 150}));
        EXPECT_EQ(display.centre(), (Point{40, 20}));
    }
    Screen_Display display;
    write_blank_tlc(path_.path, 40000, 20000);
    ASSERT_EQ(display.open_from_name(path_.path.c_str()), 0);
    first_display(display, {800, 600});
    // The width decides: 800 x 512 / 40000 = 10.24, cut to 10, where the height alone would allow
    // 15.
    EXPECT_EQ(display.per_tile_size(), (Size{10, 10}));
    EXPECT_EQ(display.centre(), (Point{display.extent().width / 2, display.extent().height / 2}));
}

TEST_F(ViewCommandsTest, ResizingKeepsASmallPictureCentred)
{
    Screen_Display display;
    open(display, 300, 200, {800, 600});
    first_display(display, {800, 600});
    resize(display, {1000, 700});
    // Only the anchor follows the new client size; the centre stays at the picture's own middle.
    // The picture's left edge is therefore at 500 - 150 = 350 and its top at 350 - 100 = 250.
    EXPECT_EQ(display.anchor(), (Point{500, 350}));
    EXPECT_EQ(display.centre(), (Point{150, 100}));
    // The picture's middle is at the window's middle.
    const Rect window = display.image_to_window(Rect{0, 0, 300, 200});
    EXPECT_EQ(window, (Rect{350, 250, 300, 200}));
}

TEST_F(ViewCommandsTest, OneToOneZoomsOnlyWhenThePictureIsLargerBothWays)
{
    struct Case {
        Size client;
        bool at_once;
    };
    const Case cases[] = {{{400, 300}, true}, {{1200, 300}, false}, {{400, 900}, false}};
    for (const Case& c : cases) {
        Screen_Display display;
        Temp_Path path("view-one");
        write_blank_tlc(path.path, 1000, 800);
        display.set_window(0, 0, c.client.width, c.client.height);
        ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
        // The drawing is 1000 x 800, so a client of 1200 x 300 or 400 x 900 exceeds it in one
        // direction, and that is enough for false. The main image is the source whichever result
        // comes back.
        EXPECT_EQ(command_one_to_one(display, c.client), c.at_once);
        EXPECT_EQ(display.source_kind(), Source_Kind::main_image);
    }
}

TEST_F(ViewCommandsTest, RotateAndMirrorTurnTheDisplay)
{
    Screen_Display display;
    open(display, 1000, 800, {400, 300});
    command_rotate(display);
    EXPECT_EQ(display.orientation(), 1);
    command_mirror(display);
    // Mirroring turns code 1 into 7, not 5, so a mirrored code is not simply the turn's code plus
    // 4.
    EXPECT_EQ(display.orientation(), 7);
}

}  // namespace
}  // namespace corvina::display::test
