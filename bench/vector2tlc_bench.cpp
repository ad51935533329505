// vector2tlc against hp2xx, both as processes, on HP-GL drawings made here:
// 36 in wide sheets of dense lines, circles and text, 25 in (10 000 lines),
// 48 in and 300 in (120 000 lines) long, rasterised at 400 dpi (ours to TLC,
// hp2xx to PBM). The shortest and the longest show whether our memory
// grows with the page's height. Inputs are made once into the cache folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/measured_run.h"

namespace {

namespace fs = std::filesystem;

const std::string vector2tlc_program = VECTOR2TLC_PROGRAM;
// An empty path here does not stop the program: rasterise skips the hp2xx rows, and the summary
// prints zeros in their columns.
const std::string hp2xx_program = HP2XX_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;
constexpr int dpi = 400;
constexpr int units = 1016;  // plotter units per inch

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

// A deterministic drawing: a quarter-inch grid, random five-point
// polylines, circles and a label every few inches, in the proportions of a
// busy CAD sheet; written through a temporary name.
bool write_drawing(const std::string& path, double width_in, double length_in)
{
    // The final name appears only after a complete write. An interrupted run leaves just the
    // .partial file, which prepare does not look for and the next attempt overwrites.
    const std::string partial = path + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return false;
    // The fixed seed makes the same size give the same drawing, so figures from separate runs stay
    // comparable.
    std::uint64_t state = 0x9E3779B97F4A7C15u;
    // A linear congruential step that relies on unsigned 64-bit wraparound. The low bits of such a
    // generator repeat quickly, so the top 31 are used; the result lies in 0 to range - 1, and
    // range must be positive.
    const auto next = [&state](int range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(range));
    };
    const int w = static_cast<int>(width_in * units), h = static_cast<int>(length_in * units);
    std::fputs("IN;SP1;PW0.35;", out);
    // Grid lines are 254 units apart: a 36 in sheet is 36576 units wide, which gives 145 vertical
    // lines with both edges included.
    for (int x = 0; x <= w; x += units / 4)
        std::fprintf(out, "PU%d,0;PD%d,%d;", x, x, h);
    for (int y = 0; y <= h; y += units / 4)
        std::fprintf(out, "PU0,%d;PD%d,%d;", y, w, y);
    // The count grows with the length so that the density stays equal: 40000 polylines at 48 in,
    // 20833 at 25 in, 250000 at 300 in. Without this the memory comparison between lengths would
    // mix in a change of content.
    const int polylines = static_cast<int>(40000 * length_in / 48);
    for (int i = 0; i < polylines; ++i) {
        int x = next(w), y = next(h);
        std::fprintf(out, "PU%d,%d;PD", x, y);
        for (int k = 0; k < 5; ++k) {
            // Each step moves -800 to 799 units per axis, and clamping keeps the pen on the sheet,
            // so no tool has to deal with points outside it.
            x = std::clamp(x + next(1600) - 800, 0, w);
            y = std::clamp(y + next(1600) - 800, 0, h);
            std::fprintf(out, k ? ",%d,%d" : "%d,%d", x, y);
        }
        std::fputs(";", out);
    }
    std::fputs("SI0.2,0.3;", out);
    // Two rows to the inch and twelve columns 3 in apart, which fills exactly the 36 in width used
    // in main. The \x03 ends each HP-GL label; without it the commands that follow would be drawn
    // as text.
    for (int row = 0; row < static_cast<int>(length_in * 2); ++row)
        for (int column = 0; column < 12; ++column)
            std::fprintf(out, "PU%d,%d;LBLABEL %d-%d TEXT\x03", column * 3 * units + 50, row * units / 2 + 100, column,
                         row);
    const int circles = static_cast<int>(2000 * length_in / 48);
    for (int i = 0; i < circles; ++i)
        std::fprintf(out, "PU%d,%d;CI%d;", next(w), next(h), 50 + next(1950));
    const bool ok = std::fclose(out) == 0;
    if (ok)
        fs::rename(partial, path);
    return ok;
}

struct Drawing {
    std::string label;
    std::string path;
    double width_in, length_in;
    // Empty when the drawing is usable; otherwise rasterise reports this text and runs nothing.
    std::string problem;
};

Drawing prepare(const char* label, double width_in, double length_in)
{
    fs::create_directories(cache_dir());
    Drawing d{label,
              cache_dir() + "/plot_" + std::to_string(static_cast<int>(width_in)) + "x" +
                  std::to_string(static_cast<int>(length_in)) + ".plt",
              width_in,
              length_in,
              {}};
    // An existing file is reused on its name alone, and the name holds only whole inches. After a
    // change to write_drawing the cached .plt files must be deleted for it to take effect.
    if (!fs::exists(d.path) && !write_drawing(d.path, width_in, length_in))
        d.problem = "cannot write the drawing into " + cache_dir();
    return d;
}

enum class Tool { ours, hp2xx };

// Serves both as the benchmark's name and as the key into results, so rasterise and print_summary
// find the same entry.
std::string name_of(const Drawing& d, Tool t)
{
    return d.label + "/" + (t == Tool::ours ? "vector2tlc" : "hp2xx");
}

struct Result {
    double best_seconds = 0;
    double peak_rss_mb = 0;
};
std::map<std::string, Result> results;

void rasterise(benchmark::State& state, const Drawing* d, Tool t)
{
    if (!d->problem.empty()) {
        state.SkipWithError(d->problem.c_str());
        return;
    }
    if (t == Tool::hp2xx && hp2xx_program.empty()) {
        state.SkipWithError("hp2xx is not installed");
        return;
    }
    const std::string out = cache_dir() + (t == Tool::ours ? "/out_plot.tlc" : "/out_plot.pbm");
    const std::vector<std::string> args =
        t == Tool::ours
            ? std::vector<std::string>{vector2tlc_program, "-M", "512", "-d", std::to_string(dpi), "-o", out, d->path}
            : std::vector<std::string>{hp2xx_program,       "-q", "-m", "pbm",  "-t", "-d",
                                       std::to_string(dpi), "-f", out,  d->path};
    // The huge starting time lets the first successful run replace it through std::min.
    Result r{1e300, 0};
    for (auto _ : state) {
        // Removing the old output first means that the file found after the run was written by
        // this run. The removal is not timed, since only the child's own seconds are reported.
        fs::remove(out);
        const bench::Run run = bench::run_measured(run_child_program, args);
        if (!run.ok || !fs::exists(out)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError("the program failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        r.best_seconds = std::min(r.best_seconds, run.seconds);
        r.peak_rss_mb = std::max(r.peak_rss_mb, run.peak_rss_mb);
    }
    fs::remove(out);
    results[name_of(*d, t)] = r;
    state.counters["peak_rss_MB"] = r.peak_rss_mb;
    // The ratio needs the hp2xx result to be stored already, which is why main registers hp2xx
    // before ours for each drawing. With 3 s against 12 s the counter shows 0.25.
    const auto peer = results.find(name_of(*d, Tool::hp2xx));
    if (t == Tool::ours && peer != results.end() && peer->second.best_seconds > 0)
        state.counters["time_vs_hp2xx"] = r.best_seconds / peer->second.best_seconds;
}

void print_summary(const std::vector<Drawing>& drawings)
{
    std::printf("\nHP-GL at %d dpi as processes, best of the runs; ratio = our time / hp2xx time (goal <= 0.3):\n",
                dpi);
    std::printf("%-8s | %12s %9s %7s | %8s %9s\n", "plot", "vector2tlc s", "hp2xx s", "ratio", "ours MB", "hp2xx MB");
    for (const Drawing& d : drawings) {
        // A benchmark that was filtered out or skipped early has no entry: without ours the row is
        // dropped, without hp2xx its figures print as zero.
        const auto o = results.find(name_of(d, Tool::ours)), p = results.find(name_of(d, Tool::hp2xx));
        if (o == results.end())
            continue;
        const bool peer = p != results.end();
        std::printf("%-8s | %12.2f %9.2f %6.2fx | %8.1f %9.1f\n", d.label.c_str(), o->second.best_seconds,
                    peer ? p->second.best_seconds : 0.0, peer ? o->second.best_seconds / p->second.best_seconds : 0.0,
                    o->second.peak_rss_mb, peer ? p->second.peak_rss_mb : 0.0);
    }
    // Memory flat in the page's height: the longest page's peak over the
    // shortest's.
    const auto shortest = results.find(name_of(drawings.front(), Tool::ours));
    const auto longest = results.find(name_of(drawings.back(), Tool::ours));
    if (shortest != results.end() && longest != results.end() && shortest->second.peak_rss_mb > 0)
        std::printf("our peak memory, %s over %s: %.3f (goal <= 1.10)\n", drawings.back().label.c_str(),
                    drawings.front().label.c_str(), longest->second.peak_rss_mb / shortest->second.peak_rss_mb);
}

}  // namespace

int main(int argc, char** argv)
{
    // Initialize takes the library's own flags out of argv, so whatever is left for the next check
    // is a mistake on the command line.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The registered benchmarks keep pointers to these elements, so every push_back must come
    // before the first registration; a later one could move them.
    static std::vector<Drawing> drawings;
    // Keep the shortest first and the longest last: print_summary takes front and back for its
    // memory ratio.
    drawings.push_back(prepare("short", 36, 25));
    drawings.push_back(prepare("sheet", 36, 48));
    drawings.push_back(prepare("roll", 36, 300));
    for (const Drawing& d : drawings)
        for (Tool t : {Tool::hp2xx, Tool::ours})
            benchmark::RegisterBenchmark(name_of(d, t).c_str(), rasterise, &d, t)
                ->UseManualTime()
                ->Iterations(d.length_in > 100 ? 1 : 3)
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary(drawings);
    return 0;
}
