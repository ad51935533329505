// The engine's interface to a tiled 1-bit image: TLC files and the reduced
// images computed from them are both read and written through it.
#pragma once

#include <cstdint>

namespace engine {

struct Ratio {
    std::int32_t numerator;
    std::int32_t denominator;
};

// The geometry fields come first and are shared by every store; the
// operations come in a fixed order. Operations return 0 for success and 1
// for failure, except write_tile, which returns the compressed length in
// bits. A store reports every failure through support::error_report before
// it returns 1.
class Tile_Store {
public:
    virtual ~Tile_Store() = default;

    [[nodiscard]] virtual std::int32_t read_header() = 0;
    [[nodiscard]] virtual std::int32_t begin_write() = 0;
    // buffer holds tile_bytes bytes; column and row index the tile grid.
    [[nodiscard]] virtual std::int32_t read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) = 0;
    // buffer is scratch afterwards: the store may change it while coding.
    virtual std::int32_t write_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) = 0;
    virtual std::int32_t end_read() = 0;
    [[nodiscard]] virtual std::int32_t end_write() = 0;

    // Position of the image's top-left pixel inside the tile grid.
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
    // Image size in pixels.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tiles_across = 0;
    std::int32_t tiles_down = 0;
    std::int32_t tile_width = 0;
    std::int32_t tile_height = 0;
    std::uint8_t reserved = 0;
    // Inches per pixel: 1 / density once a header has been read.
    Ratio x_ratio{0, 1};
    Ratio y_ratio{0, 1};
    // line_bytes = (tile_width + 7) / 8 and tile_bytes = line_bytes *
    // tile_height, set by whoever opens the image once the header is known.
    std::uint32_t tile_bytes = 0;
    std::uint32_t line_bytes = 0;
};

}  // namespace engine
