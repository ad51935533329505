// One TLC file printed onto the roll as one PDF page: as wide as the roll at
// the file's density, as long as the drawing needs. This runs in a child
// process (zor-spoold --render-page), because the engine ends the process
// on a damaged file and the server must outlive any file it is given.
#pragma once

#include "tools/print-server/job_layout.h"

#include <cstdint>
#include <string>

namespace spoold {

// The child's work: lays the drawing out by `settings` (plan_job_page),
// writes `pdf` and prints "page WIDTH HEIGHT DENSITY" on standard output.
// Exit status 0, or 1 with the reason on standard error.
int render_page_main(const std::string& tlc, const std::string& pdf, double roll_width_inches,
                     const std::string& settings);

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
Rendered_Page render_page(int tlc_fd, const std::string& pdf, double roll_width_inches, const Page_Settings& settings,
                          int time_limit_seconds = 600);

// Copies `count` bits from `from` (starting at bit `from_bit`, most
// significant bit first) to `to` at bit `to_bit`, leaving the other bits of
// `to` as they are.
void copy_bits(const std::uint8_t* from, std::int64_t from_bit, std::uint8_t* to, std::int64_t to_bit,
               std::int64_t count);

}  // namespace spoold
