// Force-size scheme files from anywhere, read in both unit systems; what
// was read writes out as twelve lines, and writing what that reads back
// gives the same file (a line break inside a text is written as a blank).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_targets.h"
#include "schemes/force_size_scheme.h"

namespace {

namespace schemes = sendix::schemes;

constexpr std::size_t max_input_bytes = 1 << 14;

}  // namespace

int fuzz::scheme_file_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size > max_input_bytes)
        return -1;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* units : {"ENGLISH", "METRIC"}) {
        const schemes::SchemeLoad load = schemes::parse_scheme_file(text, schemes::ForceSizeScheme{}, units);
        if (load.status != schemes::SchemeStatus::Loaded)
            continue;
        const std::string written = schemes::scheme_file_text(load.scheme);
        const schemes::SchemeLoad again = schemes::parse_scheme_file(written, schemes::ForceSizeScheme{}, units);
        if (again.status != schemes::SchemeStatus::Loaded || schemes::scheme_file_text(again.scheme) != written)
            __builtin_trap();
        (void)schemes::force_size_values(load.scheme, true, 25.4);
    }
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::scheme_file_one_input(data, size);
}
#endif
