// Resizing a 1-bit picture while it is a run sequence, between the run
// stages of the tile codec, so that no bitmap of the source or the target is
// ever built. The reducer combines the source lines of each target line with
// OR and gives vanishing runs a pixel again, so thin lines stay visible.
#pragma once

#include <cstdint>

#include "viewer/engine/bit_stream.h"
#include "viewer/engine/line_runs.h"

namespace engine {

class Tlc_Store;
struct File_Source;

// Flag bits of the input.
inline constexpr std::uint32_t scale_compact_start = 1;  // compact start form
inline constexpr std::uint32_t scale_plain_lines = 2;    // no line predictor
// Many runs a line (a dithered scan): the reducer combines the source lines
// as bits (line_runs.h) when they are at most bit_line_words * 64 pixels
// wide. The target is the same either way; only the speed differs.
inline constexpr std::uint32_t scale_dense_lines = 4;

// The source run sequence runs through lines of left_crop + source_width +
// right_crop pixels (the crops are dropped); the target's through lines of
// left_pad + target_width + right_pad (the pads are clear). With the line
// predictor every source line is the XOR of the real line with the one above.
struct Scale_Parameters {
    Bit_Stream* input = nullptr;
    std::uint32_t flags = 0;
    // Four work lines, each room for source line length runs ("Count buffers").
    std::uint32_t* line_buffers[4] = {};
    std::uint32_t source_width = 0;
    std::uint32_t source_height = 0;
    std::uint32_t target_width = 0;
    std::uint32_t target_height = 0;
    // Reducer: H / h and H mod h; enlarger: h / H and h mod H.
    std::uint32_t lines_per_step = 0;
    std::uint32_t remainder = 0;
    std::uint32_t top_drop = 0;
    std::uint32_t bottom_pad = 0;  // clear lines after the last target line
    std::uint32_t left_crop = 0;
    std::uint32_t right_crop = 0;
    std::uint32_t left_pad = 0;
    std::uint32_t right_pad = 0;
};

// Fills in lines_per_step and remainder for the stage that the widths choose.
void set_scale_steps(Scale_Parameters& parameters);
// True when the widths call for reduce_image, false for enlarge_image.
inline bool scale_reduces(const Scale_Parameters& parameters)
{
    return parameters.target_width < parameters.source_width;
}
// Words each of the four work lines needs.
inline std::uint32_t scale_line_buffer_words(const Scale_Parameters& parameters)
{
    return parameters.left_crop + parameters.source_width + parameters.right_crop + 2;
}

// Each writes the whole target sequence in plain start form, marks the
// output's last block and flushes it, then reads the input to its end.
std::int32_t reduce_image(Bit_Stream* output, const Scale_Parameters& parameters);
std::int32_t enlarge_image(Bit_Stream* output, const Scale_Parameters& parameters);
// The one of the two that the widths call for.
inline std::int32_t scale_image(Bit_Stream* output, const Scale_Parameters& parameters)
{
    return scale_reduces(parameters) ? reduce_image(output, parameters) : enlarge_image(output, parameters);
}

// Reads tile (column, row) of store scaled to target_width x target_height
// into target: target_height lines of (target_width + 7) / 8 bytes.
std::int32_t read_tile_scaled(Tlc_Store& store, std::uint8_t* target, std::uint32_t target_width,
                              std::uint32_t target_height, std::int32_t column, std::int32_t row);

// The same from a tile's code that source reads (a file positioned at the
// code, or the code in memory), with the scaler's buffers given: lines holds
// 4 x scaled_read_line_words words, padded_line scaled_read_padded_words.
// Nothing is allocated, so threads may call it on their own buffers.
std::uint32_t scaled_read_line_words(const Tlc_Store& store, std::uint32_t target_width, std::uint32_t target_height);
std::uint32_t scaled_read_padded_words(std::uint32_t target_width);
void scale_coded_tile(const Tlc_Store& store, File_Source& source, std::uint8_t* target, std::uint32_t target_width,
                      std::uint32_t target_height, std::uint32_t* lines, std::uint32_t* padded_line);

}  // namespace engine
