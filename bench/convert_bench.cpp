// The converters as processes on 14 400 x 19 200 drawings (a plotted CAD
// sheet and the same sheet as a scanner gives it back): raster2tlc reading
// a tiled G4 TIFF, and the same pixels as one G4 strip as scanners write
// them, against tiffcp decoding the same file to an uncompressed TIFF; and
// tlc2rast writing G4 tiles and G4 strips against tiffcp encoding the raw
// pixels to the same layout, with the peak resident memory of every run.
// Memory against the page's height is convert_memory_bench's subject. The
// inputs are made once into the cache folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/cached_sheet.h"
#include "bench/g4_tiles.h"
#include "bench/measured_run.h"
#include "bench/sheets.h"

namespace {

namespace fs = std::filesystem;

const std::string raster2tlc_program = RASTER2TLC_PROGRAM;
const std::string tlc2rast_program = TLC2RAST_PROGRAM;
const std::string tiffcp_program = TIFFCP_PROGRAM;
const std::string tiffcmp_program = TIFFCMP_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;

bench::Run run_program(const std::vector<std::string>& args)
{
    return bench::run_measured(run_child_program, args);
}

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

using bench::make_once;

struct Inputs {
    std::string label;
    int width = 0;
    int height = 0;
    std::string g4, g4_strip, raw, tlc, parameters;
    std::string problem;  // empty when every input is there
};

enum class Kind { cad, scan };

Inputs prepare(const char* label, Kind kind, int width, int height, std::uint32_t seed)
{
    Inputs in;
    in.label = label;
    in.width = width;
    in.height = height;
    fs::create_directories(cache_dir());
    // The same names as the other file benchmarks use: one drawing, made once.
    const std::string base = cache_dir() + (kind == Kind::cad ? "/cad_" : "/scan_") + std::to_string(width) + "x" +
                             std::to_string(height) + "_" + std::to_string(seed);
    in.g4 = base + "_g4.tif";
    in.g4_strip = base + "_g4_strip.tif";
    in.raw = base + "_raw.tif";
    in.tlc = base + "_convert.tlc";
    in.parameters = base + "_Tlc2Rast.Dat";
    if (!fs::exists(in.g4) || !fs::exists(in.raw)) {
        // Drawn in a child: a started program's peak memory includes that of
        // the process that started it, so this one must stay small.
        const bool made = bench::in_child([&] {
            const bench::Sheet sheet = kind == Kind::cad ? bench::make_cad_sheet(width, height, seed)
                                                         : bench::make_scanned_sheet(width, height, seed);
            return make_once(in.g4, [&](const std::string& p) { return bench::write_g4_tiled_tiff(sheet, 512, p); }) &&
                   make_once(in.raw, [&](const std::string& p) { return bench::write_raw_tiff(sheet, p); });
        });
        if (!made) {
            in.problem = "cannot write the inputs into " + cache_dir();
            return in;
        }
    }
    if (!make_once(in.g4_strip, [&](const std::string& p) {
            return run_program({tiffcp_program, "-s", "-r", std::to_string(height), "-c", "g4", in.g4, p}).ok;
        })) {
        in.problem = "tiffcp could not write " + in.g4_strip;
        return in;
    }
    // Made afresh by every run, so that it comes from the program measured.
    fs::remove(in.tlc);
    if (!run_program({raster2tlc_program, "-M", "512", "-o", in.tlc, in.g4}).ok)
        in.problem = "raster2tlc failed on " + in.g4;
    return in;
}

struct Result {
    double best_seconds = 0;
    double peak_rss_mb = 0;
};
std::map<std::string, Result> results;

enum class Tool { ours, tiffcp };
// Imports read the tiled or the one-strip G4 file; exports write G4 tiles
// or G4 strips of 512 lines.
enum class Direction { import, import_strip, exporting, export_strips };
constexpr Direction directions[] = {Direction::import, Direction::import_strip, Direction::exporting,
                                    Direction::export_strips};

bool is_import(Direction d)
{
    return d == Direction::import || d == Direction::import_strip;
}

const char* label_of(Direction d)
{
    switch (d) {
    case Direction::import:
        return "import";
    case Direction::import_strip:
        return "strip";
    case Direction::exporting:
        return "export";
    case Direction::export_strips:
        return "export-strips";
    }
    return "";
}

std::string name_of(Direction d, const Inputs& in, Tool t)
{
    return std::string(label_of(d)) + "/" + in.label + "/" +
           (t == Tool::ours ? (is_import(d) ? "raster2tlc" : "tlc2rast") : "tiffcp");
}

std::string output_of(Direction d, Tool t)
{
    return cache_dir() + "/convert_out_" + label_of(d) + (t == Tool::ours ? "_ours" : "_peer") +
           (is_import(d) && t == Tool::ours ? ".tlc" : ".tif");
}

std::vector<std::string> command(Direction d, const Inputs& in, Tool t)
{
    const std::string out = output_of(d, t);
    if (is_import(d)) {
        const std::string& source = d == Direction::import ? in.g4 : in.g4_strip;
        return t == Tool::ours ? std::vector<std::string>{raster2tlc_program, "-M", "512", "-o", out, source}
                               : std::vector<std::string>{tiffcp_program, "-c", "none", source, out};
    }
    const bool tiles = d == Direction::exporting;
    if (t == Tool::ours) {
        std::ofstream(in.parameters, std::ios::binary)
            << "-E " << cache_dir() << "/TlcPr.Err -Q " << cache_dir() << "/TlcPr.Out " << (tiles ? "GT" : "G4")
            << " -o " << out << " " << in.tlc << "\r\n";
        return {tlc2rast_program, "-@", in.parameters};
    }
    if (tiles)
        return {tiffcp_program, "-c", "g4", "-t", "-w", "512", "-l", "512", in.raw, out};
    return {tiffcp_program, "-c", "g4", "-s", "-r", "512", in.raw, out};
}

// Our G4 tiles decoded by tiffcp must give the raw TIFF's pixels.
bool export_is_exact(const Inputs& in, Direction d)
{
    if (tiffcmp_program.empty())
        return true;
    const std::string check = cache_dir() + "/convert_check.tif";
    const bool same = run_program({tiffcp_program, "-s", "-c", "none", output_of(d, Tool::ours), check}).ok &&
                      run_program({tiffcmp_program, "-t", in.raw, check}).ok;
    fs::remove(check);
    return same;
}

void whole_file(benchmark::State& state, Direction d, const Inputs* in, Tool t)
{
    if (!in->problem.empty()) {
        state.SkipWithError(in->problem.c_str());
        return;
    }
    if (tiffcp_program.empty()) {
        state.SkipWithError("tiffcp is not installed (libtiff-tools)");
        return;
    }
    const auto args = command(d, *in, t);
    // A first run warms the page cache and checks the result.
    const bench::Run first = run_program(args);
    if (!first.ok) {
        state.SkipWithError("the program failed");
        return;
    }
    if (t == Tool::ours && !is_import(d) && !export_is_exact(*in, d)) {
        state.SkipWithError("tlc2rast did not give back the pixels");
        return;
    }
    Result r{first.seconds, first.peak_rss_mb};
    for (auto _ : state) {
        const bench::Run run = run_program(args);
        if (!run.ok) {
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        r.best_seconds = std::min(r.best_seconds, run.seconds);
        r.peak_rss_mb = std::max(r.peak_rss_mb, run.peak_rss_mb);
    }
    fs::remove(output_of(d, t));
    results[name_of(d, *in, t)] = r;
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(in->width) * in->height * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = r.peak_rss_mb;
    auto peer = results.find(name_of(d, *in, Tool::tiffcp));
    if (t == Tool::ours && peer != results.end() && peer->second.best_seconds > 0)
        state.counters["time_vs_tiffcp"] = r.best_seconds / peer->second.best_seconds;
}

void print_summary(const std::vector<Inputs>& inputs)
{
    std::printf("\nWhole files as processes, best of the runs; ratio = our time / tiffcp time\n"
                "(goals: import and strip <= 1.0x, export-strips <= 0.8x, export <= 1.0x):\n");
    std::printf("%-8s %-13s | %9s %9s %7s | %9s %10s\n", "sheet", "run", "ours s", "tiffcp s", "ratio", "ours MB",
                "tiffcp MB");
    for (const Inputs& in : inputs)
        for (Direction d : directions) {
            auto o = results.find(name_of(d, in, Tool::ours)), p = results.find(name_of(d, in, Tool::tiffcp));
            if (o == results.end() || p == results.end())
                continue;
            std::printf("%-8s %-13s | %9.3f %9.3f %6.2fx | %9.1f %10.1f\n", in.label.c_str(), label_of(d),
                        o->second.best_seconds, p->second.best_seconds, o->second.best_seconds / p->second.best_seconds,
                        o->second.peak_rss_mb, p->second.peak_rss_mb);
        }
    std::printf("peak memory of /bin/true started the same way: %.1f MB\n", run_program({"/bin/true"}).peak_rss_mb);
}

}  // namespace

int main(int argc, char** argv)
{
    bench::quiet_libtiff();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    static std::vector<Inputs> inputs;
    inputs.push_back(prepare("cad", Kind::cad, 14400, 19200, 21));
    inputs.push_back(prepare("scan", Kind::scan, 14400, 19200, 21));
    for (const Inputs& in : inputs)
        for (Direction d : directions)
            for (Tool t : {Tool::tiffcp, Tool::ours})
                benchmark::RegisterBenchmark(name_of(d, in, t).c_str(), whole_file, d, &in, t)
                    ->UseManualTime()
                    ->Iterations(3)
                    ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary(inputs);
    return 0;
}
