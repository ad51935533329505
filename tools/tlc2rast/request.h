// What tlc2rast is asked to do, from its parameter file or its command
// line: "-E <error file> -Q <message file> <format code> -o <output>
// <input.tlc>". In a parameter file the input is the rest of the line, so
// it may hold blanks; the line may end in CR LF or LF.
#pragma once

#include <string>
#include <vector>

namespace tlc2rast {

struct Request {
    std::string error_file;    // empty: none
    std::string message_file;  // empty: none
    std::string format_code;
    std::string output;
    std::string input;
};

// Empty when the request is complete, else what is wrong.
std::string parse_line(const std::string& line, Request& request);
std::string parse_arguments(const std::vector<std::string>& arguments, Request& request);

// The first line of a parameter file, without its line end; false when the
// file cannot be read.
bool read_parameter_line(const char* path, std::string& line);

}  // namespace tlc2rast
