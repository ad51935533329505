// The pen table in memory: how the printer renders vector plot files, pen
// by pen, with the plot resolution, switches, page borders and Calcomp settings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sendix::penfile {

inline constexpr int pen_count = 256;
inline constexpr std::int16_t min_pen_width = 4;    // units of 0.025 mm
inline constexpr std::int16_t max_pen_width = 255;  // the widest the setup screen offers
inline constexpr std::int16_t opaque_pattern = -1;
inline constexpr int pattern_name_count = 17;  // names 0 to 16; 16 is "Opaque"

struct PenTable {
    std::array<std::int16_t, pen_count> Widths;    // min_pen_width to max_pen_width
    std::array<std::int16_t, pen_count> Patterns;  // 0 to 15, or opaque_pattern
    std::int16_t PlotFileDPI = 400;                // 100, 200, 300 or 400
    std::int16_t ForcePens = 0;                    // 0 or 1
    std::int16_t UseColors = 0;                    // 0 or 1
    // Page borders in units of 1/1016 inch.
    std::int16_t LeftBorder = 0;
    std::int16_t RightBorder = 0;
    std::int16_t TopBorder = 0;
    std::int16_t BottomBorder = 0;
    // Calcomp plotter language.
    std::int16_t Checksum = 0;  // 1 on, 0 off
    std::int16_t SyncChar = 0;
    std::int16_t EndOfMsg = 0;
    std::int16_t StepsPerInch = 0;

    PenTable()
    {
        Widths.fill(min_pen_width);
        Patterns.fill(0);
    }
    friend bool operator==(const PenTable&, const PenTable&) = default;
};

// Pattern name `index` (0 to 16) as the tables show it, with its leading
// blanks: " 0 - Solid", " 1 - 50.00%", " 8 -  6.25%", "16 - Opaque".
std::string_view pattern_name(int index);

// The resolutions a pen table may hold.
bool is_plot_resolution(int dpi);

}  // namespace sendix::penfile
