// Force-size schemes: named sets of roll width, length, enlargement,
// placement and margins, kept as Settings/<name>.Set beside the program.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sendix::schemes {

// Image placement on the sheet; None when no choice is set.
enum class Placement { None = 0, UpperLeft = 1, UpperRight = 2, Center = 3, LowerLeft = 4, LowerRight = 5 };

enum Margin { MarginTop = 0, MarginBottom = 1, MarginRight = 2, MarginLeft = 3 };

// The texts as the force-size screen shows them, unit suffix included.
struct ForceSizeScheme {
    std::string RollSize;       // "914 mm", "36.0\""
    std::string Length;         // "1219 mm", "48.00\""
    std::string EnlargeReduce;  // "Scale to Fit" or a percentage such as "100.0%"
    Placement placement = Placement::Center;
    std::array<std::string, 4> Margins;  // by Margin

    friend bool operator==(const ForceSizeScheme&, const ForceSizeScheme&) = default;
};

// Which margins a placement leaves enabled; the others are 0 and disabled.
std::array<bool, 4> enabled_margins(Placement placement);

inline constexpr std::size_t max_scheme_file_bytes = 64 * 1024;
inline constexpr std::size_t max_scheme_entries = 99;  // besides DEFAULT
inline constexpr std::size_t max_scheme_name_length = 30;

// Twelve lines, each ending in CR LF: roll width, length, enlargement, one
// "True"/"False" per placement (upper left, upper right, centre, lower left,
// lower right), and the margins top, bottom, right, left.
std::string scheme_file_text(const ForceSizeScheme& scheme);

// Whether a scheme whose first line is `roll_size` was saved in the units
// the program uses now: Units "ENGLISH" wants the inch mark, "METRIC" wants "mm".
bool scheme_fits_units(std::string_view roll_size, std::string_view units);

enum class SchemeStatus {
    Loaded,
    OtherUnits,  // saved under the other unit system: tell the user, change nothing
    TooShort,    // fewer than twelve lines: change nothing
    Unreadable,  // could not be opened or read: change nothing
};

struct SchemeLoad {
    SchemeStatus status = SchemeStatus::Unreadable;
    ForceSizeScheme scheme;  // the values to show: the file's when Loaded, else `current`
    std::string error;
};

// The placement lines are taken in the file's order as choices of exclusive
// buttons: a true line chooses its placement, a false line clears it only
// when it is the one chosen. "True" (any case) or a non-zero number is true.
SchemeLoad parse_scheme_file(std::string_view text, const ForceSizeScheme& current, std::string_view units);

// The Settings folder's schemes.
struct SchemeList {
    bool ok = false;                 // false: the folder is missing and could not be created
    std::vector<std::string> names;  // "DEFAULT" first when DEFAULT.SET exists, then by name
};

SchemeList list_schemes(const std::string& settings_folder);

// The file of scheme `name` (blanks trimmed): an existing file whose name is
// <name>.Set in any letter case, else <folder>/<name>.Set.
std::string scheme_file_path(const std::string& settings_folder, std::string_view name);

SchemeLoad load_scheme(const std::string& settings_folder, std::string_view name, const ForceSizeScheme& current,
                       std::string_view units);

// A name the name dialog accepts: 1 to 30 letters, digits, blanks, "-" and "_".
bool is_scheme_name(std::string_view name);

struct SchemeChange {
    bool ok = false;
    std::string error;
};

// Replaces the scheme's file whole or not at all.
SchemeChange save_scheme(const std::string& settings_folder, std::string_view name, const ForceSizeScheme& scheme);

// DEFAULT cannot be deleted; the caller shows why.
SchemeChange delete_scheme(const std::string& settings_folder, std::string_view name);

// The values the job writer takes when the job is force sized: lengths in
// inches (the number at the start of each text divided by `unit_factor`)
// and the enlargement in percent (0 for "Scale to Fit").
struct ForceSizeValues {
    int placement = 0;
    bool ignore_smaller = false;
    double roll_width = 0;
    double length = 0;
    double force_scale = 0;
    std::array<double, 4> margins{};  // by Margin
};

ForceSizeValues force_size_values(const ForceSizeScheme& scheme, bool ignore_smaller, double unit_factor);

}  // namespace sendix::schemes
