// Error codes and their texts, the current handler, the program-ending
// handlers and the formatted output that reports its own stream errors.
#include "viewer/support/error_report.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace support {

namespace {

Error_Handler current_handler = default_error_handler;
thread_local Report_Capture* innermost_capture = nullptr;

// Our own codes start where the C library's stop. The texts are printed by
// every handler, and scripts and tests compare them: keep them as they are,
// "UNUSED" and "VNmalloc" included.
constexpr int first_own_code = 128;
constexpr const char* own_code_texts[] = {
    "UNUSED",
    "UNUSED",
    "Image too large for this version of the program",
    "No space in table",
    "Program Error Detected by VNmalloc routines",
    "Unexpected EOF Encountered",
    "Constructor error",
    "Not implemented at this time",
};
constexpr int own_code_count = sizeof own_code_texts / sizeof own_code_texts[0];

}  // namespace

const char* error_text(int code)
{
    if (code < 0)
        return nullptr;
    if (code < first_own_code)
        return std::strerror(code);
    if (code < first_own_code + own_code_count)
        return own_code_texts[code - first_own_code];
    return nullptr;
}

int error_report(const char* message, int code, Error_Handler handler)
{
    if (!handler && innermost_capture)
        innermost_capture->keep(message, code);
    else
        (handler ? handler : current_handler)(message, code);
    return code;
}

Report_Capture::Report_Capture() : outer_(innermost_capture)
{
    innermost_capture = this;
}

Report_Capture::~Report_Capture()
{
    innermost_capture = outer_;
}

void Report_Capture::keep(const char* message, int code)
{
    if (reported_)
        return;
    reported_ = true;
    message_ = message ? message : "";
    code_ = code;
}

std::string Report_Capture::text() const
{
    std::string text = message_;
    if (const char* reason = code_ > 1 ? error_text(code_) : nullptr)
        text += (text.empty() ? "" : " ") + std::string("(") + reason + ")";
    return text;
}

Error_Handler set_error_handler(Error_Handler handler)
{
    Error_Handler previous = current_handler;
    current_handler = handler ? handler : default_error_handler;
    return previous;
}

Error_Handler current_error_handler()
{
    return current_handler;
}

void fatal_error(const char* message, int code)
{
    if (code == 0)
        code = errno;
    // The layout of these lines (message, " errno = N :", the code's text on
    // standard output) is what scripts and tests read: keep it.
    if (message) {
        if (code != 0 && code != no_code)
            std::fprintf(stderr, "\n%s\n errno = %d :", message, code);
        else
            std::fprintf(stderr, "\n%s", message);
        if (const char* text = code >= 0 ? error_text(code) : nullptr)
            std::fprintf(stdout, "%s\n", text);
    }
    // The parent sees only the low eight bits; a failure must not read as
    // success there (code 0 with errno clear).
    std::exit((code & 0xFF) == 0 ? EXIT_FAILURE : code);
}

void default_error_handler(const char* message, int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    fatal_error(message, code);
}

void viewer_error_handler(const char*, int code)
{
    fatal_error(nullptr, code);
}

int message_print(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    int written = std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
    if (std::ferror(stdout))
        error_report(nullptr, errno);
    return written;
}

int format_text(char* buffer, std::size_t size, const char* format, ...)
{
    if (size == 0)
        return 0;
    buffer[0] = '\0';
    std::va_list args;
    va_start(args, format);
    int written = std::vsnprintf(buffer, size, format, args);
    va_end(args);
    return written;
}

std::string one_line_report(const char* message, int code)
{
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
    const char* reason = code > 1 ? error_text(code) : nullptr;
    if (line.empty())
        line = reason ? reason : "engine failure";
    else if (reason)
        line += std::string(" (") + reason + ")";
    return line;
}

}  // namespace support
