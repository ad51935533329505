// How the converter programs fail: one message on standard error (and in the
// error file when one is named), every unfinished output removed, and the
// documented exit status.
#pragma once

namespace convert {

// Exit statuses of every converter program.
inline constexpr int status_ok = 0;
inline constexpr int status_failure = 1;
inline constexpr int status_usage = 2;

// The name that starts every message; set first thing in main.
void set_program_name(const char* name);
const char* program_name();

// Messages of fail() and usage_fail() are also appended to this file (null:
// none). The file is created empty here, so a stale one never reads as
// this run's.
void set_error_file(const char* path);

// Prints "<program>: <message>", removes unfinished outputs, exits 1.
[[noreturn, gnu::format(printf, 1, 2)]] void fail(const char* format, ...);
// The same for a wrong command line, with a hint at --help; exits 2.
[[noreturn, gnu::format(printf, 1, 2)]] void usage_fail(const char* format, ...);

// Makes engine errors (file access, allocation) fail the same way, and makes
// the signals a user or a system sends to end a program (INT, TERM, HUP,
// QUIT, PIPE, and BUS for a mapped source cut short) remove unfinished
// outputs first.
void install_failure_handlers();

// Fails when output names an existing file that is also input: writing it
// would destroy the input before it is read.
void refuse_same_file(const char* input, const char* output);

}  // namespace convert
