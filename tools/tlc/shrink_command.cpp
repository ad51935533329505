// tlc shrink FILE OUT.pbm --per-tile A [--orientation 0..7] [--keep-temp PATH]:
// the whole image as the viewer shows it at A x A pixels per tile.
#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/shrink_view.h"
#include "tools/tlc/tlc_image.h"

namespace tlc {

int shrink_command(int argc, char** argv)
{
    Command_Line line("shrink", argc, argv, {{"per-tile", true}, {"orientation", true}, {"keep-temp", true}}, 2, 2);
    if (!line.has("per-tile"))
        fail("shrink: --per-tile A is required");
    const std::int64_t per_tile = parse_integer(line.value("per-tile"), 1, 65536, "--per-tile");
    const std::int64_t orientation =
        line.has("orientation") ? parse_integer(line.value("orientation"), 0, 7, "--orientation") : 0;
    Tlc_Input input(line.positional(0));
    write_shrunk_view(input.image(), static_cast<std::int32_t>(per_tile), static_cast<std::int32_t>(orientation),
                      line.value("keep-temp"), line.positional(1));
    return 0;
}

}  // namespace tlc
