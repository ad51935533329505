// The image view commands and scroll rules, over a display that records
// what it is asked, and over the real display on small drawings.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/views/tlc_view.h"

namespace corvina {
namespace {

// Keeps the visible area it is given and a centre clamped to its extent.
class Recording_Display final : public View_Display {
public:
    bool has_image() const override { return true; }
    Display_Rect image_to_window(Display_Rect r) const override { return r; }
    Display_Rect window_to_image(Display_Rect r) const override { return r; }
    Display_Rect visible_area(bool) const override { return visible; }
    void set_visible_area(Display_Rect r) override { visible = r; }
    Display_Size extent() const override { return extent_size; }
    Display_Size image_size() const override { return image; }
    Display_Size oriented_image_size() const override { return image; }
    void zoom_to_window_rect(Display_Rect) override {}
    void set_centre(std::int32_t sx, std::int32_t sy) override
    {
        centre_point = {std::clamp(sx, 0, extent_size.width - 1), std::clamp(sy, 0, extent_size.height - 1)};
    }
    void pan(std::int32_t dx, std::int32_t dy) override
    {
        set_centre(std::max(0, centre_point.x + dx), std::max(0, centre_point.y + dy));
    }
    Display_Point centre() const override { return centre_point; }
    void set_anchor(std::int32_t, std::int32_t) override {}
    void set_per_tile_size(std::int32_t, std::int32_t) override {}
    void set_window(Display_Rect) override {}
    void one_to_one() override { ++one_to_one_calls; }
    void miniview() override {}
    void turn(std::int32_t operation) override { turns.push_back(operation); }
    std::int32_t orientation() const override { return 0; }
    double inches_per_pixel() const override { return 0; }
    std::int64_t file_size() const override { return 0; }
    bool idle_step() override { return false; }
    bool has_idle_work() const override { return false; }
    void paint(QPainter&, const QRect&) override {}

    Display_Rect visible{0, 0, 800, 600};
    Display_Size extent_size{8000, 6000};
    Display_Size image{800, 600};
    Display_Point centre_point{0, 0};
    int one_to_one_calls = 0;
    std::vector<int> turns;
};

struct View_With_Recorder {
    View_With_Recorder(std::int32_t width = 400, std::int32_t height = 300)
    {
        auto owned = std::make_unique<Recording_Display>();
        display = owned.get();
        view.initial_update(std::move(owned), width, height);
    }
    CTLCView view;
    Recording_Display* display;
};

struct Zoom_Case {
    const char* name;
    bool in;
    Display_Rect before;
    Display_Rect after;
};

class ImageViewZoom : public ::testing::TestWithParam<Zoom_Case> {};

TEST_P(ImageViewZoom, SetsTheVisibleArea)
{
    View_With_Recorder v;
    v.display->visible = GetParam().before;
    if (GetParam().in)
        v.view.in_by_2();
    else
        v.view.out_by_2();
    EXPECT_EQ(v.display->visible, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, ImageViewZoom,
    ::testing::Values(Zoom_Case{"InFromFullArea", true, {0, 0, 800, 600}, {200, 150, 600, 450}},
                      Zoom_Case{"OutToFullArea", false, {200, 150, 600, 450}, {0, 0, 800, 600}},
                      // Left -200 moves to 0 and right 600 + 200 is cut to the width.
                      Zoom_Case{"OutMovedInsideAndCut", false, {0, 0, 400, 300}, {0, 0, 800, 600}},
                      // Truncation toward zero, as the integer divisions have it.
                      Zoom_Case{"InTruncatesTowardZero", true, {1, 1, 4, 4}, {1, 1, 3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Scroll_Case {
    const char* name;
    bool horizontal;
    Scroll_Request request;
    std::int32_t position;
    Display_Point centre;
};

class ImageViewScroll : public ::testing::TestWithParam<Scroll_Case> {};

TEST_P(ImageViewScroll, MovesTheCentre)
{
    View_With_Recorder v(400, 300);
    v.display->centre_point = {1000, 1000};
    v.view.scroll(GetParam().horizontal, GetParam().request, GetParam().position);
    EXPECT_EQ(v.display->centre(), GetParam().centre);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ImageViewScroll,
    ::testing::Values(Scroll_Case{"LineLeft", true, Scroll_Request::LineBack, 0, {990, 1000}},
                      Scroll_Case{"LineRight", true, Scroll_Request::LineForward, 0, {1010, 1000}},
                      Scroll_Case{"LineUp", false, Scroll_Request::LineBack, 0, {1000, 990}},
                      Scroll_Case{"PageRight", true, Scroll_Request::PageForward, 0, {1400, 1000}},
                      Scroll_Case{"PageUp", false, Scroll_Request::PageBack, 0, {1000, 700}},
                      Scroll_Case{"ThumbHalfWay", true, Scroll_Request::Thumb, 2048, {4000, 1000}},
                      Scroll_Case{"ThumbQuarterDown", false, Scroll_Request::Thumb, 1024, {1000, 1500}},
                      // At 4096 the centre lands on the extent's last pixel after clamping.
                      Scroll_Case{"ThumbAtEndClamps", true, Scroll_Request::Thumb, 4096, {7999, 1000}},
                      Scroll_Case{"OtherRequest", true, Scroll_Request::Other, 0, {1000, 1000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageView, ScrollPositionsAndBarsFollowTheExtent)
{
    View_With_Recorder v(400, 300);
    v.display->centre_point = {4000, 3000};
    EXPECT_EQ(v.view.horizontal_position(), 4000 * 4097 / 8000);
    EXPECT_EQ(v.view.vertical_position(), 3000 * 4097 / 6000);
    EXPECT_TRUE(v.view.horizontal_shown());
    v.display->extent_size = {300, 300};
    EXPECT_TRUE(v.view.update_scroll_bars());
    EXPECT_FALSE(v.view.horizontal_shown());
    EXPECT_TRUE(v.view.vertical_shown());  // 300 >= 300
}

TEST(ImageView, RotateAndMirrorTurnTheDisplay)
{
    View_With_Recorder v;
    v.view.rotate();
    v.view.mirror();
    EXPECT_EQ(v.display->turns, (std::vector<int>{1, 4}));
}

TEST(ImageView, OneToOneSaysWhetherThePictureIsLargerBothWays)
{
    View_With_Recorder v(400, 300);
    EXPECT_TRUE(v.view.one_to_one());
    v.display->extent_size = {8000, 200};
    EXPECT_FALSE(v.view.one_to_one());
    EXPECT_EQ(v.display->one_to_one_calls, 2);
}

// Black pixels of the display's window painted into an image.
int ink(View_Display& display, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    {
        QPainter painter(&image);
        display.paint(painter, QRect(0, 0, width, height));
    }
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += image.pixel(x, y) == qRgb(0, 0, 0);
    return count;
}

TEST(EngineDisplay, FirstDisplayFitsTheDrawingAndPaintsInk)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("plan.tlc", {2000, 1500}), 400, 300));
    View_Display* d = view.display();
    EXPECT_EQ(d->image_size(), (Display_Size{2000, 1500}));
    // Per-tile size 400 * 512 / 2000 = 102: the picture is 399 pixels wide.
    EXPECT_LE(d->extent().width, 400);
    EXPECT_GE(d->extent().width, 390);
    EXPECT_GT(ink(*d, 400, 300), 1000);
    while (d->idle_step()) {
    }
    EXPECT_FALSE(d->has_idle_work());
}

TEST(EngineDisplay, OneToOneShowsTheCentreAndZoomsBack)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("plan.tlc", {2000, 1500}), 400, 300));
    view.one_to_one();
    EXPECT_EQ(view.display()->extent(), (Display_Size{2000, 1500}));
    const Display_Rect visible = view.display()->visible_area(true);
    EXPECT_EQ(visible.right - visible.left, 400);
    view.screen_fit();
    EXPECT_LE(view.display()->extent().width, 400);
}

TEST(EngineDisplay, FourQuarterTurnsAndTwoMirrorsGiveTheStart)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("plan.tlc", {1500, 700}), 300, 300));
    const Display_Size start = view.display()->extent();
    view.rotate();
    EXPECT_EQ(view.display()->orientation(), 1);
    EXPECT_EQ(view.display()->extent(), (Display_Size{start.height, start.width}));
    view.mirror();
    EXPECT_EQ(view.display()->orientation(), 7);
    view.mirror();
    for (int i = 0; i < 3; ++i)
        view.rotate();
    EXPECT_EQ(view.display()->orientation(), 0);
    EXPECT_EQ(view.display()->extent(), start);
    EXPECT_GT(ink(*view.display(), 300, 300), 100);
}

TEST(EngineDisplay, MiniviewIsShownFirstWhenTheFileHasOne)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("mini.tlc", {2048, 1024, 300, 128, 64}), 400, 300));
    EXPECT_EQ(view.display()->extent(), (Display_Size{128, 64}));
}

TEST(EngineDisplay, BadFilesShowNothing)
{
    corvina_test::Drawings files;
    const std::string good = corvina_test::read_all(files.make("good.tlc"));
    const std::string truncated = files.write("truncated.tlc", good.substr(0, good.size() / 2));
    std::string header = good;
    for (std::size_t i = 0; i < 512 && i < header.size(); i += 3)
        header[i] = '\x7f';
    const std::string files_to_refuse[] = {
        files.write("empty.tlc", ""),
        files.write("text.tlc", "This is a plain text file, not a drawing.\n"),
        files.write("header.tlc", header),
        files.path("missing.tlc"),
    };
    for (const std::string& path : files_to_refuse) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(make_view_display(path)->has_image());
    }
    // A cut file opens when its table survives, and then paints what it can.
    if (auto d = make_view_display(truncated); d->has_image()) {
        d->set_window({0, 0, 200, 200});
        d->miniview();
        ink(*d, 200, 200);
    }
}

TEST(EngineDisplay, FileRemovedWhileShownStillPaints)
{
    corvina_test::Drawings files;
    const std::string path = files.make("gone.tlc", {1200, 900});
    CTLCView view;
    ASSERT_TRUE(view.initial_update(path, 300, 200));
    std::remove(path.c_str());
    view.one_to_one();
    EXPECT_GT(ink(*view.display(), 300, 200), 10);
}

TEST(EngineDisplay, FileReplacedWhileShownStillPaints)
{
    corvina_test::Drawings files;
    const std::string path = files.make("replaced.tlc", {2000, 1500});
    CTLCView view;
    ASSERT_TRUE(view.initial_update(path, 300, 200));
    const std::string other = corvina_test::read_all(files.make("other.tlc", {700, 300}));
    files.write("replaced.tlc.new", other);
    std::rename(files.path("replaced.tlc.new").c_str(), path.c_str());
    view.one_to_one();
    view.scroll(true, Scroll_Request::PageForward);
    ink(*view.display(), 300, 200);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "cut";
    view.screen_fit();
    ink(*view.display(), 300, 200);
}

}  // namespace
}  // namespace corvina
