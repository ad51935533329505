#include "tools/tlc2rast/request.h"

#include <fstream>
#include <iterator>

namespace tlc2rast {

namespace {

// Fills request from words; the second word that is no option nor an
// option's value is the input, and with rest (the text of the line from
// that word on) the input is the whole rest.
template <typename Rest>
std::string parse_words(const std::vector<std::string>& words, Request& request, Rest rest)
{
    bool have_code = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        std::string* value = nullptr;
        if (word == "-E")
            value = &request.error_file;
        else if (word == "-Q")
            value = &request.message_file;
        else if (word == "-o")
            value = &request.output;
        if (value) {
            if (i + 1 >= words.size())
                return word + " needs a file name";
            *value = words[++i];
            continue;
        }
        if (!have_code) {
            request.format_code = word;
            have_code = true;
            continue;
        }
        request.input = rest(i);
        break;
    }
    if (!have_code)
        return "no format code given";
    if (request.output.empty())
        return "no output given (-o)";
    if (request.input.empty())
        return "no input TLC file given";
    return {};
}

}  // namespace

std::string parse_line(const std::string& line, Request& request)
{
    // Words split at blanks; starts remember where each word began in the
    // line so that the input can take the rest of it.
    std::vector<std::string> words;
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        words.push_back(line.substr(start, i - start));
        starts.push_back(start);
    }
    return parse_words(words, request, [&](std::size_t word) { return line.substr(starts[word]); });
}

std::string parse_arguments(const std::vector<std::string>& arguments, Request& request)
{
    // Separate arguments are each whole; an input that came split at its
    // blanks is joined again.
    return parse_words(arguments, request, [&](std::size_t word) {
        std::string input = arguments[word];
        for (std::size_t k = word + 1; k < arguments.size(); ++k)
            input += " " + arguments[k];
        return input;
    });
}

bool read_parameter_line(const char* path, std::string& line)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    // A parameter file is one short line; a huge file is not one.
    constexpr std::size_t max_line = 1 << 16;
    line.clear();
    char c;
    while (line.size() < max_line && in.get(c) && c != '\n')
        line += c;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return !in.bad();
}

}  // namespace tlc2rast
