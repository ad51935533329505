// tlc decode FILE OUT.pbm [--miniview]: the whole image, or its miniview, as
// binary PBM.
#include <cstring>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/tlc_image.h"

namespace tlc {

int decode_command(int argc, char** argv)
{
    Command_Line line("decode", argc, argv, {{"miniview", false}}, 2, 2);
    engine::Tlc_File input;
    open_or_fail(input, line.positional(0));
    engine::Tlc_Store* image = line.has("miniview") ? &miniview_or_fail(input) : &input.image();
    refuse_same_file(line.positional(0), line.positional(1));
    Pbm_Writer out(line.positional(1), image->width, image->height);
    if (std::strcmp(line.positional(1), "-"))
        remove_on_failure(line.positional(1));
    decode_image(*image, out);
    out.finish();
    remove_on_failure(nullptr);
    return 0;
}

}  // namespace tlc
