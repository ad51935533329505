// The reduced image of a TLC image: its tiles are computed on demand from the
// full image in run form and kept in a temporary TLC file (the "Shrink temp"
// file), so each is computed once and afterwards read back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "viewer/engine/bitmap.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

class Tlc_Scaled_Store : public Tlc_Store {
public:
    // One tile of source shrinks (or grows) to piece_width x piece_height
    // pixels. The geometry fields are left to the creator (set_up does it
    // the way the viewer's display does).
    Tlc_Scaled_Store(Tlc_Store* source, std::int32_t piece_width, std::int32_t piece_height);
    ~Tlc_Scaled_Store() override;

    // The reduced image's size, origin, tiles and density from the source
    // and the piece size; the tile size stays the source's. Returns 1 when
    // the work buffer cannot be had.
    [[nodiscard]] std::int32_t set_up();

    // Computes the tile, or reads it back from the temp file when it was
    // computed before.
    [[nodiscard]] std::int32_t read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) override;

    // A null path uses no temp file. Otherwise the file is created empty
    // (mode "w+b") and made ready for writing tiles.
    [[nodiscard]] std::int32_t open_temp(const char* path);
    // Completes the temp file as a TLC file of the tiles computed, and
    // closes it.
    [[nodiscard]] std::int32_t close_temp();

    // Computes the tiles named (file columns and rows) that the temp file
    // does not hold yet, on up to threads threads, and stores them there, so
    // that read_tile reads them back (tlc_scaled_batch.cpp). The tiles are
    // independent: each is made from its own source pieces, so the threads
    // share nothing but the source file, read under a lock. Nothing without
    // a temp file. Returns 0, or 1 when the buffers cannot be had (the tiles
    // are then computed one by one at their paint, as without this).
    struct Tile_Index {
        std::int32_t column;
        std::int32_t row;
    };
    [[nodiscard]] std::int32_t compute_tiles(std::span<const Tile_Index> tiles, int threads);
    // True when the temp file holds the tile.
    bool holds(std::int32_t column, std::int32_t row) const { return holds_tile(column, row); }

    Tlc_Store* source;
    std::int32_t piece_width;
    std::int32_t piece_height;
    // One source tile scaled to the piece size.
    support::Guarded_Ptr<std::uint8_t[]> work;
    const char* temp_path = nullptr;

private:
    Open_File temp_file_;
    bool holds_tile(std::int32_t column, std::int32_t row) const;
};

// The source pieces under reduced tile (column, row): first and last
// source column, first and last source row.
struct Piece_Range {
    std::int64_t first_column, last_column, first_row, last_row;
};
inline Piece_Range reduced_tile_pieces(const Tlc_Scaled_Store& store, std::int32_t column, std::int32_t row)
{
    const std::int64_t first_x = std::int64_t{column} * store.tile_width;
    const std::int64_t first_y = std::int64_t{row} * store.tile_height;
    return {
        first_x / store.piece_width,
        std::min<std::int64_t>((first_x + store.tile_width - 1) / store.piece_width, store.source->tiles_across - 1),
        first_y / store.piece_height,
        std::min<std::int64_t>((first_y + store.tile_height - 1) / store.piece_height, store.source->tiles_down - 1)};
}

// No lock around a piece's copy: one thread fills the tile.
struct No_Copy_Lock {
    int operator()() const { return 0; }
};

// Fills buffer (a tile of the reduced image, cleared) with reduced tile
// (column, row): each source piece it overlaps is produced into work by
// read_piece(column, row) and its part copied in. With only_column and
// only_row set, just that piece; copy_lock() is then held over the copy, as
// pieces side by side share the bytes at their boundary.
template <class Read_Piece, class Copy_Lock = No_Copy_Lock>
void compose_reduced_tile(const Tlc_Scaled_Store& store, std::uint8_t* buffer, std::int32_t column, std::int32_t row,
                          const std::uint8_t* work, Read_Piece&& read_piece, std::int64_t only_column = -1,
                          std::int64_t only_row = -1, Copy_Lock&& copy_lock = {})
{
    const std::int64_t piece_width = store.piece_width, piece_height = store.piece_height;
    const std::int64_t first_x = std::int64_t{column} * store.tile_width;
    const std::int64_t last_x = first_x + store.tile_width - 1;
    const std::int64_t first_y = std::int64_t{row} * store.tile_height;
    const std::int64_t last_y = first_y + store.tile_height - 1;
    const std::int64_t first_column = first_x / piece_width;
    const std::int64_t last_column = std::min<std::int64_t>(last_x / piece_width, store.source->tiles_across - 1);
    const std::int64_t first_row = first_y / piece_height;
    const std::int64_t last_row = std::min<std::int64_t>(last_y / piece_height, store.source->tiles_down - 1);
    const std::ptrdiff_t piece_line_bytes = (piece_width + 7) / 8;
    for (std::int64_t r = first_row; r <= last_row; ++r) {
        if (only_row >= 0 && r != only_row)
            continue;
        for (std::int64_t c = first_column; c <= last_column; ++c) {
            if (only_column >= 0 && c != only_column)
                continue;
            read_piece(static_cast<std::int32_t>(c), static_cast<std::int32_t>(r));
            // The part of the piece inside this reduced tile.
            const std::int64_t piece_x = c * piece_width;
            const std::int64_t piece_y = r * piece_height;
            const std::int64_t from_x = std::max(piece_x, first_x);
            const std::int64_t to_x = std::min(piece_x + piece_width - 1, last_x);
            const std::int64_t from_y = std::max(piece_y, first_y);
            const std::int64_t to_y = std::min(piece_y + piece_height - 1, last_y);
            if (to_x < from_x || to_y < from_y)
                continue;
            const std::int64_t sx = from_x - piece_x;
            const std::int64_t sy = from_y - piece_y;
            const std::int64_t dx = from_x - first_x;
            const std::int64_t dy = from_y - first_y;
            Bit_Place destination{buffer + dy * store.line_bytes + (dx / 32) * 4, static_cast<int>(dx % 32),
                                  static_cast<std::ptrdiff_t>(store.line_bytes)};
            Const_Bit_Place piece{work + sy * piece_line_bytes + (sx / 32) * 4, static_cast<int>(sx % 32),
                                  piece_line_bytes};
            const auto held = copy_lock();
            copy_bit_rect(destination, piece,
                          Bit_Rect_Size{static_cast<int>(to_x - from_x + 1), static_cast<int>(to_y - from_y + 1)});
        }
    }
}

}  // namespace engine
