// tlc fit FILE OUT.pbm --max N: the whole image at the largest per-tile size
// at which it fits N x N pixels, as the viewer's screen fit shows it.
#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/shrink_view.h"
#include "tools/tlc/tlc_image.h"

namespace tlc {

int fit_command(int argc, char** argv)
{
    Command_Line line("fit", argc, argv, {{"max", true}}, 2, 2);
    if (!line.has("max"))
        fail("fit: --max N is required");
    const std::int64_t max_side = parse_integer(line.value("max"), 1, 1 << 20, "--max");
    refuse_same_file(line.positional(0), line.positional(1));
    engine::Tlc_File input;
    open_or_fail(input, line.positional(0));
    if (input.image().width <= 0 || input.image().height <= 0 || input.image().tile_width <= 0 ||
        input.image().tile_height <= 0)
        fail("\"%s\" has no pixels to fit", line.positional(0));
    const std::int32_t per_tile = screen_fit_per_tile(input.image(), static_cast<std::int32_t>(max_side));
    write_shrunk_view(input.image(), per_tile, 0, nullptr, line.positional(1));
    return 0;
}

}  // namespace tlc
