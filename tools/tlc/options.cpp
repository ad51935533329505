// Parsing a subcommand's arguments and the numbers in them; every problem
// is a usage failure naming the command's usage.
#include "tools/tlc/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"

namespace tlc {

namespace {

// Finds the usage text by searching the command table for the name; a name not in the table leaves
// the usage part empty. It ends through fail(), so the exit status is failure_status, not the
// separate usage status main() returns.
[[noreturn]] void usage_failure(const char* command, const char* problem)
{
    const char* usage = "";
    for (std::size_t i = 0; i < command_count; ++i)
        if (!std::strcmp(commands[i].name, command))
            usage = commands[i].usage;
    fail("%s (usage: tlc %s %s)", problem, command, usage);
}

}  // namespace

Command_Line::Command_Line(const char* command, int argc, char** argv, std::initializer_list<Known_Option> known,
                           int min_positional, int max_positional)
{
    bool options_ended = false;
    for (int i = 0; i < argc; ++i) {
        std::string argument = argv[i];
        // A lone "-" and single-dash words such as "-h" or "-5" count as positional; after "--"
        // everything does.
        if (options_ended || argument.size() < 2 || argument.compare(0, 2, "--")) {
            positionals_.push_back(argument);
            continue;
        }
        if (argument == "--") {
            options_ended = true;
            continue;
        }
        std::string name = argument.substr(2);
        std::string value;
        bool inline_value = false;
        // Only the first "=" splits, so "--name=a=b" yields the value "a=b".
        if (auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
            inline_value = true;
        }
        const Known_Option* option = nullptr;
        for (const Known_Option& candidate : known)
            if (name == candidate.name)
                option = &candidate;
        if (!option)
            usage_failure(command, ("unknown option \"" + argument + "\"").c_str());
        // inline_value is tracked apart from the text, so "--miniview=" is refused for a flag even
        // though its value is empty.
        if (option->takes_value && !inline_value) {
            if (i + 1 >= argc)
                usage_failure(command, ("option --" + name + " needs a value").c_str());
            // The next argument is taken as it stands, even if it starts with "--"; the ++i keeps
            // the loop from parsing it again.
            value = argv[++i];
        } else if (!option->takes_value && inline_value) {
            usage_failure(command, ("option --" + name + " takes no value").c_str());
        }
        given_.push_back({name, value});
    }
    if (positional_count() < min_positional || positional_count() > max_positional)
        usage_failure(command, "wrong number of arguments");
}

// A flag is stored with an empty string, whose c_str() is not null, so flags and valued options
// are both found this way.
bool Command_Line::has(const char* name) const
{
    return value(name) != nullptr;
}

// Searches backwards so that the last of several repeats wins. The pointer refers to text held in
// given_ and is valid only while this Command_Line lives.
const char* Command_Line::value(const char* name) const
{
    for (auto given = given_.rbegin(); given != given_.rend(); ++given)
        if (given->name == name)
            return given->value.c_str();
    return nullptr;
}

// strtoll reports overflow only through errno, which it never resets, hence the clearing
// beforehand. end == text catches input without digits, such as "", and *end catches trailing
// text, such as "12x".
std::int64_t parse_integer(const char* text, std::int64_t min, std::int64_t max, const char* what)
{
    char* end = nullptr;
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    if (end == text || *end || errno == ERANGE || value < min || value > max)
        fail("%s must be a whole number from %lld to %lld, not \"%s\"", what, static_cast<long long>(min),
             static_cast<long long>(max), text);
    return value;
}

// Splits at the first comma: "10,20" gives 10 and 20, while "10,20,30" leaves "20,30" for the
// second number, which parse_integer refuses.
void parse_pair(const char* text, std::int64_t min, std::int64_t max, const char* what, std::int64_t& first,
                std::int64_t& second)
{
    const char* comma = std::strchr(text, ',');
    if (!comma)
        fail("%s must be two numbers X,Y, not \"%s\"", what, text);
    std::string left(text, comma);
    first = parse_integer(left.c_str(), min, max, what);
    second = parse_integer(comma + 1, min, max, what);
}

}  // namespace tlc
