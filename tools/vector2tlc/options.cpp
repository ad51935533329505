/*
 * Turns an option line into an Options record and reports the first problem as text. split_line
 * cuts the line into words that remember their offsets, and parse_words walks them from left to
 * right, writing into Options as it goes. The words are views into the line, so its text must
 * outlive them, and the offsets must belong to the same line that parse_words is given.
 * read_parameter_line supplies such a line from a file. Number checks go through parse_number,
 * which parse_list and parse_pens build on.
 */
#include "tools/vector2tlc/options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/convert/miniview.h"

namespace vector2tlc {

namespace {

// The longest parameter line taken: 256 pen groups and the paths are far
// below it.
constexpr std::size_t max_line_bytes = 1 << 16;

// The whole text must be one finite number: strtod has to stop exactly at the end, so "12x" fails,
// and errno catches a value out of range. The copy is needed because a string_view has no
// terminating zero. On failure value may already have been overwritten.
bool parse_number(std::string_view text, double& value)
{
    if (text.empty() || text.size() > 64)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    value = std::strtod(copy.c_str(), &end);
    return end == copy.c_str() + copy.size() && errno == 0 && std::isfinite(value);
}

// Comma-separated numbers; false on an empty or damaged item.
bool parse_list(std::string_view text, std::vector<double>& values)
{
    values.clear();
    std::size_t start = 0;
    // The test is <= so that an empty last item is still looked at: "1,2," leaves start at 4,
    // equal to the size, and the empty item there fails the whole list.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos)
            comma = text.size();
        double value = 0;
        if (!parse_number(text.substr(start, comma - start), value))
            return false;
        values.push_back(value);
        start = comma + 1;
    }
    return true;
}

// Returns an empty string on success. Groups are stored one by one, so those ahead of a faulty
// group stay in options. For example "1,14,0,2,28,3" sets pen 1 to width 14 with pattern 0, and
// pen 2 to width 28 with pattern 3.
std::string parse_pens(std::string_view text, Options& options)
{
    std::vector<double> values;
    if (!parse_list(text, values) || values.size() % 3 != 0)
        return "-p: pen groups are pen,width,pattern numbers separated by commas";
    for (std::size_t i = 0; i < values.size(); i += 3) {
        const double pen = values[i], width = values[i + 1], pattern = values[i + 2];
        // The range and whole-number tests must come before the cast below, which uses pen as an
        // array index.
        if (pen < 0 || pen >= pen_count || pen != std::floor(pen))
            return "-p: a pen number lies from 0 to 255";
        if (width < 0 || width > 40 * 100)
            return "-p: a pen width lies from 0 to 4000 (1/40 mm, 10 cm)";
        if (pattern < -1 || pattern > opaque_pattern || pattern != std::floor(pattern))
            return "-p: a pattern lies from -1 to 16";
        options.pens[static_cast<int>(pen)] = {width, static_cast<int>(pattern)};
    }
    return {};
}

// parse_words asks this to tell HP-GL words from the source. An option handled there but absent
// from this list would make a command word in front of it start the source instead.
bool is_option(std::string_view word)
{
    static constexpr std::string_view options[] = {"-M", "-o", "-p", "-d",     "-H", "-u",
                                                   "-c", "-B", "-C", "--help", "-h", "--version"};
    for (std::string_view option : options)
        if (word == option)
            return true;
    return false;
}

}  // namespace

std::vector<Word> split_line(std::string_view line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        words.push_back({line.substr(start, i - start), start});
    }
    return words;
}

// Stops at the first problem and returns its text; settings made before it remain. Take "-o
// out.tlc SP1 -u my plot.hpgl": out.tlc becomes the output, SP1 goes to extra_hpgl because -u
// still follows, and "my plot.hpgl" becomes the source with its blank.
std::string parse_words(const std::vector<Word>& words, std::string_view line, Options& options)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string_view word = words[i].text;
        const bool has_value = i + 1 < words.size();
        const std::string_view value = has_value ? words[i + 1].text : std::string_view{};
        if (word == "--help" || word == "-h") {
            options.help = true;
        } else if (word == "--version") {
            options.version = true;
        } else if (word == "-M") {
            // An empty MiniSize leaves "-M" followed directly by the next
            // option.
            if (has_value && !(value.size() > 1 && value[0] == '-')) {
                // A value that starts with a minus sign and has more characters is left for the
                // next round as an option, so "-M -o x" keeps the current mini_size.
                double size = 0;
                if (!parse_number(value, size) || size < 0 || size > convert::max_mini_size || size != std::floor(size))
                    return "-M: a miniview size is a whole number from 0 to " + std::to_string(convert::max_mini_size);
                options.mini_size = static_cast<std::int32_t>(size);
                ++i;
            }
        } else if (word == "-o") {
            if (!has_value)
                return "-o needs the TLC file to write";
            options.output = value;
            ++i;
        } else if (word == "-p") {
            if (!has_value)
                return "-p needs the pen groups";
            if (std::string problem = parse_pens(value, options); !problem.empty())
                return problem;
            ++i;
        } else if (word == "-d") {
            double dpi = 0;
            if (!has_value || !parse_number(value, dpi) || dpi < 1 || dpi > max_dpi)
                return "-d: the resolution lies from 1 to " + std::to_string(max_dpi) + " dots per inch";
            options.dpi = static_cast<int>(std::lround(dpi));
            ++i;
        } else if (word == "-H") {
            if (!has_value)
                return "-H needs HP-GL commands";
            // The semicolon ends the command, so repeated -H values and loose HP-GL words join
            // into one stream in the order given.
            options.extra_hpgl += value;
            options.extra_hpgl += ';';
            ++i;
        } else if (word == "-u") {
            options.force_pens = true;
        } else if (word == "-c") {
            options.use_colors = true;
        } else if (word == "-B") {
            std::vector<double> values;
            if (!has_value || !parse_list(value, values) || values.size() != 4)
                return "-B needs four borders in inches: left,top,right,bottom";
            for (int k = 0; k < 4; ++k) {
                if (values[k] < 0 || values[k] > max_border_inches)
                    return "-B: a border lies from 0 to 100 inches";
                // The borders are stored as they pass, so a bad third value leaves the first two
                // changed.
                options.borders[k] = values[k];
            }
            ++i;
        } else if (word == "-C") {
            std::vector<double> values;
            if (!has_value || !parse_list(value, values) || values.size() != 4)
                return "-C needs four Calcomp settings: checksum,sync,end-of-message,steps-per-inch";
            options.calcomp = {true, static_cast<int>(values[0]), static_cast<int>(values[1]),
                               static_cast<int>(values[2]), static_cast<int>(values[3])};
            ++i;
        } else if (word.size() > 1 && word[0] == '-' && word != "-@") {
            // The exception for -@ lets that word fall through to the branches below instead of
            // ending with an error.
            return "unknown option " + std::string(word);
        } else if (std::any_of(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, words.end(),
                               [](const Word& w) { return is_option(w.text); })) {
            // Words between options are HP-GL commands: the requester puts
            // its AddHpglCmd setting there as it stands.
            options.extra_hpgl += word;
            options.extra_hpgl += ';';
        } else {
            // The source is the rest of the line, blanks and all.
            options.source = line.substr(words[i].offset);
            while (!options.source.empty() && (options.source.back() == '\n' || options.source.back() == '\r'))
                options.source.pop_back();
            break;
        }
    }
    return {};
}

bool read_parameter_line(const char* path, std::string& line, std::string& problem)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        problem = std::string("cannot open ") + path + ": " + std::strerror(errno);
        return false;
    }
    line.clear();
    int c = 0;
    while ((c = std::fgetc(file)) != EOF && c != '\n' && c != '\r') {
        // Checked before the character is added, so a line of exactly 65536 bytes still passes and
        // one more byte fails.
        if (line.size() >= max_line_bytes) {
            std::fclose(file);
            problem = std::string(path) + ": the option line is longer than 64 KiB";
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    // fgetc returns EOF both at the end and on an error, so the stream has to be asked before it
    // is closed. An empty file is no failure: it gives an empty line.
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        problem = std::string("cannot read ") + path;
        return false;
    }
    return true;
}

}  // namespace vector2tlc
