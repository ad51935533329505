// The tile pipelines, the line predictor, and files as stream ends.
#include "viewer/engine/tile_codec.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "viewer/engine/bitmap.h"
#include "viewer/engine/mup_pipeline.h"
#include "viewer/support/error_report.h"

namespace engine {

namespace {

// Bit-stream words are little-endian in files.
void swap_to_little_endian(std::uint32_t* words, std::uint32_t n)
{
    if constexpr (std::endian::native == std::endian::big)
        for (std::uint32_t i = 0; i < n; ++i)
            words[i] = __builtin_bswap32(words[i]);
}

}  // namespace

void predict_lines(std::uint8_t* tile, std::uint32_t line_bytes, std::uint32_t tile_bytes)
{
    if (tile_bytes > line_bytes)
        xor_backward(tile + line_bytes, tile, tile_bytes - line_bytes);
}

void unpredict_lines(std::uint8_t* tile, std::uint32_t line_bytes, std::uint32_t tile_bytes)
{
    if (tile_bytes > line_bytes)
        xor_forward(tile + line_bytes, tile, tile_bytes - line_bytes);
}

std::int32_t no_more_dots(Bit_Stream* stream, void*)
{
    // Tests compare this text exactly: keep it.
    support::message_print("\nErroneous call to no_more_dots!\n");
    stream->count = 0;
    stream->index = 0;
    stream->end_bits = 0;
    stream->start_bit = 0;
    stream->last_block = 1;
    return 0;
}

std::int32_t file_source_refill(Bit_Stream* stream, void* context)
{
    auto* source = static_cast<File_Source*>(context);
    const std::uint32_t skip = source->started ? stream->block_start_bit : source->start_bit;
    source->started = true;
    stream->index = 0;
    stream->start_bit = skip;

    const std::uint64_t span = skip + source->bits_left;
    std::uint64_t words = source->bits_left == 0 ? 0 : (span + 31) / 32;
    if (words > file_input_words)
        words = file_input_words;
    std::uint64_t got = 0;
    if (words > 0) {
        // Read errors name this context as users have always seen it,
        // "VCI" included: keep the text.
        if (source->memory) {
            got = std::min<std::uint64_t>(4 * words, source->memory_bytes);
            std::memcpy(stream->buffer, source->memory, got);
            source->memory += got;
            source->memory_bytes -= got;
        } else {
            const std::int64_t read = File_List::read(stream->buffer, 1, 4 * words, source->file, "Reading VCI file");
            got = read > 0 ? static_cast<std::uint64_t>(read) : 0;
        }
        std::memset(reinterpret_cast<unsigned char*>(stream->buffer) + got, 0, 4 * words - got);
        swap_to_little_endian(stream->buffer, static_cast<std::uint32_t>(words));
    }
    // A short read (end of file or an error) ends the stream there.
    std::uint64_t valid = span < 32 * words ? span : 32 * words;
    const bool file_ended = got < 4 * words;
    if (valid > 8 * got)
        valid = 8 * got;
    if (valid < skip)
        valid = skip;
    source->bits_left -= valid - skip;
    stream->count = static_cast<std::uint32_t>(valid / 32);
    stream->end_bits = static_cast<std::uint32_t>(valid % 32);
    if (stream->end_bits != 0)
        stream->buffer[stream->count] &= (std::uint32_t{1} << stream->end_bits) - 1;
    stream->last_block = source->bits_left == 0 || file_ended ? 1 : 0;
    return 0;
}

void open_file_source(Bit_Stream& stream, std::uint32_t* words, File_Source& source)
{
    stream = Bit_Stream{};
    stream.buffer = words;
    stream.capacity = file_input_words;
    stream.refill = file_source_refill;
    stream.refill_context = &source;
    source.started = false;
    file_source_refill(&stream, &source);
}

std::int32_t file_sink_flush(Bit_Stream* stream, void* context)
{
    auto* sink = static_cast<File_Sink*>(context);
    std::uint32_t words = stream->count;
    std::uint64_t bits = std::uint64_t{32} * words;
    if (stream->last_block && stream->end_bits != 0) {
        ++words;
        bits += stream->end_bits;
    }
    if (words > 0) {
        swap_to_little_endian(stream->buffer, words);
        // The context of write errors as users know it: keep the text.
        File_List::write(stream->buffer, 4, words, sink->file, "Writing TLC file");
    }
    sink->bits_written += bits;
    stream->count = 0;
    stream->end_bits = 0;
    return 0;
}

void open_file_sink(Bit_Stream& stream, std::uint32_t* words, std::uint32_t capacity, File_Sink& sink)
{
    stream = Bit_Stream{};
    stream.buffer = words;
    stream.capacity = capacity;
    stream.flush = file_sink_flush;
    stream.flush_context = &sink;
}

namespace {

// The bytes of a tile after its last whole word, when tile bytes is not a
// multiple of 4: the tile streams still cover every pixel of the tile, the
// tail going through a word of its own so that nothing outside the tile
// is read or written.
struct Tile_Tail {
    std::uint8_t* bytes;     // in the tile
    std::uint32_t count;     // 0 to 3
    std::uint32_t word = 0;  // the tail's pixels, in bitmap byte order
    bool used = false;
    std::uint32_t scratch = 0;
};

std::int32_t tile_tail_refill(Bit_Stream* stream, void* context)
{
    auto* tail = static_cast<Tile_Tail*>(context);
    std::memcpy(&tail->word, tail->bytes, tail->count);
    stream->buffer = &tail->word;
    stream->capacity = 1;
    stream->count = 0;
    stream->index = 0;
    stream->start_bit = 0;
    stream->end_bits = 8 * tail->count;
    stream->last_block = 1;
    stream->refill = no_more_dots;
    return 0;
}

// Called only when more pixels arrive than the tile holds: the tail word
// first, if there is one, then a scratch word with the end marked, so the
// run stage discards the rest without writing outside the tile.
std::int32_t tile_output_flush(Bit_Stream* stream, void* context)
{
    auto* tail = static_cast<Tile_Tail*>(context);
    stream->count = 0;
    stream->capacity = 1;
    if (tail->count != 0 && !tail->used) {
        tail->used = true;
        std::memcpy(&tail->word, tail->bytes, tail->count);
        stream->buffer = &tail->word;
    } else {
        stream->buffer = &tail->scratch;
        stream->last_block = 1;
    }
    return 0;
}

}  // namespace

std::uint32_t compress_tile(const std::uint8_t* tile, std::uint32_t tile_bytes, File_Handle file,
                            std::int32_t compaction)
{
    std::uint32_t pipe_buffer[pipe_words];
    std::uint32_t file_buffer[file_output_words];

    Tile_Tail tail{const_cast<std::uint8_t*>(tile) + (tile_bytes & ~3u), tile_bytes % 4};
    Bit_Stream tile_input;
    // The stages only read through the tile input.
    tile_input.buffer = reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(tile));
    tile_input.capacity = tile_input.count = tile_bytes / 4;
    if (tail.count == 0) {
        tile_input.last_block = 1;
        tile_input.refill = no_more_dots;
    } else {
        tile_input.refill = tile_tail_refill;
        tile_input.refill_context = &tail;
    }

    File_Sink sink{file, 0};
    Bit_Stream file_output;
    open_file_sink(file_output, file_buffer, file_output_words, sink);

    const std::int32_t compact = compaction & compaction_compact_start;
    Mup_Pipeline<2> pipeline({std::span(pipe_buffer)});
    pipeline.run(
        &tile_input, &file_output,
        [compact](Bit_Stream* output, Bit_Stream* input) { return encode_runs(output, input, compact); },
        encode_numbers);
    return static_cast<std::uint32_t>(sink.bits_written);
}

std::int32_t decompress_tile(std::uint8_t* tile, std::uint32_t tile_bytes, Tile_Source source, std::int32_t compaction)
{
    std::uint32_t pipe_buffer[pipe_words];
    std::uint32_t file_buffer[file_input_words];

    File_Source file{source.file, source.start_bit & 7, source.length, false};
    Bit_Stream file_input;
    open_file_source(file_input, file_buffer, file);

    Tile_Tail tail{tile + (tile_bytes & ~3u), tile_bytes % 4};
    Bit_Stream tile_output;
    tile_output.buffer = reinterpret_cast<std::uint32_t*>(tile);
    tile_output.capacity = tile_bytes / 4;
    tile_output.flush = tile_output_flush;
    tile_output.flush_context = &tail;

    const std::int32_t compact = compaction & compaction_compact_start;
    Mup_Pipeline<2> pipeline({std::span(pipe_buffer)});
    pipeline.run(&file_input, &tile_output, decode_numbers,
                 [compact](Bit_Stream* output, Bit_Stream* input) { return decode_runs(output, input, compact); });

    if (tail.used)
        std::memcpy(tail.bytes, &tail.word, tail.count);
    return 0;
}

}  // namespace engine
