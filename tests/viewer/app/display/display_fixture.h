// Drawings written as TLC files for the display tests, a paint surface that
// records window pixels without a window, and the reference picture: the
// engine's own reduced image, oriented pixel by pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/viewer/engine/scaled_test_image.h"
#include "tests/viewer/support/error_recorder.h"
#include "viewer/app/display/screen_display.h"
#include "viewer/engine/orientation.h"
#include "viewer/engine/tlc_scaled_store.h"
#include "viewer/support/error_report.h"

namespace corvina::display::test {

using engine::testing_images::Drawing;
using engine::testing_images::Temp_Path;
using engine::testing_images::write_tlc;

// Window pixels as painted: 0 paper, 1 ink, gray outside, unpainted never
// touched by the paint.
enum Pixel : std::uint8_t { paper = 0, ink = 1, gray = 2, unpainted = 3 };

class Recording_Surface : public Paint_Surface {
public:
    Recording_Surface(std::int32_t width, std::int32_t height)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, unpainted)
    {
    }
    void fill_outside(const Rect& area) override
    {
        ++fills;
        for (std::int32_t y = area.y; y < area.y + area.height; ++y)
            for (std::int32_t x = area.x; x < area.x + area.width; ++x)
                put(x, y, gray);
    }
    void draw_tile(const std::uint8_t* tile, std::int32_t tile_x, std::int32_t tile_y, std::int32_t w, std::int32_t h,
                   std::int32_t window_x, std::int32_t window_y) override
    {
        ++tiles;
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                put(window_x + x, window_y + y,
                    engine::testing_images::tile_pixel(tile, static_cast<std::size_t>(tile_line_bytes), tile_x + x,
                                                       tile_y + y)
                        ? ink
                        : paper);
    }
    std::uint8_t at(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    std::int32_t width, height;
    std::vector<std::uint8_t> pixels;
    int fills = 0;
    int tiles = 0;
    // Set when a call reached outside the window: the display must cut first.
    bool outside = false;

private:
    // A pixel outside is dropped and remembered, so the vector is not overrun and the paint can
    // run to its end. A later write to the same pixel replaces the earlier one.
    void put(std::int32_t x, std::int32_t y, std::uint8_t value)
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            outside = true;
            return;
        }
        pixels[static_cast<std::size_t>(y) * width + x] = value;
    }
};

// The whole picture the display should show at per-tile size a in
// orientation code: the engine's reduced image (or the image itself at 1:1),
// turned pixel by pixel. Rows of width values 0 or 1.
struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t at(std::int32_t x, std::int32_t y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline Picture reference_picture(const std::string& path, std::int32_t a, std::int32_t code)
{
    engine::Tlc_File file;
    EXPECT_EQ(file.open(path.c_str()), engine::Tlc_Open_Status::ok);
    engine::Tlc_Store& image = file.image();
    image.set_tile_geometry();
    engine::Tlc_Scaled_Store scaled(&image, a, a);
    engine::Tile_Store* store = &image;
    if (a != image.tile_width) {
        EXPECT_EQ(scaled.set_up(), 0);
        EXPECT_EQ(scaled.open_temp(nullptr), 0);
        store = &scaled;
    }
    const std::int32_t w = store->width, h = store->height;
    std::vector<std::uint8_t> flat(static_cast<std::size_t>(w) * h, 0);
    std::vector<std::uint8_t> tile(store->tile_bytes);
    for (std::int32_t row = 0; row < store->tiles_down; ++row)
        for (std::int32_t column = 0; column < store->tiles_across; ++column) {
            EXPECT_EQ(store->read_tile(tile.data(), column, row), 0);
            for (std::int32_t y = 0; y < store->tile_height; ++y)
                for (std::int32_t x = 0; x < store->tile_width; ++x) {
                    const std::int32_t ix = column * store->tile_width + x - store->origin_x;
                    const std::int32_t iy = row * store->tile_height + y - store->origin_y;
                    if (ix >= 0 && iy >= 0 && ix < w && iy < h)
                        flat[static_cast<std::size_t>(iy) * w + ix] = static_cast<std::uint8_t>(
                            engine::testing_images::tile_pixel(tile.data(), store->line_bytes, x, y));
                }
        }
    const engine::Orientation_Flags f = engine::orientation_flags(code);
    Picture picture;
    picture.width = f.swap ? h : w;
    picture.height = f.swap ? w : h;
    picture.pixels.assign(flat.size(), 0);
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            std::int32_t px = f.flip_x ? w - 1 - x : x;
            std::int32_t py = f.flip_y ? h - 1 - y : y;
            if (f.swap)
                std::swap(px, py);
            picture.pixels[static_cast<std::size_t>(py) * picture.width + px] =
                flat[static_cast<std::size_t>(y) * w + x];
        }
    return picture;
}

// Takes the pixels from the drawing itself, so the expected picture does not depend on the
// engine's file reading.
inline Picture reference_picture_of_drawing(const Drawing& drawing)
{
    Picture picture;
    picture.width = drawing.width;
    picture.height = drawing.height;
    for (std::int32_t y = 0; y < drawing.height; ++y)
        for (std::int32_t x = 0; x < drawing.width; ++x)
            picture.pixels.push_back(static_cast<std::uint8_t>(drawing.at(x, y)));
    return picture;
}

// Some ink in every tile, none of it symmetric, so that a wrong turn, flip
// or offset shows.
inline Drawing marked_drawing(std::int32_t width, std::int32_t height)
{
    Drawing drawing(width, height);
    // Steps of 97 and 89 do not divide 512, so the boxes fall at different places from tile to
    // tile. Their right ends lie 1 to 37 pixels past x, less than the step, so neighbours stay
    // apart. std::min cuts them at the drawing's edge.
    for (std::int32_t y = 0; y < height; y += 97)
        for (std::int32_t x = 0; x < width; x += 89)
            drawing.box(x, y, std::min(x + 1 + (x / 89) % 37, width), std::min(y + 2 + (y / 97) % 23, height));
    drawing.box(0, 0, std::min(width, 40), std::min(height, 3));  // a bar at the top left
    return drawing;
}

// A blank image of any size, without holding its pixels.
inline void write_blank_tlc(const std::string& path, std::int32_t width, std::int32_t height)
{
    engine::Open_File file(path.c_str(), "w+b", "Test image");
    ASSERT_TRUE(file);
    engine::Tlc_Store store(engine::File_Ref{file.get(), 0});
    store.width = width;
    store.height = height;
    store.tile_width = store.tile_height = 512;
    // Rounds up to whole tiles: a width of 512 gives 1 and 513 gives 2. The sizes are set before
    // set_tile_geometry and begin_write.
    store.tiles_across = (width + 511) / 512;
    store.tiles_down = (height + 511) / 512;
    store.x_ratio = store.y_ratio = {1, 400};
    store.set_tile_geometry();
    ASSERT_EQ(store.begin_write(), 0);
    // One zeroed tile is written for every position, so memory use stays at a single tile however
    // large the image is.
    std::vector<std::uint8_t> tile(store.tile_bytes, 0);
    for (std::int32_t row = 0; row < store.tiles_down; ++row)
        for (std::int32_t column = 0; column < store.tiles_across; ++column)
            store.write_tile(tile.data(), column, row);
    ASSERT_EQ(store.end_write(), 0);
}

// Begins writing the store and writes the drawing into it in tiles of
// side x side pixels; the caller ends the write.
inline void write_tiles(engine::Tlc_Store& store, const Drawing& drawing, std::int32_t side)
{
    store.width = drawing.width;
    store.height = drawing.height;
    store.tile_width = store.tile_height = side;
    store.tiles_across = (drawing.width + side - 1) / side;
    store.tiles_down = (drawing.height + side - 1) / side;
    store.x_ratio = store.y_ratio = {1, 300};
    store.set_tile_geometry();
    ASSERT_EQ(store.begin_write(), 0);
    std::vector<std::uint8_t> tile(store.tile_bytes);
    for (std::int32_t row = 0; row < store.tiles_down; ++row)
        for (std::int32_t column = 0; column < store.tiles_across; ++column) {
            std::fill(tile.begin(), tile.end(), 0);
            for (std::int32_t y = 0; y < side; ++y)
                for (std::int32_t x = 0; x < side; ++x) {
                    const std::int32_t ix = column * side + x, iy = row * side + y;
                    if (ix < drawing.width && iy < drawing.height && drawing.at(ix, iy))
                        tile[static_cast<std::size_t>(y) * store.line_bytes + static_cast<std::size_t>(x / 8)] |=
                            static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            store.write_tile(tile.data(), column, row);
        }
}

// The drawing stored in tiles of side x side pixels (any size the format
// allows; most files use 512).
inline void write_tlc_in_tiles(const Drawing& drawing, const std::string& path, std::int32_t side)
{
    engine::Open_File file(path.c_str(), "w+b", "Test image");
    ASSERT_TRUE(file);
    engine::Tlc_Store store(engine::File_Ref{file.get(), 0});
    write_tiles(store, drawing, side);
    ASSERT_EQ(store.end_write(), 0);
}

// A main image with a miniview of mini_width x mini_height after its table.
inline void write_with_miniview(const std::string& path, const Drawing& main, std::int32_t mini_width,
                                std::int32_t mini_height)
{
    engine::Open_File file(path.c_str(), "w+b", "Test image");
    ASSERT_TRUE(file);
    engine::Tlc_Store image(engine::File_Ref{file.get(), 0});
    write_tiles(image, main, 512);
    image.miniview = 0;
    ASSERT_EQ(image.end_write(), 0);
    engine::Tlc_Store miniview(engine::File_Ref{file.get(), image.miniview});
    write_tiles(miniview, marked_drawing(mini_width, mini_height), 512);
    ASSERT_EQ(miniview.end_write(), 0);
}

// Engine reports are recorded, not fatal, while a test runs.
class Display_Test : public ::testing::Test {
public:
    void SetUp() override
    {
        // The list of reports is shared by all tests, so old entries are cleared before recording
        // starts.
        support::test::reports.clear();
        // The handler in force before is kept so that TearDown can put it back.
        previous_ = support::set_error_handler(support::test::record);
    }
    void TearDown() override { support::set_error_handler(previous_); }

    // Paints the whole window and returns what it showed.
    static Recording_Surface paint_all(Screen_Display& display)
    {
        // The surface takes the window size of this moment, so a resized window needs a new call.
        Recording_Surface surface(display.window_size().width, display.window_size().height);
        display.set_surface(&surface);
        display.paint_window();
        // The surface is local, so the display must let go of it before the return.
        display.set_surface(nullptr);
        EXPECT_FALSE(surface.outside);
        return surface;
    }

private:
    support::Error_Handler previous_ = nullptr;
};

}  // namespace corvina::display::test
