// tlc thumbnail: the size of the grey picture, its pixels, the miniview
// taken when it is large enough, and refused inputs that leave no file.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "view_tool_harness.h"

namespace view_tool {
namespace {

// Runs tlc thumbnail and checks the PNG it writes after reading it back as 8-bit grey, where 0 is
// black and 255 is white. The reader fills a small picture type that the tests query by pixel, and
// it notes whether the file was stored without colour before libpng converts it. The tests cover
// the size and shape, the grey given to ink and blank, the choice between the miniview and the
// full image, and requests that must fail without leaving a picture.
struct Grey {
    int width = 0;
    int height = 0;
    bool grey = false;  // stored without colour
    std::vector<int> pixels;
    int at(int x, int y) const
    {
        // Pixels lie row by row without padding, so in a picture 90 wide pixel 5,2 is at index
        // 185. The coordinates must be inside the picture.
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// Reads a PNG as 8-bit grey with libpng's simplified interface.
Grey read_grey_png(const std::string& path)
{
    Grey g;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // This step reads only the header and fills in the size and format; the pixels follow in the
    // finishing call.
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return g;
    }
    // The stored format has to be examined here, because the next line replaces it with the format
    // wanted from libpng.
    g.grey = !(image.format & PNG_FORMAT_FLAG_COLOR);
    image.format = PNG_FORMAT_GRAY;
    // The buffer size depends on the format set above: one byte per pixel for grey.
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        return g;
    }
    g.width = static_cast<int>(image.width);
    g.height = static_cast<int>(image.height);
    g.pixels.assign(buffer.begin(), buffer.end());
    return g;
}

class ThumbnailTest : public View_Tool_Test { };

TEST_F(ThumbnailTest, FitsTheSizeAndKeepsTheShape)
{
    struct Case {
        int width, height, size;
    };
    const Case cases[] = {
        {3000, 1200, 128},  // wide
        {1200, 3000, 128},  // tall
        {2600, 2600, 5},    // tiny thumbnail of a large sheet
        {700, 500, 256},    // smaller than asked: shown 1:1
    };
    for (const Case& c : cases) {
        const std::string file = encoded(sheet(c.width, c.height), "sheet");
        run_ok({"thumbnail", file, in("thumb.png"), "--size", std::to_string(c.size)});
        const Grey g = read_grey_png(in("thumb.png"));
        EXPECT_TRUE(g.grey);
        // A thumbnail is never larger than its source, so the smaller of the two long sides is the
        // limit.
        const int expected_long = std::min(c.size, std::max(c.width, c.height));
        EXPECT_LE(std::max(g.width, g.height), expected_long) << c.width << "x" << c.height;
        // Up to a tenth may be lost to rounding: for size 128 the long side may be 115 to 128, and
        // for size 5 it may be 4 or 5.
        EXPECT_GE(std::max(g.width, g.height), expected_long * 9 / 10) << c.width << "x" << c.height;
        const double shape = static_cast<double>(c.width) / c.height;
        // For 3000 by 1200 the ratio is 2.5 and may be off by 0.25, which leaves room for
        // whole-pixel sides.
        EXPECT_NEAR(static_cast<double>(g.width) / g.height, shape, shape * 0.1) << c.width << "x" << c.height;
    }
}

TEST_F(ThumbnailTest, InkIsDarkAndBlankIsWhite)
{
    // At 1:1 every pixel is black or white as drawn.
    const Picture small = sheet(90, 60);
    // The drawing is smaller than 256 and is not enlarged, so its pixels can be compared one to
    // one.
    run_ok({"thumbnail", encoded(small, "small"), in("small.png"), "--size", "256"});
    const Grey one = read_grey_png(in("small.png"));
    ASSERT_EQ(one.width, 90);
    ASSERT_EQ(one.height, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ(one.at(x, y), small.at(x, y) ? 0 : 255) << x << "," << y;

    // Reduced, a one-pixel line stays clearly visible and the blank stays white.
    Picture lines(2048, 2048);
    for (int i = 0; i < 2048; ++i)
        lines.at(i, 1024) = 1;
    // The reduction is 16 to 1, so plain averaging would turn the line into a grey of about 239.
    // The limit of 160 below asks for a clearly darker line.
    run_ok({"thumbnail", encoded(lines, "lines"), in("lines.png"), "--size", "128"});
    const Grey reduced = read_grey_png(in("lines.png"));
    ASSERT_EQ(reduced.height, 128);
    int darkest = 255;
    // The middle column is searched from top to bottom, so the test does not depend on which row
    // the line lands in.
    for (int y = 0; y < reduced.height; ++y)
        darkest = std::min(darkest, reduced.at(reduced.width / 2, y));
    EXPECT_LT(darkest, 160) << "the line";
    EXPECT_EQ(reduced.at(10, 10), 255);
}

TEST_F(ThumbnailTest, TakesTheMiniviewWhenItIsLargeEnough)
{
    // A blank image whose miniview is all ink tells which one was read.
    Picture blank(1600, 1200);
    Picture mini(160, 120);
    std::fill(mini.pixels.begin(), mini.pixels.end(), 1);
    write_pbm(folder / "blank.pbm", blank);
    write_pbm(folder / "mini.pbm", mini);
    run_ok({"encode", in("blank.pbm"), in("blank.tlc"), "--miniview", in("mini.pbm")});
    struct Case {
        const char* size;
        int expected;  // grey of the first pixel
    };
    // The long side of the miniview is 160, so it serves sizes up to 160 and gives black. At 161
    // the blank image itself must be read, which gives white.
    for (const Case c : {Case{"100", 0}, Case{"160", 0}, Case{"161", 255}}) {
        run_ok({"thumbnail", in("blank.tlc"), in("t.png"), "--size", c.size});
        EXPECT_EQ(read_grey_png(in("t.png")).at(0, 0), c.expected) << "--size " << c.size;
    }
}

TEST_F(ThumbnailTest, RefusedInputsLeaveNoFile)
{
    std::ofstream(folder / "not.tlc") << "not a TLC file at all";
    const std::string good = encoded(sheet(200, 100), "good");
    // The requests fail for different reasons: a bad or missing input, a size that is missing or
    // out of range at either end, and an output folder that does not exist.
    const std::vector<std::vector<std::string>> requests = {
        {"thumbnail", in("not.tlc"), in("out.png"), "--size", "64"},
        {"thumbnail", in("missing.tlc"), in("out.png"), "--size", "64"},
        {"thumbnail", good, in("out.png")},
        {"thumbnail", good, in("out.png"), "--size", "0"},
        {"thumbnail", good, in("out.png"), "--size", "8193"},
        {"thumbnail", good, in("nofolder/out.png"), "--size", "64"},
    };
    for (const auto& request : requests) {
        const Outcome outcome = tlc(request);
        EXPECT_NE(outcome.status, 0) << request[1];
        EXPECT_NE(outcome.err.find("tlc: "), std::string::npos) << outcome.err;
        EXPECT_FALSE(fs::exists(folder / "out.png")) << request[1];
    }
}

}  // namespace
}  // namespace view_tool
