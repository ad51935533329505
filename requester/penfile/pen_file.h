// Pen files (.Pen): the pen table as text, read by position, one item a line.
#pragma once

#include "penfile/pen_table.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace sendix::penfile {

inline constexpr std::size_t max_pen_file_bytes = 1 << 20;

// The whole file, CR LF line ends: [PenSettings] with a width and a pattern
// line per pen, then [Miscellaneous], [Borders] and [Calcomp].
std::string pen_file_text(const PenTable& table);

struct PenFileSave {
    bool ok = false;
    std::string error;  // the path and the system's reason when !ok
};

// Replaces the file at `path` whole or not at all.
PenFileSave save_pen_file(const std::string& path, const PenTable& table);

enum class PenFileStatus {
    Loaded,      // read to its end; opaque pens applied
    OldFormat,   // first line "[PENSETTINGS]": tell the user the old format is not supported
    NotPenFile,  // another first line: nothing read, no message
    CutShort,    // ended early: the values read so far are kept, opaque pens not applied
    Unreadable,  // could not be opened or read: nothing changed, `error` says why
};

struct PenFileLoad {
    PenFileStatus status = PenFileStatus::Unreadable;
    PenTable table;     // the table to use from now on
    std::string error;  // for Unreadable
};

// Reads over `current`: values the file does not give (or gives out of
// range) keep the current ones. `opaque_pens` are the pen numbers the
// configuration makes opaque; numbers outside 0 to 255 are ignored.
PenFileLoad parse_pen_file(std::string_view text, const PenTable& current, std::span<const int> opaque_pens);
PenFileLoad load_pen_file(const std::string& path, const PenTable& current, std::span<const int> opaque_pens);

void apply_opaque_pens(PenTable& table, std::span<const int> opaque_pens);

// The pattern a pen line's text names: the first of names 0 to 15 that
// contains it (blanks trimmed on both), opaque for name 16 itself, else 0.
std::int16_t pattern_from_text(std::string_view text);

}  // namespace sendix::penfile
