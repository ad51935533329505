// The list of tlc's subcommands with their usage texts.
#include "tools/tlc/commands.h"

namespace tlc {

// Ties each subcommand name to its usage text and its function. main dispatches by searching these
// names and prints its help in this order, and usage_failure in options.cpp looks up the usage by
// the same name.
const Command commands[] = {
    {"info", "FILE", info_command},
    {"decode", "FILE OUT.pbm [--miniview]", decode_command},
    {"encode",
     "IN.pbm OUT.tlc [--tile N] [--compact 0..3] [--density DPI] [--origin X,Y] "
     "[--miniview MINI.pbm]",
     encode_command},
    {"verify", "FILE", verify_command},
    {"shrink", "FILE OUT.pbm --per-tile A [--orientation 0..7] [--keep-temp PATH]", shrink_command},
    {"fit", "FILE OUT.pbm --max N", fit_command},
    {"print", "FILE OUT.pbm --page WxH [--part X,Y,W,H] [--no-enlarge]", print_command},
};

const std::size_t command_count = sizeof commands / sizeof commands[0];

}  // namespace tlc
