// The band pool, the band reader and the page-line batches of print
// rendering.
#include "viewer/engine/print_band.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "viewer/engine/bitmap.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

// Keeps one set of tile buffers counted by user, fills them with a row of tiles at a time and cuts
// the printed part into bands of 512 lines. A reader needs one send_to before run, since that
// picks the target and whether lines get an end mark. For each tile row, run loads the pool
// buffers, copies the overlapping lines into the band and hands the band on when it is full. Bands
// then go down a stream or are copied into page lines, which reach the sink in batches counted
// against the page area's height.
struct Band_Pool {
    std::int32_t users = 0;
    std::uint8_t** buffers = nullptr;
    std::int32_t count = 0;
    // Size of each buffer as the first user asked for it; later users are checked against it.
    std::size_t buffer_bytes = 0;
};
Band_Pool band_pool;

// Drops the allocator's failure report, so the null check at each call decides and a single
// message is given.
void ignore_failure(const char*, int) { }

[[noreturn]] void too_few_band_buffers()
{
    // An errno that is already set is kept, as it may tell the real cause.
    if (errno == 0)
        errno = ENOMEM;
    // The misspelt text is the one users and tests know: keep it.
    support::fatal_error("No enough tile buffers", 0);
}

}  // namespace

std::int32_t band_pool_attach(std::int32_t tile_width, std::int32_t tile_height, std::int32_t count)
{
    const std::size_t bytes = static_cast<std::size_t>((tile_width + 7) / 8) * static_cast<std::size_t>(tile_height);
    // The old value is tested, so only the first user goes on to allocate; the others share its
    // buffers.
    if (band_pool.users++ > 0) {
        // The buffers were made for the first user; a later one that needs
        // more or larger ones cannot have them.
        if (count > band_pool.count || bytes > band_pool.buffer_bytes)
            too_few_band_buffers();
        return 0;
    }
    band_pool.buffer_bytes = bytes;
    // At least one slot is asked for, so a null list means failure even when count is 0.
    band_pool.buffers = static_cast<std::uint8_t**>(support::guarded_calloc(
        static_cast<std::size_t>(std::max(count, 1)), sizeof(std::uint8_t*), "Tile buffer list", ignore_failure));
    band_pool.count = 0;
    if (!band_pool.buffers)
        too_few_band_buffers();
    while (band_pool.count < count) {
        std::uint8_t* buffer = static_cast<std::uint8_t*>(support::guarded_alloc(bytes, "Tile buffer", ignore_failure));
        if (!buffer)
            too_few_band_buffers();
        // The count grows only once a buffer is stored, so every index below it holds a real
        // buffer.
        band_pool.buffers[band_pool.count++] = buffer;
    }
    return 0;
}

void band_pool_detach()
{
    // A detach without a matching attach changes nothing, and the buffers go only with the last
    // user.
    if (band_pool.users <= 0 || --band_pool.users > 0)
        return;
    for (std::int32_t i = 0; i < band_pool.count; ++i)
        support::guarded_free(band_pool.buffers[i]);
    support::guarded_free(band_pool.buffers);
    band_pool.buffers = nullptr;
    band_pool.count = 0;
}

std::uint8_t* band_pool_get(std::int32_t i)
{
    return i >= 0 && i < band_pool.count ? band_pool.buffers[i] : nullptr;
}

void Line_Output::put_held(std::int32_t count)
{
    // Never hands over more than the page area still lacks: with total 1000, two full batches put
    // 512 and then 488 lines.
    count = std::min(count, total - put);
    if (count > 0)
        sink->put_lines(lines, count);
    put += std::max(count, 0);
    held = 0;
}

std::int32_t put_full_batch(Bit_Stream* stream, void* context)
{
    auto* output = static_cast<Line_Output*>(context);
    output->put_held(band_lines);
    // Empties the stream so that decoding refills the line buffer from its start; once the page
    // area is full, the stream is marked as ended instead.
    stream->count = 0;
    stream->end_bits = 0;
    if (output->put >= output->total)
        stream->last_block = 1;
    return 0;
}

Band_Reader::Band_Reader(Tile_Store& store, std::int32_t orientation, const Band_Grid& grid, std::uint8_t* band,
                         std::uint32_t band_line_bytes)
    : store_(&store), orientation_(orientation), flags_(orientation_flags(orientation)), grid_(grid), band_(band),
      band_line_bytes_(band_line_bytes)
{
}

void Band_Reader::send_to(Bit_Stream* pipe)
{
    pipe_ = pipe;
    // Only one target stays set, because hand_on tests direct_ first.
    direct_ = nullptr;
    mark_line_ends_ = true;
}

void Band_Reader::send_to(Line_Output* direct)
{
    direct_ = direct;
    pipe_ = nullptr;
    mark_line_ends_ = false;
}

void Band_Reader::clear_band()
{
    std::memset(band_, 0, std::size_t{band_line_bytes_} * band_lines);
    if (mark_line_ends_) {
        // Bits run from the most significant down, so the value 1 in a line's last byte is its
        // rightmost pixel.
        for (std::int32_t i = 0; i < band_lines; ++i)
            band_[std::size_t{band_line_bytes_} * static_cast<std::size_t>(i) + band_line_bytes_ - 1] = 1;
    }
}

// Passes on the lines held, which may be fewer than 512 for the last band, then clears the band
// and puts the line-end marks back for the next one.
void Band_Reader::hand_on(bool last)
{
    if (direct_) {
        for (std::int32_t i = 0; i < band_held_; ++i) {
            std::uint8_t* line =
                direct_->lines + std::size_t{direct_->line_bytes} * static_cast<std::size_t>(direct_->held);
            std::memcpy(line, band_ + std::size_t{band_line_bytes_} * static_cast<std::size_t>(i), band_line_bytes_);
            // Page lines may be wider than band lines, so the rest of each is made blank;
            // line_bytes must not be less than band_line_bytes_.
            std::memset(line + band_line_bytes_, 0, direct_->line_bytes - band_line_bytes_);
            if (++direct_->held == band_lines)
                direct_->put_held(band_lines);
        }
        if (last && direct_->held > 0)
            direct_->put_held(direct_->held);
    } else {
        // Counted in 32-bit words: 100 lines of 8 bytes make 200.
        pipe_->count = static_cast<std::uint32_t>(band_held_) * (band_line_bytes_ / 4);
        pipe_->index = 0;
        pipe_->end_bits = 0;
        pipe_->last_block = last ? 1 : 0;
        pipe_->flush(pipe_, pipe_->flush_context);
    }
    clear_band();
    band_held_ = 0;
}

void Band_Reader::read_tile_row(std::int32_t row)
{
    for (std::int32_t i = 0; i < grid_.columns; ++i) {
        std::uint8_t* tile = band_pool_get(i);
        // The row and column are those of the oriented grid and must be mapped back to the tile's
        // place in the file.
        const Tile_Position file =
            view_to_file_tile(flags_, grid_.first_column + i, row, store_->tiles_across, store_->tiles_down);
        if (store_->read_tile(tile, file.column, file.row) != 0) {
            // As in a window: the store has reported why, and the tile
            // prints blank rather than with what the buffer held before.
            std::memset(tile, 0, store_->tile_bytes);
            ++failed_tiles_;
            continue;
        }
        if (orientation_ != 0)
            turn_tile(tile, orientation_);
    }
}

// Copies lines rows, from y down, out of the loaded tile row to below the lines already held; the
// caller keeps the total within 512.
void Band_Reader::copy_lines(std::int32_t tile_top, std::int32_t y, std::int32_t lines)
{
    const std::uint32_t tile_line_bytes = static_cast<std::uint32_t>(grid_.tile_width + 7) / 8;
    for (std::int32_t i = 0; i < grid_.columns; ++i) {
        const std::int32_t tile_left = (grid_.first_column + i) * grid_.tile_width;
        const std::int32_t from_x = std::max(grid_.part_x, tile_left);
        const std::int32_t to_x = std::min(grid_.part_x + grid_.part_width, tile_left + grid_.tile_width);
        if (to_x <= from_x)
            continue;
        // With part_x 700 and 512-pixel tiles, column 1 starts at 512, so band_x is 0 and tile_x
        // 188: word 5, bit 28 of the tile line. Column 2 then lands at band_x 324, word 10, bit 4.
        const std::int32_t band_x = from_x - grid_.part_x;
        const std::int32_t tile_x = from_x - tile_left;
        const std::uint8_t* tile = band_pool_get(i);
        Bit_Place destination{band_ + std::size_t{band_line_bytes_} * static_cast<std::size_t>(band_held_) +
                                  static_cast<std::size_t>(band_x / 32) * 4,
                              band_x % 32, static_cast<std::ptrdiff_t>(band_line_bytes_)};
        Const_Bit_Place source{tile + std::size_t{tile_line_bytes} * static_cast<std::size_t>(y - tile_top) +
                                   static_cast<std::size_t>(tile_x / 32) * 4,
                               tile_x % 32, static_cast<std::ptrdiff_t>(tile_line_bytes)};
        copy_bit_rect(destination, source, Bit_Rect_Size{to_x - from_x, lines});
    }
}

void Band_Reader::run()
{
    clear_band();
    const std::int32_t last_row = grid_.first_row + grid_.rows - 1;
    for (std::int32_t row = grid_.first_row; row <= last_row; ++row) {
        read_tile_row(row);
        const std::int32_t tile_top = row * grid_.tile_height;
        std::int32_t y = std::max(grid_.part_y, tile_top);
        const std::int32_t end_y = std::min(grid_.part_y + grid_.part_height, tile_top + grid_.tile_height);
        while (y < end_y) {
            // Takes what the tile row still has or the band still holds, whichever is less. A part
            // at y 100, 600 lines high, on 512-line tiles gives 412 lines from row 0, 100 from row
            // 1 to fill the band, then 88 that go out as the last band.
            const std::int32_t lines = std::min(end_y - y, band_lines - band_held_);
            copy_lines(tile_top, y, lines);
            band_held_ += lines;
            y += lines;
            // The last band goes on below, marked as the last.
            if (band_held_ == band_lines && !(row == last_row && y == end_y))
                hand_on(false);
        }
    }
    // Sent exactly once per run, so the receiver gets its end mark even when the last band is
    // partly filled.
    hand_on(true);
}

}  // namespace engine
