// Text the server writes for people (Reason.txt, its messages) holds names
// from job files and folders that any user chose. Control characters there
// could rewrite a terminal or a log viewer's screen, and broken UTF-8 makes
// a file no editor shows right: both are written as \xHH, and a backslash as
// \\, so the text stays one readable line that says exactly which bytes the
// name had.
#pragma once

#include <string>

namespace spoold {

std::string safe_text(const std::string& text);

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t utf8_length(const std::string& text, std::size_t i);

}  // namespace spoold
