// A drawing made once into the benchmarks' cache folder as a PBM and a
// 512-tiled G4 TIFF, so that every program and every peer reads the same pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/sheets.h"

namespace bench {

using Sheet_Maker = Sheet (*)(int width, int height, std::uint32_t seed);

struct Cached_Sheet {
    std::string pbm;      // <cache>/<kind>_<w>x<h>_<seed>.pbm
    std::string g4;       // the same name with _g4.tif
    std::string problem;  // empty when both files exist
};

// Makes what is missing in a child process through temporary names: the
// measured starter stays small, and an interrupted run leaves nothing half made.
Cached_Sheet cache_sheet(const std::string& cache_dir, const std::string& kind, Sheet_Maker make, int width, int height,
                         std::uint32_t seed);

// The sheet as a TLC file beside its PBM, <stem><suffix>.tlc, made by
// `tlc encode` (started through run_child, as the measured programs are),
// without a miniview. With afresh it is made again at every call, as where
// the tool itself is measured; otherwise one made before is used. Empty,
// with problem set, when the tool failed.
std::string sheet_tlc(const Cached_Sheet& sheet, const std::string& suffix, const std::string& tlc_program,
                      const std::string& run_child, bool afresh, std::string& problem);

// Makes path with make(partial) through path + ".partial", renamed into place
// when make succeeds, so that an interrupted run leaves no half-made input
// behind to be taken as complete next time. A path that exists is kept.
template <typename Make>
bool make_once(const std::string& path, Make make)
{
    if (std::filesystem::exists(path))
        return true;
    const std::string partial = path + ".partial";
    if (!make(partial))
        return false;
    std::filesystem::rename(partial, path);
    return true;
}

}  // namespace bench
