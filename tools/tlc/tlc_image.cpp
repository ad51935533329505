// Whole images between PBM and TLC one tile row at a time, and opening a
// TLC file with the tool's messages.
#include "tools/tlc/tlc_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "tools/tlc/failure.h"
#include "viewer/engine/bitmap.h"

namespace tlc {

namespace {

// A rectangle of pixels between two bitmaps whose lines lie stride bytes
// apart; x and y count pixels and lines from the bitmaps' starts.
struct Pixel_Area {
    // Not const even for a source: the same type describes both sides of a copy, and copy_pixels
    // writes only through its first argument.
    std::uint8_t* bitmap;
    std::size_t stride;
    std::int64_t x;
    std::int64_t y;
};

// Copies width x height pixels, by whole bytes where the alignment allows and by bits otherwise.
// Nothing here is checked against the buffers' sizes: decode_image and encode_image first clip the
// rectangle to both the image and the tile.
void copy_pixels(Pixel_Area to, Pixel_Area from, std::int64_t width, std::int64_t height)
{
    // Clipping can give a negative width, not just zero: with origin_x 1000 and 512-pixel tiles,
    // column 0 has left 1000 and right 512, so -488. Without this return the cast for memcpy would
    // turn that into a huge size.
    if (width <= 0 || height <= 0)
        return;
    std::uint8_t* destination = to.bitmap + to.y * to.stride;
    const std::uint8_t* source = from.bitmap + from.y * from.stride;
    // All three must be multiples of 8, since memcpy would otherwise overwrite or miss
    // neighbouring pixels in the edge bytes. An image 1001 pixels wide at origin 0 takes this path
    // for column 0 (512 pixels, 64 bytes a line) but not for column 1 (489 pixels).
    if (to.x % 8 == 0 && from.x % 8 == 0 && width % 8 == 0) {
        destination += to.x / 8;
        source += from.x / 8;
        for (std::int64_t line = 0; line < height; ++line)
            std::memcpy(destination + line * to.stride, source + line * from.stride,
                        static_cast<std::size_t>(width / 8));
        return;
    }
    // Each x is split into the byte offset of its 32-bit word and the bit within that word: x = 77
    // gives 77 / 32 * 4 = 8 bytes and bit 13.
    engine::copy_bit_rect(
        {destination + to.x / 32 * 4, static_cast<int>(to.x % 32), static_cast<std::ptrdiff_t>(to.stride)},
        {source + from.x / 32 * 4, static_cast<int>(from.x % 32), static_cast<std::ptrdiff_t>(from.stride)},
        {static_cast<int>(width), static_cast<int>(height)});
}

// The codec works on whole 32-bit words, so tile buffers get room for the
// last partial word.
std::size_t tile_buffer_bytes(const engine::Tlc_Store& store)
{
    // Rounds up to a multiple of 4: 130 bytes become 132, while 128 stay 128.
    return (store.tile_bytes + 3) / 4 * 4;
}

// Called before the band is allocated, so that an over-wide image ends with a message instead of a
// failed allocation. With tiles 512 lines high the limit allows rows of 2097152 bytes, which is
// 16777216 pixels.
void check_band(std::size_t row_bytes, std::int64_t tile_height)
{
    if (row_bytes * static_cast<std::size_t>(tile_height) > max_band_bytes)
        fail("the image is too wide: one row of tiles would take more than %zu MiB", max_band_bytes >> 20);
}

}  // namespace

namespace {

// Scripts and tests match these messages.
[[noreturn]] void fail_not_tlc(const char* what, const char* path, const char* problem)
{
    fail("%s\"%s\" is not a valid TLC file: %s", what, path, problem ? problem : "unreadable header");
}

}  // namespace

// Returns only when the file is open and valid; the other cases end in fail(). The not_tlc case
// needs no break because fail_not_tlc never returns.
void open_or_fail(engine::Tlc_File& file, const char* path)
{
    switch (file.open(path)) {
    case engine::Tlc_Open_Status::ok:
        return;
    case engine::Tlc_Open_Status::not_tlc:
        fail_not_tlc("", path, file.problem());
    default:
        fail("cannot open %s", path);
    }
}

// The miniview is handed out only after open_miniview() has reported ok, so callers need no check
// of their own.
engine::Tlc_Store& miniview_or_fail(engine::Tlc_File& file)
{
    switch (file.open_miniview()) {
    case engine::Tlc_Open_Status::ok:
        return file.miniview();
    case engine::Tlc_Open_Status::not_tlc:
        fail_not_tlc("the miniview of ", file.path(), file.problem());
    default:
        fail("%s has no miniview", file.path());
    }
}

// Builds each tile row's part of the image in one band and hands it to out before starting the
// next. Positions are pixels of the tile grid, where the image starts at its origin; subtracting
// image_left or a tile's own start turns them into positions in the band or the tile.
void decode_image(engine::Tlc_Store& store, Pbm_Writer& out)
{
    const std::int64_t tile_width = store.tile_width;
    const std::int64_t tile_height = store.tile_height;
    const std::size_t row_bytes = out.row_bytes();
    check_band(row_bytes, tile_height);
    std::vector<std::uint8_t> band(row_bytes * static_cast<std::size_t>(tile_height));
    std::vector<std::uint8_t> tile(tile_buffer_bytes(store));

    // Right and bottom are exclusive. Origin 100 and width 1000 give left 100 and right 1100, so
    // with 512-pixel tiles the columns run from 0 to 1099 / 512 = 2.
    const std::int64_t image_left = store.origin_x;
    const std::int64_t image_right = image_left + store.width;
    const std::int64_t image_top = store.origin_y;
    const std::int64_t image_bottom = image_top + store.height;
    const std::int32_t first_row = static_cast<std::int32_t>(image_top / tile_height);
    // The last line is bottom - 1: an image ending at 1024 with tiles 512 high stops at row 1,
    // where dividing 1024 itself would ask for row 2.
    const std::int32_t last_row = static_cast<std::int32_t>((image_bottom - 1) / tile_height);
    const std::int32_t first_column = static_cast<std::int32_t>(image_left / tile_width);
    const std::int32_t last_column = static_cast<std::int32_t>((image_right - 1) / tile_width);

    for (std::int32_t row = first_row; row <= last_row; ++row) {
        // Grid lines of this tile row that belong to the image.
        const std::int64_t top = std::max(image_top, row * tile_height);
        const std::int64_t bottom = std::min(image_bottom, (row + 1) * tile_height);
        // The band still holds the previous tile row, and skipped tiles copy nothing over it, so
        // old ink would show through without this.
        std::fill(band.begin(), band.end(), 0);
        for (std::int32_t column = first_column; column <= last_column; ++column) {
            if (store.location(column, row).length == 0)
                continue;  // never written: blank
            if (store.read_tile(tile.data(), column, row) != 0)
                fail("tile %d,%d cannot be read", static_cast<int>(column), static_cast<int>(row));
            const std::int64_t left = std::max(image_left, column * tile_width);
            const std::int64_t right = std::min(image_right, (column + 1) * tile_width);
            copy_pixels({band.data(), row_bytes, left - image_left, 0},
                        {tile.data(), store.line_bytes, left - column * tile_width, top - row * tile_height},
                        right - left, bottom - top);
        }
        out.write_rows(band.data(), static_cast<std::int32_t>(bottom - top));
    }
}

// Clears and fills one tile buffer for each grid position, taking the pixels from a band that
// holds the image's part of the current tile row. The store's fields must be complete before
// begin_write(), and in is read strictly from top to bottom.
void encode_image(Pbm_Reader& in, engine::Tlc_Store& store, const Encode_Settings& settings, bool miniview_follows)
{
    const std::int64_t tile_width = settings.tile_width;
    const std::int64_t tile_height = settings.tile_height;
    const std::int64_t image_left = settings.origin_x;
    const std::int64_t image_right = image_left + in.width();
    const std::int64_t image_top = settings.origin_y;
    const std::int64_t image_bottom = image_top + in.height();
    // The grid starts at 0, not at the image's origin: origin 1000 and width 100 end at 1100,
    // which takes 3 columns of 512 although column 0 holds no image pixel.
    const std::int64_t tiles_across = (image_right + tile_width - 1) / tile_width;
    const std::int64_t tiles_down = (image_bottom + tile_height - 1) / tile_height;
    // Checked in 64 bits before the counts are narrowed to 32. The grid's extent is tested as well
    // as the counts, because rounding up to whole tiles can pass INT32_MAX when the image itself
    // does not.
    if (tiles_across > engine::tlc_max_tiles_per_side || tiles_down > engine::tlc_max_tiles_per_side ||
        tiles_across * tile_width > INT32_MAX || tiles_down * tile_height > INT32_MAX)
        fail("the image with its origin needs too large a tile grid");

    store.origin_x = settings.origin_x;
    store.origin_y = settings.origin_y;
    store.width = in.width();
    store.height = in.height();
    store.tiles_across = static_cast<std::int32_t>(tiles_across);
    store.tiles_down = static_cast<std::int32_t>(tiles_down);
    store.tile_width = settings.tile_width;
    store.tile_height = settings.tile_height;
    store.x_ratio = {1, settings.density};
    store.y_ratio = {1, settings.density};
    store.compaction = settings.compaction;
    // -1 means no miniview; verify_command takes any value from 0 up as having one.
    store.miniview = miniview_follows ? 0 : -1;
    // Comes after the tile size is stored and before tile_bytes and line_bytes are used for the
    // buffer and the copies below.
    store.set_tile_geometry();

    const std::size_t row_bytes = in.row_bytes();
    check_band(row_bytes, tile_height);
    std::vector<std::uint8_t> band(row_bytes * static_cast<std::size_t>(tile_height));
    std::vector<std::uint8_t> tile(tile_buffer_bytes(store));

    if (store.begin_write() != 0)
        fail("cannot start writing the tiles");
    for (std::int32_t row = 0; row < store.tiles_down; ++row) {
        const std::int64_t top = std::max(image_top, row * tile_height);
        const std::int64_t bottom = std::min(image_bottom, (row + 1) * tile_height);
        // A tile row wholly above the origin must not consume input: with origin_y 600 and tiles
        // 512 high, row 0 has top 600 and bottom 512. The counts read over all rows add up to the
        // image's height.
        if (bottom > top)
            in.read_rows(band.data(), static_cast<std::int32_t>(bottom - top));
        // Every grid position gets a tile, even one wholly outside the image, which is written
        // blank. A position left out would have length 0, which verify_image rejects.
        for (std::int32_t column = 0; column < store.tiles_across; ++column) {
            // The buffer is reused and the copy covers only the image's part of the tile, so the
            // rest would otherwise keep the previous tile's pixels.
            std::fill(tile.begin(), tile.end(), 0);
            const std::int64_t left = std::max(image_left, column * tile_width);
            const std::int64_t right = std::min(image_right, (column + 1) * tile_width);
            if (bottom > top)
                copy_pixels({tile.data(), store.line_bytes, left - column * tile_width, top - row * tile_height},
                            {band.data(), row_bytes, left - image_left, 0}, right - left, bottom - top);
            store.write_tile(tile.data(), column, row);
        }
    }
    if (store.end_write() != 0)
        fail("cannot complete the TLC image");
}

}  // namespace tlc
