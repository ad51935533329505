// The bitmap kernels on a 512 x 512 tile, each beside the per-pixel loop it
// replaces.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "viewer/engine/bitmap.h"

namespace {

using engine::rotation_tile_bytes;
using engine::rotation_tile_line_bytes;
constexpr int side = engine::rotation_tile_side;
constexpr double tile_pixels = double(side) * side;

std::vector<std::uint8_t> random_tile()
{
    // The fixed seed gives every benchmark the same starting bytes, so a kernel and its per-pixel
    // loop begin with the same pixels.
    std::mt19937 random(42);
    std::vector<std::uint8_t> tile(rotation_tile_bytes);
    for (auto& b : tile)
        b = static_cast<std::uint8_t>(random());
    return tile;
}

void set_rate(benchmark::State& state, double pixels_per_iteration)
{
    // Call this after the timed loop, when state.iterations() holds the passes done; kIsRate
    // divides the total by the elapsed time.
    state.counters["pixels"] =
        benchmark::Counter(pixels_per_iteration * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void rotate_90(benchmark::State& state)
{
    auto tile = random_tile();
    for (auto _ : state) {
        engine::rotate_tile_90(tile.data());
        benchmark::DoNotOptimize(tile.data());
    }
    set_rate(state, tile_pixels);
}
BENCHMARK(rotate_90);

void rotate_90_per_pixel(benchmark::State& state)
{
    auto tile = random_tile();
    std::vector<std::uint8_t> out(rotation_tile_bytes);
    for (auto _ : state) {
        // The loop below only sets bits, and after the swap out holds an older tile, so it must be
        // cleared on every pass.
        std::memset(out.data(), 0, out.size());
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int sy = side - 1 - x, sx = y;
                // The leftmost pixel is the highest bit of its byte. Column 10 lies in byte 1 and
                // is shifted down by 7 - 2 = 5; writing x = 10 uses the mask 0x20.
                if ((tile[sy * rotation_tile_line_bytes + sx / 8] >> (7 - sx % 8)) & 1)
                    out[y * rotation_tile_line_bytes + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        tile.swap(out);
        benchmark::DoNotOptimize(tile.data());
    }
    set_rate(state, tile_pixels);
}
BENCHMARK(rotate_90_per_pixel);

void rotate_180(benchmark::State& state)
{
    auto tile = random_tile();
    for (auto _ : state) {
        engine::rotate_tile_180(tile.data());
        benchmark::DoNotOptimize(tile.data());
    }
    set_rate(state, tile_pixels);
}
BENCHMARK(rotate_180);

void flip_vertical(benchmark::State& state)
{
    auto tile = random_tile();
    for (auto _ : state) {
        engine::flip_tile_vertical(tile.data());
        benchmark::DoNotOptimize(tile.data());
    }
    set_rate(state, tile_pixels);
}
BENCHMARK(flip_vertical);

// Line predictor directions over a whole tile.
void xor_lines(benchmark::State& state)
{
    auto tile = random_tile();
    // Both directions get the tile's second line and its first as starting points, with a length
    // one line short of the tile, so that each line is paired with the one above and neither range
    // passes the end.
    const bool forward = state.range(0) != 0;
    for (auto _ : state) {
        if (forward)
            engine::xor_forward(tile.data() + rotation_tile_line_bytes, tile.data(),
                                rotation_tile_bytes - rotation_tile_line_bytes);
        else
            engine::xor_backward(tile.data() + rotation_tile_line_bytes, tile.data(),
                                 rotation_tile_bytes - rotation_tile_line_bytes);
        benchmark::DoNotOptimize(tile.data());
    }
    set_rate(state, tile_pixels);
}
BENCHMARK(xor_lines)->ArgName("forward")->Arg(0)->Arg(1);

// A tile copied into a wider band at a bit offset, as print rendering and
// the reduced-image store place tiles; offset 0 moves whole words.
void copy_rect_into_band(benchmark::State& state)
{
    const auto tile = random_tile();
    const int bit = static_cast<int>(state.range(0));
    const std::ptrdiff_t band_stride = 4 * rotation_tile_line_bytes;
    std::vector<std::uint8_t> band(static_cast<std::size_t>(band_stride) * side);
    for (auto _ : state) {
        // The source starts at bit 3 and is 509 pixels wide, so it ends with the tile's line. At
        // bit 17 the copy ends at 512 + 17 + 509 = 1038 of the band line's 2048 bits.
        engine::copy_bit_rect({band.data() + 64, bit, band_stride},
                              {tile.data(), 3, static_cast<std::ptrdiff_t>(rotation_tile_line_bytes)},
                              {side - 3, side});
        benchmark::DoNotOptimize(band.data());
    }
    set_rate(state, tile_pixels);
}
// Bit 3 equals the source's own offset, so both sides are aligned alike; bit 17 lies 14 bits
// further on, so the pixels must be shifted.
BENCHMARK(copy_rect_into_band)->ArgName("bit")->Arg(3)->Arg(17);

void copy_rect_per_pixel(benchmark::State& state)
{
    const auto tile = random_tile();
    const std::size_t band_stride = 4 * rotation_tile_line_bytes;
    std::vector<std::uint8_t> band(band_stride * side);
    for (auto _ : state) {
        for (int y = 0; y < side; ++y) {
            std::uint8_t* d = band.data() + y * band_stride + 64;
            const std::uint8_t* s = tile.data() + y * rotation_tile_line_bytes;
            for (int x = 0; x < side - 3; ++x) {
                // These are the offsets of copy_rect_into_band at bit 17, the run to compare with.
                const int sx = x + 3, dx = x + 17;
                const auto bit = static_cast<std::uint8_t>(0x80 >> (dx % 8));
                // Clear pixels are written too, so the copy replaces what the band held instead of
                // merging with it.
                if ((s[sx / 8] >> (7 - sx % 8)) & 1)
                    d[dx / 8] |= bit;
                else
                    d[dx / 8] &= static_cast<std::uint8_t>(~bit);
            }
        }
        benchmark::DoNotOptimize(band.data());
    }
    set_rate(state, tile_pixels);
}
BENCHMARK(copy_rect_per_pixel);

void count_bits(benchmark::State& state)
{
    const auto tile = random_tile();
    std::vector<std::uint32_t> words(rotation_tile_bytes / 4);
    // Copying gives the kernel real 32-bit words without casting the byte pointer. The tile's size
    // must stay a multiple of 4, or this would write past the end of words.
    std::memcpy(words.data(), tile.data(), tile.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::count_set_bits(words.data(), words.size()));
    set_rate(state, tile_pixels);
}
BENCHMARK(count_bits);

}  // namespace
