// tlc encode IN.pbm OUT.tlc [--tile N] [--compact 0..3] [--density DPI]
// [--origin X,Y] [--miniview MINI.pbm]: a complete TLC file from PBM.
#include <cstring>
#include <optional>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/tlc_image.h"

namespace tlc {

// Settings are parsed first, then both PBM headers are read, and only then is the output opened.
// The main image and the optional miniview go into the same open file, one after the other.
int encode_command(int argc, char** argv)
{
    Command_Line line("encode", argc, argv,
                      {{"tile", true}, {"compact", true}, {"density", true}, {"origin", true}, {"miniview", true}}, 2,
                      2);
    Encode_Settings settings;
    if (const char* tile = line.value("tile")) {
        std::int64_t width, height;
        // A comma selects separate width and height; a single number gives square tiles, so "512"
        // means 512 x 512.
        if (std::strchr(tile, ','))
            parse_pair(tile, 1, 65536, "--tile", width, height);
        else
            width = height = parse_integer(tile, 1, 65536, "--tile");
        // Each tile row is rounded up to whole bytes, so a 20 x 10 tile counts as 3 * 10 = 30
        // bytes. The product is taken in 64 bits, since 65536 x 65536 already gives 536870912
        // bytes.
        if ((width + 7) / 8 * height > engine::tlc_max_tile_bytes)
            fail("--tile %s: tiles of more than %lld bytes are not supported", tile,
                 static_cast<long long>(engine::tlc_max_tile_bytes));
        settings.tile_width = static_cast<std::int32_t>(width);
        settings.tile_height = static_cast<std::int32_t>(height);
    }
    if (const char* compact = line.value("compact"))
        settings.compaction = static_cast<std::int32_t>(parse_integer(compact, 0, 3, "--compact"));
    if (const char* density = line.value("density"))
        settings.density = static_cast<std::int32_t>(parse_integer(density, 1, INT32_MAX, "--density"));
    if (const char* origin = line.value("origin")) {
        std::int64_t x, y;
        parse_pair(origin, 0, INT32_MAX, "--origin", x, y);
        settings.origin_x = static_cast<std::int32_t>(x);
        settings.origin_y = static_cast<std::int32_t>(y);
    }

    // Both inputs are checked before the output is created.
    Pbm_Reader in(line.positional(0));
    const char* miniview_path = line.value("miniview");
    std::optional<Pbm_Reader> mini;
    if (miniview_path)
        mini.emplace(miniview_path);

    const char* out_path = line.positional(1);
    refuse_same_file(line.positional(0), out_path);
    // Mode "w+b" below truncates an existing file, so both inputs have to be compared with the
    // output path before the open.
    if (miniview_path)
        refuse_same_file(miniview_path, out_path);
    engine::Open_File file(out_path, "w+b", "Creating TLC file");
    if (!file)
        fail("cannot create %s", out_path);
    // Registered only once the open has succeeded, so a failed open does not delete whatever was
    // at that path.
    remove_on_failure(out_path);
    engine::Tlc_Store image({file.get(), 0});
    encode_image(in, image, settings, mini.has_value());
    if (mini) {
        // The miniview shares the main image's tile size, compaction and
        // density, and starts at the grid's corner.
        Encode_Settings mini_settings = settings;
        mini_settings.origin_x = mini_settings.origin_y = 0;
        // image.miniview is read after the main image has been encoded and gives the second store
        // its place in the file, so the two encode calls cannot be swapped.
        engine::Tlc_Store miniview({file.get(), image.miniview});
        encode_image(*mini, miniview, mini_settings, false);
    }
    // The path stays registered until the close has returned; a failure that ends the program
    // before then still removes the output.
    file.close();
    remove_on_failure(nullptr);
    return 0;
}

}  // namespace tlc
