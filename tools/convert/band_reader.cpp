/*
 * Turns a tiled image back into plain 1-bit lines, one row of tiles per call. The constructor
 * checks the header against the limits and the tile grid, sizes the two buffers and works out
 * which tile rows the image touches. Each next_band() then reads the tiles of row_ through tile_,
 * copies the parts inside the image to their place in band_, and steps row_ on until it passes
 * last_row_.
 */
#include "tools/convert/band_reader.h"

#include <algorithm>
#include <cstring>

#include "tools/convert/status.h"
#include "tools/convert/limits.h"
#include "viewer/engine/bitmap.h"

namespace convert {

namespace {

// One band of a file from another program may have taller tiles than ours.
constexpr std::size_t max_band_bytes = std::size_t{256} << 20;

}  // namespace

Tlc_Band_Reader::Tlc_Band_Reader(const char* path)
{
    file_ = engine::File_List::open(path, "rb", "Opening TLC file");
    if (!file_)
        throw_failure("cannot open %s", path);
    store_ = std::make_unique<engine::Tlc_Store>(engine::File_Ref{file_, 0});
    if (store_->read_header() != 0)
        throw_failure("\"%s\" is not a valid TLC file: %s", path,
                      store_->problem ? store_->problem : "unreadable header");
    if (const char* problem = image_size_problem(store_->width, store_->height))
        throw_failure("%s: %s (%d x %d)", path, problem, store_->width, store_->height);
    if (store_->tile_width <= 0 || store_->tile_height <= 0 || store_->origin_x < 0 || store_->origin_y < 0)
        throw_failure("\"%s\" is not a valid TLC file: no tile size or a negative origin", path);
    store_->set_tile_geometry();
    line_bytes_ = (static_cast<std::size_t>(store_->width) + 7) / 8;
    // Checked before band_ is allocated, since the tile height comes from the file: at 12500 bytes
    // a line, 21474 lines still fit in the limit and 21475 are refused.
    if (line_bytes_ * static_cast<std::size_t>(store_->tile_height) > max_band_bytes)
        throw_failure("%s: one row of tiles of %d lines is too large to convert", path, store_->tile_height);
    band_.resize(line_bytes_ * static_cast<std::size_t>(store_->tile_height));
    tile_.resize((store_->tile_bytes + 3) / 4 * 4);
    // The image may begin and end inside a tile. With 512-line tiles, origin_y 600 and height
    // 1000, the rows run from 600 / 512 = 1 to 1599 / 512 = 3. The sum is taken in 64 bits because
    // two large header values could overflow 32.
    row_ = static_cast<std::int32_t>(store_->origin_y / store_->tile_height);
    last_row_ = static_cast<std::int32_t>((std::int64_t{store_->origin_y} + store_->height - 1) / store_->tile_height);
    // last_row_ is an index, so it must stay below tiles_down; the column side is rounded up to a
    // count, so it may equal tiles_across.
    if (last_row_ >= store_->tiles_down ||
        (std::int64_t{store_->origin_x} + store_->width + store_->tile_width - 1) / store_->tile_width >
            store_->tiles_across)
        throw_failure("\"%s\" is not a valid TLC file: the image does not fit its tile grid", path);
}

Tlc_Band_Reader::~Tlc_Band_Reader()
{
    if (store_)
        store_->end_read();
    // The store was built on file_, so it goes while the handle is still open.
    store_.reset();
    if (file_)
        engine::File_List::close(file_);
}

std::int32_t Tlc_Band_Reader::next_band(const std::uint8_t*& lines)
{
    if (row_ > last_row_)
        return 0;
    engine::Tlc_Store& store = *store_;
    const std::int64_t tile_width = store.tile_width;
    const std::int64_t tile_height = store.tile_height;
    const std::int64_t image_left = store.origin_x;
    const std::int64_t image_right = image_left + store.width;
    const std::int64_t image_top = store.origin_y;
    const std::int64_t image_bottom = image_top + store.height;
    const std::int64_t top = std::max(image_top, row_ * tile_height);
    const std::int64_t bottom = std::min(image_bottom, (row_ + 1) * tile_height);
    const std::int32_t first_column = static_cast<std::int32_t>(image_left / tile_width);
    const std::int32_t last_column = static_cast<std::int32_t>((image_right - 1) / tile_width);
    // band_ still holds the previous row; without this, a tile skipped below would show that row's
    // pixels.
    std::fill(band_.begin(), band_.end(), 0);
    for (std::int32_t column = first_column; column <= last_column; ++column) {
        if (store.location(column, row_).length == 0)
            continue;  // never written: blank
        store.read_tile(tile_.data(), column, row_);
        const std::int64_t left = std::max(image_left, column * tile_width);
        const std::int64_t right = std::min(image_right, (column + 1) * tile_width);
        const std::int64_t to_x = left - image_left;
        const std::int64_t from_x = left - column * tile_width;
        const std::int64_t from_y = top - row_ * tile_height;
        const std::int64_t width = right - left;
        const std::uint8_t* source = tile_.data() + from_y * store.line_bytes;
        // A copy by bytes needs both sides to start on a byte. A partial last byte is allowed only
        // in the image's last column, where no neighbouring tile's pixels share it.
        if (to_x % 8 == 0 && from_x % 8 == 0 && (width % 8 == 0 || right == image_right)) {
            // Whole bytes: the common case of our own files. Bits past the
            // image's right edge are cleared below.
            const std::size_t bytes = static_cast<std::size_t>((width + 7) / 8);
            for (std::int64_t y = 0; y < bottom - top; ++y)
                std::memcpy(band_.data() + y * line_bytes_ + to_x / 8, source + y * store.line_bytes + from_x / 8,
                            bytes);
        } else {
            // Offsets are split into a 32-bit word and a bit within it: to_x 412 becomes byte 48
            // and bit 28.
            engine::copy_bit_rect(
                {band_.data() + to_x / 32 * 4, static_cast<int>(to_x % 32), static_cast<std::ptrdiff_t>(line_bytes_)},
                {source + from_x / 32 * 4, static_cast<int>(from_x % 32),
                 static_cast<std::ptrdiff_t>(store.line_bytes)},
                {static_cast<int>(width), static_cast<int>(bottom - top)});
        }
    }
    const std::int32_t count = static_cast<std::int32_t>(bottom - top);
    if (const unsigned spare = static_cast<unsigned>(line_bytes_ * 8 - static_cast<std::size_t>(store.width)))
        for (std::int32_t y = 0; y < count; ++y)
            band_[(static_cast<std::size_t>(y) + 1) * line_bytes_ - 1] &= static_cast<std::uint8_t>(0xFF << spare);
    ++row_;
    lines = band_.data();
    return count;
}

}  // namespace convert
