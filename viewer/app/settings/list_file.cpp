// Reading list files.
#include "viewer/app/settings/list_file.h"

#include <fstream>

namespace corvina::settings {

namespace {

// Turns a list file into names: the bytes are read up to this limit of 16 MiB, split at separators
// outside quotes, and each piece is stripped of its quotes. No error is reported; an unreadable
// file simply gives no names.
constexpr std::size_t max_list_bytes = 16u << 20;

bool is_separator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
}

}  // namespace

// For example, "a"b loses its first quote and is then cut at the last one, leaving a. A lone quote
// leaves nothing.
std::string strip_name_quotes(std::string name)
{
    if (!name.empty() && name.front() == '"')
        name.erase(0, 1);
    if (auto last = name.rfind('"'); last != std::string::npos)
        name.erase(last);
    return name;
}

std::vector<std::string> split_list_names(std::string_view text)
{
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && is_separator(text[at]))
            ++at;
        if (at >= text.size())
            break;
        const std::size_t start = at;
        if (text[at] == '"') {
            // A quote left open ends with its line, not with the file.
            const auto close = text.find('"', at + 1);
            const auto line_end = text.find_first_of("\r\n", at + 1);
            if (close == std::string_view::npos || (line_end != std::string_view::npos && line_end < close))
                at = line_end == std::string_view::npos ? text.size() : line_end;
            else
                at = close + 1;
        }
        // Takes an unquoted name, or whatever is joined to a closing quote, which the stripping
        // then cuts off. After an unclosed quote it stops at once, at the line end.
        while (at < text.size() && !is_separator(text[at]))
            ++at;
        std::string name = strip_name_quotes(std::string(text.substr(start, at - start)));
        if (!name.empty() && name.size() <= max_list_name_bytes)
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> read_list_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text(max_list_bytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short file makes read() fail at its end, but gcount() still tells how many bytes arrived.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return split_list_names(text);
}

}  // namespace corvina::settings
