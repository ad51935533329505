// The TLC band writer: pixels come back exactly whatever the band sizes and
// the image's shape, the miniview is the OR reduction of the image, and no
// file appears under the name before it is complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/tools/convert/convert_fixtures.h"
#include "tools/convert/band_writer.h"
#include "tools/convert/program/failure.h"
#include "tools/convert/page_names.h"
#include "viewer/engine/tlc_store.h"

namespace {

namespace fs = std::filesystem;

using Image = convert_test::Bitmap;

// Sparse random ink, with whole-byte runs so that lines look like drawings.
Image random_image(std::int32_t width, std::int32_t height, unsigned seed)
{
    Image image = convert_test::blank(width, height);
    std::mt19937 random(seed);
    // About four bytes in five stay 0; the others take any value.
    for (auto& byte : image.bits)
        byte = random() % 5 == 0 ? static_cast<std::uint8_t>(random()) : 0;
    // The number of padding bits in a line's last byte: a width of 513 takes 65 bytes, so 520 -
    // 513 = 7. The mask 0xFF << 7, cut to a byte, is 0x80 and keeps the one real pixel. Tests
    // compare the raw bytes, so stray padding would count as a difference.
    const unsigned spare = static_cast<unsigned>(image.line_bytes() * 8 - static_cast<std::size_t>(width));
    for (std::int32_t y = 0; y < height; ++y)
        image.bits[(static_cast<std::size_t>(y) + 1) * image.line_bytes() - 1] &=
            static_cast<std::uint8_t>(0xFF << spare);
    return image;
}

// Every tile of a complete grid is written, then read back.
Image read_image(engine::Tlc_Store& store)
{
    // A length of 0 marks a tile that was not written. It is checked apart from the pixels because
    // such a tile could pass for a blank one.
    for (std::int32_t row = 0; row < store.tiles_down; ++row)
        for (std::int32_t column = 0; column < store.tiles_across; ++column)
            EXPECT_NE(store.location(column, row).length, 0u);
    return convert_test::read_store(store);
}

// A plain pixel-by-pixel model to hold against the writer's miniview. A small pixel is ink as soon
// as one pixel of its factor x factor block is. Sizes round up, so 901 lines at factor 4 give 226,
// the last from a single line.
Image or_reduced(const Image& image, std::int32_t factor)
{
    Image mini = convert_test::blank((image.width + factor - 1) / factor, (image.height + factor - 1) / factor);
    for (std::int32_t y = 0; y < image.height; ++y)
        for (std::int32_t x = 0; x < image.width; ++x)
            if (image.ink(x, y))
                mini.bits[static_cast<std::size_t>(y / factor) * mini.line_bytes() +
                          static_cast<std::size_t>(x / factor / 8)] |=
                    static_cast<std::uint8_t>(0x80 >> (x / factor % 8));
    return mini;
}

// Gives each test an empty folder of its own, so that tests can check for leftover files by
// looking at the whole folder.
class BandWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        convert::set_program_name("band_writer_test");
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder_ = fs::temp_directory_path() / ("band_writer_test_" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes image in bands of the given sizes (repeated), with garbage in
    // the padding bits and the gap of a larger stride.
    std::string write(const Image& image, std::int32_t density, std::int32_t mini_size,
                      const std::vector<std::int32_t>& bands)
    {
        const std::string path = (folder_ / "out.tlc").string();
        // A test may call write several times with the same name; an earlier result would break
        // the check that the file does not exist before finish().
        fs::remove(path);
        convert::Tlc_Band_Writer writer(path, {image.width, image.height, density, mini_size});
        // Three bytes more than a line needs, so a writer that ignored the stride would drift from
        // the second line on.
        const std::size_t stride = image.line_bytes() + 3;
        std::vector<std::uint8_t> lines;
        std::int32_t y = 0;
        for (std::size_t i = 0; y < image.height; ++i) {
            // The sizes are used in turn and the last band is cut to fit. 1025 lines with {7, 600,
            // 1} arrive as 7, 600, 1, 7 and 410.
            const std::int32_t count = std::min(bands[i % bands.size()], image.height - y);
            lines.assign(stride * static_cast<std::size_t>(count), 0xA5);
            for (std::int32_t k = 0; k < count; ++k) {
                std::copy_n(image.bits.begin() + static_cast<std::ptrdiff_t>((y + k) * image.line_bytes()),
                            image.line_bytes(), lines.begin() + static_cast<std::ptrdiff_t>(k * stride));
                // Sets the padding bits: at width 513 the mask is 0xFF >> 1 = 0x7F. The file is
                // later compared with the clean image, so the writer has to drop them.
                if (image.width % 8)
                    lines[k * stride + image.line_bytes() - 1] |= static_cast<std::uint8_t>(0xFF >> (image.width % 8));
            }
            writer.put_lines(lines.data(), count, stride);
            y += count;
        }
        // All lines are in by now, and still only finish() may make the name appear.
        EXPECT_FALSE(fs::exists(path)) << "the file appeared before it was complete";
        writer.finish();
        return path;
    }

    fs::path folder_;
};

TEST_F(BandWriter, RoundTripsOddShapes)
{
    struct Case {
        std::int32_t width, height;
        std::vector<std::int32_t> bands;
    };
    // With tiles of 512, the 513 x 1025 image needs a 2 x 3 grid whose last column and last row
    // hold a single pixel's width of image.
    const Case cases[] = {
        {1, 1, {1}},      {513, 1025, {7, 600, 1}},  // partial tiles on both sides, bands across tile rows
        {1000, 37, {37}}, {512, 512, {512}},        {2049, 700, {1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The seed depends on the shape alone, so a failing case fails again with the same pixels.
        const Image image = random_image(c.width, c.height, static_cast<unsigned>(c.width * 31 + c.height));
        const std::string path = write(image, 300, 0, c.bands);
        engine::File_Handle file = engine::File_List::open(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        engine::Tlc_Store store({file, 0});
        ASSERT_EQ(store.read_header(), 0);
        EXPECT_EQ(store.density(), 300);
        // -1 stands for no miniview, as the size passed to write was 0.
        EXPECT_EQ(store.miniview, -1);
        EXPECT_EQ(store.tile_width, 512);
        EXPECT_EQ(read_image(store).bits, image.bits);
        store.end_read();
        engine::File_List::close(file);
        // Only the finished file is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    }
}

TEST_F(BandWriter, MiniviewIsTheOrReductionOfTheImage)
{
    struct Case {
        std::int32_t width, height, mini_size, factor;
    };
    // The factor doubles from 2 until the longer side fits: 1500 in 400 goes 750, then 375, so 4;
    // 3000 in 300 goes 1500, 750, 375, 188, so 16.
    const Case cases[] = {
        {1500, 900, 1000, 2},
        {1500, 901, 400, 4},
        {3000, 1100, 300, 16},
        {700, 2500, 100, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " in " + std::to_string(c.mini_size));
        ASSERT_EQ(convert::miniview_factor(c.width, c.height, c.mini_size), c.factor);
        const Image image = random_image(c.width, c.height, 7);
        // 100 is no multiple of 16 or 32, so at those factors some miniview lines gather ink from
        // two bands, and the writer must carry them over.
        const std::string path = write(image, 400, c.mini_size, {100});
        engine::File_Handle file = engine::File_List::open(path.c_str(), "rb");
        engine::Tlc_Store store({file, 0});
        ASSERT_EQ(store.read_header(), 0);
        ASSERT_GT(store.miniview, 0);
        // The miniview is a complete store with its own header, found at this offset in the same
        // file.
        engine::Tlc_Store mini({file, store.miniview});
        ASSERT_EQ(mini.read_header(), 0);
        EXPECT_LE(std::max(mini.width, mini.height), c.mini_size);
        // The division drops the remainder: 400 / 32 gives 12.
        EXPECT_EQ(mini.density(), 400 / c.factor);
        EXPECT_EQ(read_image(mini).bits, or_reduced(image, c.factor).bits);
        mini.end_read();
        store.end_read();
        engine::File_List::close(file);
    }
}

TEST(MiniviewFactor, HalvesUntilTheLongerSideFits)
{
    EXPECT_EQ(convert::miniview_factor(1000, 1000, 0), 0);       // no miniview asked for
    EXPECT_EQ(convert::miniview_factor(100, 100, 1000), 2);      // always at least halved
    // Factor 32 would leave 450 x 600, still above 512.
    EXPECT_EQ(convert::miniview_factor(14400, 19200, 512), 64);  // 225 x 300
    // 200000 / 512 is still 391 pixels, far over the limit of 1, but the factor stops growing
    // here.
    EXPECT_EQ(convert::miniview_factor(200000, 10, 1), 512);     // one pixel a tile at most
}

TEST_F(BandWriter, AnImageThatEndsEarlyLeavesNoFile)
{
    const std::string path = (folder_ / "short.tlc").string();
    // The writer is destroyed while the exception leaves the lambda, before the folder is
    // examined, so anything it had created must be gone by then.
    EXPECT_THAT(convert_test::failure_of([&] {
                    convert::Tlc_Band_Writer writer(path, {600, 600, 200, 100});
                    std::vector<std::uint8_t> line(writer.line_bytes(), 0xFF);
                    writer.put_lines(line.data(), 1, line.size());
                    writer.finish();
                }),
                ::testing::HasSubstr("ended after 1 of its 600 lines"));
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(BandWriter, RefusesImagesBeyondTheLimits)
{
    const std::string path = (folder_ / "huge.tlc").string();
    // Both limits are checked in the constructor, before any line is given and without leaving a
    // file.
    EXPECT_THAT(convert_test::failure_of([&] {
                    convert::Tlc_Band_Writer writer(path, {1000000, 1000000, 200, 0});
                }),
                ::testing::HasSubstr("wider"));
    EXPECT_THAT(convert_test::failure_of([&] {
                    convert::Tlc_Band_Writer writer(path, {0, 10, 200, 0});
                }),
                ::testing::HasSubstr("empty"));
    EXPECT_TRUE(fs::is_empty(folder_));
}

TEST(PagePath, AppendsTheNumberToTheBaseName)
{
    // The number goes before the last dot of the file name. A dot in a folder name, as in v1.2,
    // does not count, and a name without an extension gets the number at its end.
    const std::pair<const char*, const char*> cases[] = {
        {"plan.tlc", "plan1.tlc"},
        {"/tmp/a b/RTlc0001.Tlc", "/tmp/a b/RTlc00011.Tlc"},
        {"/tmp/v1.2/plan", "/tmp/v1.2/plan1"},
        {"plan.old.tlc", "plan.old1.tlc"},
    };
    for (const auto& [output, second] : cases)
        EXPECT_EQ(convert::page_path(output, 1), second);
    // Number 0 leaves the name alone, so the first page keeps the output name and the second gets
    // 1.
    EXPECT_EQ(convert::page_path("plan.tlc", 0), "plan.tlc");
    EXPECT_EQ(convert::page_path("plan.tlc", 12), "plan12.tlc");
}

}  // namespace
