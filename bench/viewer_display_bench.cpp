// The viewer's display on whole drawings, painted into an offscreen 1920 x
// 1080 image through the tile painter: opening a drawing without a miniview
// to its first complete fitted paint, against vipsthumbnail making the same
// fit from a G4 TIFF of the same pixels with one thread; panning at 1:1 in
// 64-pixel steps against a plain blit of a decoded 1920 x 1080 image (the
// limit of any paint); In by 2 / Out by 2 from the fit to complete paint;
// and the whole program (corvina, offscreen) from its start to the fitted
// picture painted and its end, with its peak memory, against the same
// vipsthumbnail run. A plain program: it prints its measurements and ratios.
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/cached_sheet.h"
#include "bench/g4_tiles.h"
#include "bench/measured_run.h"
#include "bench/sheets.h"
#include "viewer/app/display/screen_display.h"
#include "viewer/app/display/view_commands.h"
#include "viewer/app/views/tile_painter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string tlc_program = TLC_PROGRAM;
const std::string vipsthumbnail_program = VIPSTHUMBNAIL_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;
const std::string corvina_program = CORVINA_PROGRAM;
constexpr int view_width = 1920;
constexpr int view_height = 1080;
constexpr int runs = 3;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Drawing {
    std::string label;
    std::string kind;
    bench::Sheet_Maker make;
    std::uint32_t seed;
    int width;
    int height;
    std::string g4, tlc, problem;
};

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

// The same cached PBM and G4 TIFF as the scaling benchmark; the TLC file is
// made from the PBM by the tlc tool at every run, without a miniview.
bool make_inputs(Drawing& d)
{
    const bench::Cached_Sheet files = bench::cache_sheet(cache_dir(), d.kind, d.make, d.width, d.height, d.seed);
    if (!files.problem.empty()) {
        d.problem = files.problem;
        return false;
    }
    d.g4 = files.g4;
    d.tlc = bench::sheet_tlc(files, "_display", tlc_program, run_child_program, true, d.problem);
    return !d.tlc.empty();
}

void paint_view(corvina::display::Screen_Display& view, QImage& target)
{
    QPainter painter(&target);
    corvina::views::paint(view, painter, QRect());
}

// Open, fit into the view (no miniview: the scaled image), paint.
double open_to_first_paint(const Drawing& d, QImage& target, corvina::display::Size* per_tile)
{
    const Clock::time_point start = Clock::now();
    corvina::display::Screen_Display view;
    if (view.open_from_name(d.tlc.c_str()) != 0)
        return -1;
    corvina::display::first_display(view, {view_width, view_height});
    paint_view(view, target);
    const double took = seconds_since(start);
    *per_tile = view.per_tile_size();
    return took;
}

double vips_fit(const Drawing& d)
{
    return bench::vipsthumbnail_one_thread(run_child_program, vipsthumbnail_program, d.g4, view_width, view_height,
                                           cache_dir() + "/display_bench_out.v");
}

struct Pan_Result {
    int steps = 0;
    double total = 0;
    double worst = 0;
    double p99 = 0;
};

// At 1:1 from one edge of the drawing to the other in 64-pixel steps,
// repainting the whole view at each; across along the top, or down along
// the left edge.
Pan_Result pan_sweep(const Drawing& d, QImage& target, bool across)
{
    corvina::display::Screen_Display view;
    Pan_Result result;
    if (view.open_from_name(d.tlc.c_str()) != 0)
        return result;
    view.set_window(0, 0, view_width, view_height);
    view.one_to_one();
    const corvina::display::Point anchor = view.anchor();
    view.set_centre(anchor.x, anchor.y);
    paint_view(view, target);  // the pool's buffers are made and filled once
    std::vector<double> steps;
    const int end = across ? d.width - (view_width - anchor.x) : d.height - (view_height - anchor.y);
    for (int at = (across ? anchor.x : anchor.y) + 64; at <= end; at += 64) {
        const Clock::time_point start = Clock::now();
        view.set_centre(across ? at : anchor.x, across ? anchor.y : at);
        paint_view(view, target);
        steps.push_back(seconds_since(start));
    }
    if (steps.empty())
        return result;
    result.steps = static_cast<int>(steps.size());
    for (double s : steps)
        result.total += s;
    std::sort(steps.begin(), steps.end());
    result.worst = steps.back();
    result.p99 = steps[std::min(steps.size() - 1, steps.size() * 99 / 100)];
    return result;
}

// A decoded view drawn onto the target: what any paint costs at least.
double blit_frame(QImage& target)
{
    QImage decoded(view_width, view_height, QImage::Format_RGB32);
    for (int y = 0; y < view_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(decoded.scanLine(y));
        for (int x = 0; x < view_width; ++x)
            line[x] = ((x * 7 + y * 13) % 29) == 0 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    constexpr int frames = 300;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), decoded);
    }
    return seconds_since(start) / frames;
}

struct Zoom_Result {
    double in = 0;
    double out = 0;
    double idle = 0;  // the idle steps between the fit and the zoom
    int idle_steps = 0;
    double longest_idle_step = 0;
    corvina::display::Size fit, zoomed, back;
};

// With idle_first, the idle steps run to the end between the fit and In by 2,
// as they do while the user looks at the fit.
Zoom_Result zoom_in_and_out(const Drawing& d, QImage& target, bool idle_first)
{
    Zoom_Result r;
    corvina::display::Screen_Display view;
    if (view.open_from_name(d.tlc.c_str()) != 0)
        return r;
    corvina::display::first_display(view, {view_width, view_height});
    paint_view(view, target);
    r.fit = view.per_tile_size();
    if (idle_first) {
        for (;;) {
            const Clock::time_point step_start = Clock::now();
            if (view.idle_step() != 1)
                break;
            const double took = seconds_since(step_start);
            ++r.idle_steps;
            r.idle += took;
            r.longest_idle_step = std::max(r.longest_idle_step, took);
        }
    }
    Clock::time_point start = Clock::now();
    corvina::display::command_zoom_in(view);
    paint_view(view, target);
    r.in = seconds_since(start);
    r.zoomed = view.per_tile_size();
    start = Clock::now();
    corvina::display::command_zoom_out(view);
    paint_view(view, target);
    r.out = seconds_since(start);
    r.back = view.per_tile_size();
    return r;
}

}  // namespace

int main()
{
    std::vector<Drawing> drawings = {
        {"cad 14400x19200", "cad", bench::make_cad_sheet, 21, 14400, 19200, "", "", ""},
        {"cad 40000x30000", "cad", bench::make_cad_sheet, 22, 40000, 30000, "", "", ""},
        {"scan 10200x7200", "dithered", bench::make_dithered_picture, 23, 10200, 7200, "", "", ""},
        {"cad 60000x40000", "cad", bench::make_cad_sheet, 24, 60000, 40000, "", "", ""},
    };
    if (tlc_program.empty() || vipsthumbnail_program.empty()) {
        std::printf("needs the tlc tool and vipsthumbnail (libvips-tools)\n");
        return 1;
    }
    for (Drawing& d : drawings)
        if (!make_inputs(d))
            std::printf("%s: %s\n", d.label.c_str(), d.problem.c_str());

    QImage target(view_width, view_height, QImage::Format_RGB32);
    std::printf("Best of %d; the view is %d x %d, painted into an offscreen image\n\n", runs, view_width, view_height);
    std::printf("%-18s | %-26s | %12s | %8s (goal <= 0.25)\n", "open to first paint", "drawing", "vips x1",
                "ours / vips");
    for (const Drawing& d : drawings) {
        if (!d.problem.empty())
            continue;
        double ours = 1e9, vips = 1e9;
        corvina::display::Size per_tile;
        vips_fit(d);  // warms the page cache for vips as the first open does for us
        for (int i = 0; i < runs; ++i) {
            ours = std::min(ours, open_to_first_paint(d, target, &per_tile));
            vips = std::min(vips, vips_fit(d));
        }
        std::printf("%-18s | %-15s (per tile %3d) | %6.3fs %6.3fs | %6.3f\n", "", d.label.c_str(), per_tile.width, ours,
                    vips, ours / vips);
    }

    // The whole program: started on the drawing, its first display (the
    // fit: none of these files has a miniview) painted, then ended.
    std::printf("\nstart to the fitted picture, whole program offscreen (best of %d) | vips x1 | ours / vips "
                "(goal <= 0.25) | peak memory (goal <= 40 MB, <= 60 MB with the work threads)\n",
                runs);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string scratch = cache_dir() + "/display_bench_home";
    fs::create_directories(scratch);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("XDG_STATE_HOME", scratch.c_str(), 1);
    for (const Drawing& d : drawings) {
        if (!d.problem.empty())
            continue;
        double ours = 1e9, vips = 1e9, peak = 0;
        for (int i = 0; i < runs; ++i) {
            const bench::Run run = bench::run_measured(run_child_program, {corvina_program, d.tlc, "--script=fit"});
            if (run.ok) {
                ours = std::min(ours, run.seconds);
                peak = std::max(peak, run.peak_rss_mb);
            }
            vips = std::min(vips, vips_fit(d));
        }
        std::printf("%-18s | %-15s | %6.3fs %6.3fs | %6.3f | %5.1f MB\n", "", d.label.c_str(), ours, vips, ours / vips,
                    peak);
    }

    const double blit = blit_frame(target);
    std::printf("\npanning at 1:1, 64-pixel steps; limit: a decoded %dx%d image blitted, %.2f ms a frame (%.0f fps)\n",
                view_width, view_height, blit * 1000, 1 / blit);
    for (const Drawing& d : drawings) {
        if (!d.problem.empty())
            continue;
        for (const bool across : {true, false}) {
            Pan_Result best;
            for (int i = 0; i < runs; ++i) {
                const Pan_Result r = pan_sweep(d, target, across);
                if (best.steps == 0 || r.total < best.total)
                    best = r;
            }
            const double fps = best.steps / best.total;
            std::printf("%-15s %-6s: %4d steps, %6.0f fps = %.2f x the limit (goal >= 0.5), worst step %.2f ms, "
                        "99th percentile %.2f ms (goal: none over 8 ms)\n",
                        d.label.c_str(), across ? "across" : "down", best.steps, fps, fps * blit, best.worst * 1000,
                        best.p99 * 1000);
        }
    }

    std::printf("\nzoom change to complete paint (goal <= 0.1 s each)\n");
    for (const Drawing& d : drawings) {
        if (!d.problem.empty())
            continue;
        for (const bool idle_first : {false, true}) {
            Zoom_Result best;
            best.in = best.out = 1e9;
            for (int i = 0; i < runs; ++i) {
                const Zoom_Result r = zoom_in_and_out(d, target, idle_first);
                best.in = std::min(best.in, r.in);
                best.out = std::min(best.out, r.out);
                best.fit = r.fit;
                best.zoomed = r.zoomed;
                best.back = r.back;
                best.idle = r.idle;
                best.idle_steps = r.idle_steps;
                best.longest_idle_step = r.longest_idle_step;
            }
            std::printf("%-15s %-22s: fit per tile %d, In by 2 to %d: %.3f s; Out by 2 to %d: %.3f s", d.label.c_str(),
                        idle_first ? "after the idle steps" : "straight after the fit", best.fit.width,
                        best.zoomed.width, best.in, best.back.width, best.out);
            if (idle_first)
                std::printf(" (%d idle steps, %.3f s, the longest %.1f ms)", best.idle_steps, best.idle,
                            best.longest_idle_step * 1000);
            std::printf("\n");
        }
    }
    return 0;
}
