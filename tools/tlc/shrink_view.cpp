// The reduced view written row of tiles by row of tiles, through the tile
// pool and a tile window as on screen, and the temp file it needs.
#include "tools/tlc/shrink_view.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/tlc/failure.h"
#include "tools/tlc/pbm.h"
#include "viewer/engine/bitmap.h"
#include "viewer/engine/tile_pool.h"
#include "viewer/engine/tile_window.h"
#include "viewer/engine/tlc_scaled_store.h"

namespace tlc {

namespace {

// A fresh "@@v" file in the viewer's temporary folder: $TMP, else $TMPDIR,
// else /tmp, else the current folder. A folder that cannot take the file
// gives way to the next.
std::string make_temp_path()
{
    std::vector<std::string> folders;
    for (const char* variable : {"TMP", "TMPDIR"}) {
        const char* folder = std::getenv(variable);
        if (folder && *folder)
            folders.emplace_back(folder);
    }
    folders.emplace_back("/tmp");
    folders.emplace_back(".");
    for (const std::string& folder : folders) {
        std::string pattern = folder + "/@@vXXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        int fd = mkstemp(name.data());
        if (fd < 0)
            continue;
        close(fd);
        return name.data();
    }
    fail("cannot create a temporary file in %s", folders.front().c_str());
}

// The temp file of a run that fails (a message, then exit) is incomplete:
// it goes with the run, kept or not.
std::string unfinished_temp;
void remove_unfinished_temp()
{
    if (!unfinished_temp.empty())
        std::remove(unfinished_temp.c_str());
    unfinished_temp.clear();
}

struct Span_1d {
    std::int64_t from;
    std::int64_t to;  // one past the last
};

// The image's pixels along one view axis: the file axis it shows, mirrored
// when the orientation flips it.
Span_1d view_span(std::int64_t origin, std::int64_t size, std::int64_t grid, bool flip)
{
    return flip ? Span_1d{grid - origin - size, grid - origin} : Span_1d{origin, origin + size};
}

// The view's rows, one band of tiles at a time, through a tile window on
// the pool as the viewer paints them; the window's index lets go of its
// entries before the pool attachment ends.
void write_view_rows(engine::Tlc_Scaled_Store& scaled, std::int32_t orientation, Span_1d view_x, Span_1d view_y,
                     View_Output& out)
{
    const engine::Orientation_Flags flags = engine::orientation_flags(orientation);
    const std::int64_t tile_width = scaled.tile_width;
    const std::int64_t tile_height = scaled.tile_height;
    const std::int32_t view_across = flags.swap ? scaled.tiles_down : scaled.tiles_across;
    const std::int32_t view_down = flags.swap ? scaled.tiles_across : scaled.tiles_down;
    const std::int64_t view_width = view_x.to - view_x.from;
    const std::size_t out_row_bytes = static_cast<std::size_t>((view_width + 7) / 8);

    const engine::Pool_Attachment pool(scaled.tile_width, scaled.tile_height);
    engine::Tile_Window window;
    window.store = &scaled;
    engine::set_orientation(&window, orientation);
    const engine::Tile_Index index(window);

    const std::size_t tile_line_bytes = scaled.line_bytes;
    const std::size_t band_line_bytes = static_cast<std::size_t>((view_across * tile_width + 31) / 32 * 4);
    std::vector<std::uint8_t> band(band_line_bytes * static_cast<std::size_t>(tile_height) + 4);
    std::vector<std::uint8_t> rows(out_row_bytes * static_cast<std::size_t>(tile_height) + 4);

    for (std::int32_t r = 0; r < view_down; ++r) {
        const std::int64_t top = std::max<std::int64_t>(view_y.from, r * tile_height);
        const std::int64_t bottom = std::min<std::int64_t>(view_y.to, (r + 1) * tile_height);
        if (bottom <= top)
            continue;
        std::fill(band.begin(), band.end(), 0);
        engine::Open_Window open(window, 0, r, view_across - 1, r);
        engine::Window_Tile tile;
        while (open.next(&tile)) {
            if (!tile.entry)
                fail("a tile buffer was lost while the view was written");
            const std::int64_t x = tile.column * tile_width;
            engine::copy_bit_rect(
                {band.data() + x / 32 * 4, static_cast<int>(x % 32), static_cast<std::ptrdiff_t>(band_line_bytes)},
                {tile.entry->buffer, 0, static_cast<std::ptrdiff_t>(tile_line_bytes)},
                {static_cast<int>(tile_width), static_cast<int>(tile_height)});
            engine::pool_release(tile.entry);
        }
        open.close();
        const std::int64_t first_line = top - r * tile_height;
        std::fill(rows.begin(), rows.end(), 0);
        engine::copy_bit_rect(
            {rows.data(), 0, static_cast<std::ptrdiff_t>(out_row_bytes)},
            {band.data() + first_line * static_cast<std::int64_t>(band_line_bytes) + view_x.from / 32 * 4,
             static_cast<int>(view_x.from % 32), static_cast<std::ptrdiff_t>(band_line_bytes)},
            {static_cast<int>(view_width), static_cast<int>(bottom - top)});
        out.write_rows(rows.data(), static_cast<std::int32_t>(bottom - top));
    }
}

// The PBM file is made once the view's size is known.
class Pbm_View_Output : public View_Output {
public:
    explicit Pbm_View_Output(const char* path) : path_(path) { }
    void start(std::int32_t width, std::int32_t height) override
    {
        writer_.emplace(path_, width, height);
        remove_on_failure(path_);
    }
    void write_rows(const std::uint8_t* rows, std::int32_t count) override { writer_->write_rows(rows, count); }
    void finish() override
    {
        writer_->finish();
        remove_on_failure(nullptr);
    }

private:
    const char* path_;
    std::optional<Pbm_Writer> writer_;
};

}  // namespace

std::int32_t screen_fit_per_tile(const engine::Tlc_Store& image, std::int32_t max_side)
{
    std::int64_t p = image.tile_width;
    std::int64_t q = image.tile_height;
    if (max_side < image.width)
        p = std::int64_t{max_side} * image.tile_width / image.width;
    if (max_side < image.height)
        q = std::int64_t{max_side} * image.tile_height / image.height;
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, std::min(p, q)));
}

void write_shrunk_view(engine::Tlc_Store& image, std::int32_t per_tile, std::int32_t orientation, const char* keep_temp,
                       const char* out_path)
{
    Pbm_View_Output out(out_path);
    write_shrunk_view(image, per_tile, orientation, keep_temp, out);
}

void write_shrunk_view(engine::Tlc_Store& image, std::int32_t per_tile, std::int32_t orientation, const char* keep_temp,
                       View_Output& out)
{
    image.set_tile_geometry();
    const engine::Orientation_Flags flags = engine::orientation_flags(orientation);
    if (orientation != 0 &&
        (image.tile_width != engine::rotation_tile_side || image.tile_height != engine::rotation_tile_side))
        fail("orientation %d needs 512 x 512 tiles; this image has %d x %d", static_cast<int>(orientation),
             static_cast<int>(image.tile_width), static_cast<int>(image.tile_height));

    engine::Tlc_Scaled_Store scaled(&image, per_tile, per_tile);
    if (scaled.set_up() != 0)
        fail("cannot set up the reduced image at per-tile size %d", static_cast<int>(per_tile));
    std::string temp = keep_temp ? std::string(keep_temp) : make_temp_path();
    static const bool removal_registered = std::atexit(remove_unfinished_temp) == 0;
    (void)removal_registered;
    unfinished_temp = temp;
    if (scaled.open_temp(temp.c_str()) != 0)
        fail("cannot create the temporary file %s", temp.c_str());

    const std::int64_t tile_width = scaled.tile_width;
    const std::int64_t tile_height = scaled.tile_height;
    const std::int64_t grid_width = std::int64_t{scaled.tiles_across} * tile_width;
    const std::int64_t grid_height = std::int64_t{scaled.tiles_down} * tile_height;
    // Where the image lies in the view grid.
    Span_1d along_x = view_span(scaled.origin_x, scaled.width, grid_width, flags.flip_x);
    Span_1d along_y = view_span(scaled.origin_y, scaled.height, grid_height, flags.flip_y);
    Span_1d view_x = flags.swap ? along_y : along_x;
    Span_1d view_y = flags.swap ? along_x : along_y;
    const std::int64_t view_width = view_x.to - view_x.from;
    const std::int64_t view_height = view_y.to - view_y.from;

    out.start(static_cast<std::int32_t>(view_width), static_cast<std::int32_t>(view_height));

    write_view_rows(scaled, orientation, view_x, view_y, out);
    if (scaled.close_temp() != 0)
        fail("cannot complete the temporary file %s", temp.c_str());
    if (keep_temp)
        unfinished_temp.clear();
    else
        remove_unfinished_temp();
    out.finish();
}

}  // namespace tlc
