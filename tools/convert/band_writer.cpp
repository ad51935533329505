/*
 * Cuts a stream of 1-bit lines into tiles and writes them to a temporary file as they come. Lines
 * enter band_ either copied by put_lines() or built in place at band_space(); both ways pass
 * through put_band_lines(), which cleans the line ends, feeds the miniview and writes a tile row
 * when the band is full or the image ends. complete() then ends the main image, writes the
 * miniview as a second store in the same file, closes it and hands over the Output_File, which
 * finish() commits.
 */
#include "tools/convert/band_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/convert/status.h"
#include "tools/convert/limits.h"

namespace convert {

namespace {

// The codec works on whole 32-bit words: a tile buffer gets room for the
// last partial word.
std::size_t tile_buffer_bytes(const engine::Tlc_Store& store)
{
    return (store.tile_bytes + 3) / 4 * 4;
}

void set_geometry(engine::Tlc_Store& store, std::int32_t width, std::int32_t height, std::int32_t density,
                  bool miniview_follows)
{
    store.origin_x = store.origin_y = 0;
    store.width = width;
    store.height = height;
    store.tile_width = store.tile_height = tlc_tile_size;
    // Rounds up, so a partly covered tile counts: width 1024 gives 2 tiles, 1025 gives 3.
    store.tiles_across = (width + tlc_tile_size - 1) / tlc_tile_size;
    store.tiles_down = (height + tlc_tile_size - 1) / tlc_tile_size;
    store.x_ratio = {1, density};
    store.y_ratio = {1, density};
    store.compaction = 0;
    // complete() reads this field after end_write() as the file offset of the miniview's own
    // store; -1 is set when none follows.
    store.miniview = miniview_follows ? 0 : -1;
    store.set_tile_geometry();
}

// Cuts lines (stride bytes apart, line_bytes each) into the tiles of one
// tile row; the parts of the grid outside the image are blank. Tile width
// 512 keeps every tile on whole bytes of the line.
void write_tiles(engine::Tlc_Store& store, std::int32_t row, const std::uint8_t* lines, std::int32_t count,
                 std::size_t stride, std::size_t line_bytes, std::vector<std::uint8_t>& tile)
{
    const std::size_t tile_line = store.line_bytes;
    for (std::int32_t column = 0; column < store.tiles_across; ++column) {
        const std::size_t first = static_cast<std::size_t>(column) * tile_line;
        // The last column may be narrower. With 64-byte tile lines and a width of 1000 (125
        // bytes), column 1 starts at byte 64 and takes 61. The unsigned subtraction can't wrap,
        // because tiles_across is rounded up from the same width.
        const std::size_t bytes = std::min(tile_line, line_bytes - first);
        // Only a tile the lines do not cover whole needs its blank margin.
        if (bytes < tile_line || static_cast<std::size_t>(count) * tile_line < tile.size())
            std::fill(tile.begin(), tile.end(), 0);
        for (std::int32_t line = 0; line < count; ++line)
            std::memcpy(tile.data() + static_cast<std::size_t>(line) * tile_line,
                        lines + static_cast<std::size_t>(line) * stride + first, bytes);
        store.write_tile(tile.data(), column, row);
    }
}

}  // namespace

// line_bytes_ is computed before the body can refuse the size, so a negative width is clamped to 0
// rather than turned into a huge unsigned value. The size and miniview checks come before output_
// is made, so a refused image creates no file.
Tlc_Band_Writer::Tlc_Band_Writer(const std::string& path, const Band_Image& image)
    : path_(path), image_(image), line_bytes_((static_cast<std::size_t>(std::max(image.width, 0)) + 7) / 8)
{
    if (const char* problem = image_size_problem(image.width, image.height))
        throw_failure("%s: %s (%d x %d)", path.c_str(), problem, image.width, image.height);
    // A density out of range is replaced, not refused. Only the copy in image_ is corrected, so
    // later code must read it there and not from the parameter.
    if (image_.density <= 0 || image_.density > max_density)
        image_.density = default_density;
    if (image_.mini_size < 0 || image_.mini_size > max_mini_size)
        throw_failure("a miniview size must lie between 0 and %d", max_mini_size);

    band_.assign(line_bytes_ * tlc_tile_size, 0);
    // A factor of 0 means no miniview, and mini_ stays empty.
    if (const std::int32_t factor = miniview_factor(image.width, image.height, image_.mini_size))
        mini_.emplace(image.width, image.height, factor);

    output_ = std::make_unique<Output_File>(path);
    file_ = engine::File_List::open(output_->temporary().c_str(), "w+b", "Creating TLC file");
    if (!file_)
        throw_failure("cannot create %s", path.c_str());
    store_ = std::make_unique<engine::Tlc_Store>(engine::File_Ref{file_, 0});
    // The geometry must be set before tile_ is sized from tile_bytes and before writing begins.
    set_geometry(*store_, image.width, image.height, image_.density, mini_.has_value());
    tile_.assign(tile_buffer_bytes(*store_), 0);
    if (store_->begin_write() != 0)
        throw_failure("%s: the image could not be started", path_.c_str());
}

Tlc_Band_Writer::~Tlc_Band_Writer()
{
    // The store goes before the handle it was built on. After a successful complete() file_ is
    // null, so the file isn't closed twice.
    store_.reset();
    if (file_)
        engine::File_List::close(file_);
    // output_ then removes the unfinished file.
}

std::uint8_t* Tlc_Band_Writer::band_space()
{
    return band_.data() + static_cast<std::size_t>(band_lines_) * line_bytes_;
}

std::int32_t Tlc_Band_Writer::lines_free() const
{
    // Bounded by both the band and the image: with height 1000, after the first 512 lines the band
    // is empty again and min(512, 488) leaves 488.
    return std::min(tlc_tile_size - band_lines_, image_.height - lines_written_);
}

void Tlc_Band_Writer::put_band_lines(std::int32_t count)
{
    if (count < 0 || count > lines_free())
        throw_failure("%s: more lines than the image's height %d", path_.c_str(), image_.height);
    // Bits past the width would show as ink in the grid's margin.
    const unsigned spare = static_cast<unsigned>(line_bytes_ * 8 - static_cast<std::size_t>(image_.width));
    // For width 1003 a line has 126 bytes and 5 spare bits, so the mask is 0xE0 and keeps the last
    // three pixels. With no spare bits it is 0xFF.
    const std::uint8_t keep = static_cast<std::uint8_t>(0xFF << spare);
    std::uint8_t* line = band_space();
    for (std::int32_t i = 0; i < count; ++i, line += line_bytes_) {
        // Masked before add_line(), so stray bits don't reach the miniview either.
        line[line_bytes_ - 1] &= keep;
        if (mini_)
            mini_->add_line(line);
    }
    band_lines_ += count;
    lines_written_ += count;
    if (band_lines_ == tlc_tile_size || lines_written_ == image_.height)
        write_tile_row();
}

void Tlc_Band_Writer::put_lines(const std::uint8_t* lines, std::int32_t count, std::size_t stride)
{
    while (count > 0) {
        const std::int32_t free = lines_free();
        if (free == 0)
            throw_failure("%s: more lines than the image's height %d", path_.c_str(), image_.height);
        // Input is split where a tile row ends: 600 lines given to an empty band go in as 512,
        // which writes a row, and then 88.
        const std::int32_t take = std::min(count, free);
        std::uint8_t* space = band_space();
        for (std::int32_t i = 0; i < take; ++i)
            std::memcpy(space + static_cast<std::size_t>(i) * line_bytes_, lines + static_cast<std::size_t>(i) * stride,
                        line_bytes_);
        put_band_lines(take);
        lines += static_cast<std::size_t>(take) * stride;
        count -= take;
    }
}

void Tlc_Band_Writer::write_tile_row()
{
    // band_ isn't cleared between rows; band_lines_ keeps write_tiles() from reading old lines
    // after a short last row.
    write_tiles(*store_, tile_row_, band_.data(), band_lines_, line_bytes_, line_bytes_, tile_);
    ++tile_row_;
    band_lines_ = 0;
}

void Tlc_Band_Writer::finish()
{
    complete()->commit();
}

std::unique_ptr<Output_File> Tlc_Band_Writer::complete()
{
    // Handing over output_ at the end leaves it null, which is how a second call is recognised.
    if (!output_)
        throw_failure("the TLC file is already complete");
    if (lines_written_ != image_.height)
        throw_failure("%s: the image ended after %d of its %d lines", path_.c_str(), lines_written_, image_.height);
    // Must come before the miniview, whose offset is read from store_ just below.
    if (store_->end_write() != 0)
        throw_failure("%s: the tile table could not be written", path_.c_str());
    if (mini_) {
        mini_->finish();
        engine::Tlc_Store mini({file_, store_->miniview});
        const std::int32_t factor = miniview_factor(image_.width, image_.height, image_.mini_size);
        // The density shrinks with the picture: 300 reduced by 16 becomes 18. The lower bound of 1
        // keeps the ratio's divisor from becoming 0 when the factor exceeds the density.
        set_geometry(mini, mini_->width(), mini_->height(), std::max(1, image_.density / factor), false);
        std::vector<std::uint8_t> tile(tile_buffer_bytes(mini), 0);
        if (mini.begin_write() != 0)
            throw_failure("%s: the miniview could not be started", path_.c_str());
        for (std::int32_t row = 0; row < mini.tiles_down; ++row) {
            const std::int32_t top = row * tlc_tile_size;
            const std::int32_t count = std::min(tlc_tile_size, mini_->height() - top);
            write_tiles(mini, row, mini_->lines() + static_cast<std::size_t>(top) * mini_->line_bytes(), count,
                        mini_->line_bytes(), mini_->line_bytes(), tile);
        }
        if (mini.end_write() != 0)
            throw_failure("%s: the miniview could not be written", path_.c_str());
    }
    // Closed before the caller gets output_, so a commit works on a file this class no longer
    // holds open. If a step above throws, the members are still set and the destructor cleans up.
    store_.reset();
    engine::File_List::close(file_);
    file_ = nullptr;
    return std::move(output_);
}

}  // namespace convert
