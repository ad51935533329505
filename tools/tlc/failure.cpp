// How tlc ends on a failure: the message, the removal of a half-written
// output, and the engine's errors turned into the same one-line form.
#include "tools/tlc/failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "viewer/support/error_report.h"

namespace tlc {

namespace {

const char* partial_output = nullptr;

void remove_partial_output()
{
    if (partial_output)
        std::remove(partial_output);
    partial_output = nullptr;
}

}  // namespace

void remove_on_failure(const char* path)
{
    // Every way out removes a half-written output, also the engine's fatal
    // errors that end the program without going through a handler.
    static const bool at_exit = std::atexit(remove_partial_output) == 0;
    (void)at_exit;
    partial_output = path;
}

void fail(const char* format, ...)
{
    std::fflush(stdout);
    std::fputs("tlc: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
    remove_partial_output();
    std::exit(failure_status);
}

void refuse_same_file(const char* input, const char* output)
{
    std::error_code error;
    if (std::filesystem::equivalent(input, output, error) && !error)
        fail("%s would overwrite its input %s", output, input);
}

namespace {

[[noreturn]] void tool_error_handler(const char* message, int code)
{
    std::fflush(stdout);
    // Engine messages spread over lines (what failed, then the context);
    // here they become one line.
    std::string line;
    for (const char* p = message ? message : ""; *p; ++p) {
        if (*p != '\n') {
            line += *p;
            continue;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (!line.empty() && p[1] && p[1] != '\n')
            line += ": ";
    }
    // Code 1 is the engine's plain "failed", not the system's EPERM.
    const char* reason = code > 1 ? support::error_text(code) : nullptr;
    if (line.empty())
        line = reason ? reason : "engine failure";
    else if (reason)
        line += std::string(" (") + reason + ")";
    std::fprintf(stderr, "tlc: %s\n", line.c_str());
    remove_partial_output();
    std::exit(code > 0 && code < 256 ? code : failure_status);
}

}  // namespace

void install_error_handler()
{
    support::set_error_handler(tool_error_handler);
}

}  // namespace tlc
