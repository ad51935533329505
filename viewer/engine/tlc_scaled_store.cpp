// The reduced image's tiles, computed from the source's pieces once and
// kept in the temp file, read back from there afterwards.
#include "viewer/engine/tlc_scaled_store.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "viewer/engine/bitmap.h"
#include "viewer/engine/run_scaling.h"
#include "viewer/engine/tile_codec.h"
#include "viewer/support/error_report.h"

namespace engine {

namespace {

std::int64_t ceiling_divide(std::int64_t a, std::int64_t b)
{
    return (a + b - 1) / b;
}

}  // namespace

// Nothing is computed yet: set_up must succeed before tiles are read, and source must stay alive
// as long as tiles are computed from it.
Tlc_Scaled_Store::Tlc_Scaled_Store(Tlc_Store* source, std::int32_t piece_width, std::int32_t piece_height)
    : source(source), piece_width(piece_width), piece_height(piece_height)
{
}

Tlc_Scaled_Store::~Tlc_Scaled_Store()
{
    // A temp file that cannot be completed has been reported; it is only a
    // cache of tiles that can be computed again.
    static_cast<void>(close_temp());
}

// One source tile shrinks to one piece of piece_width x piece_height, which sets the scale. With
// 512-pixel tiles and pieces 128 wide, a source 5001 pixels wide becomes 1251, a started pixel
// counting as whole. The source's header must have been read before.
std::int32_t Tlc_Scaled_Store::set_up()
{
    const std::int64_t T = source->tile_width;
    const std::int64_t U = source->tile_height;
    // The tile sizes are divisors below, and a piece without area would give no image.
    if (T <= 0 || U <= 0 || piece_width <= 0 || piece_height <= 0)
        return 1;
    const std::int64_t scaled_width = ceiling_divide(std::int64_t{source->width} * piece_width, T);
    const std::int64_t scaled_height = ceiling_divide(std::int64_t{source->height} * piece_height, U);
    const std::int64_t scaled_x = std::int64_t{source->origin_x} * piece_width / T;
    const std::int64_t scaled_y = std::int64_t{source->origin_y} * piece_height / U;
    // The origin's offset takes up room in the grid too: 1000 pixels starting at 100 need 3 tiles
    // of 512, not 2.
    const std::int64_t across = ceiling_divide(scaled_x + scaled_width, T);
    const std::int64_t down = ceiling_divide(scaled_y + scaled_height, U);
    // An enlargement whose grid no longer fits the header's numbers.
    if (across * T > INT32_MAX || down * U > INT32_MAX)
        return 1;
    // Reduced tiles keep the source's tile size, so each is put together from several pieces when
    // the pieces are smaller.
    tile_width = source->tile_width;
    tile_height = source->tile_height;
    width = static_cast<std::int32_t>(scaled_width);
    height = static_cast<std::int32_t>(scaled_height);
    origin_x = static_cast<std::int32_t>(scaled_x);
    origin_y = static_cast<std::int32_t>(scaled_y);
    tiles_across = static_cast<std::int32_t>(across);
    tiles_down = static_cast<std::int32_t>(down);
    // The reduced image covers the same inches with fewer pixels.
    std::int32_t density = static_cast<std::int32_t>(std::int64_t{source->density()} * piece_width / T);
    // A density of 300 at a quarter of the size becomes 75. A strong reduction could round down to
    // 0, which must not become the denominator.
    x_ratio = Ratio{1, std::max(density, 1)};
    y_ratio = x_ratio;
    set_tile_geometry();
    // Room for one piece, each line rounded up to whole bytes: 100 pixels take 13. read_tile steps
    // through the buffer with the same line length.
    const std::size_t work_bytes =
        static_cast<std::size_t>((piece_width + 7) / 8) * static_cast<std::size_t>(piece_height) + 4;
    work = support::make_guarded_array<std::uint8_t>(work_bytes, "Shrink work buffer");
    return work ? 0 : 1;
}

// A length of 0 marks a tile not yet stored. The bounds are tested before the table is indexed,
// and without a temp file the answer is false, so tiles are computed at each read.
bool Tlc_Scaled_Store::holds_tile(std::int32_t column, std::int32_t row) const
{
    return temp_path && locations && row >= 0 && row < tiles_down && column >= 0 && column < tiles_across &&
           locations[row] && locations[row][column].length != 0;
}

std::int32_t Tlc_Scaled_Store::read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row)
{
    if (holds_tile(column, row)) {
        // New tiles are appended where the data ends: come back there.
        const std::int64_t end = File_List::tell(file.file, "Shrink temp");
        std::int32_t result = Tlc_Store::read_tile(buffer, column, row);
        if (end >= 0)
            File_List::seek(file.file, end, Seek_Origin::start, "Shrink temp");
        return result;
    }

    std::memset(buffer, 0, tile_bytes);
    if (!work) {
        support::error_report("The reduced image has no work buffer", ENOMEM);
        return 1;
    }
    compose_reduced_tile(*this, buffer, column, row, work.get(), [this](std::int32_t c, std::int32_t r) {
        read_tile_scaled(*source, work.get(), static_cast<std::uint32_t>(piece_width),
                         static_cast<std::uint32_t>(piece_height), c, r);
    });

    if (temp_path) {
        write_tile(buffer, column, row);
        // write_tile ran the line predictor over the buffer.
        if (!(compaction & compaction_no_predictor))
            unpredict_lines(buffer, line_bytes, tile_bytes);
    }
    return 0;
}

// A null path only gives up the old temp file; tiles are then computed at every read.
std::int32_t Tlc_Scaled_Store::open_temp(const char* path)
{
    // A previous temp file that cannot be completed has been reported; it is
    // given up either way.
    static_cast<void>(close_temp());
    // temp_path also tells the other methods that a temp file is in use, so it is reset when
    // opening fails.
    temp_path = path;
    if (!path)
        return 0;
    // The mode empties an existing file and allows reading back what was written.
    temp_file_ = Open_File(path, "w+b", "Shrink temp");
    if (!temp_file_) {
        temp_path = nullptr;
        return 1;
    }
    file = File_Ref{temp_file_.get(), 0};
    miniview = -1;
    return begin_write();
}

// Writing must end while the file is still open. The file is given up even if that fails, and the
// failure is returned; with temp_path cleared, another call does nothing and returns 0.
std::int32_t Tlc_Scaled_Store::close_temp()
{
    if (!temp_path)
        return 0;
    std::int32_t result = end_write();
    temp_file_.close();
    file = File_Ref{};
    temp_path = nullptr;
    return result;
}

}  // namespace engine
