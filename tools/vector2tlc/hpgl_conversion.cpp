#include "tools/vector2tlc/hpgl_conversion.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/convert/limits.h"
#include "tools/vector2tlc/display_list.h"
#include "tools/vector2tlc/rasterizer.h"
#include "tools/vector2tlc/survey.h"

namespace vector2tlc {

namespace {

constexpr std::int32_t raster_band_rows = 64;

// Stops a run as soon as a group's display list outgrows the budget, which
// only a survey that underestimated can let happen.
class Bounded_List : public Display_List {
public:
    Bounded_List(double ox, double oy, std::int32_t width, std::int32_t first, std::int32_t rows,
                 const Plot_Tables& tables, std::size_t limit)
        : Display_List(ox, oy, width, first, rows, tables), limit_(limit)
    {
    }
    bool overflowed() const { return overflowed_; }
    void stroke(Point a, Point b, double hw, Cap s, Cap e, std::uint16_t ink, std::uint16_t clip) override
    {
        if (!full())
            Display_List::stroke(a, b, hw, s, e, ink, clip);
    }
    void disc(Point c, double r, std::uint16_t ink, std::uint16_t clip) override
    {
        if (!full())
            Display_List::disc(c, r, ink, clip);
    }
    void polygon(std::span<const Point> p, bool eo, bool cv, std::uint16_t ink, std::uint16_t clip) override
    {
        if (!full())
            Display_List::polygon(p, eo, cv, ink, clip);
    }

private:
    // The flag latches, so after the first refusal every later shape is dropped too. The size is
    // tested before a shape is added, so the list can pass the limit by one shape.
    bool full()
    {
        overflowed_ = overflowed_ || bytes() > limit_;
        return overflowed_;
    }
    std::size_t limit_;
    bool overflowed_ = false;
};

// Hands lines to the page output, as much at a time as it takes.
void put_lines(Page_Output& out, const std::uint8_t* lines, std::int32_t count, std::size_t stride)
{
    while (count > 0) {
        const std::int32_t n = std::min(out.lines(), count);
        for (std::int32_t i = 0; i < n; ++i)
            std::memcpy(out.band() + static_cast<std::size_t>(i) * out.stride(),
                        lines + static_cast<std::size_t>(i) * stride, std::min(stride, out.stride()));
        out.put_band(n);
        lines += static_cast<std::size_t>(n) * stride;
        count -= n;
    }
}

// Rasterises a group band by band into the page output, top to bottom.
// With several threads each draws every threads-th band into a ring of
// band buffers, and this thread hands them on in order as they complete;
// a band is drawn the same by any thread, so the page does not depend on
// how many there are.
// The band buffers come from the caller, so that every group reuses the
// same memory.
void rasterise_group(const Display_List& list, const Plot_Tables& tables, Page_Output& out, int threads,
                     std::vector<std::uint8_t>& ring)
{
    // Bands of a few dozen rows keep the lines a steep line steps through
    // in the processor's cache.
    const Band_Schedule schedule(list, raster_band_rows);
    const std::int32_t bands = schedule.bands();
    const std::size_t stride = out.stride();
    const std::size_t band_bytes = stride * raster_band_rows;
    threads = std::clamp(threads, 1, std::max(1, bands));
    const std::int32_t window = threads == 1 ? 1 : 2 * threads;
    ring.resize(std::max(ring.size(), band_bytes * static_cast<std::size_t>(window)));
    if (threads == 1) {
        Band_Rasterizer rasterizer(list, tables, schedule);
        for (std::int32_t band = 0; band < bands; ++band) {
            rasterizer.render(band, ring.data(), stride);
            put_lines(out, ring.data(), schedule.rows(band), stride);
        }
        return;
    }
    std::vector<std::int32_t> ready(static_cast<std::size_t>(window), -1);
    std::int32_t written = 0;
    bool failed = false;
    std::exception_ptr failure;
    std::mutex mutex;
    std::condition_variable changed;
    const auto work = [&](std::int32_t first_band) {
        try {
            Band_Rasterizer rasterizer(list, tables, schedule);
            for (std::int32_t band = first_band; band < bands; band += threads) {
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return failed || band < written + window; });
                    if (failed)
                        return;
                }
                const std::size_t slot = static_cast<std::size_t>(band % window);
                rasterizer.render(band, ring.data() + slot * band_bytes, stride);
                std::lock_guard lock(mutex);
                ready[slot] = band;
                changed.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            failed = true;
            failure = std::current_exception();
            changed.notify_all();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (std::int32_t t = 0; t < threads; ++t)
            workers.emplace_back(work, t);
        for (std::int32_t band = 0; band < bands; ++band) {
            const std::size_t slot = static_cast<std::size_t>(band % window);
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return failed || ready[slot] == band; });
                if (failed)
                    break;
            }
            put_lines(out, ring.data() + slot * band_bytes, schedule.rows(band), stride);
            std::lock_guard lock(mutex);
            written = band + 1;
            changed.notify_all();
        }
    } catch (...) {
        // A thread that cannot start, or a page output that fails, stops
        // the others.
        std::lock_guard lock(mutex);
        failed = true;
        if (!failure)
            failure = std::current_exception();
        changed.notify_all();
    }
    for (std::thread& worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
}

// One run of the interpreter over the extra commands and the input.
bool run_plot(const Hpgl_Job& job, const Input_Opener& open, Outline_Fonts& fonts, Plot_Tables& tables,
              Primitive_Sink& sink, Plot_Counts& counts, Point* size_low = nullptr, Point* size_high = nullptr,
              bool* sized = nullptr)
{
    std::unique_ptr<Byte_Source> input = open();
    if (!input)
        return false;
    Plot_Settings settings = job.plot;
    settings.fonts = &fonts;
    settings.max_shapes = std::min<std::uint64_t>(settings.max_shapes, job.max_primitives);
    Plotter plotter(settings, tables, sink);
    if (!job.extra_commands.empty()) {
        Byte_Source extra(reinterpret_cast<const std::uint8_t*>(job.extra_commands.data()), job.extra_commands.size());
        Hpgl_Reader reader(extra);
        plotter.run(reader);
    }
    Plot_Counts extra_counts = plotter.counts();
    Hpgl_Reader reader(*input);
    plotter.run(reader);
    plotter.finish();
    counts = plotter.counts();
    counts.known -= std::min(counts.known, extra_counts.known);
    if (sized)
        *sized = plotter.plot_size(*size_low, *size_high);
    return true;
}

}  // namespace

int default_threads()
{
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

Hpgl_Outcome convert_hpgl(const Hpgl_Job& job, const Input_Opener& open, Page_Output& out)
{
    Hpgl_Outcome outcome;
    Plot_Tables tables;
    Outline_Fonts fonts;
    Survey survey(tables, job.memory_budget / 3);
    Point size_low, size_high;
    bool sized = false;
    // A stated plot size is only known once read; the survey keeps the
    // full extent and is cut to it below.
    const bool read = run_plot(job, open, fonts, tables, survey, outcome.counts, &size_low, &size_high, &sized);
    outcome.missing_fonts = fonts.missing();
    if (!read) {
        outcome.problem = "cannot be read";
        return outcome;
    }
    const Plot_Counts& counts = outcome.counts;
    if (counts.read_failed) {
        outcome.problem = "read error";
        return outcome;
    }
    // Text, images and other files read as a few accidental mnemonics
    // among many unknown ones and stray bytes.
    if (counts.known == 0 || counts.unknown > counts.known || counts.garbage > (counts.known + 1) * 64) {
        outcome.problem = "is not an HP-GL plot";
        return outcome;
    }
    if (counts.over_limit || survey.count() > job.max_primitives) {
        outcome.problem = "draws more than " + std::to_string(job.max_primitives) + " shapes";
        return outcome;
    }
    Point low = survey.low(), high = survey.high();
    if (sized) {
        // The stated size, and never less than the ink P1-P2 frame: a file
        // whose PS is smaller than its own frame loses nothing it framed.
        const Point framed_low = survey.framed_low(), framed_high = survey.framed_high();
        low = {std::min(size_low.x, framed_low.x), std::min(size_low.y, framed_low.y)};
        high = {std::max(size_high.x, framed_high.x), std::max(size_high.y, framed_high.y)};
        // A stroke is cut when the pen's path leaves the page, not when
        // only the edge of a line drawn along it does.
        const double slack = 0.5;
        outcome.cuts_ink =
            !survey.empty() && (survey.centre_low().x < low.x - slack || survey.centre_low().y < low.y - slack ||
                                survey.centre_high().x > high.x + slack || survey.centre_high().y > high.y + slack);
    } else if (survey.empty()) {
        outcome.problem = "draws nothing";
        return outcome;
    }
    // The first and last pixels whose centres the drawing covers, and the
    // borders in whole pixels beyond them.
    const double dpi = job.plot.dpi;
    const auto border = [&job, dpi](int side) { return std::round(job.borders[side] * dpi); };
    const auto pixel = [](double v) { return std::ceil(std::clamp(v, -1e15, 1e15) - 0.5); };
    const double left = pixel(low.x) - border(0);
    const double top = pixel(low.y) - border(1);
    const double right = pixel(high.x) + border(2);
    const double bottom = pixel(high.y) + border(3);
    const double width = right - left, height = bottom - top;
    if (!(width >= 1 && height >= 1 && width <= convert::max_width && height <= convert::max_height) ||
        (job.max_page_pixels > 0 && width * height > static_cast<double>(job.max_page_pixels))) {
        outcome.problem = "plot of " + std::to_string(width / dpi) + " x " + std::to_string(height / dpi) +
                          " inches is larger than a page can be at " + std::to_string(job.plot.dpi) + " dpi";
        return outcome;
    }
    if (const char* problem =
            convert::image_size_problem(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height))) {
        outcome.problem = problem;
        return outcome;
    }
    outcome.width = static_cast<std::int32_t>(width);
    outcome.height = static_cast<std::int32_t>(height);

    // Groups of rows whose primitives fit the budget: chunks of the survey
    // taken top to bottom while what starts in them, added to what runs
    // into the first, stays within it.
    struct Group {
        std::int32_t from, to;
        Survey_Load load;  // at most what its display list will hold
    };
    std::vector<Group> groups;
    const bool one_group = survey.recorded();
    if (one_group) {
        groups.push_back({0, outcome.height, {0, survey.count(), survey.recorded_points()}});
    } else {
        const std::int64_t first_chunk = static_cast<std::int64_t>(std::floor(top / survey_chunk_rows));
        const std::int64_t last_chunk = static_cast<std::int64_t>(std::floor((bottom - 1) / survey_chunk_rows));
        Survey_Load live;  // primitives reaching the current chunk
        auto start_it = survey.starts().begin();
        auto end_it = survey.ends().begin();
        // What starts at or before chunk; drops from live what ended before.
        const auto advance_to = [&](std::int64_t chunk) {
            Survey_Load started;
            while (start_it != survey.starts().end() && start_it->first <= chunk)
                started += start_it++->second;
            while (end_it != survey.ends().end() && end_it->first < chunk)
                live -= end_it++->second;
            return started;
        };
        std::int64_t chunk = first_chunk;
        live += advance_to(chunk);
        while (chunk <= last_chunk) {
            const std::int64_t group_start = chunk;
            Survey_Load load = live;
            if (load.bytes > job.memory_budget) {
                outcome.problem = "is too dense to rasterise within the memory budget near row " +
                                  std::to_string(chunk * survey_chunk_rows - static_cast<std::int64_t>(top));
                return outcome;
            }
            ++chunk;
            while (chunk <= last_chunk) {
                const Survey_Load more = advance_to(chunk);
                live += more;
                if (load.bytes + more.bytes > job.memory_budget)
                    break;
                load += more;
                ++chunk;
            }
            const auto row = [top](std::int64_t c) { return static_cast<double>(c * survey_chunk_rows) - top; };
            const std::int32_t from = static_cast<std::int32_t>(std::clamp(row(group_start), 0.0, height));
            const std::int32_t to = static_cast<std::int32_t>(std::clamp(row(chunk), 0.0, height));
            if (to > from)
                groups.push_back({from, to, load});
        }
        if (groups.empty() || groups.back().to < outcome.height)
            groups.push_back({groups.empty() ? 0 : groups.back().to, outcome.height, {}});
        groups.front().from = 0;
    }

    out.begin_page(outcome.width, outcome.height, job.plot.dpi);
    std::vector<std::uint8_t> band_buffers;
    for (const Group& group : groups) {
        const std::int32_t from = group.from, to = group.to;
        Bounded_List list(left, top, outcome.width, from, to - from, tables, job.memory_budget + job.memory_budget / 2);
        list.reserve(group.load.primitives, group.load.points);
        if (one_group) {
            survey.replay(list);
        } else {
            Plot_Counts ignored;
            if (!run_plot(job, open, fonts, tables, list, ignored)) {
                outcome.problem = "cannot be read again";
                return outcome;
            }
            ++outcome.passes;
        }
        if (list.overflowed()) {
            outcome.problem = "is too dense to rasterise within the memory budget";
            return outcome;
        }
        list.take_clips(tables);
        outcome.peak_list_bytes = std::max(outcome.peak_list_bytes, list.bytes());
        rasterise_group(list, tables, out, job.threads, band_buffers);
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace vector2tlc
