// The image view's logic on the real display: first display, commands,
// turns, scroll bars, the wheel zoom, and drawings that are bad or change
// while shown.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cstdio>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/views/tlc_view.h"

namespace corvina::views {
namespace {

using display::Size;

// Black pixels of the view's window painted into an image.
int ink(CTLCView& view, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Red marks what the view did not paint, so untouched pixels are not counted as ink.
    image.fill(Qt::red);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        view.paint(painter, QRect(0, 0, width, height));
    }
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            count += image.pixel(x, y) == qRgb(0, 0, 0);
    return count;
}

// Opening counts as a success when the call returns 0 and a main reader exists; either one missing
// is a refusal.
bool opens(const std::string& path)
{
    display::Screen_Display d;
    return d.open_from_name(path.c_str()) == 0 && d.has_main_reader();
}

TEST(ImageViewLogic, FirstDisplayFitsTheDrawingAndPaintsInk)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("plan.tlc", {2000, 1500}), 400, 300));
    display::Screen_Display* d = view.display();
    EXPECT_EQ(d->image_size(), (Size{2000, 1500}));
    // Per-tile size 400 * 512 / 2000 = 102: the picture is 399 pixels wide.
    EXPECT_LE(d->extent().width, 400);
    EXPECT_GE(d->extent().width, 390);
    EXPECT_GT(ink(view, 400, 300), 1000);
    // The limit keeps idle work that never ends from hanging the test; the check after the loop
    // fails instead.
    for (int i = 0; i < 100000 && view.idle_step(); ++i) { }
    EXPECT_FALSE(view.has_idle_work());
    // At per-tile size 102 the 1500 lines shrink to about 299, just under the window's 300, so the
    // two sides have to agree very close to the limit.
    EXPECT_TRUE(view.vertical_shown() == (d->extent().height >= 300));
}

// The first picture is Screen Fit for the client as finally shown, however
// many provisional sizes came before (a child laid out small, then
// maximized; scroll bars decided after the first fit); once the user changes
// the picture a resize keeps it.
TEST(ImageViewLogic, FirstPictureFollowsTheClientUntilTheUserActs)
{
    corvina_test::Drawings files;
    const std::string path = files.make("plan.tlc", {6000, 4000});
    CTLCView fitted;
    ASSERT_TRUE(fitted.initial_update(path, 1000, 700));
    // This view gets its final size at once and an explicit fit, which makes it the reference for
    // the one resized step by step below.
    fitted.screen_fit();
    const Size fit = fitted.display()->per_tile_size();

    CTLCView view;
    ASSERT_TRUE(view.initial_update(path, 160, 90));
    view.resize(983, 700);
    view.resize(1000, 700);
    EXPECT_TRUE(view.showing_first_display());
    EXPECT_EQ(view.display()->per_tile_size(), fit);
    EXPECT_EQ(view.display()->centre(), fitted.display()->centre());
    EXPECT_EQ(view.display()->anchor(), fitted.display()->anchor());

    // Zooming is the user's act that ends the first display, so the smaller window that follows
    // must keep this per-tile size and not fit again.
    view.in_by_2();
    const Size zoomed = view.display()->per_tile_size();
    view.resize(600, 400);
    EXPECT_FALSE(view.showing_first_display());
    EXPECT_EQ(view.display()->per_tile_size(), zoomed);
}

TEST(ImageViewLogic, OneToOneShowsTheCentreAndZoomsBack)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("plan.tlc", {2000, 1500}), 400, 300));
    view.one_to_one_about_centre();
    EXPECT_EQ(view.display()->extent(), (Size{2000, 1500}));
    const display::Edges visible = view.display()->visible_edges(true);
    // At 1:1 one image pixel takes one window pixel, so the 400 pixel window shows 400 columns.
    EXPECT_EQ(visible.right - visible.left, 400);
    view.screen_fit();
    EXPECT_LE(view.display()->extent().width, 400);
}

TEST(ImageViewLogic, ScrollBarsAndThumbAtOneToOne)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("plan.tlc", {2000, 1500}), 400, 300));
    EXPECT_FALSE(view.horizontal_shown());
    // Fitted, the picture is smaller than the window: the placement frame's
    // case, which leaves the zoom to the frame.
    const Size fitted = view.display()->extent();
    // False means that no zoom was made. The same call returns true further down, where the
    // picture is larger than the window.
    EXPECT_FALSE(view.one_to_one());
    EXPECT_EQ(view.display()->extent(), fitted);
    view.one_to_one_about_centre();
    EXPECT_EQ(view.display()->extent(), (Size{2000, 1500}));
    EXPECT_TRUE(view.one_to_one());
    EXPECT_TRUE(view.horizontal_shown());
    EXPECT_TRUE(view.vertical_shown());
    // The far end of the thumb's range puts the centre on the last column, 1999, not on 2000. Read
    // back, the position is 1999 * 4097 / 2000 = 4094, so a thumb position need not survive the
    // round trip.
    view.scroll(true, Scroll_Request::thumb, 4096);
    EXPECT_EQ(view.display()->centre().x, 1999);
    EXPECT_EQ(view.scroll_positions().horizontal, 1999 * 4097 / 2000);
    // Thumb 0 puts the centre on row 0, so the 10 found after one line forward is the step of a
    // single line.
    view.scroll(false, Scroll_Request::thumb, 0);
    view.scroll(false, Scroll_Request::line_forward);
    EXPECT_EQ(view.display()->centre().y, 10);
    // A window larger than the picture both ways keeps it centred.
    view.screen_fit();
    view.resize(800, 700);
    EXPECT_FALSE(view.horizontal_shown());
    const display::Edges placed = view.display()->image_to_window_edges({0, 0, 2000, 1500});
    // The picture's middle should be at half of the 800 pixel window; the 2 pixels leave room for
    // rounding.
    EXPECT_NEAR((placed.left + placed.right) / 2, 400, 2);
}

// The window is square, so a quarter turn fits at the same scale and simply swaps the extent. The
// drawing is not square, so the swap shows. The two mirrors cancel, and the three turns after them
// complete the four.
TEST(ImageViewLogic, FourQuarterTurnsAndTwoMirrorsGiveTheStart)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("plan.tlc", {1500, 700}), 300, 300));
    const Size start = view.display()->extent();
    view.rotate();
    EXPECT_EQ(view.display()->orientation(), 1);
    EXPECT_EQ(view.display()->extent(), (Size{start.height, start.width}));
    view.mirror();
    EXPECT_EQ(view.display()->orientation(), 7);
    view.mirror();
    for (int i = 0; i < 3; ++i)
        view.rotate();
    EXPECT_EQ(view.display()->orientation(), 0);
    EXPECT_EQ(view.display()->extent(), start);
    EXPECT_GT(ink(view, 300, 300), 100);
}

// The shape gives the size, the density and then a miniview of 128 by 64. The extent has to equal
// the miniview's own size, although the 400 by 300 window has room for a larger picture.
TEST(ImageViewLogic, MiniviewIsShownFirstWhenTheFileHasOne)
{
    corvina_test::Drawings files;
    CTLCView view;
    ASSERT_TRUE(view.initial_update(files.make("mini.tlc", {2048, 1024, 300, 128, 64}), 400, 300));
    EXPECT_EQ(view.display()->extent(), (Size{128, 64}));
}

TEST(ImageViewLogic, BadFilesShowNothing)
{
    corvina_test::Drawings files;
    const std::string good = corvina_test::read_all(files.make("good.tlc"));
    const std::string truncated = files.write("truncated.tlc", good.substr(0, good.size() / 2));
    std::string header = good;
    // Overwrites every third byte of the first 512, so the damage is spread over the start of the
    // file and not limited to one field.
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
        EXPECT_FALSE(opens(path));
    }
    // A cut file opens when its table survives, and then paints what it can.
    CTLCView view;
    // Either outcome is accepted for the half file. Painting is still run, to show that the lost
    // data does not bring the view down.
    if (view.initial_update(truncated, 200, 200))
        ink(view, 200, 200);
}

TEST(ImageViewLogic, FileRemovedWhileShownStillPaints)
{
    corvina_test::Drawings files;
    const std::string path = files.make("gone.tlc", {1200, 900});
    CTLCView view;
    ASSERT_TRUE(view.initial_update(path, 300, 200));
    // Removes the name while the view is showing the drawing. The change to 1:1 afterwards calls
    // for a new picture, and that one must still hold ink.
    std::remove(path.c_str());
    view.one_to_one_about_centre();
    EXPECT_GT(ink(view, 300, 200), 10);
}

TEST(ImageViewLogic, FileReplacedWhileShownStillPaints)
{
    corvina_test::Drawings files;
    const std::string path = files.make("replaced.tlc", {2000, 1500});
    CTLCView view;
    ASSERT_TRUE(view.initial_update(path, 300, 200));
    const std::string other = corvina_test::read_all(files.make("other.tlc", {700, 300}));
    files.write("replaced.tlc.new", other);
    // The rename puts a complete drawing of another size, 700 by 300, under the path in one step,
    // while the view still works with the size it first read.
    std::rename(files.path("replaced.tlc.new").c_str(), path.c_str());
    view.one_to_one_about_centre();
    view.scroll(true, Scroll_Request::page_forward);
    // The amount of ink is not checked, since what can still be shown depends on the file's state;
    // the test asks that zooming, scrolling and painting get through.
    ink(view, 300, 200);
    // Truncates whatever the path names now, which is the replacement, and leaves three bytes that
    // are no drawing.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "cut";
    view.screen_fit();
    ink(view, 300, 200);
}

}  // namespace
}  // namespace corvina::views
