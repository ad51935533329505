// Print rendering: opens the image (or takes one open), plans the page, and runs the bands to
// the sink, directly or through the scaling pipeline.
#include "viewer/engine/print_render.h"

#include <algorithm>
#include <cstring>

#include "viewer/engine/bitmap.h"
#include "viewer/engine/file_list.h"
#include "viewer/engine/mup_pipeline.h"
#include "viewer/engine/print_band.h"
#include "viewer/engine/run_scaling.h"
#include "viewer/engine/tile_codec.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

constexpr std::uint32_t print_pipe_words = 1024;

// The messages below are read by users and compared by the tool's and the
// engine's tests: keep their wording.
constexpr const char* open_context = "Tiled file";
constexpr const char* invalid_input = "Input file invalid";
constexpr const char* part_outside = "Image subsection not inside image";
constexpr const char* no_printable_area = "Page has no printable area";
constexpr const char* too_many_pixels = "Too many pixels to scale onto one page";

// Band reader, run encoder, scaler and run decoder; the page lines' stream
// hands full batches to the sink. Returns 1 when the work lines cannot be
// had (the allocator reported it).
std::int32_t render_scaled(Band_Reader& reader, std::uint32_t band_line_bytes, std::uint8_t* band, Line_Output& output,
                           const Print_Layout& layout)
{
    Scale_Parameters scale;
    scale.flags = scale_compact_start | scale_plain_lines;
    scale.source_width = static_cast<std::uint32_t>(layout.part_width);
    scale.source_height = static_cast<std::uint32_t>(layout.part_height);
    scale.target_width = static_cast<std::uint32_t>(layout.output_width);
    scale.target_height = static_cast<std::uint32_t>(layout.output_height);
    scale.right_crop = band_line_bytes * 8 - scale.source_width;
    scale.right_pad = output.line_bytes * 8 - scale.target_width;
    set_scale_steps(scale);
    const std::uint32_t line_words = scale_line_buffer_words(scale);
    support::Guarded_Ptr<std::uint32_t[]> counts =
        support::make_guarded_array<std::uint32_t>(std::size_t{line_words} * 4, "Count buffers");
    if (!counts)
        return 1;
    for (int i = 0; i < 4; ++i)
        scale.line_buffers[i] = counts.get() + std::size_t{line_words} * static_cast<std::size_t>(i);

    std::uint32_t runs_words[print_pipe_words];
    std::uint32_t scaled_words[print_pipe_words];

    Bit_Stream page_lines;
    page_lines.buffer = reinterpret_cast<std::uint32_t*>(output.lines);
    page_lines.capacity = output.line_bytes / 4 * band_lines;
    page_lines.flush = put_full_batch;
    page_lines.flush_context = &output;

    // The band itself is the first pipe: the reader cuts each band into it.
    Mup_Pipeline<4> pipeline({std::span(reinterpret_cast<std::uint32_t*>(band), band_line_bytes / 4 * band_lines),
                              std::span(runs_words), std::span(scaled_words)});
    pipeline.run(
        nullptr, &page_lines,
        [&reader](Bit_Stream* output, Bit_Stream*) {
            reader.send_to(output);
            reader.run();
            return 0;
        },
        [](Bit_Stream* output, Bit_Stream* input) { return encode_runs(output, input, 1); },
        [&scale](Bit_Stream* output, Bit_Stream* input) {
            scale.input = input;
            return scale_image(output, scale);
        },
        // The scaler writes the plain start form.
        [](Bit_Stream* output, Bit_Stream* input) { return decode_runs(output, input, 0); });

    // decode_runs leaves its last batch in the buffer; only the lines it
    // wrote there are page lines (a short stream leaves the rest to the
    // blank lines that end the page).
    const std::uint32_t page_line_words = output.line_bytes / 4;
    output.put_held(static_cast<std::int32_t>(
        std::min<std::uint32_t>((page_lines.count + page_line_words - 1) / page_line_words, band_lines)));
    return 0;
}

// Everything after the header: the checks that need the page, then the page.
// The caller owns the file and the store, so every return here is clean.
// exact: 0 lays out by the engine's rule, 1 unturned and 2 turned onto
// exactly the sink's page.
std::int32_t print_page(Tlc_Store& store, Line_Sink& sink, const Print_Part* part, bool no_enlargement, int exact)
{
    Print_Part cut = part ? *part : Print_Part{0, 0, store.width, store.height};
    if (!fit_part_to_image(cut, store.width, store.height)) {
        support::error_report(part_outside, 1);
        return 1;
    }
    if (sink.page_width <= 0 || sink.page_height <= 0) {
        support::error_report(no_printable_area, 1);
        return 1;
    }
    Print_Layout decided{};
    decided.orientation = exact == 2 ? orientation_turn_clockwise : 0;
    decided.output_width = sink.page_width;
    decided.output_height = sink.page_height;
    const Page_Plan plan = exact != 0 ? plan_page_as_laid_out(store, cut, decided)
                                      : plan_page(store, cut, sink.page_width, sink.page_height, no_enlargement);
    const Print_Layout& layout = plan.layout;
    const Band_Grid grid = band_grid(store, layout);

    Line_Output output{&sink, nullptr, sink_line_bytes(sink), 0, 0, layout.output_height};
    support::Guarded_Ptr<std::uint8_t[]> page_lines =
        support::make_guarded_zeroed<std::uint8_t>(std::size_t{output.line_bytes} * band_lines, "Line buffer");
    // The scaled path's band lines keep at least one cropped pixel for the
    // line-end mark.
    const std::uint32_t band_line_bytes =
        (static_cast<std::uint32_t>(layout.part_width) + (plan.direct ? 31 : 32)) / 32 * 4;
    support::Guarded_Ptr<std::uint8_t[]> band =
        support::make_guarded_zeroed<std::uint8_t>(std::size_t{band_line_bytes} * band_lines, "Band buffer");
    if (!page_lines || !band)
        return 1;
    output.lines = page_lines.get();

    // A run of the scaler's output is at most 2^32 pixels long, and blank
    // page lines run on into each other: a page area of that many pixels
    // could wrap its runs and corrupt the page.
    constexpr std::uint64_t most_run_pixels = std::uint64_t{1} << 32;
    if (!plan.direct &&
        std::uint64_t{output.line_bytes} * 8 * static_cast<std::uint64_t>(layout.output_height) >= most_run_pixels) {
        support::error_report(too_many_pixels, 1);
        return 1;
    }

    sink.begin_page(layout.output_width, layout.output_height, store.density());
    std::int32_t status = 0;
    Band_Reader reader(store, layout.orientation, grid, band.get(), band_line_bytes);
    {
        const Band_Pool_Attachment attachment(grid.tile_width, grid.tile_height, grid.columns);
        if (layout.output_width > 0 && layout.output_height > 0) {
            if (plan.direct) {
                reader.send_to(&output);
                reader.run();
            } else {
                status = render_scaled(reader, band_line_bytes, band.get(), output, layout);
            }
        }
    }
    if (reader.failed_tiles() > 0)
        status = 1;
    // The page is always finished, so the sink's begin and end balance.
    if (output.put < sink.page_height)
        sink.put_lines(nullptr, sink.page_height - output.put);
    sink.end_page();
    return status;
}

}  // namespace

namespace {

std::int32_t render_file(const char* path, Line_Sink* sink, const Print_Part* part, bool no_enlargement, int exact)
{
    sink->reserved = nullptr;
    const Open_File file(path, "rb", open_context);
    if (!file)
        return 1;
    // Going out of scope ends the store's read before the file closes.
    Tlc_Store store(File_Ref{file.get(), 0});
    std::int32_t status = 1;
    if (store.read_header() != 0) {
        support::error_report(invalid_input, 1);
    } else {
        store.set_tile_geometry();
        const bool turnable = store.tile_width == rotation_tile_side && store.tile_height == rotation_tile_side;
        if (exact == 2 && !turnable)
            support::error_report(invalid_input, 1);
        else
            status = print_page(store, *sink, part, no_enlargement, exact);
    }
    return status;
}

}  // namespace

std::int32_t render_print(const char* path, Line_Sink* sink, const Print_Part* part, bool no_enlargement)
{
    return render_file(path, sink, part, no_enlargement, 0);
}

std::int32_t render_print_exact(const char* path, Line_Sink* sink, bool turned)
{
    return render_file(path, sink, nullptr, false, turned ? 2 : 1);
}

Print_Result render_print_image(Tlc_Store& image, Line_Sink* sink, const Print_Part* part, bool no_enlargement)
{
    sink->reserved = nullptr;
    const support::Report_Capture reports;
    Print_Result result;
    result.status = print_page(image, *sink, part, no_enlargement, 0);
    if (reports.reported())
        result.message = reports.text();
    return result;
}

}  // namespace engine
