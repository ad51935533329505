// A line of the server's text files (its configuration, RollInfo.Dat)
// without the blanks, tabs and carriage return around it.
#pragma once

#include <string>

namespace spoold {

inline std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace spoold
