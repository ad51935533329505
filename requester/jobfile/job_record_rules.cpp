// Record-level rules of the job writer.
#include "jobfile/job_record_rules.h"

#include "text/byte_text.h"
#include "text/number_text.h"

#include <map>
#include <set>

namespace sendix::jobfile {
namespace {

// Turns the texts of list entries into values for a JobRecord: names, size group, converter kind,
// scale, copies and text settings. The free functions depend on nothing but their arguments;
// SizeAnswers and CarriedJobValues keep state between calls, so for them the order of calls
// matters. size_group and converter_kind take the name from job_entry_name and test its extension
// in upper case. job_folder_names needs the names of the whole job at once, because each short
// name depends on the names already taken.
std::string_view extension_of(std::string_view name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

bool extension_matches(const std::string& pattern, const std::string& extension)
{
    if (pattern == extension)
        return true;
    if (pattern.find('?') == std::string::npos)
        return false;
    // A "?" stands for any character or for none at the end; the extension's
    // characters beyond the pattern are not compared.
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '?')
            continue;
        // With the pattern "DW?" the extensions "DWG", "DW" and "DWGX" match; with "D?F" the
        // extension "D" fails, because the F at index 2 has no counterpart.
        if (i >= extension.size() || pattern[i] != extension[i])
            return false;
    }
    return true;
}

}  // namespace

std::string job_entry_path(std::string_view entry)
{
    return std::string(text::trim_blanks(entry));
}

std::string job_entry_name(std::string_view path)
{
    // The marker holds a backslash and no "/", so the rule below would return it with its
    // backslash.
    if (path == scan_placeholder_entry)
        return std::string(path.substr(1));
    const std::size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

SizeGroup size_group(std::string_view file_name)
{
    const std::string x = text::to_upper_ascii(extension_of(job_entry_name(file_name)));
    if (x == "CGM")
        return SizeGroup::Cgm;
    if (x == "PDF")
        return SizeGroup::Pdf;
    if (x == "EPS" || x == "PS")
        return SizeGroup::EpsPs;
    return SizeGroup::None;
}

void SizeAnswers::start_job_write()
{
    // Widths, lengths and the given flags stay, so the dialog can offer the last answer again in
    // the next job write.
    for (Group& g : groups_)
        g.set_remaining = false;
    at(SizeGroup::Cgm).answer.option = true;
    at(SizeGroup::Pdf).answer.option = true;
}

void SizeAnswers::answered(SizeGroup group, const SizeAnswer& answer, bool set_remaining)
{
    Group& g = at(group);
    g.answer = answer;
    g.answer.given = true;
    g.set_remaining = set_remaining;
}

std::size_t SizeAnswers::index(SizeGroup group)
{
    switch (group) {
    case SizeGroup::Pdf:
        return 1;
    case SizeGroup::EpsPs:
        return 2;
    case SizeGroup::Cgm:
    case SizeGroup::None:
        break;  // None never asks; callers test size_group first
    }
    return 0;
}

float paper_inches(double value, std::string_view units)
{
    return text::to_single(text::to_upper_ascii(units) == "ENGLISH" ? value : value / 25.4);
}

std::string pointer_file_name(std::string_view file_name)
{
    // Without a dot find returns npos and substr takes the whole name; "plan.v2.pdf" gives
    // "plan.PTR".
    const std::size_t dot = file_name.find('.');
    return std::string(file_name.substr(0, dot)) + ".PTR";
}

std::string pointer_file_text(std::string_view short_path)
{
    return std::string(short_path) + "\r\n";
}

namespace {

// Letters and digits of `text`, upper-cased, at most `limit` of them.
std::string short_name_part(std::string_view text, std::size_t limit)
{
    std::string out;
    for (const char c : text) {
        if (out.size() >= limit)
            break;
        // Plain ASCII ranges: the bytes of other UTF-8 characters are dropped and do not count
        // towards the limit.
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    return out;
}

std::string short_name(std::string_view name, unsigned number)
{
    const std::size_t dot = name.find_last_of('.');
    const std::string_view stem = dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string_view extension = stem.size() == name.size() ? std::string_view() : name.substr(dot + 1);
    const std::string tail = "~" + std::to_string(number);
    // Eight characters before the point, as short names have.
    const std::size_t room = tail.size() < 8 ? 8 - tail.size() : 1;
    // The number takes its room from the letters: "~1" leaves six, "~10" leaves five. With a
    // three-letter ending both names come to 12 bytes, just what FileName holds.
    std::string letters = short_name_part(stem, room);
    if (letters.empty())
        letters = "F";
    const std::string ending = short_name_part(extension, 3);
    return letters + tail + (ending.empty() ? std::string() : "." + ending);
}

}  // namespace

std::vector<std::string> job_folder_names(std::span<const std::string> wanted)
{
    const auto fits = [](const std::string& name) {
        return !name.empty() && name.size() <= job_record_layout::FileName.width;
    };
    // The names that are kept are reserved before the first short name is made. Otherwise "Long
    // name plot.PTR" could take LONGNA~1.PTR although a later entry brings that very name; with
    // the reservation it gets LONGNA~2.PTR.
    std::set<std::string> taken;  // upper-cased
    for (const std::string& name : wanted)
        if (fits(name))
            taken.insert(text::to_upper_ascii(name));
    std::map<std::string, std::string> given;
    std::vector<std::string> names;
    names.reserve(wanted.size());
    for (const std::string& name : wanted) {
        if (fits(name)) {
            names.push_back(name);
            continue;
        }
        // The key is the wanted name with its case, so a repeat finds the short name made the
        // first time and skips the search.
        auto [at, fresh] = given.emplace(name, std::string());
        if (fresh) {
            for (unsigned number = 1;; ++number) {
                at->second = short_name(name, number);
                if (taken.insert(text::to_upper_ascii(at->second)).second)
                    break;
            }
        }
        names.push_back(at->second);
    }
    return names;
}

std::string converter_kind(std::string_view path, std::span<const std::string> input_types)
{
    const std::string extension = text::to_upper_ascii(text::trim_blanks(extension_of(job_entry_name(path))));
    for (const std::string& value : input_types) {
        // label, pattern, further words, and the kind as the last character
        const std::size_t first = value.find(' ');
        if (first == std::string::npos)
            continue;
        const std::size_t second = value.find(' ', first + 1);
        if (second == std::string::npos)
            continue;
        const char kind = text::to_upper_ascii(std::string_view(value).substr(value.size() - 1)).front();
        if (kind != 'R' && kind != 'V')
            continue;  // a value without a kind cannot give one
        // "Drawing PL? x V" has its first two blanks at 7 and 11, which gives the pattern "PL?";
        // "a.plt" then returns "V". The first match wins, so the order of the table decides
        // between overlapping patterns.
        const std::string pattern = text::to_upper_ascii(std::string_view(value).substr(first + 1, second - first - 1));
        if (extension_matches(pattern, extension))
            return std::string(1, kind);
    }
    return " ";
}

float print_scale_value(std::string_view text)
{
    std::string s(text);
    if (const std::size_t percent = s.find('%'); percent != std::string::npos)
        s[percent] = ' ';
    return text::to_single(text::number_at_start(s));
}

std::int16_t copies_value(std::string_view text)
{
    // "2.5" gives 2 and "3.5" gives 4; "999.5" rounds to 1000 and so falls back to 1.
    const std::int16_t copies = text::round_half_even_16(text::number_at_start(text));
    return copies >= 1 && copies <= 999 ? copies : 1;
}

float text_size_value(std::string_view text)
{
    return text::to_single(text::number_at_start(text));
}

std::int16_t text_pos_value(std::string_view text)
{
    return text::round_half_even_16(text::number_at_start(text));
}

void CarriedJobValues::apply(JobRecord& record, bool force_size, bool paper_size)
{
    // The two references choose the direction, so one list of assignments serves both cases. A
    // force-size record with RollWidth 36 leaves 36 in last_, and the next record without force
    // size receives 36; records must therefore come here in the order they are written.
    JobRecord& from = force_size ? record : last_;
    JobRecord& to = force_size ? last_ : record;
    to.RollWidth = from.RollWidth;
    to.Length = from.Length;
    to.ForceScale = from.ForceScale;
    to.MarginTop = from.MarginTop;
    to.MarginBottom = from.MarginBottom;
    to.MarginRight = from.MarginRight;
    to.MarginLeft = from.MarginLeft;
    to.Placement = from.Placement;
    to.IgnoreSmaller = from.IgnoreSmaller;

    // Chosen apart from force size: a record may store its paper fields and receive the others, or
    // the reverse.
    JobRecord& paper_from = paper_size ? record : last_;
    JobRecord& paper_to = paper_size ? last_ : record;
    paper_to.PaperWidth = paper_from.PaperWidth;
    paper_to.PaperLength = paper_from.PaperLength;
    paper_to.PaperOption = paper_from.PaperOption;
}

}  // namespace sendix::jobfile
