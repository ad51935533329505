// The display's geometry without painting: opening, fit and miniview, zoom
// limits, orientation codes, centre and anchor rules, and the mapping
// between window and image in every orientation.
#include <string>

#include "tests/viewer/app/display/display_fixture.h"

namespace corvina::display::test {
namespace {

// Checks the arithmetic of Screen_Display by writing a TLC file, opening it, setting window, zoom,
// orientation and centre, and reading sizes and points back. A per-tile size a shows a 512-pixel
// tile at a pixels, so scaled lengths are image lengths times a / 512. The extent and the centre
// are in these scaled, turned pixels, while image_centre and the window mappings refer to the
// unturned image. The anchor is the window position where the centre appears. Window, zoom and
// orientation set the bounds for anchor and centre, so the tests set those first.
class DisplayGeometryTest : public Display_Test { };

// An open returns 0 on success and 1 on refusal. After a refusal the display must be as empty as a
// new one, with no reader and no source.
TEST_F(DisplayGeometryTest, OpenRefusesWhatItCannotShowAndKeepsNothing)
{
    Temp_Path not_tlc("display-not-tlc");
    {
        std::FILE* f = std::fopen(not_tlc.path.c_str(), "wb");
        std::fputs("plain text, no header", f);
        std::fclose(f);
    }
    Temp_Path missing("display-missing");
    for (const std::string& path : {not_tlc.path, missing.path, std::string()}) {
        Screen_Display display;
        EXPECT_EQ(display.open_from_name(path.c_str()), 1) << path;
        EXPECT_FALSE(display.has_main_reader());
        EXPECT_EQ(display.source_kind(), Source_Kind::none);
        // A display without an image answers and paints gray, never crashes.
        EXPECT_EQ(display.extent(), (Size{0, 0}));
        // These calls would normally compute a fit or a zoom from the image size, which is 0 by 0
        // here, so they must cope without dividing by it.
        display.set_window(0, 0, 20, 10);
        display.miniview();
        display.set_per_tile_size(10, 10);
        const Recording_Surface shown = paint_all(display);
        EXPECT_EQ(shown.at(5, 5), gray);
        EXPECT_EQ(display.file_size(), -1);
    }
    Screen_Display handed;
    EXPECT_EQ(handed.open_from_handle(nullptr, 0), 1);
}

TEST_F(DisplayGeometryTest, OpenFromAHandleReadsTheImageThere)
{
    Temp_Path path("display-handle");
    write_tlc(marked_drawing(700, 300), path.path);
    engine::Open_File file(path.path.c_str(), "rb", "Test");
    {
        // The inner scope destroys the display before the handle is checked, so the check also
        // covers its destructor.
        Screen_Display display;
        ASSERT_EQ(display.open_from_handle(file.get(), 0), 0);
        EXPECT_EQ(display.image_size(), (Size{700, 300}));
        EXPECT_GT(display.file_size(), 512);
        EXPECT_DOUBLE_EQ(display.inches_per_pixel(), 1.0 / 300);
    }
    // The display did not close a file it was handed.
    EXPECT_TRUE(engine::File_List::is_open(file.get()));
}

// The fit is the smaller of 512 * window / image over both directions, rounded down and held
// between 1 and 512. For the first case, 512 * 800 / 40000 gives 10 and 512 * 600 / 20000 gives
// 15, so 10 is chosen.
TEST_F(DisplayGeometryTest, FitChoosesTheLargestPerTileSizeNeverBelowOne)
{
    struct Case {
        std::int32_t image_width, image_height, window_width, window_height, per_tile;
    };
    const Case cases[] = {
        {40000, 20000, 800, 600, 10},  // p = 10, q = 15: the smaller
        {5000, 300, 1, 1, 1},          // 512 / 5000 is 0: at least 1
        {300, 200, 800, 600, 512},     // smaller than the window: stays 1:1
        {1, 1, 800, 600, 512},         // a single pixel
        {1000, 10, 500, 600, 256},     // only the width decides
    };
    for (const Case& c : cases) {
        Temp_Path path("display-fit");
        write_blank_tlc(path.path, c.image_width, c.image_height);
        Screen_Display display;
        display.set_window(0, 0, c.window_width, c.window_height);
        ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
        // These files hold no miniview, so this call shows the fitted view, computed from the
        // window set above.
        display.miniview();
        EXPECT_EQ(display.per_tile_size(), (Size{c.per_tile, c.per_tile})) << c.image_width << "x" << c.image_height;
        // At 512 the main image is read as it is; the smaller sizes need the reduced store.
        EXPECT_EQ(display.source_kind(), c.per_tile == 512 ? Source_Kind::main_image : Source_Kind::scaled);
    }
}

TEST_F(DisplayGeometryTest, MiniviewIsShownFromItsTopLeftCorner)
{
    Temp_Path path("display-miniview");
    write_with_miniview(path.path, marked_drawing(2048, 1024), 80, 40);
    Screen_Display display;
    display.set_window(0, 0, 400, 300);
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    ASSERT_TRUE(display.has_miniview());
    // 80 / ceiling(2048 / 512) and 40 / ceiling(1024 / 512).
    EXPECT_EQ(display.miniview_per_tile_size(), (Size{20, 20}));
    // Opening alone already shows the miniview; no call to miniview() is needed first.
    EXPECT_EQ(display.source_kind(), Source_Kind::miniview);
    display.one_to_one();
    display.miniview();
    EXPECT_EQ(display.source_kind(), Source_Kind::miniview);
    EXPECT_EQ(display.extent(), (Size{80, 40}));
    // The anchor (200, 150) is beyond the miniview: its last pixel is there,
    // so the top-left corner is at the window's.
    EXPECT_EQ(display.centre(), (Point{79, 39}));
    // A zoom to the miniview's size uses it and keeps the place zoomed to.
    display.one_to_one();
    // The centre is given in 1:1 pixels and rescaled by the zoom: 1500 * 20 / 512 is about 58 and
    // 700 * 20 / 512 about 27. Both lie inside the 80 by 40 miniview, so clamping cannot hide a
    // lost position.
    display.set_centre(1500, 700);
    display.set_per_tile_size(20, 20);
    EXPECT_EQ(display.source_kind(), Source_Kind::miniview);
    EXPECT_NEAR(display.centre().x, 1500 * 20 / 512, 1);
    EXPECT_NEAR(display.centre().y, 700 * 20 / 512, 1);
}

TEST_F(DisplayGeometryTest, ZoomStaysWithinItsLimits)
{
    Temp_Path path("display-zoom");
    write_tlc(marked_drawing(600, 500), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    // Zero and negative sizes are raised to 1, where each tile, even a partly filled one, still
    // takes one pixel.
    display.set_per_tile_size(0, -3);
    EXPECT_EQ(display.per_tile_size(), (Size{1, 1}));
    EXPECT_EQ(display.extent(), (Size{2, 1}));  // ceiling(600 / 512), ceiling(500 / 512)
    // The upper limit is 16 window pixels per image pixel, so the extent becomes 9600 by 8000.
    display.set_per_tile_size(1 << 30, 1 << 30);
    EXPECT_EQ(display.per_tile_size(), (Size{16 * 512, 16 * 512}));
    EXPECT_EQ(display.extent(), (Size{600 * 16, 500 * 16}));
    // A rubber band of one pixel zooms as far as allowed, not beyond.
    display.set_window(0, 0, 800, 600);
    display.one_to_one();
    // Filling an 800 by 600 window with one pixel would need a scale of several hundred, so the
    // limit of 16 decides.
    display.zoom_to_window_rect(Rect{10, 10, 1, 1});
    EXPECT_EQ(display.per_tile_size(), (Size{16 * 512, 16 * 512}));
    // A visible area of one pixel likewise.
    display.set_visible_area(Rect{5, 5, 1, 1});
    EXPECT_EQ(display.per_tile_size(), (Size{16 * 512, 16 * 512}));
}

// The resulting code depends on the order of the turns and is not a sum: turn 1 then turn 4 gives
// 7, while turn 4 then turn 1 gives 5. Four turns of 1 lead back to 0.
TEST_F(DisplayGeometryTest, TurningFollowsTheCompositionTable)
{
    Temp_Path path("display-turn");
    write_tlc(marked_drawing(700, 300), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    for (int i = 0; i < 4; ++i)
        display.turn(1);
    EXPECT_EQ(display.orientation(), 0);
    display.turn(1);
    display.turn(4);
    EXPECT_EQ(display.orientation(), 7);
    display.set_orientation(0);
    display.turn(4);
    display.turn(1);
    EXPECT_EQ(display.orientation(), 5);
    display.set_orientation(1);
    // Code 1 swaps width and height in the oriented size and the extent, but image_size keeps the
    // stored dimensions.
    EXPECT_EQ(display.oriented_size(), (Size{300, 700}));
    EXPECT_EQ(display.extent(), (Size{300, 700}));
    EXPECT_EQ(display.image_size(), (Size{700, 300}));
}

TEST_F(DisplayGeometryTest, TurningKeepsTheImageCentre)
{
    Temp_Path path("display-turn-centre");
    write_tlc(marked_drawing(1300, 900), path.path);
    Screen_Display display;
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    for (const std::int32_t a : {512, 64}) {
        display.set_orientation(0);
        display.set_per_tile_size(a, a);
        // At 64 the centre is 1000 * 64 / 512 = 125 and 333 * 64 / 512 = 41, rounded down, so the
        // reduced scale also tests rounding.
        const std::int32_t sx = 1000 * a / 512, sy = 333 * a / 512;
        display.set_centre(sx, sy);
        const Point image = display.image_centre();
        // Four turns of 1 come back to code 0, then the turn of 4 and three more turns of 1 go
        // through the other four codes. The image centre must match exactly after each step, as a
        // rounding error of one pixel would add up over repeated turns.
        for (int turn = 0; turn < 8; ++turn) {
            display.turn(turn == 4 ? 4 : 1);
            EXPECT_EQ(display.image_centre(), image) << a << " after " << turn;
        }
        display.set_orientation(0);
        EXPECT_EQ(display.centre(), (Point{sx, sy})) << a;
    }
}

TEST_F(DisplayGeometryTest, CentreAndAnchorStayInside)
{
    Temp_Path path("display-centre");
    write_tlc(marked_drawing(700, 300), path.path);
    Screen_Display display;
    display.set_window(0, 0, 800, 600);
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    display.one_to_one();
    // The last valid centre is extent minus one, here (699, 299). Panning then starts from the
    // clamped point, not from the requested 5000: 299 - 20 = 279, and x stops at 0.
    display.set_centre(5000, 5000);
    EXPECT_EQ(display.centre(), (Point{699, 299}));
    display.pan(-10000, -20);
    EXPECT_EQ(display.centre(), (Point{0, 279}));
    display.set_anchor(400, 9999);
    EXPECT_EQ(display.anchor(), (Point{400, 599}));
    // The anchor follows the window size: 400 of 800 becomes 300 of 600.
    display.set_window(0, 0, 600, 600);
    EXPECT_EQ(display.anchor().x, 300);
    // A window is at least one pixel in each direction, which leaves (0, 0) as the only possible
    // anchor.
    display.set_window(0, 0, 0, -5);
    EXPECT_EQ(display.window_size(), (Size{1, 1}));
    EXPECT_EQ(display.anchor(), (Point{0, 0}));
}

TEST_F(DisplayGeometryTest, MappingCoversTheWindowInEveryOrientation)
{
    Temp_Path path("display-map");
    write_tlc(marked_drawing(1300, 900), path.path);
    Screen_Display display;
    display.set_window(0, 0, 640, 480);
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    for (const std::int32_t a : {512, 128}) {
        for (std::int32_t code = 0; code < 8; ++code) {
            // Orientation and zoom come before the centre, because the extent used to place the
            // centre depends on both.
            display.set_orientation(code);
            display.set_per_tile_size(a, a);
            display.set_anchor(320, 240);
            display.set_centre(display.extent().width / 3, display.extent().height / 3);
            // The pixel at the anchor shows the image centre.
            const Rect at_anchor = display.window_to_image(Rect{320, 240, 1, 1});
            const Point c = display.image_centre();
            // This is a range test because at 128 one window pixel covers 4 by 4 image pixels, and
            // the centre may be any of them.
            EXPECT_TRUE(c.x >= at_anchor.x && c.x < at_anchor.x + at_anchor.width) << code << " " << a;
            EXPECT_TRUE(c.y >= at_anchor.y && c.y < at_anchor.y + at_anchor.height) << code << " " << a;
            // An image rectangle maps into a window rectangle that maps back
            // inside it, and back out to cover it.
            const Rect image{400, 300, 256, 128};
            const Rect window = display.image_to_window(image);
            const Rect back = display.window_to_image(window);
            // The round trip may grow the rectangle by one window pixel, which is 512 / a image
            // pixels: 1 at 512 and 4 at 128.
            EXPECT_GE(back.x, image.x - 512 / a) << code << " " << a;
            EXPECT_LE(back.x + back.width, image.x + image.width + 512 / a) << code << " " << a;
            // Odd codes swap the axes, so the window width then shows the rectangle's height of
            // 128. At 128 the 256 pixels become 64 in the window, and 64 * 512 / 128 gives 256
            // again.
            EXPECT_NEAR(window.width * 512.0 / a, code & 1 ? 128 : 256, 2.0 * 512 / a) << code;
            // The whole window, clipped, lies inside the image.
            const Rect visible = display.visible_area(true);
            // At 128 the window spans 2560 by 1920 image pixels, more than the 1300 by 900 image,
            // so the clipping requested by the argument really takes effect.
            EXPECT_GE(visible.x, 0);
            EXPECT_LE(visible.x + visible.width, 1300);
            EXPECT_LE(visible.y + visible.height, 900);
        }
    }
}

// The footprint is the size, in the current scaled pixels, of the area the window would cover at
// 1:1. It is rounded up so that a partly covered pixel counts: 100 * 800 / 512 = 156.25 becomes
// 157.
TEST_F(DisplayGeometryTest, FootprintIsTheWindowAtOneToOne)
{
    Temp_Path path("display-footprint");
    write_tlc(marked_drawing(1300, 900), path.path);
    Screen_Display display;
    display.set_window(0, 0, 800, 600);
    ASSERT_EQ(display.open_from_name(path.path.c_str()), 0);
    display.one_to_one();
    EXPECT_EQ(display.footprint(), (Size{800, 600}));
    display.set_per_tile_size(100, 100);
    EXPECT_EQ(display.footprint(), (Size{157, 118}));  // ceiling(100 * 800 / 512), ceiling(100 * 600 / 512)
}

}  // namespace
}  // namespace corvina::display::test
