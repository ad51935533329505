// tlc2rast's reading of its parameter line on arbitrary bytes: the line's
// words, options and the input as the rest of the line. The input, when
// found, must be a tail of the line.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "tools/tlc2rast/request.h"

int fuzz::tlc2rast_request_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size > (1 << 16))
        return -1;
    const std::string line(reinterpret_cast<const char*>(data), size);
    tlc2rast::Request request;
    if (tlc2rast::parse_line(line, request).empty()) {
        if (request.input.empty() || request.output.empty() || request.format_code.empty() ||
            line.compare(line.size() - request.input.size(), request.input.size(), request.input) != 0)
            __builtin_trap();
    }
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::tlc2rast_request_one_input(data, size);
}
#endif
