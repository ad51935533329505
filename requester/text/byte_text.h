// Texts as the byte-level files hold them (job records, pen and scheme files):
// UTF-8 widths in bytes, lines, and the number writing those files use (the
// number reading and rounding are in number_text.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sendix::text {

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view text);

// Text read from a file: kept when it is UTF-8, else taken as Latin-1 and
// turned into UTF-8, so every text the program handles is UTF-8.
std::string utf8_from_file_text(std::string_view text);

// The longest start of `text` of at most `max_bytes` bytes that does not
// split a UTF-8 character.
std::string_view cut_at_character(std::string_view text, std::size_t max_bytes);

// Lines of a text file: a line ends at LF, a CR before it is dropped, so
// CR LF and bare LF files read alike; a last line without an end counts.
std::vector<std::string_view> split_lines(std::string_view text);

std::string_view trim_blanks(std::string_view text);
std::string_view trim_trailing_blanks(std::string_view text);
std::string to_upper_ascii(std::string_view text);

// A real for a single-precision field: held within the float range (a cast
// of a larger double is undefined), NaN gives 0.
float to_single(double value);

// The shortest plain decimal of `value` with at most 15 significant digits,
// never an exponent, and no zero before the point between -1 and 1
// (0.25 gives ".25", -0.5 gives "-.5", 1 gives "1", 0 gives "0").
std::string plain_decimal(double value);

}  // namespace sendix::text
