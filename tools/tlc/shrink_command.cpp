// tlc shrink FILE OUT.pbm --per-tile A [--orientation 0..7] [--keep-temp PATH]:
// the whole image as the viewer shows it at A x A pixels per tile.
#include <filesystem>
#include <system_error>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/shrink_view.h"
#include "tools/tlc/tlc_image.h"

namespace tlc {

namespace {

// The temp file is written while the input is still read, and before the
// picture: it needs a file of its own, whether or not that exists yet.
void refuse_shared_path(const char* other, const char* keep)
{
    namespace fs = std::filesystem;
    std::error_code error;
    bool same = fs::equivalent(other, keep, error) && !error;
    std::error_code other_error;
    std::error_code keep_error;
    const fs::path other_place = fs::weakly_canonical(other, other_error);
    const fs::path keep_place = fs::weakly_canonical(keep, keep_error);
    same = same || (!other_error && !keep_error && other_place == keep_place);
    if (same)
        fail("--keep-temp %s would overwrite %s", keep, other);
}

}  // namespace

int shrink_command(int argc, char** argv)
{
    Command_Line line("shrink", argc, argv, {{"per-tile", true}, {"orientation", true}, {"keep-temp", true}}, 2, 2);
    if (!line.has("per-tile"))
        fail("shrink: --per-tile A is required");
    const std::int64_t per_tile = parse_integer(line.value("per-tile"), 1, 65536, "--per-tile");
    const std::int64_t orientation =
        line.has("orientation") ? parse_integer(line.value("orientation"), 0, 7, "--orientation") : 0;
    refuse_same_file(line.positional(0), line.positional(1));
    if (const char* keep = line.value("keep-temp")) {
        refuse_shared_path(line.positional(0), keep);
        refuse_shared_path(line.positional(1), keep);
    }
    engine::Tlc_File input;
    open_or_fail(input, line.positional(0));
    write_shrunk_view(input.image(), static_cast<std::int32_t>(per_tile), static_cast<std::int32_t>(orientation),
                      line.value("keep-temp"), line.positional(1));
    return 0;
}

}  // namespace tlc
