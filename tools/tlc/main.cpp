// tlc: inspect, convert and check TLC files.
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"

namespace {

void print_usage(std::FILE* stream)
{
    std::fprintf(stream, "usage:\n");
    for (std::size_t i = 0; i < tlc::command_count; ++i)
        std::fprintf(stream, "  tlc %s %s\n", tlc::commands[i].name, tlc::commands[i].usage);
}

// One line for standard error: the problem and the command names.
void print_short_usage(const char* problem)
{
    std::fprintf(stderr, "tlc: %s (commands:", problem);
    for (std::size_t i = 0; i < tlc::command_count; ++i)
        std::fprintf(stderr, " %s", tlc::commands[i].name);
    std::fprintf(stderr, "; tlc --help shows their usage)\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        print_short_usage("no command given");
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        print_usage(stdout);
        return 0;
    }
    tlc::install_error_handler();
    for (std::size_t i = 0; i < tlc::command_count; ++i)
        if (!std::strcmp(argv[1], tlc::commands[i].name)) {
            try {
                return tlc::commands[i].run(argc - 2, argv + 2);
            } catch (const std::bad_alloc&) {
                tlc::fail("out of memory");
            } catch (const std::exception& error) {
                tlc::fail("%s", error.what());
            }
        }
    std::string problem = std::string("unknown command \"") + argv[1] + "\"";
    print_short_usage(problem.c_str());
    return 2;
}
