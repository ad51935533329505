// The page plan of a print: the turning rule, fitting the part to the
// image, the output size and the part's place in the turned tile grid.
#include "viewer/engine/print_plan.h"

#include <algorithm>
#include <utility>

#include "viewer/engine/bitmap.h"
#include "viewer/engine/orientation.h"
#include "viewer/engine/print_band.h"
#include "viewer/engine/tile_store.h"

namespace engine {

// Works out how a part of the image lies on a page: whether it is turned, its output size, and the
// tiles to read for it. A part is first cut to the image by fit_part_to_image, then laid out by
// plan_print or by the caller, after which plan_page_as_laid_out finds its place in the turned
// grid and band_grid turns that into rows and columns. After a quarter turn, part sizes and grid
// positions are those of the turned picture, not of the file.
Print_Layout plan_print(std::int32_t part_width, std::int32_t part_height, std::int32_t page_width,
                        std::int32_t page_height, bool no_enlargement, bool can_turn)
{
    Print_Layout layout{};
    const bool fits = part_width <= page_width && part_height <= page_height;
    // Turned only when that helps: the part does not fit as it is, and its
    // shape disagrees with the page's.
    if (can_turn && part_width != part_height && !fits) {
        const bool page_wide = page_width > page_height;
        const bool part_wide = part_width > part_height;
        if (page_wide != part_wide)
            layout.orientation = orientation_compose(0, orientation_turn_clockwise);
    }
    // From here on the sizes are those after turning. A 3000 x 2000 part on a 2000 x 2800 page is
    // turned to 2000 x 3000; the height then runs out first, and the output is 1866 x 2800.
    if (orientation_flags(layout.orientation).swap)
        std::swap(part_width, part_height);
    layout.part_width = part_width;
    layout.part_height = part_height;
    std::int32_t area_width = page_width;
    std::int32_t area_height = page_height;
    // Capping the area at the part's own size lets a small part come out one to one: 300 x 200
    // stays 300 x 200 on a larger page.
    if (no_enlargement) {
        area_width = std::min(area_width, part_width);
        area_height = std::min(area_height, part_height);
    }
    // Fill the area in the direction that runs out first, keeping the
    // part's proportions.
    if (std::int64_t{part_width} * area_height >= std::int64_t{part_height} * area_width)
        area_height = static_cast<std::int32_t>(std::int64_t{part_height} * area_width / part_width);
    else
        area_width = static_cast<std::int32_t>(std::int64_t{part_width} * area_height / part_height);
    // The division rounds down, so a very thin part can get a size of 0: 10000 x 1 on a page 1000
    // wide gives a height of 0. Callers must check before rendering.
    layout.output_width = area_width;
    layout.output_height = area_height;
    return layout;
}

bool fit_part_to_image(Print_Part& part, std::int32_t image_width, std::int32_t image_height)
{
    if (part.x < 0 || part.y < 0 || part.x >= image_width || part.y >= image_height || part.width <= 0 ||
        part.height <= 0)
        return false;
    // The start is known to be inside, so at least one pixel is left. Comparing with the remaining
    // width also avoids adding x and width, which could overflow: x 900 and width 200 in a
    // 1000-pixel image give 100.
    part.width = std::min(part.width, image_width - part.x);
    part.height = std::min(part.height, image_height - part.y);
    return true;
}

Page_Plan plan_page(const Tile_Store& store, const Print_Part& part, std::int32_t page_width, std::int32_t page_height,
                    bool no_enlargement)
{
    const bool can_turn = store.tile_width == rotation_tile_side && store.tile_height == rotation_tile_side;
    return plan_page_as_laid_out(
        store, part, plan_print(part.width, part.height, page_width, page_height, no_enlargement, can_turn));
}

Page_Plan plan_page_as_laid_out(const Tile_Store& store, const Print_Part& part, const Print_Layout& decided)
{
    Page_Plan plan{};
    plan.layout = decided;
    Print_Layout& layout = plan.layout;
    const bool swap = orientation_flags(layout.orientation).swap;
    // Only the orientation and output size of the decided layout count; the part's size and grid
    // position are worked out anew.
    layout.part_width = swap ? part.height : part.width;
    layout.part_height = swap ? part.width : part.height;

    // The part's place in the oriented picture: flips mirror it inside the
    // tile grid, a swap exchanges the axes.
    const Orientation_Flags flags = orientation_flags(layout.orientation);
    const std::int32_t image_width = store.width;
    const std::int32_t image_height = store.height;
    std::int32_t origin_x = store.origin_x;
    std::int32_t origin_y = store.origin_y;
    std::int32_t part_x = part.x;
    std::int32_t part_y = part.y;
    if (flags.flip_y) {
        origin_y = store.tiles_down * store.tile_height - origin_y - image_height;
        part_y = image_height - part_y - part.height;
    }
    if (flags.flip_x) {
        origin_x = store.tiles_across * store.tile_width - origin_x - image_width;
        part_x = image_width - part_x - part.width;
    }
    // Must follow the flips, which use the file's own width and height.
    if (flags.swap) {
        std::swap(origin_x, origin_y);
        std::swap(part_x, part_y);
    }
    layout.grid_x = part_x + origin_x;
    layout.grid_y = part_y + origin_y;
    // Compared with the part's size after turning, so a turned part can be direct too.
    plan.direct = layout.output_width == layout.part_width && layout.output_height == layout.part_height;
    return plan;
}

Band_Grid band_grid(const Tile_Store& store, const Print_Layout& layout)
{
    const bool swap = orientation_flags(layout.orientation).swap;
    Band_Grid grid{};
    grid.tile_width = swap ? store.tile_height : store.tile_width;
    grid.tile_height = swap ? store.tile_width : store.tile_height;
    grid.part_x = layout.grid_x;
    grid.part_y = layout.grid_y;
    grid.part_width = layout.part_width;
    grid.part_height = layout.part_height;
    grid.first_column = layout.grid_x / grid.tile_width;
    // The last pixel covered decides the last column, hence the minus 1. With grid_x 500, width
    // 524 and 512-pixel tiles that pixel is 1023, which gives columns 0 and 1; without it a third
    // tile would be read for nothing. The band pool needs one buffer for each of these columns.
    grid.columns = (layout.grid_x + layout.part_width - 1) / grid.tile_width - grid.first_column + 1;
    grid.first_row = layout.grid_y / grid.tile_height;
    grid.rows = (layout.grid_y + layout.part_height - 1) / grid.tile_height - grid.first_row + 1;
    return grid;
}

}  // namespace engine
