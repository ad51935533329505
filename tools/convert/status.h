// How the converters' library reports a failure: to its caller, never by
// ending the process. A function or constructor that cannot do its work
// throws convert::Failure with the message ("cannot create x.tlc"); the
// programs' main catches it and decides what happens (tools/convert/program
// prints it, removes unfinished outputs and ends with status 1).
#pragma once

#include <stdexcept>

namespace convert {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws a Failure with the formatted message.
[[noreturn, gnu::format(printf, 1, 2)]] void throw_failure(const char* format, ...);

}  // namespace convert
