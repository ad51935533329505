// Drawings for the scaling, tile cache and printing tests, written as real
// TLC files through the engine's own store.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "viewer/engine/file_list.h"
#include "viewer/engine/tlc_file.h"
#include "viewer/engine/tlc_store.h"

namespace engine::testing_images {

// Pixels are packed with the leftmost in the highest bit, and a set bit is ink. A row takes whole
// bytes, so width 10 needs 2 bytes. Neither at nor set checks its coordinates.
struct Drawing {
    std::int32_t width;
    std::int32_t height;
    std::vector<std::uint8_t> bits;  // rows of (width + 7) / 8 bytes

    Drawing(std::int32_t w, std::int32_t h)
        : width(w), height(h), bits(static_cast<std::size_t>((w + 7) / 8) * static_cast<std::size_t>(h), 0)
    {
    }
    std::size_t row_bytes() const { return static_cast<std::size_t>((width + 7) / 8); }
    int at(std::int32_t x, std::int32_t y) const
    {
        // Pixel x 10 lies in byte 1 and is shifted down by 5, the bit that set writes there as
        // 0x80 >> 2.
        return (bits[static_cast<std::size_t>(y) * row_bytes() + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
    }
    void set(std::int32_t x, std::int32_t y)
    {
        bits[static_cast<std::size_t>(y) * row_bytes() + static_cast<std::size_t>(x / 8)] |=
            static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    // x1 and y1 are exclusive: box(0, 0, 8, 1) sets eight pixels of one row.
    void box(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
    {
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = x0; x < x1; ++x)
                set(x, y);
    }
};

// A file name of its own in the temporary folder, removed with the object.
struct Temp_Path {
    std::string path;
    explicit Temp_Path(const char* stem)
    {
        // An unset or empty TMPDIR falls back to /tmp. The process id keeps test programs running
        // side by side apart, the counter the objects within one program.
        const char* folder = std::getenv("TMPDIR");
        path = std::string(folder && *folder ? folder : "/tmp") + "/" + stem + "-" + std::to_string(getpid()) + "-" +
               std::to_string(counter()++) + ".tlc";
    }
    // The result is ignored, so a path at which no file was written does no harm.
    ~Temp_Path() { std::remove(path.c_str()); }
    static int& counter()
    {
        static int n = 0;
        return n;
    }
};

inline void write_tlc(const Drawing& drawing, const std::string& path, std::int32_t compaction = 0,
                      std::int32_t origin_x = 0, std::int32_t origin_y = 0, std::int32_t density = 300)
{
    // The store works on this file's handle. Declared before the store, the file is destroyed
    // after it. A failed ASSERT leaves only this function, so the caller goes on.
    Open_File file(path.c_str(), "w+b", "Test image");
    ASSERT_TRUE(file) << path;
    Tlc_Store store(File_Ref{file.get(), 0});
    store.width = drawing.width;
    store.height = drawing.height;
    store.origin_x = origin_x;
    store.origin_y = origin_y;
    store.tile_width = 512;
    store.tile_height = 512;
    // Rounded up, with the origin counted in: width 500 at origin 20 ends at 520 and needs 2
    // tiles.
    store.tiles_across = (origin_x + drawing.width + 511) / 512;
    store.tiles_down = (origin_y + drawing.height + 511) / 512;
    store.x_ratio = {1, density};
    store.y_ratio = {1, density};
    store.compaction = compaction;
    // Needs the tile sizes set above, and comes before tile_bytes is used for the buffer.
    store.set_tile_geometry();
    ASSERT_EQ(store.begin_write(), 0);
    std::vector<std::uint8_t> tile(store.tile_bytes);
    for (std::int32_t row = 0; row < store.tiles_down; ++row) {
        for (std::int32_t column = 0; column < store.tiles_across; ++column) {
            // One buffer serves every tile, so ink from the previous one must be cleared.
            std::fill(tile.begin(), tile.end(), 0);
            for (std::int32_t y = 0; y < 512; ++y) {
                std::int32_t iy = row * 512 + y - origin_y;
                if (iy < 0 || iy >= drawing.height)
                    continue;
                for (std::int32_t x = 0; x < 512; ++x) {
                    // From tile to drawing coordinates: column 1, x 8 at origin 20 is drawing
                    // pixel 500. Pixels outside the drawing stay clear.
                    std::int32_t ix = column * 512 + x - origin_x;
                    // 64 is the bytes in a line of 512 pixels.
                    if (ix >= 0 && ix < drawing.width && drawing.at(ix, iy))
                        tile[static_cast<std::size_t>(y * 64 + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
            }
            store.write_tile(tile.data(), column, row);
        }
    }
    ASSERT_EQ(store.end_write(), 0);
}

// A TLC file opened for reading through the store.
struct Open_Image {
    Tlc_File tlc;
    // Refers into tlc, which is declared first and therefore exists when the reference is bound.
    Tlc_Store& store;
    explicit Open_Image(const std::string& path) : store(tlc.image())
    {
        // EXPECT, because ASSERT returns from its function and cannot be used in a constructor.
        // After a failure the object still exists.
        EXPECT_EQ(tlc.open(path.c_str()), Tlc_Open_Status::ok) << path;
    }
};

inline int tile_pixel(const std::uint8_t* tile, std::size_t line_bytes, std::int32_t x, std::int32_t y)
{
    return (tile[static_cast<std::size_t>(y) * line_bytes + static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
}

}  // namespace engine::testing_images
