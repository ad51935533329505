// The whole viewer's peak resident memory: corvina opens a drawing, fits it,
// zooms in three times, pans across it, lets the idle steps finish, goes to
// 1:1 and pans again, driven by its hidden --script option under the
// offscreen platform. A 40 000 x 30 000 sheet is measured beside a
// 14 400 x 19 200 one in the same run (goal: at most 80 MB, and within 10 %
// of the smaller sheet), and the program started on no file shows what the
// toolkit itself takes. The inputs are made once into the cache folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/measured_run.h"
#include "bench/sheets.h"

namespace {

namespace fs = std::filesystem;

const std::string tlc_program = TLC_PROGRAM;
const std::string corvina_program = CORVINA_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

struct Drawing {
    std::string label;
    std::uint32_t seed;
    int width;
    int height;
    std::string tlc;
    std::string problem;
};

// The same PBM files as the scaling benchmark, so one cache serves both.
bool make_input(Drawing& d)
{
    fs::create_directories(cache_dir());
    const std::string base =
        cache_dir() + "/cad_" + std::to_string(d.width) + "x" + std::to_string(d.height) + "_" + std::to_string(d.seed);
    const std::string pbm = base + ".pbm";
    d.tlc = base + "_viewer.tlc";
    if (!fs::exists(pbm)) {
        const bool made = bench::in_child([&] {
            const std::string partial = pbm + ".partial";
            const bool written = bench::write_pbm(bench::make_cad_sheet(d.width, d.height, d.seed), partial);
            if (written)
                fs::rename(partial, pbm);
            return written;
        });
        if (!made) {
            d.problem = "cannot write " + pbm;
            return false;
        }
    }
    if (!fs::exists(d.tlc) && !bench::run_measured(run_child_program, {tlc_program, "encode", pbm, d.tlc}).ok) {
        d.problem = "tlc encode failed on " + pbm;
        return false;
    }
    return true;
}

std::string script()
{
    std::string steps = "fit,in,in,in";
    for (int i = 0; i < 12; ++i)
        steps += ",pan:600:0";
    for (int i = 0; i < 8; ++i)
        steps += ",pan:0:500";
    steps += ",idle,out,one";
    for (int i = 0; i < 12; ++i)
        steps += ",pan:700:500";
    return steps;
}

struct Result {
    double best_seconds = 1e9;
    double peak_rss_mb = 0;
};
std::map<std::string, Result> results;

void run_viewer(benchmark::State& state, const Drawing* d)
{
    if (!d->problem.empty()) {
        state.SkipWithError(d->problem.c_str());
        return;
    }
    std::vector<std::string> args = {corvina_program};
    if (!d->tlc.empty()) {
        args.push_back(d->tlc);
        args.push_back("--script=" + script());
    } else {
        args.push_back("--script=idle");
    }
    Result& result = results[d->label];
    for (auto _ : state) {
        const bench::Run run = bench::run_measured(run_child_program, args);
        if (!run.ok) {
            state.SkipWithError("corvina failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        result.best_seconds = std::min(result.best_seconds, run.seconds);
        result.peak_rss_mb = std::max(result.peak_rss_mb, run.peak_rss_mb);
    }
    state.counters["peak_rss_MB"] = result.peak_rss_mb;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // No display is needed, and the runs leave the user's settings alone.
    const std::string home = cache_dir() + "/viewer_home";
    fs::create_directories(home);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", home.c_str(), 1);
    setenv("TMP", home.c_str(), 1);
    static std::vector<Drawing> drawings = {
        {"no file", 0, 0, 0, "", ""},
        {"cad 14400x19200", 21, 14400, 19200, "", ""},
        {"cad 40000x30000", 22, 40000, 30000, "", ""},
    };
    for (Drawing& d : drawings) {
        if (tlc_program.empty() || corvina_program.empty())
            d.problem = "the tlc tool or corvina was not built";
        else if (d.width > 0)
            make_input(d);
        benchmark::RegisterBenchmark(("viewer/" + d.label).c_str(), run_viewer, &d)
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const Result& none = results["no file"];
    const Result& small = results["cad 14400x19200"];
    const Result& big = results["cad 40000x30000"];
    std::printf("\npeak resident memory: no file %.1f MB, 14400x19200 %.1f MB, 40000x30000 %.1f MB\n", none.peak_rss_mb,
                small.peak_rss_mb, big.peak_rss_mb);
    if (small.peak_rss_mb > 0)
        std::printf("40000x30000 / 14400x19200: %.3f (goal: at most 1.10, and at most 80 MB)\n",
                    big.peak_rss_mb / small.peak_rss_mb);
    return 0;
}
