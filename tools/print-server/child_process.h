// Running a converter or the page renderer as a child process: argument list,
// no shell; the file to read handed over as descriptor 3 (/dev/fd/3), so the
// child reads exactly the file that was checked, and no other descriptor of
// the server's; output read through a pipe with only its end kept; a
// wall-clock limit for the child and all it starts; no new privileges; and
// the child dies with the server, so a killed server leaves no writer behind
// in its work folder.
#pragma once

#include <string>
#include <vector>

namespace spoold {

struct Child_Result {
    bool started = false;
    bool timed_out = false;
    int exit_status = -1;  // -1 when it did not exit normally
    std::string output;    // standard output and error, the end kept
};

inline constexpr const char* child_input_path = "/dev/fd/3";

// `input_fd` (or -1) becomes descriptor 3 in the child; `environment`'s
// "NAME=value" entries replace or add to the server's variables.
Child_Result run_child(const std::string& program, const std::vector<std::string>& arguments, int input_fd,
                       int time_limit_seconds, const std::vector<std::string>& environment = {});

// The program's own executable, for running itself in render mode.
std::string own_executable();

// `name` beside the own executable when executable there, else `configured`
// when that is an executable file, else found on PATH; empty when none.
std::string find_program(const std::string& name, const std::string& configured);

}  // namespace spoold
