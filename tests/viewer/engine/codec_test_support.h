// What the tile codec's tests share: streams in memory, a scratch file
// fixture, and test tiles of every shape and pattern.
#pragma once

#include "tests/file_safe_test_name.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "viewer/engine/file_list.h"
#include "viewer/engine/tile_codec.h"

namespace codec_testing {

using engine::Bit_Stream;
using engine::File_Handle;
using engine::File_List;
using engine::Seek_Origin;

// ---- streams in memory ----

// Collects what a producer flushes: the words and the exact bit count.
struct Memory_Sink {
    // When a stream ends inside a word, the last entry here is partly filled, so bits can be less
    // than 32 times the size.
    std::vector<std::uint32_t> words;
    std::uint64_t bits = 0;
    int flushes = 0;
};

// Flush callback of Memory_Output. The producer hands over its buffer here whenever it flushes,
// and the return value 0 lets it go on.
inline std::int32_t memory_flush(Bit_Stream* stream, void* context)
{
    auto* sink = static_cast<Memory_Sink*>(context);
    ++sink->flushes;
    sink->words.insert(sink->words.end(), stream->buffer, stream->buffer + stream->count);
    sink->bits += 32ull * stream->count;
    // On the last block a partial word may follow the full ones, at index count. With count 2 and
    // end_bits 5 the sink gains three words but 69 bits, so the unused high bits of the third word
    // stay out of the count.
    if (stream->last_block && stream->end_bits) {
        sink->words.push_back(stream->buffer[stream->count]);
        sink->bits += stream->end_bits;
    }
    // The buffer's content has been copied, so both counters go back to zero. Left as they are,
    // they would present the same words again at the next flush.
    stream->count = 0;
    stream->end_bits = 0;
    return 0;
}

// A whole input in one last block.
inline Bit_Stream input_over(std::vector<std::uint32_t>& words)
{
    // The stream borrows the vector's storage, so the vector must outlive it and must not grow
    // while it is read.
    Bit_Stream input;
    input.buffer = words.data();
    input.capacity = input.count = static_cast<std::uint32_t>(words.size());
    input.last_block = 1;
    input.refill = engine::no_more_dots;
    return input;
}

// A small output buffer, so that every test also crosses flushes.
struct Memory_Output {
    std::uint32_t buffer[7];
    Memory_Sink sink;
    Bit_Stream stream;
    // The stream points at this object's own buffer and sink. Use the object where it was
    // constructed, since a copy would keep pointing into the first one.
    Memory_Output()
    {
        stream.buffer = buffer;
        stream.capacity = 7;
        stream.flush = memory_flush;
        stream.flush_context = &sink;
    }
};

// Stream bits in order as '0'/'1'.
inline std::string bit_text(const std::vector<std::uint32_t>& words, std::uint64_t bits)
{
    std::string text;
    // Bit k sits in word k / 32 at position k % 32, lowest bit first, so bit 33 is bit 1 of the
    // second word.
    for (std::uint64_t k = 0; k < bits; ++k)
        text += (words[k / 32] >> (k % 32)) & 1 ? '1' : '0';
    return text;
}

// The inverse of bit_text. The word count rounds up, so 33 characters take two words and the bits
// after the text are zero. An empty text gives no words.
inline std::vector<std::uint32_t> words_of_bits(const std::string& text)
{
    std::vector<std::uint32_t> words((text.size() + 31) / 32, 0);
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '1')
            words[k / 32] |= 1u << (k % 32);
    return words;
}

// Takes the numbers by value because the input stream needs a mutable buffer. Results above 224
// bits do not fit the seven output words and so cross a flush.
inline std::string encode_text(std::vector<std::uint32_t> numbers)
{
    Bit_Stream input = input_over(numbers);
    Memory_Output output;
    engine::encode_numbers(&output.stream, &input);
    return bit_text(output.sink.words, output.sink.bits);
}

// The reverse of encode_text, cut off exactly at the end of the text so that no padding bits are
// decoded as further numbers.
inline std::vector<std::uint32_t> decode_text(const std::string& text)
{
    std::vector<std::uint32_t> words = words_of_bits(text);
    Bit_Stream input;
    input.buffer = words.data();
    input.capacity = static_cast<std::uint32_t>(words.size());
    // count covers full words and end_bits covers the rest: a text of 40 characters has count 1,
    // end_bits 8 and capacity 2.
    input.count = static_cast<std::uint32_t>(text.size() / 32);
    input.end_bits = static_cast<std::uint32_t>(text.size() % 32);
    input.last_block = 1;
    input.refill = engine::no_more_dots;
    Memory_Output output;
    engine::decode_numbers(&output.stream, &input);
    // The decoder puts out one 32-bit word per number, so the sink's words are the numbers
    // themselves.
    return output.sink.words;
}

// ---- a scratch file ----

class CodecFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = std::filesystem::path(::testing::TempDir()) /
                ("tile_codec_" + std::string(test_support::file_safe_test_name()));
        // This mode creates the file or empties an old one, and allows the same handle to write
        // and then read back.
        file_ = File_List::open(path_.c_str(), "w+b");
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override
    {
        File_List::close(file_);
        std::filesystem::remove(path_);
    }

    // Leaves the file position behind the written bytes, so a test that reads them must seek
    // first.
    void write_bytes(std::int64_t at, const std::vector<std::uint8_t>& bytes)
    {
        File_List::seek(file_, at, Seek_Origin::start);
        File_List::write(bytes.data(), 1, bytes.size(), file_);
    }
    std::vector<std::uint8_t> read_bytes(std::int64_t at, std::size_t n)
    {
        std::vector<std::uint8_t> bytes(n);
        File_List::seek(file_, at, Seek_Origin::start);
        // Shrinks the vector to the count read, so a range that runs past the end of the file
        // gives fewer bytes than asked for.
        bytes.resize(static_cast<std::size_t>(File_List::read(bytes.data(), 1, n, file_)));
        return bytes;
    }
    // Gives the file's length in bytes and leaves the position there.
    std::int64_t end_position()
    {
        File_List::seek(file_, 0, Seek_Origin::end);
        return File_List::tell(file_);
    }

    std::filesystem::path path_;
    File_Handle file_ = nullptr;
};

// Stream bits from byte at, bit start_bit, least significant bit first.
inline std::vector<std::uint8_t> shifted_bits(const std::vector<std::uint8_t>& bytes, std::uint64_t bits, int start_bit)
{
    // The size rounds up to whole bytes and adds a spare zero byte: 8 bits from start bit 3 take 2
    // bytes, plus 1.
    std::vector<std::uint8_t> out((start_bit + bits + 7) / 8 + 1, 0);
    // Bits before the stream are set, so that a reader that ignores the
    // start bit sees garbage.
    out[0] = static_cast<std::uint8_t>((1u << start_bit) - 1);
    // With start bit 3, bit 5 of the stream moves to position 8, which is bit 0 of the second
    // byte.
    for (std::uint64_t k = 0; k < bits; ++k)
        if ((bytes[k / 8] >> (k % 8)) & 1)
            out[(k + start_bit) / 8] |= static_cast<std::uint8_t>(1u << ((k + start_bit) % 8));
    return out;
}

// ---- tiles ----

struct Tile_Shape {
    int width;
    int height;
    // Rows begin on a byte boundary: a width of 9 takes 2 bytes a row.
    std::uint32_t line_bytes() const { return static_cast<std::uint32_t>((width + 7) / 8); }
    std::uint32_t tile_bytes() const { return line_bytes() * static_cast<std::uint32_t>(height); }
};

enum class Pattern { blank, full, first_pixel, last_pixel, checkerboard, random, strokes };

// Pixels run from the high bit of a byte to the low one, row by row. The seed matters only for the
// random pattern, which repeats for the same seed. The tile must not be empty for the patterns
// that set its first or last byte.
inline std::vector<std::uint8_t> make_tile(Tile_Shape shape, Pattern pattern, unsigned seed)
{
    std::vector<std::uint8_t> tile(shape.tile_bytes(), 0);
    std::mt19937 random(seed);
    const std::uint32_t line = shape.line_bytes();
    switch (pattern) {
    case Pattern::blank:
        break;
    case Pattern::full:
        std::fill(tile.begin(), tile.end(), 0xFF);
        break;
    case Pattern::first_pixel:
        tile.front() = 0x80;
        break;
    case Pattern::last_pixel:
        // This is the last bit of the storage, which is a visible pixel when the width is a
        // multiple of 8.
        tile.back() = 0x01;
        break;
    // i / line is the row. Alternating 0x55 and 0xAA makes a pixel differ from its neighbours both
    // along the row and across rows.
    case Pattern::checkerboard:
        for (std::size_t i = 0; i < tile.size(); ++i)
            tile[i] = (i / line) % 2 ? 0xAA : 0x55;
        break;
    case Pattern::random:
        for (std::uint8_t& byte : tile)
            byte = static_cast<std::uint8_t>(random());
        break;
    // Diagonals 2 pixels wide repeat after 37, vertical lines stand at x = 5, 106 and so on, and
    // bands 3 rows high repeat after 64 rows. Pixel x = 10 is mask 0x20 in the second byte of its
    // row.
    case Pattern::strokes:
        // Lines and hatching, as in a drawing.
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x)
                if ((x + y) % 37 < 2 || x % 101 == 5 || y % 64 < 3)
                    tile[y * line + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        break;
    }
    return tile;
}

// The run sequence of a tile, straight from the run stage.
inline std::vector<std::uint32_t> runs_of(std::vector<std::uint8_t> tile, std::int32_t compact)
{
    // The encoder takes its input as 32-bit words, so the tile's size must be a multiple of 4 for
    // the count to cover it completely.
    Bit_Stream input;
    input.buffer = reinterpret_cast<std::uint32_t*>(tile.data());
    input.capacity = input.count = static_cast<std::uint32_t>(tile.size() / 4);
    input.last_block = 1;
    input.refill = engine::no_more_dots;
    Memory_Output output;
    engine::encode_runs(&output.stream, &input, compact);
    return output.sink.words;
}

}  // namespace codec_testing
