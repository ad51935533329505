// Error reporting for the image engine: every failure is a message and a code
// handed to the current error handler, and every handler of this system ends
// the program with the code as its exit status. A library call that must come
// back to its caller instead (a page printed in the viewer) runs under a
// Report_Capture: the caller gets a status and the first message.
#pragma once

#include <cstddef>
#include <string>

namespace support {

// Codes 0 to 127 are the C library's errno values; 128 to 135 are ours.
enum Error_Code : int {
    no_code = -1,
    code_too_large = 130,
    code_table_full = 131,
    code_bad_pointer = 132,
    code_unexpected_eof = 133,
    code_constructor = 134,
    code_not_implemented = 135,
};

// A handler gets the message (may be null) and the code. The handlers here
// never return; a handler installed by a test may, and callers cope with that.
using Error_Handler = void (*)(const char* message, int code);

// The text of a code: strerror's for 0..127, ours for 128..135, null otherwise.
const char* error_text(int code);

// Calls handler (the current one when null); returns code if it returns.
int error_report(const char* message, int code, Error_Handler handler = nullptr);

// While one is alive, a report on its thread that names no handler is kept
// here (the first message and code) and error_report returns the code to the
// engine, which then fails its call cleanly; no handler is called and the
// process-wide handler is never touched. Captures nest: the innermost keeps
// the report. A report with a handler of its own still goes to that handler.
class Report_Capture {
public:
    Report_Capture();
    ~Report_Capture();
    Report_Capture(const Report_Capture&) = delete;
    Report_Capture& operator=(const Report_Capture&) = delete;

    bool reported() const { return reported_; }
    // The first report's message ("" when it had none) and code.
    const std::string& message() const { return message_; }
    int code() const { return code_; }
    // The first report as the user reads it: the message, then the code's
    // text in parentheses for codes above 1.
    std::string text() const;

private:
    friend int error_report(const char*, int, Error_Handler);
    void keep(const char* message, int code);

    Report_Capture* outer_;
    bool reported_ = false;
    std::string message_;
    int code_ = 0;
};

// Makes handler current and returns the previous one.
Error_Handler set_error_handler(Error_Handler handler);
Error_Handler current_error_handler();

// Writes the message and the code's text, then ends with exit status code
// (errno when code is 0; 1 when that status would read as success).
[[noreturn]] void fatal_error(const char* message, int code);

// Flushes both streams, then fatal_error(message, code).
[[noreturn]] void default_error_handler(const char* message, int code);

// The viewer's handler: ends with the code as exit status, prints nothing.
[[noreturn]] void viewer_error_handler(const char* message, int code);

// An engine report as one line for a command-line tool: the message's lines
// (what failed, then its context) joined with ": ", then the code's text in
// parentheses. Code 1 is the engine's plain "failed", not the system's EPERM.
std::string one_line_report(const char* message, int code);

// printf to standard output, flushed; a stream error goes to error_report.
[[gnu::format(printf, 1, 2)]] int message_print(const char* format, ...);

// printf into buffer (emptied first, never written past size bytes).
[[gnu::format(printf, 3, 4)]] int format_text(char* buffer, std::size_t size, const char* format, ...);

template <std::size_t N, typename... Args>
int format_text(char (&buffer)[N], const char* format, Args... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    return format_text(buffer, N, format, args...);
#pragma GCC diagnostic pop
}

}  // namespace support
