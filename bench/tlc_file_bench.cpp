// Whole files through the tools, each run as a process: `tlc decode` and
// `tlc encode` of a 14 400 x 19 200 drawing against tiffcp on the same
// pixels (G4 tiles to raw, raw to G4 tiles), with the peak resident memory of
// every run. A quarter-height sheet of the same width shows whether memory
// grows with the height. The inputs are made once into the cache folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

const std::string tlc_program = TLC_PROGRAM;
const std::string tiffcp_program = TIFFCP_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;

bench::Run run_program(const std::vector<std::string>& args)
{
    return bench::run_measured(run_child_program, args);
}

bool same_file(const std::string& a, const std::string& b)
{
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb || fs::file_size(a) != fs::file_size(b))
        return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (fa.read(ba.data(), static_cast<std::streamsize>(ba.size())), fa.gcount() > 0) {
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
            return false;
    }
    return true;
}

// Opens a binary PBM and reads its header (magic, width, height and one
// white-space character; comments allowed), leaving the stream at the raster.
bool open_pbm(std::ifstream& in, const std::string& path, int& width, int& height)
{
    in.open(path, std::ios::binary);
    std::string magic;
    in >> magic;
    auto skip_comments = [&] {
        while (in >> std::ws && in.peek() == '#')
            in.ignore(1 << 20, '\n');
    };
    skip_comments();
    in >> width;
    skip_comments();
    in >> height;
    return in && magic == "P4" && std::isspace(in.get());
}

// Compares the rasters a block at a time: a started program's peak memory
// includes that of the process that started it, so this one stays small.
bool same_pixels(const std::string& a, const std::string& b)
{
    std::ifstream fa, fb;
    int wa = 0, ha = 0, wb = 0, hb = 0;
    if (!open_pbm(fa, a, wa, ha) || !open_pbm(fb, b, wb, hb) || wa != wb || ha != hb)
        return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (true) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() || !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
            return false;
        if (fa.gcount() == 0)
            return true;
    }
}

// One drawing in every form the runs need.
struct Inputs {
    std::string label;
    int width = 0;
    int height = 0;
    std::string pbm, tlc, g4, raw;
    std::string problem;      // empty when the common inputs are there
    std::string tlc_problem;  // empty when the TLC form is there too
};

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

using bench::make_once;

Inputs prepare(const char* label, int width, int height, std::uint32_t seed)
{
    Inputs in;
    in.label = label;
    in.width = width;
    in.height = height;
    fs::create_directories(cache_dir());
    const std::string base =
        cache_dir() + "/cad_" + std::to_string(width) + "x" + std::to_string(height) + "_" + std::to_string(seed);
    in.pbm = base + ".pbm";
    in.tlc = base + ".tlc";
    in.g4 = base + "_g4.tif";
    in.raw = base + "_raw.tif";

    // The sheet is drawn in a child process: a started program's peak
    // memory includes the memory of the process that started it, so this one
    // must stay small.
    const bool missing = !fs::exists(in.pbm) || !fs::exists(in.g4) || !fs::exists(in.raw);
    if (missing) {
        const bool made = bench::in_child([&] {
            std::optional<bench::Sheet> sheet;
            auto get_sheet = [&]() -> const bench::Sheet& {
                if (!sheet)
                    sheet = bench::make_cad_sheet(width, height, seed);
                return *sheet;
            };
            return make_once(in.pbm, [&](const std::string& p) { return bench::write_pbm(get_sheet(), p); }) &&
                   make_once(in.g4,
                             [&](const std::string& p) { return bench::write_g4_tiled_tiff(get_sheet(), 512, p); }) &&
                   make_once(in.raw, [&](const std::string& p) { return bench::write_raw_tiff(get_sheet(), p); });
        });
        if (!made) {
            in.problem = "cannot write the inputs into " + cache_dir();
            return in;
        }
    }
    if (tlc_program.empty()) {
        in.tlc_problem = "the tlc tool was not built";
        return in;
    }
    // Made afresh by every run, so that it always comes from the tool being
    // measured.
    fs::remove(in.tlc);
    if (!make_once(in.tlc, [&](const std::string& p) { return run_program({tlc_program, "encode", in.pbm, p}).ok; }))
        in.tlc_problem = "tlc encode failed on " + in.pbm;
    return in;
}

struct Result {
    double best_seconds = 0;
    double peak_rss_mb = 0;
};
std::map<std::string, Result> results;

enum class Tool { tlc, tiffcp };
enum class Direction { decode, encode };

std::string name_of(Direction d, const Inputs& in, Tool t)
{
    return std::string(d == Direction::decode ? "decode/" : "encode/") + in.label + "/" +
           (t == Tool::tlc ? "tlc" : "tiffcp");
}

std::vector<std::string> command(Direction d, const Inputs& in, Tool t, const std::string& out)
{
    if (t == Tool::tlc)
        return d == Direction::decode ? std::vector<std::string>{tlc_program, "decode", in.tlc, out}
                                      : std::vector<std::string>{tlc_program, "encode", in.pbm, out};
    return d == Direction::decode
               ? std::vector<std::string>{tiffcp_program, "-c", "none", in.g4, out}
               : std::vector<std::string>{tiffcp_program, "-c", "g4", "-t", "-w", "512", "-l", "512", in.raw, out};
}

void whole_file(benchmark::State& state, Direction d, const Inputs* in, Tool t)
{
    if (!in->problem.empty()) {
        state.SkipWithError(in->problem.c_str());
        return;
    }
    if (t == Tool::tlc && !in->tlc_problem.empty()) {
        state.SkipWithError(in->tlc_problem.c_str());
        return;
    }
    if (t == Tool::tiffcp && tiffcp_program.empty()) {
        state.SkipWithError("tiffcp is not installed (libtiff-tools)");
        return;
    }
    const std::string out =
        cache_dir() + "/out_" +
        (t == Tool::tlc ? (d == Direction::decode ? "d.pbm" : "e.tlc") : (d == Direction::decode ? "d.tif" : "e.tif"));
    const auto args = command(d, *in, t, out);
    // A first run warms the page cache and checks the result.
    const bench::Run first = run_program(args);
    if (!first.ok) {
        state.SkipWithError("the program failed");
        return;
    }
    if (t == Tool::tlc && d == Direction::decode && !same_pixels(out, in->pbm)) {
        state.SkipWithError("tlc decode did not give back the encoded image");
        return;
    }
    if (t == Tool::tlc && d == Direction::encode && !same_file(out, in->tlc)) {
        state.SkipWithError("tlc encode wrote different bytes for the same image");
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
    fs::remove(out);
    results[name_of(d, *in, t)] = r;
    const double pixels = static_cast<double>(in->width) * in->height;
    state.counters["pixels"] =
        benchmark::Counter(pixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = r.peak_rss_mb;
    auto peer = results.find(name_of(d, *in, Tool::tiffcp));
    if (t == Tool::tlc && peer != results.end() && r.best_seconds > 0)
        state.counters["ratio_vs_tiffcp"] = peer->second.best_seconds / r.best_seconds;
}

void print_summary(const std::vector<Inputs>& inputs)
{
    std::printf("\nWhole files as processes, best of the runs; ratio = tiffcp time / tlc time (goal 2x):\n");
    std::printf("%-8s %-7s | %9s %9s %7s | %10s %10s\n", "sheet", "run", "tlc s", "tiffcp s", "ratio", "tlc MB",
                "tiffcp MB");
    for (const Inputs& in : inputs)
        for (Direction d : {Direction::decode, Direction::encode}) {
            auto o = results.find(name_of(d, in, Tool::tlc)), p = results.find(name_of(d, in, Tool::tiffcp));
            if (o == results.end() || p == results.end())
                continue;
            std::printf("%-8s %-7s | %9.3f %9.3f %6.2fx | %10.1f %10.1f\n", in.label.c_str(),
                        d == Direction::decode ? "decode" : "encode", o->second.best_seconds, p->second.best_seconds,
                        p->second.best_seconds / o->second.best_seconds, o->second.peak_rss_mb, p->second.peak_rss_mb);
        }
    // What any started program shows here: the floor of the figures above.
    std::printf("peak memory of /bin/true started the same way: %.1f MB\n", run_program({"/bin/true"}).peak_rss_mb);
    if (inputs.size() == 2)
        for (Direction d : {Direction::decode, Direction::encode}) {
            auto full = results.find(name_of(d, inputs[0], Tool::tlc));
            auto quarter = results.find(name_of(d, inputs[1], Tool::tlc));
            if (full != results.end() && quarter != results.end() && quarter->second.peak_rss_mb > 0)
                std::printf("tlc %s peak memory, full height / quarter height: %.2f\n",
                            d == Direction::decode ? "decode" : "encode",
                            full->second.peak_rss_mb / quarter->second.peak_rss_mb);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    bench::quiet_libtiff();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    static std::vector<Inputs> inputs;
    inputs.push_back(prepare("full", 14400, 19200, 21));
    inputs.push_back(prepare("quarter", 14400, 4800, 21));
    for (const Inputs& in : inputs)
        for (Direction d : {Direction::decode, Direction::encode})
            for (Tool t : {Tool::tiffcp, Tool::tlc}) {
                benchmark::RegisterBenchmark(name_of(d, in, t).c_str(), whole_file, d, &in, t)
                    ->UseManualTime()
                    ->Iterations(3)
                    ->Unit(benchmark::kMillisecond);
            }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary(inputs);
    return 0;
}
