// The subcommands of tlc. Each lives in its own <name>_command.cpp and is
// listed in command_table.cpp.
#pragma once

#include <cstddef>

namespace tlc {

// argc and argv start after the subcommand's name. Returns the exit status;
// failures may also end the program through fail().
using Command_Run = int (*)(int argc, char** argv);

struct Command {
    const char* name;
    const char* usage;  // arguments after the name, for the usage text
    Command_Run run;
};

int info_command(int argc, char** argv);
int decode_command(int argc, char** argv);
int encode_command(int argc, char** argv);
int verify_command(int argc, char** argv);
int shrink_command(int argc, char** argv);
int fit_command(int argc, char** argv);
int print_command(int argc, char** argv);
int thumbnail_command(int argc, char** argv);

extern const Command commands[];
extern const std::size_t command_count;

}  // namespace tlc
