// TLC files: a 512-byte text header, the compressed tiles, then a compressed
// table locating every tile; optionally a second, small TLC image (the
// miniview) after the table.
#pragma once

#include <cstdint>

#include "viewer/engine/file_list.h"
#include "viewer/engine/tile_store.h"

namespace engine {

// Where a TLC image lives: all positions stored inside the image count from
// base (0 for the main image, the Miniview offset for a miniview).
struct File_Ref {
    File_Handle file = nullptr;
    std::int64_t base = 0;
};

// Both in bits: offset from the image base (byte offset * 8 plus the bit
// within the byte, counted from the least significant), length of the
// stream. Length 0 marks a tile that was never written.
struct Tile_Location {
    std::uint32_t offset;
    std::uint32_t length;
};

inline constexpr int tlc_header_bytes = 512;

// Bounds on the header values the reader accepts. Beyond them a header
// cannot describe a real image, and taking it at its word would mean
// unbounded allocations or work. The pixel bound (about 1.4e11) holds a
// 60 inch wide roll 130 feet long at 1 200 dpi.
inline constexpr std::int64_t tlc_max_tile_bytes = std::int64_t{1} << 24;
inline constexpr std::int32_t tlc_max_tiles_per_side = 1 << 20;
inline constexpr std::int64_t tlc_max_image_pixels = std::int64_t{1} << 37;

class Tlc_Store : public Tile_Store {
public:
    Tlc_Store() = default;
    explicit Tlc_Store(File_Ref ref) : file(ref) { }
    ~Tlc_Store() override;
    Tlc_Store(const Tlc_Store&) = delete;
    Tlc_Store& operator=(const Tlc_Store&) = delete;

    // Parses the header at the base and reads the whole table. Returns 1,
    // with problem set, when the file is not a TLC file or its header or
    // table cannot describe a real image; nothing is then held.
    [[nodiscard]] std::int32_t read_header() override;
    // Allocates the empty table and positions the file at base + 512.
    [[nodiscard]] std::int32_t begin_write() override;
    // A tile that was never written reads as blank.
    [[nodiscard]] std::int32_t read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) override;
    // Appends the tile at the current position; returns its length in bits.
    std::int32_t write_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) override;
    std::int32_t end_read() override;
    // Appends the table, then writes the header. When miniview is not -1 it
    // becomes the position just after the table, where the caller then
    // writes the miniview as a complete TLC image with that base.
    [[nodiscard]] std::int32_t end_write() override;

    // Sets line_bytes and tile_bytes from the tile size.
    void set_tile_geometry();
    // The tile's table entry, or (0, 0) when its row was never written.
    Tile_Location location(std::int32_t column, std::int32_t row) const;
    std::int32_t density() const { return x_ratio.denominator; }

    // Only bits 0 (compact run start) and 1 (no line predictor) mean
    // anything.
    std::int32_t compaction = 0;
    File_Ref file;
    // tiles_down rows of tiles_across entries; a row may be null (while
    // writing, or when the stored table ends before it).
    Tile_Location** locations = nullptr;
    // Miniview offset from the start of the file, -1 when there is none.
    std::int32_t miniview = -1;

    // The Table values of the header: bit offset from the base, bit length.
    std::int64_t table_offset = 0;
    std::int64_t table_length = 0;
    // Why read_header last returned 1; null otherwise.
    const char* problem = nullptr;

private:
    void free_locations();
    bool allocate_location_rows(const char* note);
    std::int32_t read_table();
    std::int32_t write_table();
    std::int32_t reject(const char* why);

    // The shape of the table as allocated: callers may change the public
    // geometry meanwhile, and the rows must still be freed and indexed
    // within what exists.
    std::int32_t location_rows_ = 0;
    std::int32_t location_columns_ = 0;
};

}  // namespace engine
