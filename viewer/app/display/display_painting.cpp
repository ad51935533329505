// The display object's drawing: a window rectangle is painted from the tiles
// of the current source through the tile pool, gray outside the picture; and
// the idle step that computes the scaled image's tiles ahead of need.
#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "viewer/app/display/display_maths.h"
#include "viewer/app/display/image_display.h"
#include "viewer/engine/tile_pool.h"
#include "viewer/engine/tile_window.h"
#include "viewer/support/error_report.h"

namespace corvina::display {

namespace {

Rect intersect(const Rect& a, const Rect& b)
{
    const std::int64_t left = std::max(a.x, b.x);
    const std::int64_t top = std::max(a.y, b.y);
    const std::int64_t right = std::min(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
    const std::int64_t bottom = std::min(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
    if (right <= left || bottom <= top)
        return Rect{0, 0, 0, 0};
    return clamp_rect(left, top, right, bottom);
}

bool is_empty(const Rect& r)
{
    return r.width <= 0 || r.height <= 0;
}

// While a display paints or works in idle time, an engine report (a tile
// that cannot be read because the file went away or is damaged) is noted
// for the view (a capture of this thread; the process's handler is not
// touched) instead of ending the program: the engine leaves that tile blank and
// the rest of the picture still shows. Only the first report is kept.
class Noted_Problems {
public:
    explicit Noted_Problems(std::string& sink) : sink_(sink) { }
    ~Noted_Problems()
    {
        if (capture_.reported() && sink_.empty())
            sink_ = capture_.message().empty() ? "error " + std::to_string(capture_.code()) : capture_.message();
    }
    Noted_Problems(const Noted_Problems&) = delete;
    Noted_Problems& operator=(const Noted_Problems&) = delete;

private:
    std::string& sink_;
    support::Report_Capture capture_;
};

}  // namespace

void Image_Display::paint(const Rect& window)
{
    if (!surface_ || is_empty(window))
        return;
    const Rect whole{0, 0, window_.width, window_.height};
    const Rect area = intersect(window, whole);
    if (is_empty(area))
        return;
    // Fills land where tiles do: offset by the window origin.
    const auto fill_area = [this](const Rect& r) {
        surface_->fill_outside(Rect{r.x + window_origin_.x, r.y + window_origin_.y, r.width, r.height});
    };
    if (!source_) {
        fill_area(area);
        return;
    }
    // The picture in window coordinates, cut to the window.
    const std::int64_t picture_left = std::int64_t{anchor_.x} - source_centre_.x;
    const std::int64_t picture_top = std::int64_t{anchor_.y} - source_centre_.y;
    const Rect picture = intersect(
        clamp_rect(picture_left, picture_top, picture_left + geometry_.width, picture_top + geometry_.height), whole);
    const Rect shown = intersect(picture, area);
    if (is_empty(shown)) {
        fill_area(area);
        return;
    }
    const auto fill = [&fill_area](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
        if (right > left && bottom > top)
            fill_area(clamp_rect(left, top, right, bottom));
    };
    const std::int64_t area_right = std::int64_t{area.x} + area.width;
    const std::int64_t area_bottom = std::int64_t{area.y} + area.height;
    const std::int64_t shown_right = std::int64_t{shown.x} + shown.width;
    const std::int64_t shown_bottom = std::int64_t{shown.y} + shown.height;
    fill(area.x, shown.y, shown.x, shown_bottom);          // left
    fill(area.x, area.y, area_right, shown.y);             // top
    fill(shown_right, shown.y, area_right, shown_bottom);  // right
    fill(area.x, shown_bottom, area_right, area_bottom);   // bottom

    // The tiles under the shown part.
    const std::int64_t first_sx = shown.x - picture_left;
    const std::int64_t last_sx = shown_right - 1 - picture_left;
    const std::int64_t first_sy = shown.y - picture_top;
    const std::int64_t last_sy = shown_bottom - 1 - picture_top;
    const Source_Geometry& g = geometry_;
    const auto tile_of = [](std::int64_t origin, std::int64_t s, std::int64_t side, std::int64_t count) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>((origin + s) / side, 0, count - 1));
    };
    const std::int32_t first_column = tile_of(g.origin_x, first_sx, g.tile_width, g.tiles_across);
    const std::int32_t last_column = tile_of(g.origin_x, last_sx, g.tile_width, g.tiles_across);
    const std::int32_t first_row = tile_of(g.origin_y, first_sy, g.tile_height, g.tiles_down);
    const std::int32_t last_row = tile_of(g.origin_y, last_sy, g.tile_height, g.tiles_down);

    // Narrow the display to the shown part while its tiles are drawn, so
    // that drawing a tile clips to it; put everything back afterwards.
    const Point saved_origin = window_origin_;
    const Size saved_window = window_;
    const Point saved_anchor = anchor_;
    const Point saved_centre = source_centre_;
    window_origin_ = Point{saved_origin.x + shown.x, saved_origin.y + shown.y};
    window_ = Size{shown.width, shown.height};
    anchor_ = Point{0, 0};
    source_centre_ = Point{static_cast<std::int32_t>(first_sx), static_cast<std::int32_t>(first_sy)};

    const Noted_Problems noted(problem_);
    engine::pool_recover();
    if (kind_ == Source_Kind::scaled)
        compute_scaled_tiles(first_column, first_row, last_column, last_row);
    {
        engine::Open_Window open(window_tiles_, first_column, first_row, last_column, last_row);
        engine::Window_Tile tile{};
        while (open.next(&tile)) {
            // A tile whose buffer was lost is not drawn; the gray under it
            // was never painted, so the next paint shows it.
            if (!tile.entry)
                continue;
            if (tile.entry->buffer)
                draw_tile(tile.column, tile.row, tile.entry->buffer, *source_);
            engine::pool_release(tile.entry);
        }
    }

    window_origin_ = saved_origin;
    window_ = saved_window;
    anchor_ = saved_anchor;
    source_centre_ = saved_centre;
}

void Image_Display::draw_tile(std::int32_t column, std::int32_t row, const std::uint8_t* bits,
                              const engine::Tile_Store& source)
{
    if (!surface_ || !bits)
        return;
    surface_->tile_width = source.tile_width;
    surface_->tile_height = source.tile_height;
    surface_->tile_line_bytes = static_cast<std::int32_t>(source.line_bytes);
    const Source_Geometry& g = geometry_;
    // The tile's first source pixel, and where that lands in the window.
    const std::int64_t tile_sx = std::int64_t{column} * g.tile_width - g.origin_x;
    const std::int64_t tile_sy = std::int64_t{row} * g.tile_height - g.origin_y;
    const std::int64_t left = std::int64_t{anchor_.x} - source_centre_.x + tile_sx;
    const std::int64_t top = std::int64_t{anchor_.y} - source_centre_.y + tile_sy;
    // Cut to the source image and to the window.
    const std::int64_t from_sx = std::max<std::int64_t>(tile_sx, 0);
    const std::int64_t to_sx = std::min<std::int64_t>(tile_sx + g.tile_width, g.width);
    const std::int64_t from_sy = std::max<std::int64_t>(tile_sy, 0);
    const std::int64_t to_sy = std::min<std::int64_t>(tile_sy + g.tile_height, g.height);
    std::int64_t x0 = left + (from_sx - tile_sx), x1 = left + (to_sx - tile_sx);
    std::int64_t y0 = top + (from_sy - tile_sy), y1 = top + (to_sy - tile_sy);
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, window_.width);
    y1 = std::min<std::int64_t>(y1, window_.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    surface_->draw_tile(bits, static_cast<std::int32_t>(x0 - left), static_cast<std::int32_t>(y0 - top),
                        static_cast<std::int32_t>(x1 - x0), static_cast<std::int32_t>(y1 - y0),
                        static_cast<std::int32_t>(window_origin_.x + x0),
                        static_cast<std::int32_t>(window_origin_.y + y0));
}

void Image_Display::compute_scaled_tiles(std::int32_t first_column, std::int32_t first_row, std::int32_t last_column,
                                         std::int32_t last_row)
{
    if (!scaled_ || !scaled_->temp_path)
        return;
    // View tiles back to the file's: undo the swap, then the flips.
    const engine::Orientation_Flags f = flags_of(window_tiles_.orientation);
    std::vector<engine::Tlc_Scaled_Store::Tile_Index> tiles;
    for (std::int32_t vr = first_row; vr <= last_row; ++vr) {
        for (std::int32_t vc = first_column; vc <= last_column; ++vc) {
            std::int32_t c = f.swap ? vr : vc;
            std::int32_t r = f.swap ? vc : vr;
            if (f.flip_x)
                c = scaled_->tiles_across - 1 - c;
            if (f.flip_y)
                r = scaled_->tiles_down - 1 - r;
            if (!scaled_->holds(c, r))
                tiles.push_back({c, r});
        }
    }
    // Even one tile is shared out, a row of its pieces a thread.
    if (!tiles.empty())
        static_cast<void>(scaled_->compute_tiles(tiles, work_threads()));
}

int work_threads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp<unsigned>(cores, 1, max_work_threads));
}

bool Image_Display::next_missing_scaled_tile(std::int32_t* column, std::int32_t* row) const
{
    if (!scaled_ || !scaled_->temp_path)
        return false;
    const std::int64_t count = std::int64_t{scaled_->tiles_across} * scaled_->tiles_down;
    for (std::int64_t i = idle_next_; i < count; ++i) {
        const std::int32_t c = static_cast<std::int32_t>(i % scaled_->tiles_across);
        const std::int32_t r = static_cast<std::int32_t>(i / scaled_->tiles_across);
        if (scaled_->location(c, r).length == 0) {
            *column = c;
            *row = r;
            return true;
        }
    }
    return false;
}

bool Image_Display::idle_work_left() const
{
    std::int32_t column = 0, row = 0;
    if (kind_ == Source_Kind::scaled && next_missing_scaled_tile(&column, &row))
        return true;
    const Ahead_Plan plan = plan_ahead();
    if (!plan.wanted || plan.per_tile == ahead_refused_)
        return false;
    if (!kept_)
        return true;  // the store is still to be made
    return kept_is_ahead_ && kept_->piece_width == plan.per_tile ? next_ahead_tile(plan, &column, &row)
                                                                 : kept_is_ahead_;
}

std::int32_t Image_Display::idle_step()
{
    const Noted_Problems noted(problem_);
    engine::pool_recover();
    if (kind_ != Source_Kind::scaled || !scaled_)
        return ahead_step();
    std::int32_t column = 0, row = 0;
    if (!next_missing_scaled_tile(&column, &row)) {
        idle_next_ = scaled_->tiles_across * scaled_->tiles_down;
        return ahead_step();
    }
    // Tiles before this one are all computed: the next step starts here.
    idle_next_ = row * scaled_->tiles_across + column;
    // As many missing tiles as there are work threads, computed together.
    std::vector<engine::Tlc_Scaled_Store::Tile_Index> batch;
    const std::int64_t count = std::int64_t{scaled_->tiles_across} * scaled_->tiles_down;
    const std::size_t wanted = static_cast<std::size_t>(work_threads());
    for (std::int64_t i = idle_next_; i < count && batch.size() < wanted; ++i) {
        const std::int32_t c = static_cast<std::int32_t>(i % scaled_->tiles_across);
        const std::int32_t r = static_cast<std::int32_t>(i / scaled_->tiles_across);
        if (!scaled_->holds(c, r))
            batch.push_back({c, r});
    }
    if (batch.size() > 1 && scaled_->compute_tiles(batch, work_threads()) == 0 && scaled_->holds(column, row))
        return 1;
    // The file tile as a view tile of the tile window.
    const engine::Orientation_Flags f = flags_of(window_tiles_.orientation);
    if (f.flip_x)
        column = scaled_->tiles_across - 1 - column;
    if (f.flip_y)
        row = scaled_->tiles_down - 1 - row;
    if (f.swap)
        std::swap(column, row);
    {
        engine::Open_Window open(window_tiles_, column, row, column, row);
        engine::Window_Tile tile{};
        while (open.next(&tile)) {
            if (tile.entry)
                engine::pool_release(tile.entry);
        }
    }
    // A tile that could not be stored would be tried for ever: move on.
    std::int32_t c = 0, r = 0;
    if (next_missing_scaled_tile(&c, &r) && r * scaled_->tiles_across + c == idle_next_)
        ++idle_next_;
    return 1;
}

}  // namespace corvina::display
