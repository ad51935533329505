// Command-line parsing shared by the subcommands: positional arguments and
// "--name value" (or "--name=value") options; anything else is a usage error.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tlc {

struct Known_Option {
    const char* name;  // without the leading "--"
    bool takes_value;
};

class Command_Line {
public:
    // Fails (with the command's usage) on an unknown option, a missing value
    // or a number of positional arguments outside [min_positional,
    // max_positional].
    Command_Line(const char* command, int argc, char** argv, std::initializer_list<Known_Option> known,
                 int min_positional, int max_positional);

    int positional_count() const { return static_cast<int>(positionals_.size()); }
    const char* positional(int index) const { return positionals_.at(index).c_str(); }
    bool has(const char* name) const;
    // The value of the last occurrence, or null when the option was not given.
    const char* value(const char* name) const;

private:
    struct Given {
        std::string name;
        std::string value;
    };
    std::vector<std::string> positionals_;
    std::vector<Given> given_;
};

// A whole decimal number in [min, max]; fails naming what on anything else.
std::int64_t parse_integer(const char* text, std::int64_t min, std::int64_t max, const char* what);
// "A,B", both in [min, max].
void parse_pair(const char* text, std::int64_t min, std::int64_t max, const char* what, std::int64_t& first,
                std::int64_t& second);

}  // namespace tlc
