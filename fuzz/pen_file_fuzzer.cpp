// Pen files from anywhere: the requester's reader (with opaque pens, also
// ones out of range), its writer on what was read, and the vector
// converter's positional reading of the same bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_targets.h"
#include "penfile/pen_file.h"
#include "penfile/pen_items.h"

namespace {

namespace penfile = sendix::penfile;

// A pen file is about 10 KB; the readers' own cap is far above this bound.
constexpr std::size_t max_input_bytes = 1 << 16;
constexpr int opaque_pens[] = {0, 7, 255, 256, -1};

}  // namespace

int fuzz::pen_file_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size > max_input_bytes)
        return -1;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const penfile::PenFileLoad load = penfile::parse_pen_file(text, penfile::PenTable{}, opaque_pens);
    for (int pen = 0; pen < penfile::pen_count; ++pen) {
        const auto width = load.table.Widths[static_cast<std::size_t>(pen)];
        const auto pattern = load.table.Patterns[static_cast<std::size_t>(pen)];
        if (width < penfile::min_pen_width || width > penfile::max_pen_width || pattern < -1 || pattern > 15)
            __builtin_trap();
    }
    // What was read writes out and reads back as the same table (with the
    // opaque pens, which a file that ended early did not get).
    const std::string written = penfile::pen_file_text(load.table);
    const penfile::PenFileLoad again = penfile::parse_pen_file(written, penfile::PenTable{}, opaque_pens);
    penfile::PenTable expected = load.table;
    penfile::apply_opaque_pens(expected, opaque_pens);
    if (again.status != penfile::PenFileStatus::Loaded || !(again.table == expected))
        __builtin_trap();
    const auto items = penfile::pen_file_items(text);
    const penfile::PenItemValues values = penfile::read_pen_items(items);
    (void)penfile::pen_options_text(values, "");
    (void)penfile::border_options_text(values.borders);
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::pen_file_one_input(data, size);
}
#endif
