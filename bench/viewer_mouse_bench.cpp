// The image view under the mouse, offscreen: a 1920 x 1080 view at 1:1 on
// the 40 000 x 30 000 drawing, replaying a recorded sequence of mouse moves
// (a frame dragged by its inside, by an edge, and resized about its centre;
// the picture panned with the left button held), each followed by the paint
// it causes. Time per move, median and 99th percentile (goal <= 8 ms), beside
// the peer: a decoded 1920 x 1080 image blitted (what a full repaint costs
// at least). Then pan steps at 1:1 by the arrow keys, from the key to the
// painted frame (goal <= 1 ms), beside the copy of the shown area that a
// scroll costs the window system at least, and beside a whole repaint.
// Offscreen unless QT_QPA_PLATFORM says otherwise (xcb under Xvfb measures
// the X server's part too). A plain program: it prints its measurements.
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/cached_sheet.h"
#include "bench/measured_run.h"
#include "bench/sheets.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/views/corvina_view.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int view_width = 1920;
constexpr int view_height = 1080;

double ms_since(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the pixels each paint of a widget covers.
class Paint_Meter : public QObject {
public:
    long long pixels = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += static_cast<long long>(r.width()) * r.height();
        }
        return false;
    }
};

struct Move {
    QPoint to;
    Qt::MouseButtons held;
};

struct Timing {
    std::vector<double> ms;
    long long pixels = 0;
    double median() const { return ms.empty() ? 0 : ms[ms.size() / 2]; }
    double p99() const { return ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]; }
    double worst() const { return ms.empty() ? 0 : ms.back(); }
};

// Mouse events go in where the platform's would, through the window, so
// that the application sees the pointer where it is. A move is the pointer
// itself moving (the offscreen platform turns that into the move event), so
// that the view's warp back to the middle is a real move too, delivered as
// on a display.
void send_mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    QWindow* window = target->window()->windowHandle();
    const QPoint in_window = target->mapTo(target->window(), at);
    if (type == QEvent::MouseButtonPress)
        QTest::mousePress(window, button, {}, in_window);
    else if (type == QEvent::MouseButtonRelease)
        QTest::mouseRelease(window, button, {}, in_window);
    else
        QCursor::setPos(target->mapToGlobal(at));
}

// One move and everything it causes, up to the end of its paint.
Timing replay(QWidget* target, const std::vector<Move>& moves, QWidget* painted)
{
    Paint_Meter meter;
    painted->installEventFilter(&meter);
    Timing t;
    for (const Move& m : moves) {
        const Clock::time_point start = Clock::now();
        send_mouse(target, QEvent::MouseMove, m.to, Qt::NoButton);
        // The pointer's warp back to the middle and the update request.
        QApplication::processEvents();
        t.ms.push_back(ms_since(start));
    }
    painted->removeEventFilter(&meter);
    t.pixels = meter.pixels;
    std::sort(t.ms.begin(), t.ms.end());
    return t;
}

// A hand's path: a smooth loop with small jitter, steps of a few pixels.
std::vector<QPoint> loop_path(QPoint centre, int rx, int ry, int steps)
{
    std::vector<QPoint> path;
    for (int i = 0; i <= steps; ++i) {
        const double a = 2 * M_PI * i / steps;
        path.emplace_back(centre.x() + static_cast<int>(rx * std::sin(a) + (i % 3) - 1),
                          centre.y() + static_cast<int>(ry * std::sin(2 * a) / 2 + (i % 2)));
    }
    return path;
}

double blit_frame()
{
    QImage target(view_width, view_height, QImage::Format_RGB32);
    QImage decoded(view_width, view_height, QImage::Format_RGB32);
    decoded.fill(Qt::white);
    constexpr int frames = 200;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        QPainter painter(&target);
        painter.drawImage(QPoint(0, 0), decoded);
    }
    return ms_since(start) / frames;
}

// The window system's least cost of a scroll: the shown area moved by ten
// lines within a 1920 x 1080 32-bit image.
double copy_shown_area()
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(view_width) * view_height, 0xffffffffu);
    constexpr int frames = 200;
    const std::size_t shift = static_cast<std::size_t>(view_width) * 10;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        if (i % 2)
            std::memmove(pixels.data(), pixels.data() + shift, (pixels.size() - shift) * sizeof pixels[0]);
        else
            std::memmove(pixels.data() + shift, pixels.data(), (pixels.size() - shift) * sizeof pixels[0]);
    }
    const double ms = ms_since(start) / frames;
    return pixels[view_width] == 0 ? ms + 1 : ms;  // keeps the copies
}

void report(const char* what, const Timing& t, double blit)
{
    std::printf("%-34s: %4zu moves, median %5.2f ms (%.2f x the blit), 99th percentile %5.2f ms, worst %5.2f ms, "
                "%lld pixels painted a move  (goal <= 8 ms)\n",
                what, t.ms.size(), t.median(), t.median() / blit, t.p99(), t.worst(),
                t.ms.empty() ? 0 : t.pixels / static_cast<long long>(t.ms.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const std::string cache = BENCH_CACHE_DIR;
    const bench::Cached_Sheet files = bench::cache_sheet(cache, "cad", bench::make_cad_sheet, 40000, 30000, 22);
    if (!files.problem.empty()) {
        std::printf("%s\n", files.problem.c_str());
        return 1;
    }
    const std::string tlc = files.pbm.substr(0, files.pbm.size() - 4) + "_mouse.tlc";
    if (!fs::exists(tlc) && !bench::run_measured(RUN_CHILD_PROGRAM, {TLC_PROGRAM, "encode", files.pbm, tlc}).ok) {
        std::printf("tlc encode failed on %s\n", files.pbm.c_str());
        return 1;
    }

    corvina::settings::viewer_options() = corvina::settings::Viewer_Options{};
    corvina::views::CCorvinaView view(corvina::document::Tlc_Document::opened(tlc));
    view.setFrameStyle(QFrame::NoFrame);
    view.resize(view_width, view_height);
    view.show();
    view.ensure_initial_update();
    view.logic().one_to_one_about_centre();
    view.display()->set_centre_point({20000, 15000});
    view.on_zoom_in_2();  // shows the scroll bars; then back to 1:1
    view.logic().one_to_one_about_centre();
    view.display()->set_centre_point({20000, 15000});
    // The scroll bars take their room: grow the view until the client is 1920 x 1080.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        const QSize client = view.viewport()->size();
        view.resize(view.size() + QSize(view_width - client.width(), view_height - client.height()));
    }
    QApplication::processEvents();
    QWidget* client = view.viewport();
    std::printf("view %dx%d at 1:1 on the 40000x30000 drawing (extent %dx%d), offscreen\n", client->width(),
                client->height(), view.display()->extent().width, view.display()->extent().height);
    client->repaint();
    const double blit = blit_frame();
    std::printf("peer: a decoded %dx%d image blitted, %.2f ms\n\n", view_width, view_height, blit);

    // The frame: dragged by its inside, by its left edge, and resized about
    // its centre with the right button on its right edge.
    view.on_zoom_variable();
    QApplication::processEvents();
    corvina::views::Frame_Tracker* tracker = view.frame_tracker();
    const corvina::views::Frame_Rect r = tracker->rectangle();
    const QPoint inside((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    {
        send_mouse(tracker, QEvent::MouseButtonPress, inside, Qt::LeftButton);
        std::vector<Move> moves;
        for (const QPoint p : loop_path(inside, 500, 300, 400))
            moves.push_back({p, Qt::LeftButton});
        report("frame moved by its inside", replay(tracker, moves, client), blit);
        send_mouse(tracker, QEvent::MouseButtonRelease, moves.back().to, Qt::LeftButton);
    }
    {
        const corvina::views::Frame_Rect now = tracker->rectangle();
        const QPoint edge(now.left - 1, (now.top + now.bottom) / 2);
        send_mouse(tracker, QEvent::MouseButtonPress, edge, Qt::LeftButton);
        std::vector<Move> moves;
        for (int i = 1; i <= 300; ++i)
            moves.push_back({edge + QPoint(static_cast<int>(250 * std::sin(i * M_PI / 150)), 0), Qt::LeftButton});
        report("frame's left edge dragged", replay(tracker, moves, client), blit);
        send_mouse(tracker, QEvent::MouseButtonRelease, moves.back().to, Qt::LeftButton);
    }
    {
        const corvina::views::Frame_Rect now = tracker->rectangle();
        const QPoint edge(now.right + 1, (now.top + now.bottom) / 2);
        send_mouse(tracker, QEvent::MouseButtonPress, edge, Qt::RightButton);
        std::vector<Move> moves;
        for (int i = 1; i <= 300; ++i)
            moves.push_back({edge + QPoint(static_cast<int>(200 * std::sin(i * M_PI / 150)), 0), Qt::RightButton});
        report("frame resized about its centre", replay(tracker, moves, client), blit);
        send_mouse(tracker, QEvent::MouseButtonRelease, moves.back().to, Qt::RightButton);
    }
    view.on_cancel_zoom();
    QApplication::processEvents();

    // Panning with the left button held: each move goes out from the middle,
    // where the view keeps the pointer.
    {
        const QPoint middle(client->width() / 2, client->height() / 2);
        std::vector<Move> moves;
        moves.push_back({middle, Qt::LeftButton});
        for (int i = 0; i < 400; ++i) {
            const double a = i * 0.05;
            moves.push_back(
                {middle + QPoint(static_cast<int>(12 * std::cos(a)) + 2, static_cast<int>(9 * std::sin(a)) + 1),
                 Qt::LeftButton});
        }
        // The press's click waits on its timer, which never runs here.
        send_mouse(client, QEvent::MouseButtonPress, middle, Qt::LeftButton);
        const corvina::display::Point before = view.display()->centre();
        report("picture panned, left button held", replay(client, moves, client), blit);
        const corvina::display::Point after = view.display()->centre();
        std::printf("%-34s  the centre went from %d,%d to %d,%d\n", "", before.x, before.y, after.x, after.y);
        send_mouse(client, QEvent::MouseButtonRelease, middle, Qt::LeftButton);
    }

    // Pan steps at 1:1 by the arrow keys (10 pixels), round a square so that
    // no step meets the drawing's edge: each from the key to its painted
    // frame; only the uncovered strip is painted.
    {
        view.display()->set_centre_point({20000, 15000});
        client->repaint();
        QApplication::processEvents();
        const int keys[4] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
        Paint_Meter meter;
        client->installEventFilter(&meter);
        Timing t;
        for (int i = 0; i < 400; ++i) {
            const int key = keys[(i / 25) % 4];
            const Clock::time_point start = Clock::now();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&view, &press);
            QApplication::processEvents();
            t.ms.push_back(ms_since(start));
        }
        client->removeEventFilter(&meter);
        t.pixels = meter.pixels;
        std::sort(t.ms.begin(), t.ms.end());
        const double copy = copy_shown_area();
        std::printf("\npeer: the shown %dx%d area copied ten lines on, %.3f ms\n", view_width, view_height, copy);
        std::printf("%-34s: %4zu steps, median %5.3f ms (%.2f x the copy), 99th percentile %5.3f ms, worst %5.2f ms, "
                    "%lld pixels painted a step  (goal <= 1 ms)\n",
                    "pan step at 1:1, arrow keys", t.ms.size(), t.median(), t.median() / copy, t.p99(), t.worst(),
                    t.pixels / static_cast<long long>(t.ms.size()));
        Timing whole;
        for (int i = 0; i < 50; ++i) {
            const Clock::time_point start = Clock::now();
            client->repaint();
            QApplication::processEvents();
            whole.ms.push_back(ms_since(start));
        }
        std::sort(whole.ms.begin(), whole.ms.end());
        std::printf("%-34s: %4zu paints, median %5.3f ms\n", "the whole view painted again", whole.ms.size(),
                    whole.median());
    }
    return 0;
}
