// Writing and reading pen files.
#include "penfile/pen_file.h"

#include "platform/byte_file.h"
#include "text/byte_text.h"
#include "text/number_text.h"

#include <vector>

namespace sendix::penfile {
namespace {

// Turns a pen table into the text of a pen file and reads such text back. The reader goes by line
// position and takes whatever follows the first "=", so pen_file_text and read_pen_settings have
// to change together: a line added, dropped or moved in one shifts every later value in the other.
// Loading starts from a copy of the current table, overwrites it value by value, and sets the
// opaque pens last. The status in the result tells a full read from a file that ended early or has
// another first line.
std::string_view value_of(std::string_view line)
{
    const std::size_t eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
}

std::int16_t number_of(std::string_view line)
{
    return text::round_half_even_16(text::number_at_start(text::trim_blanks(value_of(line))));
}

// Out-of-range widths are moved to the nearer limit instead of being refused. The limits apply
// after the value has been reduced to 16 bits.
std::int16_t width_from_text(std::string_view line)
{
    const std::int16_t width = number_of(line);
    if (width < min_pen_width)
        return min_pen_width;
    return width > max_pen_width ? max_pen_width : width;
}

// Walks the file's lines by position; the keys are not compared.
class LineCursor {
public:
    // The views point into the text they were split from, so that text must outlive the cursor.
    explicit LineCursor(std::vector<std::string_view> lines) : lines_(std::move(lines)) { }
    bool next(std::string_view& line)
    {
        if (at_ >= lines_.size())
            return false;
        line = lines_[at_++];
        return true;
    }
    // False when the lines run out on the way; those already passed stay consumed.
    bool skip(std::size_t n)
    {
        std::string_view ignored;
        for (std::size_t i = 0; i < n; ++i)
            if (!next(ignored))
                return false;
        return true;
    }

private:
    std::vector<std::string_view> lines_;
    std::size_t at_ = 0;
};

// Reads the values after the first line into `t`; false when the file ends first.
bool read_pen_settings(LineCursor& in, PenTable& t)
{
    std::string_view line;
    // Two lines for each pen, the width and then the pattern, in the order pen_file_text writes
    // them.
    for (int n = 0; n < pen_count; ++n) {
        if (!in.next(line))
            return false;
        t.Widths[static_cast<std::size_t>(n)] = width_from_text(line);
        if (!in.next(line))
            return false;
        t.Patterns[static_cast<std::size_t>(n)] = pattern_from_text(value_of(line));
    }
    // Passes the blank line and the [Miscellaneous] heading; the line read next is the resolution.
    if (!in.skip(2) || !in.next(line))
        return false;
    // A resolution the printer does not offer keeps the one in use.
    if (const std::int16_t dpi = number_of(line); is_plot_resolution(dpi))
        t.PlotFileDPI = dpi;
    if (!in.next(line))
        return false;
    t.ForcePens = number_of(line) != 0 ? 1 : 0;
    if (!in.next(line))
        return false;
    t.UseColors = number_of(line) != 0 ? 1 : 0;
    // The second 2 stands for the blank line and the [Borders] heading.
    if (!in.skip(2 + 2))  // RevertToUnattend and NumOfCopies are not used
        return false;
    for (std::int16_t* border : {&t.LeftBorder, &t.RightBorder, &t.TopBorder, &t.BottomBorder}) {
        if (!in.next(line))
            return false;
        *border = number_of(line);
    }
    // Passes the blank line and the [Calcomp] heading.
    if (!in.skip(2) || !in.next(line))
        return false;
    // Only the exact text "Off" turns the checksum off; "off", or an empty value, turns it on.
    t.Checksum = value_of(line) == "Off" ? 0 : 1;
    for (std::int16_t* value : {&t.SyncChar, &t.EndOfMsg, &t.StepsPerInch}) {
        if (!in.next(line))
            return false;
        *value = number_of(line);
    }
    return true;
}

void line(std::string& out, std::string_view text)
{
    out += text;
    out += "\r\n";
}

// A pattern that is neither opaque nor from 0 to 15 is written as name 0, so the file always gets
// a name from the table.
std::string written_pattern(std::int16_t pattern)
{
    // An opaque pen is written as name 16, which the reader takes back as
    // opaque and the vector converter reads as 16.
    const int index = pattern == opaque_pattern ? 16 : (pattern >= 0 && pattern <= 15 ? pattern : 0);
    return std::string(text::trim_blanks(pattern_name(index)));
}

}  // namespace

// Takes the first of names 0 to 15 that contains the wanted text, so a part of a name is enough
// and the lower index wins. Case matters. An empty value is contained in name 0 and gives 0, as
// does text that matches nothing. Name 16 is tried last and must match in full.
std::int16_t pattern_from_text(std::string_view text)
{
    const std::string_view wanted = text::trim_blanks(text);
    for (int j = 0; j <= 15; ++j)
        if (text::trim_blanks(pattern_name(j)).find(wanted) != std::string_view::npos)
            return static_cast<std::int16_t>(j);
    if (wanted == text::trim_blanks(pattern_name(16)))
        return opaque_pattern;
    return 0;
}

// Lines end in CR LF, and the blank lines and headings count as lines for the reader, so they
// cannot be left out. The two settings written with fixed values hold places that the reader
// skips.
std::string pen_file_text(const PenTable& t)
{
    std::string out;
    out.reserve(16 * 1024);
    line(out, "[PenSettings]");
    for (int n = 0; n < pen_count; ++n) {
        const auto i = static_cast<std::size_t>(n);
        line(out, "Pen" + std::to_string(n) + "Width=" + std::to_string(t.Widths[i]));
        line(out, "Pen" + std::to_string(n) + "Pattern=" + written_pattern(t.Patterns[i]));
    }
    line(out, "");
    line(out, "[Miscellaneous]");
    line(out, "PlotFileDPI=" + std::to_string(t.PlotFileDPI));
    line(out, "ForcePens=" + std::to_string(t.ForcePens != 0 ? 1 : 0));
    line(out, "UseColors=" + std::to_string(t.UseColors != 0 ? 1 : 0));
    line(out, "RevertToUnattend=0");
    line(out, "NumOfCopies=1");
    line(out, "");
    line(out, "[Borders]");
    line(out, "LeftBorder=" + std::to_string(t.LeftBorder));
    line(out, "RightBorder=" + std::to_string(t.RightBorder));
    line(out, "TopBorder=" + std::to_string(t.TopBorder));
    line(out, "BottomBorder=" + std::to_string(t.BottomBorder));
    line(out, "");
    line(out, "[Calcomp]");
    line(out, std::string("Checksum=") + (t.Checksum != 0 ? "On" : "Off"));
    line(out, "SyncChar=" + std::to_string(t.SyncChar));
    line(out, "EndOfMsg=" + std::to_string(t.EndOfMsg));
    line(out, "StepsPerInch=" + std::to_string(t.StepsPerInch));
    return out;
}

PenFileSave save_pen_file(const std::string& path, const PenTable& table)
{
    const std::string text = pen_file_text(table);
    const auto written =
        platform::write_byte_file(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return PenFileSave{written.ok, written.error};
}

void apply_opaque_pens(PenTable& table, std::span<const int> opaque_pens)
{
    // Pen numbers outside the table are passed over, which keeps the index below within bounds.
    for (const int pen : opaque_pens)
        if (pen >= 0 && pen < pen_count)
            table.Patterns[static_cast<std::size_t>(pen)] = opaque_pattern;
}

// Every result carries a table, so callers need the status to know what it holds. After CutShort
// it mixes values already read with current ones, and the opaque pens have not been set. With a
// wrong first line it is the current table plus the opaque pens.
PenFileLoad parse_pen_file(std::string_view text, const PenTable& current, std::span<const int> opaque_pens)
{
    PenFileLoad result;
    result.table = current;
    LineCursor in(text::split_lines(text));
    std::string_view first;
    // For text without lines `first` stays empty, which ends as NotPenFile.
    in.next(first);
    if (first == "[PenSettings]") {
        if (!read_pen_settings(in, result.table)) {
            result.status = PenFileStatus::CutShort;
            return result;
        }
        result.status = PenFileStatus::Loaded;
    } else {
        result.status = first == "[PENSETTINGS]" ? PenFileStatus::OldFormat : PenFileStatus::NotPenFile;
    }
    apply_opaque_pens(result.table, opaque_pens);
    return result;
}

PenFileLoad load_pen_file(const std::string& path, const PenTable& current, std::span<const int> opaque_pens)
{
    const platform::ByteFileRead file = platform::read_byte_file(path, max_pen_file_bytes);
    // A file that cannot be read gives back the current table unchanged, with the reason in
    // `error`; the opaque pens are not applied here.
    if (!file.ok) {
        PenFileLoad result;
        result.table = current;
        result.error = file.error;
        return result;
    }
    // The view refers to `file.bytes`, which lives until the parse has returned.
    return parse_pen_file(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()),
                          current, opaque_pens);
}

}  // namespace sendix::penfile
