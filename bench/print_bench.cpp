// Printing the 40 000 x 30 000 drawing to PDF on a 36 x 48 in page at
// 300 dpi: the viewer's print library (pdf_print_child) beside ImageMagick's
// convert making a PDF of the same page from a G4 TIFF of the same pixels,
// as processes, time and peak memory. The PDF's size is set beside the
// one-image G4 page tlc2rast writes of those pixels. Goals: at most 0.1 x
// convert's time, at most 150 MB, at most 2 x the G4 page's size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/cached_sheet.h"
#include "bench/measured_run.h"
#include "bench/sheets.h"

namespace {

namespace fs = std::filesystem;

const std::string run_child_program = RUN_CHILD_PROGRAM;
const std::string tlc_program = TLC_PROGRAM;
const std::string raster2tlc_program = RASTER2TLC_PROGRAM;
const std::string tlc2rast_program = TLC2RAST_PROGRAM;
const std::string print_child_program = PDF_PRINT_CHILD_PROGRAM;
const std::string convert_program = IMAGEMAGICK_CONVERT_PROGRAM;

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

constexpr int dpi = 300;
constexpr int page_width = 36 * dpi;
constexpr int page_height = 48 * dpi;

struct Inputs {
    std::string drawing;  // the TLC drawing
    std::string page_g4;  // the printed page's pixels as a G4 TIFF
    std::string page_pd;  // the same as tlc2rast's one-image G4 PDF
    std::string problem;
};

bool run(const std::vector<std::string>& args)
{
    return bench::run_measured(run_child_program, args).ok;
}

// Made once into the cache: the drawing (the same files as the viewer's
// memory benchmark), then its printed page through tlc print, and that
// page's pixels as G4 TIFF and G4 PDF.
Inputs make_inputs()
{
    Inputs in;
    fs::create_directories(cache_dir());
    const std::string base = cache_dir() + "/cad_40000x30000_22";
    const std::string pbm = base + ".pbm";
    in.drawing = base + "_viewer.tlc";
    if (!fs::exists(pbm)) {
        const bool made = bench::in_child([&] {
            return bench::make_once(pbm, [](const std::string& partial) {
                return bench::write_pbm(bench::make_cad_sheet(40000, 30000, 22), partial);
            });
        });
        if (!made) {
            in.problem = "cannot write " + pbm;
            return in;
        }
    }
    if (!fs::exists(in.drawing) && !run({tlc_program, "encode", pbm, in.drawing})) {
        in.problem = "tlc encode failed";
        return in;
    }
    const std::string page = base + "_page36x48.pbm";
    const std::string page_tlc = base + "_page36x48.tlc";
    in.page_g4 = base + "_page36x48_g4.tif";
    in.page_pd = base + "_page36x48_g4.pdf";
    const std::string size = std::to_string(page_width) + "x" + std::to_string(page_height);
    if (!fs::exists(page) && !run({tlc_program, "print", in.drawing, page, "--page", size, "--no-enlarge"}))
        in.problem = "tlc print failed";
    else if (!fs::exists(page_tlc) && !run({raster2tlc_program, "-o", page_tlc, page}))
        in.problem = "raster2tlc failed on the page";
    else if (!fs::exists(in.page_g4) && !run({tlc2rast_program, "G4", "-o", in.page_g4, page_tlc}))
        in.problem = "tlc2rast G4 failed";
    else if (!fs::exists(in.page_pd) && !run({tlc2rast_program, "PD", "-o", in.page_pd, page_tlc}))
        in.problem = "tlc2rast PD failed";
    return in;
}

struct Result {
    double best_seconds = 1e9;
    double peak_rss_mb = 0;
    double pdf_mb = 0;
};
std::map<std::string, Result> results;

void measure(benchmark::State& state, const std::string& label, const std::vector<std::string>& args,
             const std::string& output, const std::string& problem)
{
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    Result& result = results[label];
    for (auto _ : state) {
        fs::remove(output);
        const bench::Run r = bench::run_measured(run_child_program, args);
        if (!r.ok || !fs::exists(output)) {
            state.SkipWithError((label + " failed").c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        result.best_seconds = std::min(result.best_seconds, r.seconds);
        result.peak_rss_mb = std::max(result.peak_rss_mb, r.peak_rss_mb);
        result.pdf_mb = static_cast<double>(fs::file_size(output)) / 1e6;
    }
    state.counters["peak_rss_MB"] = result.peak_rss_mb;
    state.counters["pdf_MB"] = result.pdf_mb;
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    static Inputs inputs = make_inputs();
    const std::string ours_pdf = cache_dir() + "/print_bench_ours.pdf";
    const std::string theirs_pdf = cache_dir() + "/print_bench_convert.pdf";
    // Debian's ImageMagick policy refuses the PDF coder by name; its EPDF
    // name reaches the same writer. Its pixel-cache limits (256 MiB memory,
    // 1 GiB disk) cannot hold this page, so a policy of the benchmark's own
    // raises them.
    const std::string convert_problem = convert_program.empty() ? "ImageMagick's convert is not installed" : "";
    const std::string policy_dir = cache_dir() + "/imagemagick";
    fs::create_directories(policy_dir);
    std::FILE* policy = std::fopen((policy_dir + "/policy.xml").c_str(), "w");
    if (policy) {
        std::fputs("<policymap>\n"
                   "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
                   "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
                   "  <policy domain=\"resource\" name=\"area\" value=\"4GP\"/>\n"
                   "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                   "  <policy domain=\"resource\" name=\"width\" value=\"64KP\"/>\n"
                   "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
                   "</policymap>\n",
                   policy);
        std::fclose(policy);
    }
    setenv("MAGICK_CONFIGURE_PATH", policy_dir.c_str(), 1);
    benchmark::RegisterBenchmark(
        "print_pdf/corvina_print_library",
        [&](benchmark::State& state) {
            measure(state, "ours", {print_child_program, inputs.drawing, ours_pdf, std::to_string(dpi), "36", "48"},
                    ours_pdf, inputs.problem);
        })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("print_pdf/imagemagick_convert_g4_tiff",
                                 [&](benchmark::State& state) {
                                     measure(state, "convert",
                                             {convert_program, "-density", std::to_string(dpi), inputs.page_g4,
                                              "-compress", "Group4", "EPDF:" + theirs_pdf},
                                             theirs_pdf, inputs.problem.empty() ? convert_problem : inputs.problem);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Result& ours = results["ours"];
    const Result& theirs = results["convert"];
    if (ours.pdf_mb > 0 && fs::exists(inputs.page_pd)) {
        const double g4_mb = static_cast<double>(fs::file_size(inputs.page_pd)) / 1e6;
        std::printf("PDF size: ours %.2f MB, G4 page (tlc2rast PD) %.2f MB, ratio %.2f (goal <= 2)\n", ours.pdf_mb,
                    g4_mb, ours.pdf_mb / g4_mb);
    }
    if (ours.pdf_mb > 0)
        std::printf("peak memory: ours %.1f MB (goal <= 150 MB)\n", ours.peak_rss_mb);
    if (ours.pdf_mb > 0 && theirs.pdf_mb > 0) {
        std::printf("time: ours %.2f s, convert %.2f s, ratio %.3f (goal <= 0.1)\n", ours.best_seconds,
                    theirs.best_seconds, ours.best_seconds / theirs.best_seconds);
        std::printf("peak memory: convert %.1f MB, ratio %.3f\n", theirs.peak_rss_mb,
                    ours.peak_rss_mb / theirs.peak_rss_mb);
        std::printf("PDF size: convert %.2f MB\n", theirs.pdf_mb);
    }
    return 0;
}
