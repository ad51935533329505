// The bird's-eye window on a 40 000 x 30 000 drawing without a miniview,
// opened over an image view already open and painted (1920 x 1080, fitted):
// the time from "&Bird Window" to the bird's first complete paint (goal at
// most 0.2 s) against vipsthumbnail making a picture of the bird's size from
// a G4 TIFF of the same pixels with one thread, and what the bird adds to
// the process: resident memory and the checked allocator's bytes (goal at
// most 10 MB). Offscreen platform; a plain program that prints its figures.
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/cached_sheet.h"
#include "bench/measured_run.h"
#include "bench/sheets.h"
#include "viewer/app/bird/bird_frame.h"
#include "viewer/app/bird/bird_view.h"
#include "viewer/app/bird/bird_window.h"
#include "viewer/app/views/corvina_view.h"
#include "viewer/support/guarded_alloc.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const std::string tlc_program = TLC_PROGRAM;
const std::string vipsthumbnail_program = VIPSTHUMBNAIL_PROGRAM;
const std::string run_child_program = RUN_CHILD_PROGRAM;
constexpr int runs = 3;

std::string cache_dir()
{
    return BENCH_CACHE_DIR;
}

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Resident memory now, in MB, from /proc/self/statm.
double resident_mb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double vips_thumbnail(const std::string& g4, int width, int height)
{
    return bench::vipsthumbnail_one_thread(run_child_program, vipsthumbnail_program, g4, width, height,
                                           cache_dir() + "/bird_bench_out.v");
}

struct Bird_Run {
    double seconds = 0;
    double resident_added_mb = 0;
    double checked_added_mb = 0;
    double checked_peak_added_mb = 0;
    int width = 0, height = 0;
    bool complete = false;
    double ink_share = 0;
};

// "&Bird Window" on the view, then the bird's first paint; the frame is
// closed again at the end.
Bird_Run open_bird(corvina::views::CCorvinaView& view, QWidget& main_window)
{
    Bird_Run r;
    const double resident_before = resident_mb();
    const support::Memory_Use checked_before = support::memory_use();
    support::reset_memory_peak();
    const Clock::time_point start = Clock::now();
    corvina::bird::CBirdFrame* frame = corvina::bird::open_bird_window(view, &main_window);
    // The paint the window system would ask for, into an image as the
    // backing store is: the widget's own paint event, every pixel of it.
    QImage painted(frame->view()->size(), QImage::Format_RGB32);
    frame->view()->render(&painted);
    r.seconds = seconds_since(start);
    r.width = frame->width();
    r.height = frame->height();
    int ink = 0;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ink += painted.pixel(x, y) == qRgb(0, 0, 0);
    r.ink_share = static_cast<double>(ink) / (painted.width() * painted.height());
    r.complete = frame->view()->display() != nullptr && frame->view()->display()->problem().empty() && ink > 0;
    const support::Memory_Use checked_after = support::memory_use();
    r.resident_added_mb = resident_mb() - resident_before;
    r.checked_added_mb =
        (static_cast<double>(checked_after.bytes) - static_cast<double>(checked_before.bytes)) / (1024.0 * 1024.0);
    r.checked_peak_added_mb =
        (static_cast<double>(checked_after.peak_bytes) - static_cast<double>(checked_before.bytes)) / (1024.0 * 1024.0);
    delete frame;
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (tlc_program.empty() || vipsthumbnail_program.empty()) {
        std::printf("needs the tlc tool and vipsthumbnail (libvips-tools)\n");
        return 1;
    }
    const std::string home = cache_dir() + "/viewer_home";
    fs::create_directories(home);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TMP", home.c_str(), 1);
    const bench::Cached_Sheet files = bench::cache_sheet(cache_dir(), "cad", bench::make_cad_sheet, 40000, 30000, 22);
    if (!files.problem.empty()) {
        std::printf("%s\n", files.problem.c_str());
        return 1;
    }
    std::string problem;
    const std::string tlc = bench::sheet_tlc(files, "_bird", tlc_program, run_child_program, false, problem);
    if (tlc.empty()) {
        std::printf("%s\n", problem.c_str());
        return 1;
    }

    QApplication application(argc, argv);
    QWidget main_window;
    main_window.resize(1920, 1080);
    corvina::views::CCorvinaView view(corvina::document::Tlc_Document::opened(tlc), &main_window);
    view.setGeometry(0, 0, 1920, 1080);
    main_window.show();
    view.ensure_initial_update();
    view.viewport()->repaint();
    QApplication::processEvents();

    std::printf("40000 x 30000 drawing without a miniview, its image view open, fitted and painted at 1920 x 1080\n\n");
    Bird_Run best, first;
    for (int i = 0; i < runs; ++i) {
        const Bird_Run r = open_bird(view, main_window);
        if (i == 0)
            first = r;
        if (i == 0 || r.seconds < best.seconds)
            best = r;
        QApplication::processEvents();
    }
    double vips = 1e9;
    vips_thumbnail(files.g4, best.width, best.height);  // warms the page cache as the image view did for us
    for (int i = 0; i < runs; ++i)
        vips = std::min(vips, vips_thumbnail(files.g4, best.width, best.height));
    std::printf(
        "bird %d x %d, first complete paint: %.3f s the first time, %.3f s at best (goal <= 0.2 s)%s, %.0f %% ink; "
        "vipsthumbnail x1 to that size: %.3f s; vips / ours (first) %.1fx\n",
        best.width, best.height, first.seconds, best.seconds, best.complete ? "" : " (INCOMPLETE)",
        best.ink_share * 100, vips, vips / first.seconds);
    std::printf(
        "added by the first bird: resident %.1f MB, checked blocks %.2f MB held, %.2f MB at the peak (goal <= 10 MB)\n",
        first.resident_added_mb, first.checked_added_mb, first.checked_peak_added_mb);
    return 0;
}
