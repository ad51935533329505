// What the codec's stages share: their cached views of an input and an
// output block, written back to the stream at every suspension point.
#pragma once

#include <cstdint>

#include "viewer/engine/bit_stream.h"

namespace engine::codec_stage {

// A consumer's view of its input block, kept in locals while it runs.
struct Number_Input {
    const std::uint32_t* next;
    const std::uint32_t* end;

    void load(const Bit_Stream* input)
    {
        next = input->buffer + input->index;
        end = input->buffer + input->count;
    }
    // Hands the used block back and waits for the next; false at the end
    // (a stream without a refill routine ends with its block).
    bool refill(Bit_Stream* input)
    {
        if (input->last_block || !input->refill) {
            input->index = input->count;
            return false;
        }
        input->count = 0;
        input->index = 0;
        input->refill(input, input->refill_context);
        load(input);
        return true;
    }
};

// A producer's view of its output block. flush() hands the block on and
// reports whether the consumer still takes data.
struct Word_Output {
    std::uint32_t* buffer;
    std::uint32_t count;
    std::uint32_t capacity;

    void load(const Bit_Stream* output)
    {
        buffer = output->buffer;
        count = output->count;
        capacity = output->capacity;
    }
    bool flush(Bit_Stream* output)
    {
        output->count = count;
        output->end_bits = 0;
        output->last_block = 0;
        // Without a flush routine the buffer is all the consumer takes.
        if (!output->flush)
            return false;
        output->flush(output, output->flush_context);
        load(output);
        return output->last_block == 0;
    }
    void finish(Bit_Stream* output, std::uint32_t end_bits)
    {
        output->count = count;
        output->end_bits = end_bits;
        output->last_block = 1;
        if (output->flush)
            output->flush(output, output->flush_context);
    }
};

}  // namespace engine::codec_stage
