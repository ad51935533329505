// One stored tile read straight into a smaller (or larger) bitmap: the
// tile's code words are decoded into runs, scaled in run form and only then
// turned into pixels, so the full-size tile is never built.
#include <cstring>

#include "viewer/engine/mup_pipeline.h"
#include "viewer/engine/run_scaling.h"
#include "viewer/engine/tile_codec.h"
#include "viewer/engine/tlc_store.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

namespace {

constexpr std::uint32_t scaled_read_pipe_words = 512;
// The same read context as the codec's file source, "VCI" included: users
// see it in read errors, so keep the text.
constexpr const char* read_context = "Reading VCI file";

// decode_runs fills one padded target line at a time; each flush moves the
// line's bytes to its place, so the target needs no room for padding.
struct Line_Target {
    std::uint8_t* target;
    std::uint32_t line_bytes;
    std::uint32_t lines;
    std::uint32_t done = 0;
};

std::int32_t store_target_line(Bit_Stream* stream, void* context)
{
    auto* line = static_cast<Line_Target*>(context);
    if (line->done < line->lines) {
        std::memcpy(line->target + std::size_t{line->done} * line->line_bytes, stream->buffer, line->line_bytes);
        ++line->done;
    }
    stream->count = 0;
    stream->end_bits = 0;
    if (line->done >= line->lines)
        stream->last_block = 1;
    return 0;
}

}  // namespace

namespace {

Scale_Parameters scale_for(const Tlc_Store& store, std::uint32_t target_width, std::uint32_t target_height)
{
    Scale_Parameters scale;
    scale.flags = static_cast<std::uint32_t>(store.compaction) & (scale_compact_start | scale_plain_lines);
    scale.source_width = static_cast<std::uint32_t>(store.tile_width);
    scale.source_height = static_cast<std::uint32_t>(store.tile_height);
    scale.target_width = target_width;
    scale.target_height = target_height;
    // Lines of a stored tile are whole bytes: padding pixels are coded too.
    scale.right_crop = store.line_bytes * 8 - scale.source_width;
    scale.right_pad = (32 - target_width % 32) % 32;
    set_scale_steps(scale);
    return scale;
}

}  // namespace

std::uint32_t scaled_read_line_words(const Tlc_Store& store, std::uint32_t target_width, std::uint32_t target_height)
{
    return scale_line_buffer_words(scale_for(store, target_width, target_height));
}

std::uint32_t scaled_read_padded_words(std::uint32_t target_width)
{
    return (target_width + (32 - target_width % 32) % 32) / 32;
}

void scale_coded_tile(const Tlc_Store& store, File_Source& source, std::uint8_t* target, std::uint32_t target_width,
                      std::uint32_t target_height, std::uint32_t* lines, std::uint32_t* padded_line)
{
    const std::uint32_t target_line_bytes = (target_width + 7) / 8;
    Scale_Parameters scale = scale_for(store, target_width, target_height);
    // A code long for the tile's size means many runs a line: a run costs a
    // few bits of code, so one bit for every 8 pixels is a run every 30 or so.
    if (source.bits_left * 8 >= std::uint64_t{scale.source_width} * scale.source_height)
        scale.flags |= scale_dense_lines;
    const std::uint32_t line_words = scale_line_buffer_words(scale);
    for (int i = 0; i < 4; ++i)
        scale.line_buffers[i] = lines + std::size_t{line_words} * i;

    std::uint32_t file_words[file_input_words];
    std::uint32_t numbers_words[scaled_read_pipe_words];
    std::uint32_t runs_words[scaled_read_pipe_words];
    Bit_Stream file_input;
    open_file_source(file_input, file_words, source);

    Line_Target line_target{target, target_line_bytes, target_height};
    Bit_Stream pixel_output;
    pixel_output.buffer = padded_line;
    pixel_output.capacity = scaled_read_padded_words(target_width);
    pixel_output.flush = store_target_line;
    pixel_output.flush_context = &line_target;

    Mup_Pipeline<3> pipeline({std::span(numbers_words), std::span(runs_words)});
    pipeline.run(
        &file_input, &pixel_output, decode_numbers,
        [&scale](Bit_Stream* output, Bit_Stream* input) {
            scale.input = input;
            return scale_image(output, scale);
        },
        // The scaler writes the plain start form.
        [](Bit_Stream* output, Bit_Stream* input) { return decode_runs(output, input, 0); });

    // decode_runs leaves the last line in its buffer without flushing it.
    if (line_target.done < target_height)
        store_target_line(&pixel_output, &line_target);
    // A short stream leaves the rest blank.
    if (line_target.done < target_height)
        std::memset(target + std::size_t{line_target.done} * target_line_bytes, 0,
                    std::size_t{target_height - line_target.done} * target_line_bytes);
}

std::int32_t read_tile_scaled(Tlc_Store& store, std::uint8_t* target, std::uint32_t target_width,
                              std::uint32_t target_height, std::int32_t column, std::int32_t row)
{
    const std::uint32_t target_line_bytes = (target_width + 7) / 8;
    Tile_Location where = store.location(column, row);
    if (where.length == 0 || target_width == 0 || target_height == 0) {
        // A tile never written shows blank.
        std::memset(target, 0, std::size_t{target_line_bytes} * target_height);
        return 0;
    }
    if (File_List::seek(store.file.file, store.file.base + where.offset / 8, Seek_Origin::start, read_context) != 0)
        return 1;
    const std::uint32_t line_words = scaled_read_line_words(store, target_width, target_height);
    support::Guarded_Ptr<std::uint32_t[]> lines =
        support::make_guarded_array<std::uint32_t>(std::size_t{line_words} * 4, "Count buffers");
    support::Guarded_Ptr<std::uint32_t[]> padded_line =
        support::make_guarded_array<std::uint32_t>(scaled_read_padded_words(target_width), "Line buffer");
    if (!lines || !padded_line)
        return 1;
    File_Source source;
    source.file = store.file.file;
    source.start_bit = where.offset % 8;
    source.bits_left = where.length;
    scale_coded_tile(store, source, target, target_width, target_height, lines.get(), padded_line.get());
    return 0;
}

}  // namespace engine
