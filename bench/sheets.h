// Drawing-like 1-bit images for the benchmarks, made deterministically from
// a seed so that every run and every peer sees the same pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Lines of stride bytes, most significant bit first, a set bit is ink.
struct Sheet {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> bits;

    Sheet() = default;
    Sheet(int w, int h);
    std::uint8_t* line(int y) { return bits.data() + static_cast<std::size_t>(y) * stride; }
    const std::uint8_t* line(int y) const { return bits.data() + static_cast<std::size_t>(y) * stride; }
};

// Lines, frames, circles, hatching, dimension lines and lettering like a
// plotted CAD sheet at 400 dpi; about 4 % ink.
Sheet make_cad_sheet(int width, int height, std::uint32_t seed);
// The CAD sheet as a scanner gives it back: the same drawing with the
// grain of paper and toner, small specks of one to three pixels over the
// whole sheet (about 1 % more ink), so that the G4 code holds many short
// runs as in real scans.
Sheet make_scanned_sheet(int width, int height, std::uint32_t seed);
// Wide traces with 45-degree bends, pads, footprints and copper pours like a
// printed-circuit artwork film.
Sheet make_pcb_sheet(int width, int height, std::uint32_t seed);
// A page set solid with 10-point lettering at 400 dpi.
Sheet make_text_page(int width, int height, std::uint32_t seed);
// A continuous-tone picture error-diffused to 1 bit: the worst case for any
// run-length code.
Sheet make_dithered_picture(int width, int height, std::uint32_t seed);

double ink_fraction(const Sheet& sheet);

// Copies the tile_side x tile_side tile (column, row) of the sheet into tile
// (tile_side / 8 bytes a line); pixels beyond the sheet are 0.
void extract_tile(const Sheet& sheet, int column, int row, int tile_side, std::uint8_t* tile);

// Binary PBM (P4); 1 = black = ink, as our tools read and write it.
bool write_pbm(const Sheet& sheet, const std::string& path);

}  // namespace bench
