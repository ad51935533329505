// The list file the requester hands the viewer: every name in it, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvina::settings {

// Longest name kept (the system's path limit); a longer one is dropped
// whole rather than cut into the name of some other file.
inline constexpr std::size_t max_list_name_bytes = 4095;

// Blanks, tabs, carriage returns, line feeds (and NUL bytes) separate names;
// a run of them is one separator. A name that starts with a double quote
// runs to the next double quote, blanks included (or to its line's end
// when the quote is not closed on its line); then, as File Open does,
// one leading quote is removed and the name is cut at its last quote.
std::vector<std::string> split_list_names(std::string_view text);

// The names of the file at path; none when it cannot be read. Files larger
// than any list the requester writes are read up to that size.
std::vector<std::string> read_list_file(const std::string& path);

// File Open's handling of quotes in one name.
std::string strip_name_quotes(std::string name);

}  // namespace corvina::settings
