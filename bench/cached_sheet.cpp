// Making the benchmarks' cached drawings (cached_sheet.h).
#include "bench/cached_sheet.h"

#include <filesystem>
#include <utility>

#include "bench/g4_tiles.h"
#include "bench/measured_run.h"

namespace bench {

namespace fs = std::filesystem;

Cached_Sheet cache_sheet(const std::string& cache_dir, const std::string& kind, Sheet_Maker make, int width, int height,
                         std::uint32_t seed)
{
    fs::create_directories(cache_dir);
    const std::string base = cache_dir + "/" + kind + "_" + std::to_string(width) + "x" + std::to_string(height) + "_" +
                             std::to_string(seed);
    Cached_Sheet files{base + ".pbm", base + "_g4.tif", {}};
    // Both files must exist to skip the child. If one is missing the sheet is drawn again, and
    // make_once keeps the one already there.
    if (fs::exists(files.pbm) && fs::exists(files.g4))
        return files;
    const bool made = in_child([&] {
        quiet_libtiff();
        const Sheet sheet = make(width, height, seed);
        return make_once(files.pbm, [&](const std::string& partial) { return write_pbm(sheet, partial); }) &&
               make_once(files.g4,
                         [&](const std::string& partial) { return write_g4_tiled_tiff(sheet, 512, partial); });
    });
    // The child works on its own memory, so only its success comes back and the message is set
    // here.
    if (!made)
        files.problem = "cannot write the inputs into " + cache_dir;
    return files;
}

std::string sheet_tlc(const Cached_Sheet& sheet, const std::string& suffix, const std::string& tlc_program,
                      const std::string& run_child, bool afresh, std::string& problem)
{
    // Drops the four characters of .pbm: cad_100x200_7.pbm with the suffix _a becomes
    // cad_100x200_7_a.tlc.
    const std::string tlc = sheet.pbm.substr(0, sheet.pbm.size() - 4) + suffix + ".tlc";
    if (afresh)
        fs::remove(tlc);
    // With afresh the file has just been removed, so the encoder runs; otherwise it runs only when
    // no file is there. problem is written only on failure, so callers can go by the empty result.
    if (!fs::exists(tlc) && !run_measured(run_child, {tlc_program, "encode", sheet.pbm, tlc}).ok) {
        problem = "tlc encode failed on " + sheet.pbm;
        return {};
    }
    return tlc;
}

}  // namespace bench
