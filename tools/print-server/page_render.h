// One TLC file printed onto the roll as one PDF page: as wide as the roll at
// the file's density, as long as the drawing needs. This runs in a child
// process (zor-spoold --render-page), because the engine ends the process
// on a damaged file and the server must outlive any file it is given.
#pragma once

#include <cstdint>
#include <string>

namespace spoold {

struct Roll_Page {
    std::int32_t width = 0;   // pixels: the roll's width at the density
    std::int32_t height = 0;  // pixels of paper used
    bool turned = false;
    bool reduced = false;     // the drawing was scaled down to fit the roll
};

// How a drawing of width x height pixels goes onto a roll `roll_pixels`
// wide: 1:1 when it fits across, turned a quarter when its height fits
// across instead (only 512 x 512 tiles turn), else reduced to the roll's
// width keeping its proportions.
Roll_Page plan_roll_page(std::int32_t width, std::int32_t height, std::int32_t roll_pixels, bool can_turn);

// The child's work: writes `pdf` and prints "page WIDTH HEIGHT DENSITY" on
// standard output. Exit status 0, or 1 with the reason on standard error.
int render_page_main(const std::string& tlc, const std::string& pdf, double roll_width_inches);

struct Rendered_Page {
    bool ok = false;
    std::string error;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t density = 0;
    double length_inches() const { return density > 0 ? static_cast<double>(height) / density : 0; }
};

// Runs render_page_main in a child (this program in render mode) on the
// open file `tlc_fd`, for at most `time_limit_seconds`.
Rendered_Page render_page(int tlc_fd, const std::string& pdf, double roll_width_inches, int time_limit_seconds = 600);

}  // namespace spoold
