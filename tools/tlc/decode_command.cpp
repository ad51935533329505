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
    Tlc_Input input(line.positional(0));
    engine::Tlc_Store miniview;
    engine::Tlc_Store* image = &input.image();
    if (line.has("miniview")) {
        input.open_miniview(miniview);
        image = &miniview;
    }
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
