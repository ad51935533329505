/*
 * Prints a converter's last message and ends the process through exit(), so that cleanup
 * registered with atexit runs. The fail functions and the engine's error handler share one writer,
 * which takes the program name and the error file's path from two file-level variables. Signals go
 * another way: their handler removes the outputs and then lets the process die of the same signal.
 * The handlers and the cleanup take effect only once install_failure_handlers has run.
 */
#include "tools/convert/program/failure.h"

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/convert/output_file.h"
#include "viewer/support/error_report.h"

namespace convert {

namespace {

const char* name = "convert";
std::string error_file;

void write_message(const char* format, va_list arguments)
{
    std::fflush(stdout);
    va_list copy;
    // vfprintf uses up the list it is given, so the error file needs a copy taken beforehand.
    va_copy(copy, arguments);
    std::fprintf(stderr, "%s: ", name);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    if (!error_file.empty())
        if (std::FILE* file = std::fopen(error_file.c_str(), "ab")) {
            std::fprintf(file, "%s: ", name);
            std::vfprintf(file, format, copy);
            std::fputs("\r\n", file);
            std::fclose(file);
        }
    va_end(copy);
}

[[noreturn]] void engine_error_handler(const char* message, int code)
{
    // Engine messages spread over lines; here they become one.
    const std::string line = support::one_line_report(message, code);
    // The text is an argument, not the format, so a percent sign in a file name prints as it is.
    fail("%s", line.c_str());
}

void on_signal(int signal)
{
    remove_unfinished_outputs_now();
    // With the default action back, the raised signal ends the process, and the parent sees a
    // death by signal rather than an exit status.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

void set_program_name(const char* program)
{
    // Only the pointer is kept, so the string must outlive every later message.
    name = program;
}
const char* program_name()
{
    return name;
}

void set_error_file(const char* path)
{
    error_file = path ? path : "";
    if (!error_file.empty())
        if (std::FILE* file = std::fopen(error_file.c_str(), "wb"))
            std::fclose(file);
}

void fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    write_message(format, arguments);
    va_end(arguments);
    std::exit(status_failure);
}

void usage_fail(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    write_message(format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", name);
    std::exit(status_usage);
}

void install_failure_handlers()
{
    support::set_error_handler(engine_error_handler);
    // exit() from fail(), from the engine's fatal errors and from main all
    // pass here.
    static const bool at_exit = std::atexit(remove_unfinished_outputs_now) == 0;
    (void)at_exit;
    // SIGBUS: a mapped source file cut short while it is read.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGBUS})
        std::signal(signal, on_signal);
}

void refuse_same_file(const char* input, const char* output)
{
    std::error_code error;
    // The files themselves are compared, so a link or another spelling of the path is caught too.
    if (std::filesystem::equivalent(input, output, error) && !error)
        fail("%s would overwrite its input %s", output, input);
}

}  // namespace convert
