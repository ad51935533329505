// tlc info FILE: the header fields as JSON.
#include <cstdio>

#include "tools/tlc/commands.h"
#include "tools/tlc/options.h"
#include "tools/tlc/tlc_image.h"

namespace tlc {

// Prints the header fields of one TLC file to standard output as a single JSON object, written by
// hand with printf. The values come straight from the Tlc_Store that open_or_fail has filled.
int info_command(int argc, char** argv)
{
    Command_Line line("info", argc, argv, {}, 1, 1);
    engine::Tlc_File input;
    open_or_fail(input, line.positional(0));
    const engine::Tlc_Store& image = input.image();
    std::printf("{\n");
    std::printf("  \"Size\": [%d, %d],\n", image.width, image.height);
    std::printf("  \"Tiled\": [%d, %d],\n", image.tile_width, image.tile_height);
    std::printf("  \"compaction\": %d,\n", image.compaction);
    std::printf("  \"Origin\": [%d, %d],\n", image.origin_x, image.origin_y);
    std::printf("  \"Tiles\": [%d, %d],\n", image.tiles_across, image.tiles_down);
    std::printf("  \"Density\": %d,\n", image.density());
    std::printf("  \"Table\": [%lld, %lld],\n", static_cast<long long>(image.table_offset),
                static_cast<long long>(image.table_length));
    // A negative miniview means there is none and becomes null. This entry closes the object
    // without a comma, so new fields belong above it.
    if (image.miniview >= 0)
        std::printf("  \"Miniview\": %d\n", image.miniview);
    else
        std::printf("  \"Miniview\": null\n");
    std::printf("}\n");
    // Output is buffered, so a full disk may only show up here.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace tlc
