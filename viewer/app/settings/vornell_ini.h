// VORNELL.INI, the shared profile file: a small INI reader and writer of our
// own, so that writing one key leaves every other section, key, comment and
// line order as it was (other programs keep their settings there too).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvina::settings {

class Ini_File {
public:
    // Reads path; a missing or unreadable file is an empty one. Files
    // larger than a profile can sensibly be are read up to that size only.
    bool load(const std::string& path);
    // Writes through a temporary file and a rename; false when that failed
    // (the old file is then untouched).
    bool save(const std::string& path) const;

    // Section and key names ignore case, as profile files always have.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;
    void set_value(const std::string& section, const std::string& key, const std::string& value);

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// $XDG_CONFIG_HOME/VORNELL.INI, else ~/.config/VORNELL.INI.
std::string vornell_ini_path();

// The options from [Corvina] Options (defaults unless exactly eleven numbers).
void read_viewer_options(const std::string& path);
// [Corvina] Options from the options; other keys and sections stay.
bool write_viewer_options(const std::string& path);
// [Corvina] Requestor: read, never written.
std::string read_requestor_path(const std::string& path);

}  // namespace corvina::settings
