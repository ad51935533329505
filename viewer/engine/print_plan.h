// The page plan of a print: whether the part is turned, how large it comes
// out on the page keeping its proportions, and which tiles it covers.
#pragma once

#include <cstdint>

namespace engine {

class Tile_Store;
struct Band_Grid;

// A rectangle of the image in image pixels.
struct Print_Part {
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
};

// What render_print decided, for callers that lay out around it.
struct Print_Layout {
    std::int32_t orientation;  // 0, or 1 when turned a quarter turn clockwise
    // The part in the oriented tile grid, and its size there.
    std::int32_t grid_x;
    std::int32_t grid_y;
    std::int32_t part_width;
    std::int32_t part_height;
    // The output size.
    std::int32_t output_width;
    std::int32_t output_height;
};
// The turning and output size for a part of width x height pixels on a page
// of page_width x page_height; grid position is left 0. Only 512 x 512 tiles
// can be turned: with other tiles the part is laid out unturned.
Print_Layout plan_print(std::int32_t width, std::int32_t height, std::int32_t page_width, std::int32_t page_height,
                        bool no_enlargement, bool can_turn = true);

// Cuts part to an image of image_width x image_height; false when it does
// not start inside the image or is empty.
bool fit_part_to_image(Print_Part& part, std::int32_t image_width, std::int32_t image_height);

// The whole plan for part (already fitted) of store's image on a page.
struct Page_Plan {
    Print_Layout layout;
    // One to one: the bands become page lines without scaling.
    bool direct;
};
Page_Plan plan_page(const Tile_Store& store, const Print_Part& part, std::int32_t page_width, std::int32_t page_height,
                    bool no_enlargement);
// The plan for a layout the caller has decided: its orientation (0, or a
// quarter turn clockwise with 512 x 512 tiles) and output size are kept.
Page_Plan plan_page_as_laid_out(const Tile_Store& store, const Print_Part& part, const Print_Layout& decided);
// The tiles the planned part covers in the oriented grid.
Band_Grid band_grid(const Tile_Store& store, const Print_Layout& layout);

}  // namespace engine
