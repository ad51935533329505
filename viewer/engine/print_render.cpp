#include "viewer/engine/print_render.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "viewer/engine/bitmap.h"
#include "viewer/engine/file_list.h"
#include "viewer/engine/mup.h"
#include "viewer/engine/orientation.h"
#include "viewer/engine/run_scaling.h"
#include "viewer/engine/tile_codec.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/support/error_report.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

constexpr std::int32_t band_lines = 512;
constexpr std::uint32_t print_pipe_words = 1024;

struct Band_Pool {
    std::int32_t users = 0;
    std::uint8_t** buffers = nullptr;
    std::int32_t count = 0;
    std::size_t buffer_bytes = 0;
};
Band_Pool band_pool;

void ignore_failure(const char*, int) {}

// Batches of finished page lines for the sink.
struct Line_Output {
    Line_Sink* sink;
    std::uint8_t* lines;        // band_lines page lines
    std::uint32_t line_bytes;   // of a page line
    std::int32_t held = 0;      // lines in the buffer (direct path)
    std::int32_t put = 0;       // lines handed to the sink so far
    std::int32_t total;         // lines the page area gets

    void put_held(std::int32_t count)
    {
        count = std::min(count, total - put);
        if (count > 0)
            sink->put_lines(lines, count);
        put += std::max(count, 0);
        held = 0;
    }
};

// decode_runs fills the line buffer; each time it is full, the sink gets it.
std::int32_t put_full_batch(Bit_Stream* stream, void* context)
{
    auto* output = static_cast<Line_Output*>(context);
    output->put_held(band_lines);
    stream->count = 0;
    stream->end_bits = 0;
    if (output->put >= output->total)
        stream->last_block = 1;
    return 0;
}

struct Band_Reader {
    Tlc_Store* store;
    std::int32_t orientation;
    Orientation_Flags flags;
    // Oriented tile size and the part's place and size in the oriented grid.
    std::int32_t tile_width;
    std::int32_t tile_height;
    std::int32_t part_x;
    std::int32_t part_y;
    std::int32_t part_width;
    std::int32_t part_height;
    std::int32_t first_column;
    std::int32_t columns;
    std::int32_t first_row;
    std::int32_t rows;
    // The band: band_lines lines of band_line_bytes.
    std::uint8_t* band;
    std::uint32_t band_line_bytes;
    std::int32_t band_held = 0;
    // Scaled path: the pipe to encode_runs; direct path: the page lines.
    Bit_Stream* pipe = nullptr;
    Line_Output* direct = nullptr;
    // Scaled path: the last (cropped) pixel of every band line is ink, so
    // that no run of the band's stream spans more than two lines. A blank
    // stretch of 2^32 pixels or more could not be written as one run.
    bool mark_line_ends = false;

    void clear_band()
    {
        std::memset(band, 0, std::size_t{band_line_bytes} * band_lines);
        if (mark_line_ends) {
            for (std::int32_t i = 0; i < band_lines; ++i)
                band[std::size_t{band_line_bytes} * static_cast<std::size_t>(i) + band_line_bytes - 1] = 1;
        }
    }

    void hand_on(bool last)
    {
        if (direct) {
            for (std::int32_t i = 0; i < band_held; ++i) {
                std::uint8_t* line = direct->lines + std::size_t{direct->line_bytes} * static_cast<std::size_t>(direct->held);
                std::memcpy(line, band + std::size_t{band_line_bytes} * static_cast<std::size_t>(i), band_line_bytes);
                std::memset(line + band_line_bytes, 0, direct->line_bytes - band_line_bytes);
                if (++direct->held == band_lines)
                    direct->put_held(band_lines);
            }
            if (last && direct->held > 0)
                direct->put_held(direct->held);
        } else {
            pipe->count = static_cast<std::uint32_t>(band_held) * (band_line_bytes / 4);
            pipe->index = 0;
            pipe->end_bits = 0;
            pipe->last_block = last ? 1 : 0;
            pipe->flush(pipe, pipe->flush_context);
        }
        clear_band();
        band_held = 0;
    }

    void run()
    {
        clear_band();
        for (std::int32_t r = first_row; r < first_row + rows; ++r) {
            for (std::int32_t i = 0; i < columns; ++i) {
                std::uint8_t* tile = band_pool_get(i);
                Tile_Position file = view_to_file_tile(flags, first_column + i, r, store->tiles_across,
                                                       store->tiles_down);
                store->read_tile(tile, file.column, file.row);
                if (orientation != 0)
                    turn_tile(tile, orientation);
            }
            const std::int32_t tile_top = r * tile_height;
            std::int32_t y = std::max(part_y, tile_top);
            const std::int32_t end_y = std::min(part_y + part_height, tile_top + tile_height);
            while (y < end_y) {
                std::int32_t lines = std::min(end_y - y, band_lines - band_held);
                for (std::int32_t i = 0; i < columns; ++i) {
                    const std::int32_t tile_left = (first_column + i) * tile_width;
                    const std::int32_t from_x = std::max(part_x, tile_left);
                    const std::int32_t to_x = std::min(part_x + part_width, tile_left + tile_width);
                    if (to_x <= from_x)
                        continue;
                    const std::int32_t dx = from_x - part_x;
                    const std::int32_t sx = from_x - tile_left;
                    const std::uint32_t tile_line_bytes = static_cast<std::uint32_t>(tile_width + 7) / 8;
                    const std::uint8_t* tile = band_pool_get(i);
                    Bit_Place destination{band + std::size_t{band_line_bytes} * static_cast<std::size_t>(band_held) +
                                              static_cast<std::size_t>(dx / 32) * 4,
                                          dx % 32, static_cast<std::ptrdiff_t>(band_line_bytes)};
                    Const_Bit_Place source{tile + std::size_t{tile_line_bytes} * static_cast<std::size_t>(y - tile_top) +
                                               static_cast<std::size_t>(sx / 32) * 4,
                                           sx % 32, static_cast<std::ptrdiff_t>(tile_line_bytes)};
                    copy_bit_rect(destination, source, Bit_Rect_Size{to_x - from_x, lines});
                }
                band_held += lines;
                y += lines;
                if (band_held == band_lines && !(r == first_row + rows - 1 && y == end_y))
                    hand_on(false);
            }
        }
        hand_on(true);
    }
};

struct Stage_Arguments {
    Band_Reader* reader;
    Bit_Stream* output;
    Bit_Stream* input;
    Scale_Parameters* scale;
};

std::intptr_t band_stage(void* argument)
{
    static_cast<Stage_Arguments*>(argument)->reader->run();
    return 0;
}

std::intptr_t runs_stage(void* argument)
{
    auto* a = static_cast<Stage_Arguments*>(argument);
    return encode_runs(a->output, a->input, 1);
}

std::intptr_t scale_stage(void* argument)
{
    auto* a = static_cast<Stage_Arguments*>(argument);
    return scale_image(a->output, *a->scale);
}

std::intptr_t pixels_stage(void* argument)
{
    auto* a = static_cast<Stage_Arguments*>(argument);
    // The scaler writes the plain start form.
    return decode_runs(a->output, a->input, 0);
}

void render_scaled(Band_Reader& reader, Line_Output& output, const Print_Layout& layout)
{
    Scale_Parameters scale;
    scale.flags = scale_compact_start | scale_plain_lines;
    scale.source_width = static_cast<std::uint32_t>(layout.part_width);
    scale.source_height = static_cast<std::uint32_t>(layout.part_height);
    scale.target_width = static_cast<std::uint32_t>(layout.output_width);
    scale.target_height = static_cast<std::uint32_t>(layout.output_height);
    scale.right_crop = reader.band_line_bytes * 8 - scale.source_width;
    scale.right_pad = output.line_bytes * 8 - scale.target_width;
    set_scale_steps(scale);
    const std::uint32_t line_words = scale_line_buffer_words(scale);
    support::Guarded_Ptr<std::uint32_t[]> counts =
        support::make_guarded_array<std::uint32_t>(std::size_t{line_words} * 4, "Count buffers");
    if (!counts)
        return;
    for (int i = 0; i < 4; ++i)
        scale.line_buffers[i] = counts.get() + std::size_t{line_words} * static_cast<std::size_t>(i);

    std::uint32_t runs_words[print_pipe_words];
    std::uint32_t scaled_words[print_pipe_words];

    Mup root;
    Mup band_mup;
    Mup runs_mup;
    Mup scale_mup;
    Mup pixels_mup;
    mup_begin(&root);

    Bit_Stream band_pipe;
    mup_connect_pipe(band_pipe, reinterpret_cast<std::uint32_t*>(reader.band),
                     reader.band_line_bytes / 4 * band_lines, &root, &runs_mup);
    Bit_Stream runs_pipe;
    mup_connect_pipe(runs_pipe, runs_words, print_pipe_words, &root, &scale_mup);
    Bit_Stream scaled_pipe;
    mup_connect_pipe(scaled_pipe, scaled_words, print_pipe_words, &root, &pixels_mup);
    scale.input = &runs_pipe;
    reader.pipe = &band_pipe;

    Bit_Stream page_lines;
    page_lines.buffer = reinterpret_cast<std::uint32_t*>(output.lines);
    page_lines.capacity = output.line_bytes / 4 * band_lines;
    page_lines.flush = put_full_batch;
    page_lines.flush_context = &output;

    Stage_Arguments pixels_arguments{nullptr, &page_lines, &scaled_pipe, nullptr};
    Stage_Arguments scale_arguments{nullptr, &scaled_pipe, &runs_pipe, &scale};
    Stage_Arguments runs_arguments{nullptr, &runs_pipe, &band_pipe, nullptr};
    Stage_Arguments band_arguments{&reader, nullptr, nullptr, nullptr};
    // Consumers first: each waits for its producer, which the root then
    // starts; the band reader drives the whole pipeline.
    mup_start(&pixels_mup, pixels_stage, &pixels_arguments);
    scaled_pipe.refill_context = &scale_mup;
    mup_start(&scale_mup, scale_stage, &scale_arguments);
    runs_pipe.refill_context = &runs_mup;
    mup_start(&runs_mup, runs_stage, &runs_arguments);
    band_pipe.refill_context = &band_mup;
    mup_start(&band_mup, band_stage, &band_arguments);
    mup_end();

    // decode_runs leaves its last batch in the buffer; only the lines it
    // wrote there are page lines (a short stream leaves the rest to the
    // blank lines that end the page).
    const std::uint32_t page_line_words = output.line_bytes / 4;
    output.put_held(static_cast<std::int32_t>(std::min<std::uint32_t>(
        (page_lines.count + page_line_words - 1) / page_line_words, band_lines)));
}

[[noreturn]] void too_few_band_buffers()
{
    if (errno == 0)
        errno = ENOMEM;
    support::fatal_error("No enough tile buffers", 0);
}

}  // namespace

std::int32_t band_pool_attach(std::int32_t tile_width, std::int32_t tile_height, std::int32_t count)
{
    const std::size_t bytes = static_cast<std::size_t>((tile_width + 7) / 8) * static_cast<std::size_t>(tile_height);
    if (band_pool.users++ > 0) {
        // The buffers were made for the first user; a later one that needs
        // more or larger ones cannot have them.
        if (count > band_pool.count || bytes > band_pool.buffer_bytes)
            too_few_band_buffers();
        return 0;
    }
    band_pool.buffer_bytes = bytes;
    band_pool.buffers = static_cast<std::uint8_t**>(support::guarded_calloc(
        static_cast<std::size_t>(std::max(count, 1)), sizeof(std::uint8_t*), "Tile buffer list", ignore_failure));
    band_pool.count = 0;
    if (!band_pool.buffers)
        too_few_band_buffers();
    while (band_pool.count < count) {
        std::uint8_t* buffer = static_cast<std::uint8_t*>(support::guarded_alloc(bytes, "Tile buffer", ignore_failure));
        if (!buffer)
            too_few_band_buffers();
        band_pool.buffers[band_pool.count++] = buffer;
    }
    return 0;
}

void band_pool_detach()
{
    if (band_pool.users <= 0 || --band_pool.users > 0)
        return;
    for (std::int32_t i = 0; i < band_pool.count; ++i)
        support::guarded_free(band_pool.buffers[i]);
    support::guarded_free(band_pool.buffers);
    band_pool.buffers = nullptr;
    band_pool.count = 0;
}

std::uint8_t* band_pool_get(std::int32_t i)
{
    return i >= 0 && i < band_pool.count ? band_pool.buffers[i] : nullptr;
}

Print_Layout plan_print(std::int32_t D, std::int32_t m, std::int32_t Q, std::int32_t R, bool no_enlargement,
                        bool can_turn)
{
    Print_Layout layout{};
    const bool fits = D <= Q && m <= R;
    if (can_turn && D != m && !fits) {
        const bool page_wide = Q > R;
        const bool part_wide = D > m;
        if (page_wide != part_wide)
            layout.orientation = orientation_compose(0, orientation_turn_clockwise);
    }
    if (orientation_flags(layout.orientation).swap)
        std::swap(D, m);
    layout.part_width = D;
    layout.part_height = m;
    if (no_enlargement) {
        Q = std::min(Q, D);
        R = std::min(R, m);
    }
    if (std::int64_t{D} * R >= std::int64_t{m} * Q)
        R = static_cast<std::int32_t>(std::int64_t{m} * Q / D);
    else
        Q = static_cast<std::int32_t>(std::int64_t{D} * R / m);
    layout.output_width = Q;
    layout.output_height = R;
    return layout;
}

std::int32_t render_print(const char* path, Line_Sink* sink, const Print_Part* part, bool no_enlargement)
{
    sink->reserved = nullptr;
    File_Handle file = File_List::open(path, "rb", "Tiled file");
    if (!file)
        return 1;
    Tlc_Store store(File_Ref{file, 0});
    if (store.read_header() != 0) {
        File_List::close(file);
        support::error_report("Input file invalid", 1);
        return 1;
    }
    store.set_tile_geometry();

    Print_Part cut = part ? *part : Print_Part{0, 0, store.width, store.height};
    if (cut.x < 0 || cut.y < 0 || cut.x >= store.width || cut.y >= store.height || cut.width <= 0 ||
        cut.height <= 0) {
        store.end_read();
        File_List::close(file);
        support::error_report("Image subsection not inside image", 1);
        return 1;
    }
    cut.width = std::min(cut.width, store.width - cut.x);
    cut.height = std::min(cut.height, store.height - cut.y);
    if (sink->page_width <= 0 || sink->page_height <= 0) {
        store.end_read();
        File_List::close(file);
        support::error_report("Page has no printable area", 1);
        return 1;
    }

    const bool can_turn = store.tile_width == rotation_tile_side && store.tile_height == rotation_tile_side;
    Print_Layout layout =
        plan_print(cut.width, cut.height, sink->page_width, sink->page_height, no_enlargement, can_turn);
    const Orientation_Flags flags = orientation_flags(layout.orientation);
    // The part's place in the oriented picture.
    std::int32_t origin_x = store.origin_x;
    std::int32_t origin_y = store.origin_y;
    std::int32_t part_x = cut.x;
    std::int32_t part_y = cut.y;
    std::int32_t tile_width = store.tile_width;
    std::int32_t tile_height = store.tile_height;
    std::int32_t tiles_across = store.tiles_across;
    std::int32_t tiles_down = store.tiles_down;
    if (flags.flip_y) {
        origin_y = tiles_down * tile_height - origin_y - store.height;
        part_y = store.height - part_y - cut.height;
    }
    if (flags.flip_x) {
        origin_x = tiles_across * tile_width - origin_x - store.width;
        part_x = store.width - part_x - cut.width;
    }
    if (flags.swap) {
        std::swap(origin_x, origin_y);
        std::swap(part_x, part_y);
        std::swap(tile_width, tile_height);
        std::swap(tiles_across, tiles_down);
    }
    layout.grid_x = part_x + origin_x;
    layout.grid_y = part_y + origin_y;

    Line_Output output{sink, nullptr, sink_line_bytes(*sink), 0, 0, layout.output_height};
    support::Guarded_Ptr<std::uint8_t[]> page_lines =
        support::make_guarded_zeroed<std::uint8_t>(std::size_t{output.line_bytes} * band_lines, "Line buffer");
    Band_Reader reader{};
    reader.store = &store;
    reader.orientation = layout.orientation;
    reader.flags = flags;
    reader.tile_width = tile_width;
    reader.tile_height = tile_height;
    reader.part_x = layout.grid_x;
    reader.part_y = layout.grid_y;
    reader.part_width = layout.part_width;
    reader.part_height = layout.part_height;
    reader.first_column = layout.grid_x / tile_width;
    reader.columns = (layout.grid_x + layout.part_width - 1) / tile_width - reader.first_column + 1;
    reader.first_row = layout.grid_y / tile_height;
    reader.rows = (layout.grid_y + layout.part_height - 1) / tile_height - reader.first_row + 1;
    const bool direct = layout.output_width == layout.part_width && layout.output_height == layout.part_height;
    // The scaled path's band lines keep at least one cropped pixel for the
    // line-end mark.
    reader.band_line_bytes = (static_cast<std::uint32_t>(layout.part_width) + (direct ? 31 : 32)) / 32 * 4;
    reader.mark_line_ends = !direct;
    support::Guarded_Ptr<std::uint8_t[]> band =
        support::make_guarded_zeroed<std::uint8_t>(std::size_t{reader.band_line_bytes} * band_lines, "Band buffer");
    if (!page_lines || !band) {
        store.end_read();
        File_List::close(file);
        return 1;
    }
    output.lines = page_lines.get();
    reader.band = band.get();

    // A run of the scaler's output is at most 2^32 pixels long, and blank
    // page lines run on into each other: a page area of that many pixels
    // could wrap its runs and corrupt the page.
    constexpr std::uint64_t most_run_pixels = std::uint64_t{1} << 32;
    if (!direct && std::uint64_t{output.line_bytes} * 8 * static_cast<std::uint64_t>(layout.output_height) >=
                       most_run_pixels) {
        store.end_read();
        File_List::close(file);
        support::error_report("Too many pixels to scale onto one page", 1);
        return 1;
    }

    sink->begin_page(layout.output_width, layout.output_height, store.density());
    band_pool_attach(tile_width, tile_height, reader.columns);
    if (layout.output_width > 0 && layout.output_height > 0) {
        if (direct) {
            reader.direct = &output;
            reader.run();
        } else {
            render_scaled(reader, output, layout);
        }
    }
    band_pool_detach();
    if (output.put < sink->page_height)
        sink->put_lines(nullptr, sink->page_height - output.put);
    sink->end_page();
    store.end_read();
    File_List::close(file);
    return 0;
}

}  // namespace engine
