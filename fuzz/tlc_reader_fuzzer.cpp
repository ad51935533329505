// The TLC reader on arbitrary files, opened through Tlc_File: header, table,
// every located tile, and the same for a miniview.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_targets.h"
#include "viewer/engine/tlc_file.h"
#include "viewer/engine/tlc_store.h"

namespace {

// Bounds that keep one input fast; the reader's own limits are far above.
constexpr std::size_t max_input_bytes = 1 << 18;
constexpr std::uint32_t max_tile_bytes = 1 << 17;
constexpr int max_tiles_read = 64;

void read_tiles(engine::Tlc_Store& store, std::vector<std::uint8_t>& tile)
{
    if (store.tile_bytes > max_tile_bytes)
        return;
    tile.resize((store.tile_bytes + 3) / 4 * 4);
    int read = 0;
    for (std::int32_t row = 0; row < store.tiles_down && store.locations[row] && read < max_tiles_read; ++row)
        for (std::int32_t column = 0; column < store.tiles_across && read < max_tiles_read; ++column)
            if (store.location(column, row).length) {
                if (store.read_tile(tile.data(), column, row) != 0)
                    return;
                ++read;
            }
}

}  // namespace

int fuzz::tlc_reader_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size > max_input_bytes)
        return -1;
    fuzz::abort_on_engine_errors();
    fuzz::Input_File input(data, size);
    // Opened as a viewer document opens it: a file that is not a TLC file
    // is a result here, never an engine error.
    engine::Tlc_File file;
    if (file.open(input.path()) != engine::Tlc_Open_Status::ok)
        return 0;
    std::vector<std::uint8_t> tile;
    read_tiles(file.image(), tile);
    if (file.open_miniview() == engine::Tlc_Open_Status::ok)
        read_tiles(file.miniview(), tile);
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::tlc_reader_one_input(data, size);
}
#endif
