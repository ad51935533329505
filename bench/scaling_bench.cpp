// Reduced views and prints of whole drawings (CAD sheets, a circuit artwork
// and a page of lettering), each run as a process beside
// vips on the same pixels stored as a G4 TIFF: `tlc fit --max 1024` against
// `vipsthumbnail -s 1024` (one thread, and all threads), and `tlc print` onto
// a 36 x 48 inch page at 300 dpi against `vips resize` to the same size (one
// thread), and `tlc thumbnail --size 256` (the desktop's thumbnailer) against
// `vipsthumbnail -s 256` (one thread), with the peak resident memory of every run. A 40 000 x 30 000
// sheet beside a 14 400 x 19 200 one shows whether memory grows with the
// image. The inputs are made once into the cache folder.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/cached_sheet.h"
#include "bench/g4_tiles.h"
#include "bench/measured_run.h"
#include "bench/sheets.h"

namespace {

namespace fs = std::filesystem;

const std::string tlc_program = TLC_PROGRAM;
const std::string vips_program = VIPS_PROGRAM;
const std::string vipsthumbnail_program = VIPSTHUMBNAIL_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;

// 36 x 48 inches at 300 dpi.
constexpr int page_width = 10800;
constexpr int page_height = 14400;

bench::Run run_program(const std::vector<std::string>& args)
{
    return bench::run_measured(run_child_program, args);
}

using bench::Sheet_Maker;

struct Drawing {
    std::string label;
    std::string kind;  // names the cached files
    Sheet_Maker make = nullptr;
    std::uint32_t seed = 0;
    int width = 0;
    int height = 0;
    std::string tlc, g4;
    std::string problem;
};

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

// The cached drawing, and its TLC file made afresh by the tool measured.
bool make_inputs(Drawing& d)
{
    const bench::Cached_Sheet files = bench::cache_sheet(cache_dir(), d.kind, d.make, d.width, d.height, d.seed);
    if (!files.problem.empty()) {
        d.problem = files.problem;
        return false;
    }
    d.g4 = files.g4;
    // From the tool being measured, every run.
    d.tlc = bench::sheet_tlc(files, "_view", tlc_program, run_child_program, true, d.problem);
    return !d.tlc.empty();
}

enum class Job {
    fit_tlc,
    fit_vips_one_thread,
    fit_vips,
    print_tlc,
    print_vips_one_thread,
    thumbnail_tlc,
    thumbnail_vips_one_thread,
};

const char* job_name(Job job)
{
    switch (job) {
    case Job::fit_tlc:
        return "fit/tlc";
    case Job::fit_vips_one_thread:
        return "fit/vipsthumbnail-1-thread";
    case Job::fit_vips:
        return "fit/vipsthumbnail";
    case Job::print_tlc:
        return "print/tlc";
    case Job::print_vips_one_thread:
        return "print/vips-resize-1-thread";
    case Job::thumbnail_tlc:
        return "thumbnail/tlc";
    case Job::thumbnail_vips_one_thread:
        return "thumbnail/vipsthumbnail-1-thread";
    }
    return "";
}

// The scale at which the drawing fills the page as tlc print lays it out:
// turned a quarter when its shape disagrees with the page's.
double page_scale(const Drawing& d)
{
    const bool turn = d.width != d.height && !(d.width <= page_width && d.height <= page_height) &&
                      (d.width > d.height) != (page_width > page_height);
    const double across = turn ? d.height : d.width;
    const double down = turn ? d.width : d.height;
    return std::min(page_width / across, page_height / down);
}

std::vector<std::string> command(Job job, const Drawing& d, const std::string& out)
{
    switch (job) {
    case Job::fit_tlc:
        return {tlc_program, "fit", d.tlc, out + ".pbm", "--max", "1024"};
    case Job::fit_vips_one_thread:
    case Job::fit_vips:
        return {vipsthumbnail_program, d.g4, "-s", "1024", "-o", out + ".v"};
    case Job::print_tlc:
        return {tlc_program,  "print",  d.tlc,
                out + ".pbm", "--page", std::to_string(page_width) + "x" + std::to_string(page_height)};
    case Job::print_vips_one_thread:
        return {vips_program, "resize", d.g4, out + ".v", std::to_string(page_scale(d))};
    case Job::thumbnail_tlc:
        return {tlc_program, "thumbnail", d.tlc, out + ".png", "--size", "256"};
    case Job::thumbnail_vips_one_thread:
        return {vipsthumbnail_program, d.g4, "-s", "256", "-o", out + ".png"};
    }
    return {};
}

struct Result {
    double best_seconds = 0;
    double peak_rss_mb = 0;
};
std::map<std::string, Result> results;

std::string key(Job job, const Drawing& d)
{
    return std::string(job_name(job)) + "/" + d.label;
}

void run_job(benchmark::State& state, Job job, const Drawing* d)
{
    if (!d->problem.empty()) {
        state.SkipWithError(d->problem.c_str());
        return;
    }
    const bool vips = job != Job::fit_tlc && job != Job::print_tlc && job != Job::thumbnail_tlc;
    if (vips && (vips_program.empty() || vipsthumbnail_program.empty())) {
        state.SkipWithError("vips is not installed (libvips-tools)");
        return;
    }
    const bool one_thread =
        job == Job::fit_vips_one_thread || job == Job::print_vips_one_thread || job == Job::thumbnail_vips_one_thread;
    if (one_thread)
        setenv("VIPS_CONCURRENCY", "1", 1);
    const std::string out = cache_dir() + "/scaling_out";
    const auto args = command(job, *d, out);
    // A first run warms the page cache.
    bench::Run first = run_program(args);
    Result r{first.seconds, first.peak_rss_mb};
    for (auto _ : state) {
        const bench::Run run = run_program(args);
        if (!run.ok) {
            first.ok = false;
            break;
        }
        state.SetIterationTime(run.seconds);
        r.best_seconds = std::min(r.best_seconds, run.seconds);
        r.peak_rss_mb = std::max(r.peak_rss_mb, run.peak_rss_mb);
    }
    if (one_thread)
        unsetenv("VIPS_CONCURRENCY");
    fs::remove(out + ".pbm");
    fs::remove(out + ".v");
    fs::remove(out + ".png");
    if (!first.ok) {
        state.SkipWithError("the program failed");
        return;
    }
    results[key(job, *d)] = r;
    state.counters["peak_rss_MB"] = r.peak_rss_mb;
}

void print_summary(const std::vector<Drawing>& drawings)
{
    auto best = [](Job job, const Drawing& d) -> const Result* {
        auto found = results.find(key(job, d));
        return found == results.end() ? nullptr : &found->second;
    };
    std::printf("\nBest of the runs; ratio = vips time / tlc time (goals: fit 3x one thread and >1x all threads, "
                "print 2x one thread)\n");
    std::printf("%-24s | %8s %8s %8s %8s | %8s %8s %8s\n", "drawing", "fit tlc", "vips x1", "vips", "ratio", "print",
                "vips x1", "ratio");
    for (const Drawing& d : drawings) {
        const Result* ft = best(Job::fit_tlc, d);
        const Result* f1 = best(Job::fit_vips_one_thread, d);
        const Result* fa = best(Job::fit_vips, d);
        const Result* pt = best(Job::print_tlc, d);
        const Result* p1 = best(Job::print_vips_one_thread, d);
        if (!ft || !f1 || !fa || !pt || !p1)
            continue;
        std::printf("%-24s | %7.3fs %7.3fs %7.3fs %4.1f/%-3.1f | %7.3fs %7.3fs %6.1fx\n", d.label.c_str(),
                    ft->best_seconds, f1->best_seconds, fa->best_seconds, f1->best_seconds / ft->best_seconds,
                    fa->best_seconds / ft->best_seconds, pt->best_seconds, p1->best_seconds,
                    p1->best_seconds / pt->best_seconds);
        std::printf("%-24s | peak MB: fit %.1f, vipsthumbnail x1 %.1f, all %.1f; print %.1f, vips resize x1 %.1f\n", "",
                    ft->peak_rss_mb, f1->peak_rss_mb, fa->peak_rss_mb, pt->peak_rss_mb, p1->peak_rss_mb);
    }
    std::printf("\nthumbnail --size 256, best of the runs; ratio = vipsthumbnail (one thread) time / tlc time "
                "(goal: well under a second)\n");
    for (const Drawing& d : drawings) {
        const Result* tt = best(Job::thumbnail_tlc, d);
        const Result* t1 = best(Job::thumbnail_vips_one_thread, d);
        if (!tt || !t1)
            continue;
        std::printf("%-24s | tlc %7.3fs %6.1f MB | vips x1 %7.3fs %6.1f MB | ratio %4.1f\n", d.label.c_str(),
                    tt->best_seconds, tt->peak_rss_mb, t1->best_seconds, t1->peak_rss_mb,
                    t1->best_seconds / tt->best_seconds);
    }
    std::printf("peak memory of /bin/true started the same way: %.1f MB\n", run_program({"/bin/true"}).peak_rss_mb);
    if (drawings.size() >= 2) {
        const Result* small = best(Job::fit_tlc, drawings[0]);
        const Result* big = best(Job::fit_tlc, drawings[1]);
        if (small && big && small->peak_rss_mb > 0)
            std::printf("tlc fit peak memory, %s / %s: %.3f (goal within 10 %%, at most 32 MB)\n",
                        drawings[1].label.c_str(), drawings[0].label.c_str(), big->peak_rss_mb / small->peak_rss_mb);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // The first two are compared for memory; the others are further kinds
    // of drawing at the common sheet size.
    static std::vector<Drawing> drawings = {
        {"cad 14400x19200", "cad", bench::make_cad_sheet, 21, 14400, 19200, "", "", ""},
        {"cad 40000x30000", "cad", bench::make_cad_sheet, 22, 40000, 30000, "", "", ""},
        {"pcb 14400x19200", "pcb", bench::make_pcb_sheet, 23, 14400, 19200, "", "", ""},
        {"text 14400x19200", "text", bench::make_text_page, 24, 14400, 19200, "", "", ""},
    };
    for (Drawing& d : drawings) {
        if (tlc_program.empty())
            d.problem = "the tlc tool was not built";
        else
            make_inputs(d);
    }
    for (const Drawing& d : drawings)
        for (Job job : {Job::fit_vips_one_thread, Job::fit_vips, Job::fit_tlc, Job::print_vips_one_thread,
                        Job::print_tlc, Job::thumbnail_vips_one_thread, Job::thumbnail_tlc})
            benchmark::RegisterBenchmark(key(job, d).c_str(), run_job, job, &d)
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary(drawings);
    return 0;
}
