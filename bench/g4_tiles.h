// The peer: libtiff's CCITT Group 4 coding of the same 1-bit tiles, in
// memory (a TIFF client over a byte vector) or as TIFF files for tiffcp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/sheets.h"

namespace bench {

// A tiled G4 TIFF held in memory: tiles_across x tiles_down tiles of
// tile_side x tile_side pixels, white (0) background, 1 = black.
class G4_Memory_Image {
public:
    G4_Memory_Image(int tiles_across, int tiles_down, int tile_side);

    // Encodes every tile (row-major, tile_side / 8 bytes a line) into a new
    // TIFF in memory; false on a libtiff failure.
    bool encode(const std::vector<const std::uint8_t*>& tiles);
    // Decodes tile index into buffer (tile_side * tile_side / 8 bytes); the
    // image is opened on first use after encode.
    bool decode(int index, std::uint8_t* buffer);
    // Sum of the compressed tile sizes of the last encode.
    std::size_t compressed_bytes();

    ~G4_Memory_Image();
    G4_Memory_Image(const G4_Memory_Image&) = delete;
    G4_Memory_Image& operator=(const G4_Memory_Image&) = delete;

    struct Memory_File {
        std::vector<std::uint8_t> data;
        std::uint64_t position = 0;
    };

private:
    bool open_reader();
    void close_reader();

    int tiles_across_, tiles_down_, tile_side_;
    Memory_File file_;
    void* reader_ = nullptr;  // TIFF*
};

// The whole sheet as a tiled G4 TIFF file, or as an uncompressed TIFF in
// strips (the raw side of tiffcp's runs).
bool write_g4_tiled_tiff(const Sheet& sheet, int tile_side, const std::string& path);
bool write_raw_tiff(const Sheet& sheet, const std::string& path);

// Quiets libtiff's warnings (unknown tags and the like) for clean output.
void quiet_libtiff();

}  // namespace bench
