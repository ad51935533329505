// Line-preserving INI reading and writing, and the viewer's keys in it.
#include "viewer/app/settings/vornell_ini.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/files/atomic_file.h"
#include "viewer/app/settings/viewer_options.h"

namespace corvina::settings {

namespace {

// Holds an INI file, read up to this limit of 1 MiB, as a list of lines, so that setting one key
// leaves the other loaded lines' text alone, comments and foreign sections included. Lines are
// interpreted only when a key is looked up or set. The functions for the viewer's own keys each
// load the file afresh, and writing goes through load, set_value and save in that order.
constexpr std::size_t max_ini_bytes = 1 << 20;

std::string trim(std::string_view s)
{
    auto begin = s.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos)
        return {};
    auto end = s.find_last_not_of(" \t\r");
    // For two blanks, "a b" and a blank, begin is 2 and end is 4, so 4 - 2 + 1 = 3 characters are
    // kept.
    return std::string(s.substr(begin, end - begin + 1));
}

bool same_name(std::string_view a, std::string_view b)
{
    // Sizes are compared first because equal() reads as many characters of b as a has. The casts
    // are needed since tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// "[name]" gives name; anything else no section.
std::optional<std::string> section_of(const std::string& line)
{
    std::string t = trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
        return trim(std::string_view(t).substr(1, t.size() - 2));
    return std::nullopt;
}

bool key_of(const std::string& line, std::string& key, std::string& value)
{
    // Splitting at the first "=" lets a value contain more of them: a=b=c gives key a and value
    // b=c.
    auto eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    std::string t = trim(std::string_view(line).substr(0, eq));
    if (t.empty() || t[0] == ';' || t[0] == '#')
        return false;
    key = t;
    value = trim(std::string_view(line).substr(eq + 1));
    return true;
}

}  // namespace

bool Ini_File::load(const std::string& path)
{
    // Cleared before opening, so after a failed load the object is an empty file that can still be
    // filled and saved.
    lines_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text;
    text.resize(max_ini_bytes);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // The CR is dropped here because save() ends every line with CR LF; keeping it would
        // double it on each round.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::replace(line.begin(), line.end(), '\0', ' ');
        lines_.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool Ini_File::save(const std::string& path) const
{
    std::error_code error;
    const std::filesystem::path target(path);
    // A bare file name has no folder to create. An error here is not checked, since the write
    // below fails if the folder is missing.
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\r\n";
    // With a umask of 022 this gives mode 0644, the usual rights of a newly created file.
    return files::write_file_atomically(path, text, 0666 & ~files::current_umask()).ok;
}

std::optional<std::string> Ini_File::value(const std::string& section, const std::string& key) const
{
    bool inside = false;
    for (const std::string& line : lines_) {
        // Each header switches the search on or off, so keys above the first header are not found,
        // and a section name that occurs twice is searched in both places. The first match wins.
        if (auto name = section_of(line)) {
            inside = same_name(*name, section);
            continue;
        }
        std::string k, v;
        if (inside && key_of(line, k, v) && same_name(k, key))
            return v;
    }
    return std::nullopt;
}

void Ini_File::set_value(const std::string& section, const std::string& key, const std::string& value)
{
    bool inside = false;
    std::size_t section_end = lines_.size();
    bool found_section = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (auto name = section_of(lines_[i])) {
            // Only the first section of that name is searched. A key added there comes before any
            // later duplicate, so value() finds the new one.
            if (inside) {
                section_end = i;
                break;
            }
            inside = same_name(*name, section);
            if (inside) {
                found_section = true;
                section_end = lines_.size();
            }
            continue;
        }
        std::string k, v;
        if (inside && key_of(lines_[i], k, v) && same_name(k, key)) {
            // Keeps the key's spelling from the file, but not the blanks around the "=".
            lines_[i] = k + "=" + value;
            return;
        }
    }
    if (!found_section) {
        lines_.push_back("[" + section + "]");
        lines_.push_back(key + "=" + value);
        return;
    }
    // After the section's last non-blank line.
    std::size_t at = section_end;
    // With [A], x=1, an empty line and [B], section_end is 3 and at stops at 2, so the new key
    // lands right under x=1. The section's own header is not blank, so the walk cannot pass it.
    while (at > 0 && trim(lines_[at - 1]).empty())
        --at;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), key + "=" + value);
}

std::string vornell_ini_path()
{
    std::string folder;
    // A variable that is set but empty counts as unset. With only HOME=/home/u the result is
    // /home/u/.config/VORNELL.INI.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::string(home) + "/.config";
    else
        folder = ".";
    return folder + "/VORNELL.INI";
}

void read_viewer_options(const std::string& path)
{
    Ini_File ini;
    // The result can be ignored: a missing file has no value for the key, and parse then yields
    // the defaults.
    ini.load(path);
    viewer_options() = Viewer_Options::parse(ini.value("Corvina", "Options").value_or(""));
}

bool write_viewer_options(const std::string& path)
{
    Ini_File ini;
    // Loaded again just before writing, so changes made to other keys during the run are kept. If
    // there is no file yet, saving creates one with this single key.
    ini.load(path);
    ini.set_value("Corvina", "Options", viewer_options().format());
    return ini.save(path);
}

std::string read_requestor_path(const std::string& path)
{
    Ini_File ini;
    ini.load(path);
    return ini.value("Corvina", "Requestor").value_or("");
}

}  // namespace corvina::settings
