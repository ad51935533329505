// How tlc fails: one message on standard error and a non-zero exit status.
#pragma once

namespace tlc {

// Exit status for bad input or usage; engine errors exit with their code.
inline constexpr int failure_status = 1;

// Prints "tlc: <message>" and ends the program with failure_status.
[[noreturn, gnu::format(printf, 1, 2)]] void fail(const char* format, ...);

// A half-written output that fail() and engine errors delete before the
// program ends; null when there is none (any more).
void remove_on_failure(const char* path);

// Fails when output names an existing file that is also input: writing it
// would destroy the input before it is read.
void refuse_same_file(const char* input, const char* output);

// Makes engine errors (file access, allocation) print their message the
// same way and end the program with their code (never 0).
void install_error_handler();

}  // namespace tlc
