// The option line of vector2tlc, from the command line or from a parameter
// file (-@): the source is the rest of the line after the last option, so it
// may hold blanks; words between options are HP-GL commands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vector2tlc {

// One pen of the pen table: width in 1/40 mm, fill pattern 0 (solid) to 15
// (the 6.25 % steps of the pen table), 16 or -1 opaque.
struct Pen_Setting {
    double width = 14;  // 0.35 mm, a plotter's usual default pen
    int pattern = 0;
};

inline constexpr int pen_count = 256;
inline constexpr int opaque_pattern = 16;
inline constexpr int default_dpi = 200;
inline constexpr int max_dpi = 2400;
inline constexpr double max_border_inches = 100;

struct Calcomp_Setting {
    bool given = false;
    int checksum = 0;
    int sync = 0;
    int end_of_message = 0;
    int steps_per_inch = 0;
};

struct Options {
    bool help = false;
    bool version = false;
    std::int32_t mini_size = 0;
    std::string output;
    std::array<Pen_Setting, pen_count> pens{};
    int dpi = default_dpi;
    std::string extra_hpgl;   // -H: commands run before the plot's own
    bool force_pens = false;  // -u
    bool use_colors = false;  // -c
    // Inches added around the plot: left, top, right, bottom.
    std::array<double, 4> borders{};
    Calcomp_Setting calcomp;
    std::string source;
};

// A word of the line and where it starts, so that the rest of the line can
// be taken whole.
struct Word {
    std::string_view text;
    std::size_t offset = 0;
};

// Empty when the options were understood; else what is wrong. line is the
// text the words were cut from (the rest of it becomes the source).
std::string parse_words(const std::vector<Word>& words, std::string_view line, Options& options);
// Splits one line at blanks and tabs (carriage return and line feed at the
// end dropped).
std::vector<Word> split_line(std::string_view line);
// The whole first line of a parameter file; false when it cannot be read.
bool read_parameter_line(const char* path, std::string& line, std::string& problem);

}  // namespace vector2tlc
