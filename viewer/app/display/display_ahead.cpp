// Idle work ahead of need: once the picture shown has all its tiles, the
// display computes the tiles that the next zoom step in (In by 2, the usual
// next command) would show, into its second scaled-image slot, so that the
// step paints at once. It never displaces an image the user zoomed away from.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "viewer/app/display/display_maths.h"
#include "viewer/app/display/image_display.h"
#include "viewer/app/display/view_commands.h"

namespace corvina::display {

Image_Display::Ahead_Plan Image_Display::plan_ahead() const
{
    Ahead_Plan plan;
    if (!main_ || kind_ == Source_Kind::none)
        return plan;
    const Rect target = to_rect(zoom_in_area(to_edges(visible_area(false))));
    const Area_Zoom zoom = zoom_for_area(target);
    const std::int64_t k = zoom.per_tile;
    const std::int64_t T = main_->tile_width, U = main_->tile_height;
    // Zooms served without a scaled image, or the one shown already.
    if (k == T || (miniview_ && k == miniview_tile_.width) || (kind_ == Source_Kind::scaled && k == per_tile_.width))
        return plan;
    // The reduced image as the scaled store lays it out.
    const std::int64_t width = ceiling_divide(std::int64_t{main_->width} * k, T);
    const std::int64_t height = ceiling_divide(std::int64_t{main_->height} * k, U);
    const std::int64_t origin_x = std::int64_t{main_->origin_x} * k / T;
    const std::int64_t origin_y = std::int64_t{main_->origin_y} * k / U;
    const std::int64_t across = ceiling_divide(origin_x + width, T);
    const std::int64_t down = ceiling_divide(origin_y + height, U);
    // The window at that zoom covers the target from its top-left corner, in
    // unoriented reduced pixels; a pixel more each side for the rounding.
    const std::int64_t x0 = std::clamp<std::int64_t>(std::int64_t{target.x} * k / T - 1, 0, width - 1);
    const std::int64_t y0 = std::clamp<std::int64_t>(std::int64_t{target.y} * k / U - 1, 0, height - 1);
    const std::int64_t x1 = std::clamp<std::int64_t>(x0 + zoom.window.width + 1, 0, width - 1);
    const std::int64_t y1 = std::clamp<std::int64_t>(y0 + zoom.window.height + 1, 0, height - 1);
    plan.wanted = true;
    plan.per_tile = static_cast<std::int32_t>(k);
    plan.first_column = static_cast<std::int32_t>(std::min((origin_x + x0) / T, across - 1));
    plan.last_column = static_cast<std::int32_t>(std::min((origin_x + x1) / T, across - 1));
    plan.first_row = static_cast<std::int32_t>(std::min((origin_y + y0) / U, down - 1));
    plan.last_row = static_cast<std::int32_t>(std::min((origin_y + y1) / U, down - 1));
    return plan;
}

bool Image_Display::next_ahead_tile(const Ahead_Plan& plan, std::int32_t* column, std::int32_t* row) const
{
    if (!kept_ || !kept_->temp_path)
        return false;
    for (std::int32_t r = plan.first_row; r <= std::min(plan.last_row, kept_->tiles_down - 1); ++r)
        for (std::int32_t c = plan.first_column; c <= std::min(plan.last_column, kept_->tiles_across - 1); ++c)
            if (kept_->location(c, r).length == 0) {
                *column = c;
                *row = r;
                return true;
            }
    return false;
}

std::int32_t Image_Display::ahead_step()
{
    const Ahead_Plan plan = plan_ahead();
    if (!plan.wanted || plan.per_tile == ahead_refused_)
        return 0;
    // An image the user zoomed away from stays: a zoom back is as likely.
    if (kept_ && !kept_is_ahead_)
        return 0;
    if (kept_ && kept_->piece_width != plan.per_tile)
        drop_kept();
    if (!kept_) {
        const int slot = scaled_ ? 1 - scaled_slot_ : 0;
        kept_ = make_scaled(plan.per_tile, plan.per_tile, slot);
        if (!kept_) {
            // Idle work left must come to an end, or the idle timer spins.
            ahead_refused_ = plan.per_tile;
            return 0;
        }
        kept_slot_ = slot;
        kept_idle_next_ = 0;
        kept_is_ahead_ = true;
    }
    std::int32_t column = 0, row = 0;
    if (!next_ahead_tile(plan, &column, &row))
        return 0;
    // A step computes as many missing tiles as there are work threads,
    // together: no longer than one tile alone takes.
    std::vector<engine::Tlc_Scaled_Store::Tile_Index> batch;
    const std::size_t wanted = static_cast<std::size_t>(work_threads());
    for (std::int32_t r = row; r <= std::min(plan.last_row, kept_->tiles_down - 1) && batch.size() < wanted; ++r)
        for (std::int32_t c = r == row ? column : plan.first_column;
             c <= std::min(plan.last_column, kept_->tiles_across - 1) && batch.size() < wanted; ++c)
            if (!kept_->holds(c, r))
                batch.push_back({c, r});
    // The tiles go to the temp file; the pixels are not needed now.
    if (kept_->compute_tiles(batch, work_threads()) != 0 || !kept_->holds(column, row)) {
        // A tile that cannot be stored would be tried for ever: give up on
        // this zoom.
        drop_kept();
        ahead_refused_ = plan.per_tile;
        return 0;
    }
    return 1;
}

}  // namespace corvina::display
