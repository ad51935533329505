// Scheme files, their listing, and the values a force-sized job carries.
#include "schemes/force_size_scheme.h"

#include "platform/byte_file.h"
#include "text/byte_text.h"
#include "text/number_text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace sendix::schemes {
namespace {

namespace fs = std::filesystem;

// Reads and writes force-size schemes as twelve-line text files in a settings folder, lists and
// deletes those files, and turns a scheme's texts into numbers for a job. scheme_file_text() and
// parse_scheme_file() must agree on the line order: roll size, length, enlarge/reduce, five
// placement flags, then the margins. Loading, saving and deleting find their file through
// scheme_file_path(), which accepts a name in another letter case. Sizes stay text until
// force_size_values() converts them.
constexpr std::size_t scheme_lines = 12;

// Besides the word the writer uses, in any letter case, a line counts as true when
// number_at_start() reads something other than zero from it.
bool reads_true(std::string_view line)
{
    const std::string text = text::to_upper_ascii(text::trim_blanks(line));
    if (text == "TRUE")
        return true;
    return text::number_at_start(text) != 0.0;
}

bool ends_in_set(const std::string& file_name)
{
    // The length test comes first because size() - 4 would wrap round for a shorter name and
    // substr() would throw. It also rules out a file called just ".set".
    return file_name.size() > 4 && text::to_upper_ascii(file_name.substr(file_name.size() - 4)) == ".SET";
}

}  // namespace

std::array<bool, 4> enabled_margins(Placement placement)
{
    // The four places are the upper, lower, right and left margin, in that order. A corner enables
    // the margins of the two edges it touches, so UpperLeft sets the first and the last.
    switch (placement) {
    case Placement::UpperLeft:
        return {true, false, false, true};
    case Placement::UpperRight:
        return {true, false, true, false};
    case Placement::LowerLeft:
        return {false, true, false, true};
    case Placement::LowerRight:
        return {false, true, true, false};
    case Placement::Center:
    case Placement::None:
        break;
    }
    return {false, false, false, false};
}

std::string scheme_file_text(const ForceSizeScheme& s)
{
    std::string out;
    // A line end inside a text would shift every later line of the file.
    auto line = [&out](std::string_view text) {
        for (const char c : text)
            out += c == '\r' || c == '\n' ? ' ' : c;
        out += "\r\n";
    };
    line(s.RollSize);
    line(s.Length);
    line(s.EnlargeReduce);
    // One line for each placement value from 1 to 5: for value 2 the lines are False, True, False,
    // False, False.
    for (int p = 1; p <= 5; ++p)
        line(static_cast<int>(s.placement) == p ? "True" : "False");
    for (const std::string& margin : s.Margins)
        line(margin);
    return out;
}

bool scheme_fits_units(std::string_view roll_size, std::string_view units)
{
    // The roll size shows its own unit, by an inch mark or by "mm" in lower case. Units other than
    // the two words fit no scheme.
    const std::string u = text::to_upper_ascii(units);
    return (u == "ENGLISH" && roll_size.find('"') != std::string_view::npos) ||
           (u == "METRIC" && roll_size.find("mm") != std::string_view::npos);
}

SchemeLoad parse_scheme_file(std::string_view text, const ForceSizeScheme& current, std::string_view units)
{
    SchemeLoad result;
    // Both early returns leave the current scheme in the result, so a rejected file changes no
    // setting.
    result.scheme = current;
    const std::vector<std::string_view> lines = text::split_lines(text);
    if (lines.size() < scheme_lines) {
        result.status = SchemeStatus::TooShort;
        result.error = "holds " + std::to_string(lines.size()) + " of its twelve lines";
        return result;
    }
    auto line = [&lines](std::size_t i) { return text::utf8_from_file_text(lines[i]); };
    if (!scheme_fits_units(line(0), units)) {
        result.status = SchemeStatus::OtherUnits;
        return result;
    }
    ForceSizeScheme s = current;
    s.RollSize = line(0);
    s.Length = line(1);
    s.EnlargeReduce = line(2);
    // A true flag sets its placement and a false one clears only its own, so the last true flag
    // wins. With 3 current and only flag 1 true, p = 1 sets 1 and the rest leave it; with all five
    // false, p = 3 clears it to None.
    for (int p = 1; p <= 5; ++p) {
        if (reads_true(lines[static_cast<std::size_t>(2 + p)]))
            s.placement = static_cast<Placement>(p);
        else if (static_cast<int>(s.placement) == p)
            s.placement = Placement::None;
    }
    for (std::size_t m = 0; m < s.Margins.size(); ++m)
        s.Margins[m] = line(8 + m);
    result.scheme = std::move(s);
    result.status = SchemeStatus::Loaded;
    return result;
}

SchemeList list_schemes(const std::string& settings_folder)
{
    SchemeList list;
    std::error_code ec;
    if (!fs::is_directory(settings_folder, ec)) {
        fs::create_directories(settings_folder, ec);
        // Asked again because only the folder's presence counts, whatever create_directories()
        // reported.
        if (!fs::is_directory(settings_folder, ec))
            return list;
    }
    list.ok = true;
    bool has_default = false;
    std::vector<std::string> names;
    // increment(ec) ends the loop on a read error where ++ would throw; the names found so far are
    // still returned.
    for (fs::directory_iterator it(settings_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file_name = it->path().filename().string();
        std::error_code type_ec;
        if (!ends_in_set(file_name) || !it->is_regular_file(type_ec))
            continue;
        if (text::to_upper_ascii(file_name) == "DEFAULT.SET") {
            has_default = true;
            continue;
        }
        std::string name = file_name.substr(0, file_name.find('.'));
        if (!name.empty())
            names.push_back(text::utf8_from_file_text(name));
    }
    // The system lists a folder in no fixed order; by name the list is the
    // same on every machine.
    std::sort(names.begin(), names.end());
    // Cut after sorting, so the names kept do not depend on the order the system listed them in.
    if (names.size() > max_scheme_entries)
        names.resize(max_scheme_entries);
    // DEFAULT took no part in the sorting or the limit: it comes first, and the list can hold one
    // name more than max_scheme_entries.
    if (has_default)
        list.names.push_back("DEFAULT");
    list.names.insert(list.names.end(), names.begin(), names.end());
    return list;
}

std::string scheme_file_path(const std::string& settings_folder, std::string_view name)
{
    const std::string wanted = std::string(text::trim_blanks(name)) + ".Set";
    const std::string exact = settings_folder + "/" + wanted;
    std::error_code ec;
    if (fs::exists(exact, ec))
        return exact;
    // Needed where file names are case-sensitive: "plan" then finds "PLAN.SET". If several files
    // differ only in case, the first one listed is taken.
    const std::string wanted_upper = text::to_upper_ascii(wanted);
    for (fs::directory_iterator it(settings_folder, ec), end; !ec && it != end; it.increment(ec))
        if (text::to_upper_ascii(it->path().filename().string()) == wanted_upper)
            return it->path().string();
    // With no match the path still names a file, which save_scheme() uses to create a new one.
    return exact;
}

SchemeLoad load_scheme(const std::string& settings_folder, std::string_view name, const ForceSizeScheme& current,
                       std::string_view units)
{
    const std::string path = scheme_file_path(settings_folder, name);
    const platform::ByteFileRead file = platform::read_byte_file(path, max_scheme_file_bytes);
    if (!file.ok) {
        SchemeLoad result;
        result.scheme = current;
        result.error = file.error;
        return result;
    }
    SchemeLoad result = parse_scheme_file(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()), current, units);
    // The parser words its message to follow a path, as in "x/Plan.Set holds 7 of its twelve
    // lines".
    if (!result.error.empty())
        result.error = path + " " + result.error;
    return result;
}

bool is_scheme_name(std::string_view name)
{
    if (name.empty() || name.size() > max_scheme_name_length)
        return false;
    // Dots and slashes are not in the set, so an accepted name carries neither a folder nor an
    // extension of its own.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
               c == '_';
    });
}

SchemeChange save_scheme(const std::string& settings_folder, std::string_view name, const ForceSizeScheme& scheme)
{
    SchemeChange change;
    if (!is_scheme_name(name)) {
        change.error = "Not a scheme name: " + std::string(name);
        return change;
    }
    const std::string text = scheme_file_text(scheme);
    // Because the path lookup ignores case, saving "plan" writes to an existing "PLAN.SET" and
    // does not add a second file beside it.
    const platform::ByteFileWrite written =
        platform::write_byte_file(scheme_file_path(settings_folder, name),
                                  std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    change.ok = written.ok;
    change.error = written.error;
    return change;
}

SchemeChange delete_scheme(const std::string& settings_folder, std::string_view name)
{
    SchemeChange change;
    // Not held to is_scheme_name(), so a listed file with other characters in its name, such as
    // "A+B", can still be deleted.
    const std::string trimmed(text::trim_blanks(name));
    if (text::to_upper_ascii(trimmed) == "DEFAULT") {
        change.error = "The DEFAULT scheme cannot be deleted";
        return change;
    }
    // Only a name the list could show: never a path out of the folder.
    if (trimmed.empty() || trimmed.find('/') != std::string::npos || trimmed == "." || trimmed == "..") {
        change.error = "Not a scheme name: " + trimmed;
        return change;
    }
    const std::string path = scheme_file_path(settings_folder, trimmed);
    std::error_code ec;
    // remove() returns false without setting ec when the file does not exist, so the text for that
    // case is taken from ENOENT.
    if (!fs::remove(path, ec)) {
        change.error = "Cannot delete " + path + ": " + (ec ? ec.message() : std::string(std::strerror(ENOENT)));
        return change;
    }
    change.ok = true;
    return change;
}

ForceSizeValues force_size_values(const ForceSizeScheme& s, bool ignore_smaller, double unit_factor)
{
    ForceSizeValues v;
    v.placement = static_cast<int>(s.placement);
    v.ignore_smaller = ignore_smaller;
    // Sizes are divided by unit_factor, which must not be zero: "914 mm" with a factor of 25.4
    // gives about 35.98. The scale is not a length and stays undivided.
    v.roll_width = text::number_at_start(s.RollSize) / unit_factor;
    v.length = text::number_at_start(s.Length) / unit_factor;
    v.force_scale = text::number_at_start(s.EnlargeReduce);
    // Margins are converted whatever the placement is; enabled_margins() is not consulted here.
    for (std::size_t m = 0; m < v.margins.size(); ++m)
        v.margins[m] = text::number_at_start(s.Margins[m]) / unit_factor;
    return v;
}

}  // namespace sendix::schemes
