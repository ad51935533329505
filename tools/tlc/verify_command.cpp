// tlc verify FILE: decodes the table and every tile (and the miniview's)
// and reports the first problem.
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "tools/tlc/commands.h"
#include "tools/tlc/failure.h"
#include "tools/tlc/options.h"
#include "tools/tlc/tlc_image.h"
#include "viewer/engine/tile_codec.h"

namespace tlc {

namespace {

// Adds up the pixels that a tile's run numbers describe, without building
// the tile: a stream that codes more or fewer pixels than the tile holds is
// damaged even though the decoder copes with it.
struct Pixel_Count {
    bool compact = false;
    // Stays in the context rather than in count_pixels, because one tile's numbers may arrive over
    // several calls and only the very first is special.
    bool first = true;
    std::uint64_t pixels = 0;
    // Backs the output stream's buffer, so the numbers are counted in portions of at most 256 and
    // never held all at once.
    std::uint32_t words[256];
};

// Flush function of the output stream in coded_pixels, which also calls it directly for the
// remainder. In a plain stream the numbers 1, 9, 21 count 0 + 10 + 22 = 32 pixels; in a compact
// one 5, 9 count 5 + 10 = 15.
std::int32_t count_pixels(engine::Bit_Stream* stream, void* context)
{
    auto& count = *static_cast<Pixel_Count*>(context);
    for (std::uint32_t i = 0; i < stream->count; ++i) {
        const std::uint64_t number = stream->buffer[i];
        if (count.first) {
            // Plain start: the first pixel's value. Compact start: the
            // first run of 0 pixels, or 0 when the first pixel is 1.
            if (count.compact)
                count.pixels += number;
            count.first = false;
        } else {
            // A run is coded as its length less one, so the number 0 still stands for one pixel.
            count.pixels += number + 1;
        }
    }
    // Empties the buffer for the next numbers; without it the same ones would be counted again.
    stream->count = 0;
    return 0;
}

// Decodes a tile's stream to run numbers only and returns the pixels they add up to. Offsets and
// lengths are in bits: offset 1003 seeks to byte 125 after the file's base and starts at bit 3.
std::uint64_t coded_pixels(engine::Tlc_Store& image, engine::Tile_Location entry)
{
    if (engine::File_List::seek(image.file.file, image.file.base + entry.offset / 8, engine::Seek_Origin::start,
                                "Reading VCI file") != 0)
        return 0;  // reported; no count matches a tile
    std::uint32_t words[engine::file_input_words];
    engine::File_Source source;
    source.file = image.file.file;
    source.start_bit = entry.offset % 8;
    source.bits_left = entry.length;
    engine::Bit_Stream input;
    engine::open_file_source(input, words, source);

    Pixel_Count count;
    count.compact = (image.compaction & engine::compaction_compact_start) != 0;
    engine::Bit_Stream output;
    output.buffer = count.words;
    output.capacity = sizeof count.words / sizeof count.words[0];
    output.flush = count_pixels;
    output.flush_context = &count;
    engine::decode_numbers(&output, &input);
    // Counts what is left in the buffer after decoding. If nothing is left, count is 0 and the
    // call adds nothing.
    count_pixels(&output, &count);
    return count.pixels;
}

// Stops at the first problem, going from the table to the tiles in row order. For each tile the
// cheap checks of its table entry come before the two decoding passes.
void verify_image(engine::Tlc_Store& image, const char* path, const char* what)
{
    // The whole table is checked before any tile, so that the loop below never looks up a location
    // in a row that has none.
    for (std::int32_t row = 0; row < image.tiles_down; ++row)
        if (!image.locations[row])
            fail("%s%s: the tile table ends before tile row %d of %d", what, path, static_cast<int>(row),
                 static_cast<int>(image.tiles_down));
    // Taken from the tile's stored bytes and widened before multiplying: 32768 bytes make 262144
    // pixels.
    const std::uint64_t tile_pixels = std::uint64_t{image.tile_bytes} * 8;
    std::vector<std::uint8_t> tile((image.tile_bytes + 3) / 4 * 4);
    for (std::int32_t row = 0; row < image.tiles_down; ++row)
        for (std::int32_t column = 0; column < image.tiles_across; ++column) {
            const engine::Tile_Location entry = image.location(column, row);
            if (entry.length == 0)
                fail("%s%s: tile %d,%d was never written", what, path, static_cast<int>(column), static_cast<int>(row));
            // Offsets count bits, hence the header's size times 8.
            if (entry.offset < engine::tlc_header_bytes * 8)
                fail("%s%s: tile %d,%d starts inside the header", what, path, static_cast<int>(column),
                     static_cast<int>(row));
            const std::uint64_t pixels = coded_pixels(image, entry);
            if (pixels != tile_pixels)
                fail("%s%s: tile %d,%d codes %" PRIu64 " pixels, a tile has %" PRIu64, what, path,
                     static_cast<int>(column), static_cast<int>(row), pixels, tile_pixels);
            // The full decode runs only once the pixel count is right. Its pixels are not looked
            // at; just the result matters.
            if (image.read_tile(tile.data(), column, row) != 0)
                fail("%s%s: tile %d,%d cannot be read", what, path, static_cast<int>(column), static_cast<int>(row));
        }
}

}  // namespace

int verify_command(int argc, char** argv)
{
    Command_Line line("verify", argc, argv, {}, 1, 1);
    engine::Tlc_File input;
    open_or_fail(input, line.positional(0));
    engine::Tlc_Store& image = input.image();
    verify_image(image, input.path(), "");
    const char* with_miniview = "";
    // A file without a miniview is valid, so miniview_or_fail, which treats a missing one as an
    // error, is called only when the header names one.
    if (image.miniview >= 0) {
        verify_image(miniview_or_fail(input), input.path(), "the miniview of ");
        with_miniview = ", with a miniview";
    }
    std::printf("%s: OK (%d x %d pixels in %d x %d tiles%s)\n", input.path(), static_cast<int>(image.width),
                static_cast<int>(image.height), static_cast<int>(image.tiles_across),
                static_cast<int>(image.tiles_down), with_miniview);
    return 0;
}

}  // namespace tlc
