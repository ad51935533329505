// The tile decoder on arbitrary streams. The first two bytes choose the
// tile size, the compaction level and the start bit; the rest is the
// stream.
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "fuzz/fuzz_targets.h"
#include "viewer/engine/tile_codec.h"

namespace {

constexpr std::size_t max_input_bytes = 1 << 16;

struct Tile_Shape {
    std::uint32_t line_bytes;
    std::uint32_t lines;
};
// The usual tile, small and odd ones.
constexpr Tile_Shape shapes[] = {{64, 512}, {8, 64}, {13, 37}, {1, 4}, {4, 1}, {5, 3}, {128, 128}, {2, 2}};

}  // namespace

int fuzz::decompress_tile_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > max_input_bytes)
        return -1;
    fuzz::abort_on_engine_errors();
    const Tile_Shape shape = shapes[data[0] & 7];
    const std::int32_t compaction = (data[0] >> 3) & 3;
    const std::uint32_t start_bit = data[1] & 7;
    const bool shortened = data[1] & 8;
    fuzz::Input_File input(data + 2, size - 2);

    const std::uint32_t tile_bytes = shape.line_bytes * shape.lines;
    std::vector<std::uint8_t> tile((tile_bytes + 3) / 4 * 4);
    engine::Tile_Source source;
    source.file = input.handle();
    source.start_bit = start_bit;
    // Either the whole stream or a length that claims more than the file has.
    const std::uint64_t bits = (size - 2) * 8;
    source.length = static_cast<std::uint32_t>(shortened ? bits + 1000 : bits > start_bit ? bits - start_bit : 0);
    engine::decompress_tile(tile.data(), tile_bytes, source, compaction);
    if (!(compaction & engine::compaction_no_predictor))
        engine::unpredict_lines(tile.data(), shape.line_bytes, tile_bytes);
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::decompress_tile_one_input(data, size);
}
#endif
