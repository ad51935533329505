// RollInfo.Dat as the print server keeps it: the first line is the status
// the requester shows; the lines after it hold the exact values, which the
// requester ignores, so that many short prints do not vanish in rounding.
//
//   36" Bond roll, 211 ft left - Ready
//   width=36
//   length=2533.5          (inches left on the roll)
//   media=Bond
//   last-job=<id>          (the job last taken off the roll)
#pragma once

#include <optional>
#include <string>

namespace spoold {

struct Roll_Info {
    double width = 0;   // inches
    double length = 0;  // inches left
    std::string media;
    std::string last_job;
};

// Parses the file's text. The first line alone is enough
// (`36" Bond roll, 212 ft left - Ready`, as a site writes it by hand); the
// key lines, when present, win. No value without a plausible width and
// length (`problem` then says what is wrong).
std::optional<Roll_Info> parse_roll_info(const std::string& text, std::string* problem = nullptr);

// The largest roll taken: 1000 inches wide, 100 000 ft long. Beyond that a
// RollInfo.Dat is damaged, and its length would print as nonsense.
inline constexpr double max_roll_width_inches = 1000;
inline constexpr double max_roll_length_inches = 100000.0 * 12;

// The whole file, CR LF line ends. The status shows whole feet rounded down,
// so it never promises paper that is not there.
std::string format_roll_info(const Roll_Info& roll);

// Reads `<status folder>/RollInfo.Dat` through the safe reader.
std::optional<Roll_Info> read_roll_info_file(const std::string& status_folder, std::string* error);
std::string roll_info_path(const std::string& status_folder);

}  // namespace spoold
