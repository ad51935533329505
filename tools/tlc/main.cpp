// tlc: inspect, convert and check TLC files.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"

#ifndef TREVALON_VERSION
#error "the build defines TREVALON_VERSION for every program"
#endif

namespace {

// Usage errors exit with this status, apart from the failures of a command.
constexpr int usage_status = 2;

bool is_help(const char* argument)
{
    return !std::strcmp(argument, "--help") || !std::strcmp(argument, "-h");
}

const tlc::Command* find_command(const char* name)
{
    for (std::size_t i = 0; i < tlc::command_count; ++i)
        if (!std::strcmp(name, tlc::commands[i].name))
            return &tlc::commands[i];
    return nullptr;
}

void print_command_usage(const tlc::Command& command)
{
    std::printf("usage: tlc %s %s\n", command.name, command.usage);
}

void print_usage()
{
    std::printf("usage:\n");
    for (std::size_t i = 0; i < tlc::command_count; ++i)
        std::printf("  tlc %s %s\n", tlc::commands[i].name, tlc::commands[i].usage);
    std::printf("  tlc help COMMAND\n  tlc --version\n");
}

// One line for standard error: the problem and the command names.
void print_short_usage(const char* problem)
{
    std::fprintf(stderr, "tlc: %s (commands:", problem);
    for (std::size_t i = 0; i < tlc::command_count; ++i)
        std::fprintf(stderr, " %s", tlc::commands[i].name);
    std::fprintf(stderr, "; tlc --help shows their usage)\n");
}

int unknown_command(const char* name)
{
    const std::string problem = std::string("unknown command \"") + name + "\"";
    print_short_usage(problem.c_str());
    return usage_status;
}

// A failed write to standard output (a closed pipe, a full disk) is a
// failure, not a shown usage.
int flushed()
{
    return std::fflush(stdout) == 0 ? 0 : tlc::failure_status;
}

// "--help" before a "--" can only be the option: positional arguments that
// start with "--" must follow "--". "-h" stays a file name here.
bool asks_for_help(int argc, char** argv)
{
    for (int i = 0; i < argc && std::strcmp(argv[i], "--"); ++i)
        if (!std::strcmp(argv[i], "--help"))
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        print_short_usage("no command given");
        return usage_status;
    }
    if (is_help(argv[1])) {
        print_usage();
        return flushed();
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("tlc %s\n", TREVALON_VERSION);
        return flushed();
    }
    if (!std::strcmp(argv[1], "help")) {
        if (argc < 3) {
            print_usage();
            return flushed();
        }
        const tlc::Command* command = find_command(argv[2]);
        if (!command)
            return unknown_command(argv[2]);
        print_command_usage(*command);
        return flushed();
    }
    const tlc::Command* command = find_command(argv[1]);
    if (!command)
        return unknown_command(argv[1]);
    if (asks_for_help(argc - 2, argv + 2)) {
        print_command_usage(*command);
        return flushed();
    }
    tlc::install_error_handler();
    try {
        return command->run(argc - 2, argv + 2);
    } catch (const std::bad_alloc&) {
        tlc::fail("out of memory");
    } catch (const std::exception& error) {
        tlc::fail("%s", error.what());
    }
}
