/*
 * Formats a printf-style message into a fixed buffer and throws it as a Failure, cut at 1023
 * bytes.
 */
#include "tools/convert/status.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace convert {

void throw_failure(const char* format, ...)
{
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    throw Failure(message);
}

}  // namespace convert
