// The tile codec: a vertical XOR line predictor, a run pass over the whole
// tile taken as one pixel sequence, and a universal variable-length code for
// the numbers, packed least significant bit first into 32-bit little-endian
// words. The same integer code stores the TLC tile location table.
//
// Each direction of a tile is a pipeline of two microprocess stages joined
// by a pipe of pipe_words words. The stage routines see only Bit_Stream
// descriptors, so they also run as plain calls (the table needs no pipe).
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/engine/bit_stream.h"
#include "viewer/engine/file_list.h"

namespace engine {

// Compaction bits, one level for all tiles of an image.
inline constexpr std::int32_t compaction_compact_start = 1;
inline constexpr std::int32_t compaction_no_predictor = 2;

inline constexpr std::uint32_t pipe_words = 1024;
inline constexpr std::uint32_t file_output_words = 1024;
inline constexpr std::uint32_t file_input_words = 512;

// The pixels of a tile are its tile_bytes * 8 bits in order, most
// significant bit of byte 0 first; line padding is coded like pixels. Tile
// bytes need not be a multiple of 4 (the last bytes go through a word of
// their own), but must stay below 2^29 so that a run fits 32 bits.

// Writes the tile's stream at the file's current position as whole 32-bit
// words and returns its exact length in bits. The tile must already have
// been through predict_lines (unless the level switches it off); it is not
// changed. Write errors go to File_List's reporting ("Writing TLC file").
std::uint32_t compress_tile(const std::uint8_t* tile, std::uint32_t tile_bytes, File_Handle file,
                            std::int32_t compaction);

// Where a tile's stream lies: the file positioned at the byte holding its
// first bit, that bit within the byte (0 to 7, from the least
// significant), and the length in bits.
struct Tile_Source {
    File_Handle file = nullptr;
    std::uint32_t start_bit = 0;
    std::uint32_t length = 0;
};
// Fills the tile from its stream; the caller then runs unpredict_lines
// (unless the level switches it off). Excess pixels are discarded; a short
// stream leaves the rest of the tile unchanged. Never reads more than the
// length needs nor past the end of the file. Returns 0.
std::int32_t decompress_tile(std::uint8_t* tile, std::uint32_t tile_bytes, Tile_Source source, std::int32_t compaction);

// The integer stage: input words are numbers, output words are code bits,
// or the reverse. The encoder always starts at bit 0 of its output; the
// decoder honours the input's start bit. Both mark their output as ended
// and flush it when their input's last block is used up. Return 0.
std::int32_t encode_numbers(Bit_Stream* output, Bit_Stream* input);
std::int32_t decode_numbers(Bit_Stream* output, Bit_Stream* input);

// The run stage: input pixels to run numbers, or run numbers to output
// pixels (compact != 0 selects the compact start of the run sequence).
// encode_runs flushes its ended output; decode_runs stores its partial last
// word (keeping the pixels after it), marks the output as ended and returns
// without flushing, and stops early when a flush of its output sets the
// output's last block (the consumer takes nothing more). Return 0.
std::int32_t encode_runs(Bit_Stream* output, Bit_Stream* input, std::int32_t compact);
std::int32_t decode_runs(Bit_Stream* output, Bit_Stream* input, std::int32_t compact);

// Every line but the first XORed with the line above as it was before
// (encoding), or with the line above as already restored (decoding).
void predict_lines(std::uint8_t* tile, std::uint32_t line_bytes, std::uint32_t tile_bytes);
void unpredict_lines(std::uint8_t* tile, std::uint32_t line_bytes, std::uint32_t tile_bytes);

// The refill of an input that holds everything there is: reports the
// erroneous call and supplies an empty last block.
std::int32_t no_more_dots(Bit_Stream* stream, void* context);

// A file as the source of a bit stream, read in blocks of at most
// file_input_words words, never more than the remaining length needs:
// set it up with the file positioned at the byte holding the first bit.
// The stream's buffer must hold file_input_words words. Reads carry the
// context "Reading VCI file"; a read error or the end of the file ends the
// stream there. With memory set, the bytes come from there instead (the
// tile's code read beforehand, from the byte holding the first bit on,
// memory_bytes of it): no file is touched, so a decoding thread needs no
// lock.
struct File_Source {
    File_Handle file = nullptr;
    std::uint32_t start_bit = 0;  // of the first byte, for the first block
    std::uint64_t bits_left = 0;  // from the first bit on
    bool started = false;
    const std::uint8_t* memory = nullptr;
    std::size_t memory_bytes = 0;
};
std::int32_t file_source_refill(Bit_Stream* stream, void* context);
// A stream that reads source from its first block on: refills it once.
void open_file_source(Bit_Stream& stream, std::uint32_t* words, File_Source& source);

// A file as the sink of a bit stream: each flush writes the complete words
// and, at the end, the partial last word whole, with the context "Writing
// TLC file", and adds the bits written to bits_written.
struct File_Sink {
    File_Handle file = nullptr;
    std::uint64_t bits_written = 0;
};
std::int32_t file_sink_flush(Bit_Stream* stream, void* context);
void open_file_sink(Bit_Stream& stream, std::uint32_t* words, std::uint32_t capacity, File_Sink& sink);

}  // namespace engine
