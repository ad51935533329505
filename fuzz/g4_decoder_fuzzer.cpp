// raster2tlc's own G4 decoder on arbitrary code, the way it meets a TIFF's
// strips: the first two bytes choose the line width (1 to 4096 pixels), the
// rest is the code. The code is decoded twice, once lying whole in memory
// and once moved before every line as the reader's window moves it; both
// must give the same lines and stop at the same line, and no line may carry
// bits past its width. The seeds in fuzz/corpus/g4_decoder are three small
// codes made by our own G4 coder: a diagonal with frame lines, scattered dots, checks.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tools/convert/g4_decoder.h"

namespace {

constexpr std::size_t max_input_bytes = 1 << 16;
constexpr int max_lines = 4096;

}  // namespace

int fuzz::g4_decoder_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > max_input_bytes)
        return -1;
    const std::int32_t width = 1 + ((data[0] << 8 | data[1]) & 0x0fff);
    const std::vector<std::uint8_t> code(data + 2, data + size);
    const std::size_t line_bytes = (static_cast<std::size_t>(width) + 7) / 8;
    const std::uint8_t past_width = width % 8 ? static_cast<std::uint8_t>(0xff >> (width % 8)) : 0;

    convert::G4_Decoder whole(width);
    convert::G4_Decoder moved(width);
    whole.start(code.data(), code.size());
    moved.start(code.data(), code.size());
    std::vector<std::uint8_t> a(line_bytes), b(line_bytes);
    std::vector<std::uint8_t> window;
    for (int line = 0; line < max_lines; ++line) {
        // The moved decoder's code: from its position to the end, in a fresh
        // buffer each line (a stale pointer would read freed memory).
        const std::uint64_t at = moved.position();
        if (at > code.size())
            return 1;
        window.assign(code.begin() + static_cast<std::ptrdiff_t>(at), code.end());
        moved.move_code(window.data(), window.size(), at);
        const bool first = whole.line(a.data());
        const bool second = moved.line(b.data());
        if (first != second)
            return 1;
        if (!first)
            break;
        if (a != b || (a.back() & past_width) != 0)
            return 1;
    }
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (fuzz::g4_decoder_one_input(data, size) == 1)
        __builtin_trap();
    return 0;
}
#endif
