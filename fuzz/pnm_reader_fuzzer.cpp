// raster2tlc's own reader of untrusted files on arbitrary bytes: the kind
// sniffed from the first bytes, then every PBM, PGM or PPM image of the
// stream header and lines, as raster2tlc reads them (the sniffed bytes
// first, the stream after them).
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "tools/raster2tlc/pnm_reader.h"
#include "tools/raster2tlc/readers.h"

namespace {

// Bounds that keep one input fast; raster2tlc's own limits are far above.
constexpr std::size_t max_input_bytes = 1 << 18;
constexpr std::int64_t max_pixels = 1 << 22;
constexpr std::int64_t max_width = 1 << 16;
constexpr int max_images = 4;
constexpr std::size_t head_bytes = 8;

}  // namespace

int fuzz::pnm_reader_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size > max_input_bytes)
        return -1;
    const std::size_t head = size < head_bytes ? size : head_bytes;
    (void)raster2tlc::sniff_kind(data, head);
    // What follows the sniffed bytes; /dev/null stands for nothing.
    std::FILE* rest = size > head ? fmemopen(const_cast<std::uint8_t*>(data + head), size - head, "rb")
                                  : std::fopen("/dev/null", "rb");
    if (!rest)
        return -1;
    raster2tlc::Pnm_Reader reader(rest, data, head);
    std::vector<std::uint8_t> line;
    for (int image = 0; image < max_images && reader.next_image(); ++image) {
        if (reader.width() <= 0 || reader.height() <= 0 || reader.width() > max_width ||
            reader.width() * reader.height() > max_pixels)
            break;
        line.assign((static_cast<std::size_t>(reader.width()) + 7) / 8, 0xEE);
        for (std::int64_t y = 0; y < reader.height(); ++y)
            if (!reader.read_line(line.data()))
                break;
        // Padding bits past the width must come out 0.
        if (reader.width() % 8 && !reader.problem() && (line.back() & (0xFF >> (reader.width() % 8))))
            __builtin_trap();
        if (reader.problem())
            break;
    }
    std::fclose(rest);
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::pnm_reader_one_input(data, size);
}
#endif
