// Reading zor-spoold's own configuration file.
#include "tools/print-server/server_config.h"
#include "tools/print-server/trimmed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace spoold {

namespace {

// Turns the text of an INI file into a Server_Config, or into one error that names the line.
// read_server_config() loads the whole file and hands it to parse_server_config(), which works
// line by line and remembers the current section, and for a printer section its machine type, to
// decide which keys are allowed. The helpers above the parser fold ASCII case for keys and section
// names and check queue names. Parsing stops at the first bad line, and the caller's config is
// replaced only after the last line has passed.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

// A CUPS queue name: printable, no blank, "/", "#" or "\".
bool is_queue_name(const std::string& name)
{
    if (name.empty() || name.size() > 127)
        return false;
    // The bytes are read as unsigned, so those of UTF-8 letters (0x80 and up) count as above the
    // blank and are accepted; as signed chars they would be negative and refused.
    for (unsigned char c : name)
        if (c <= ' ' || c == 127 || c == '/' || c == '#' || c == '\\')
            return false;
    return true;
}

}  // namespace

bool parse_server_config(const std::string& text, Server_Config& config, std::string& error)
{
    // Everything is collected here first, so a failure on a late line leaves the caller's config
    // as it was.
    Server_Config read;
    std::istringstream in(text);
    std::string section;
    std::string printer;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        const std::string line = trimmed(raw);
        const std::string at = "line " + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#' || line[0] == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                error = at + "a section name ends with \"]\"";
                return false;
            }
            // The name is at least empty here: a lone "[" has already failed the check for "]". A
            // name shorter than eight characters cannot equal "printer ", so substr(8) is not
            // reached for it. The machine type keeps its case, unlike the word "printer".
            const std::string name = trimmed(line.substr(1, line.size() - 2));
            if (lower(name) == "server") {
                section = "server";
            } else if (lower(name.substr(0, 8)) == "printer " && !trimmed(name.substr(8)).empty()) {
                section = "printer";
                printer = trimmed(name.substr(8));
            } else {
                error = at + "unknown section [" + name + "] (known: [server], [printer MACHINETYPE])";
                return false;
            }
            continue;
        }
        // Only the first "=" divides the line, so a value may hold more of them.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || section.empty()) {
            error = at + (section.empty() ? "a key before any section" : "expected key = value");
            return false;
        }
        const std::string key = lower(trimmed(line.substr(0, equals)));
        const std::string value = trimmed(line.substr(equals + 1));
        if (section == "printer") {
            if (key != "queue") {
                error = at + "unknown key \"" + key + "\" in [printer " + printer + "] (known: queue)";
                return false;
            }
            if (!value.empty() && !is_queue_name(value)) {
                error = at + "\"" + value + "\" is not a CUPS queue name";
                return false;
            }
            // An empty queue adds no entry, which leaves the printer out of the map instead of
            // giving it a queue without a name.
            if (!value.empty())
                read.queues[printer] = value;
            continue;
        }
        if (key == "sendix-ini") {
            read.sendix_ini = value;
        } else if (key == "output") {
            read.output = value;
        } else if (key == "log") {
            read.log = value;
        } else if (key == "cups-server") {
            read.cups_server = value;
        } else if (key == "rescan") {
            char* end = nullptr;
            const long seconds = std::strtol(value.c_str(), &end, 10);
            // The end pointer must reach the end of the value, so "5 # often" is refused: a
            // comment needs a line of its own. A number too large for long comes back as the
            // largest long and fails the range check.
            if (value.empty() || *end != '\0' || seconds < 1 || seconds > 3600) {
                error = at + "rescan is a whole number of seconds from 1 to 3600";
                return false;
            }
            read.rescan_seconds = static_cast<int>(seconds);
        } else if (key == "stale-hours") {
            char* end = nullptr;
            const long hours = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || hours < 0 || hours > 8760) {
                error = at + "stale-hours is a whole number of hours from 0 to 8760";
                return false;
            }
            read.stale_hours = static_cast<int>(hours);
        } else if (key == "pointer-folders") {
            // A repeated key replaces the earlier list instead of adding to it.
            read.pointer_folders.clear();
            // The "<=" lets the loop see an empty last part. "/a:/b" gives "/a" at 0 and "/b" at
            // 3, then start is 6 and the loop ends; "/a:" comes back with start 3, finds an empty
            // folder and fails, as does an empty value.
            for (std::size_t start = 0; start <= value.size();) {
                const std::size_t colon = std::min(value.find(':', start), value.size());
                std::string folder = value.substr(start, colon - start);
                while (folder.size() > 1 && folder.back() == '/')
                    folder.pop_back();
                if (folder.empty() || folder.front() != '/') {
                    error = at + "pointer-folders are absolute folders separated by \":\"";
                    return false;
                }
                read.pointer_folders.push_back(folder);
                start = colon + 1;
            }
        } else {
            error = at + "unknown key \"" + key +
                    "\" in [server] (known: sendix-ini, output, log, rescan, cups-server, stale-hours, "
                    "pointer-folders)";
            return false;
        }
    }
    config = std::move(read);
    return true;
}

bool read_server_config(const std::string& path, Server_Config& config, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    // An empty file copies nothing and parses as a valid configuration with the defaults.
    text << in.rdbuf();
    if (!parse_server_config(text.str(), config, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace spoold
