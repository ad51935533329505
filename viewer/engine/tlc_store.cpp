// Reading and writing TLC images: the header text, the integer-coded tile
// location table, and the tiles through the tile codec.
#include "viewer/engine/tlc_store.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "viewer/engine/bit_stream.h"
#include "viewer/engine/tile_codec.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

static_assert(sizeof(Tile_Location) == 2 * sizeof(std::uint32_t));

namespace {

// The contexts of file errors, as users and tests know them ("VCI" is the
// name the reading messages have always had): keep them.
constexpr const char* read_context = "Reading VCI file";
constexpr const char* write_context = "Writing TLC file";
constexpr std::uint32_t table_block_words = 512;

// Reads the header text the way the format's scan formats do: tokens of at
// most 79 characters separated by white space, signed decimal numbers, and
// literal commas that must follow a number directly.
class Header_Scanner {
public:
    Header_Scanner(const char* text, std::size_t size) : next_(text), end_(text + size) { }

    // False at the end of the text.
    bool token(std::string_view& out)
    {
        skip_space();
        const char* start = next_;
        while (next_ < end_ && next_ - start < 79 && !is_space(*next_))
            ++next_;
        out = std::string_view(start, static_cast<std::size_t>(next_ - start));
        return !out.empty();
    }

    // False when no number follows; sets overflow when one does not fit.
    bool number(std::int64_t& out)
    {
        skip_space();
        const char* p = next_;
        bool negative = false;
        if (p < end_ && (*p == '+' || *p == '-'))
            negative = *p++ == '-';
        if (p == end_ || *p < '0' || *p > '9')
            return false;
        std::int64_t value = 0;
        for (; p < end_ && *p >= '0' && *p <= '9'; ++p) {
            if (value > (INT64_MAX - 9) / 10)
                overflow = true;
            else
                value = value * 10 + (*p - '0');
        }
        next_ = p;
        out = negative ? -value : value;
        return true;
    }

    bool comma()
    {
        if (next_ < end_ && *next_ == ',') {
            ++next_;
            return true;
        }
        return false;
    }

    // A number that must fit a 32-bit field; out is left alone when none
    // can be read.
    bool number32(std::int32_t& out)
    {
        std::int64_t value;
        if (!number(value))
            return false;
        if (value < INT32_MIN || value > INT32_MAX)
            overflow = true;
        else
            out = static_cast<std::int32_t>(value);
        return true;
    }

    void pair32(std::int32_t& first, std::int32_t& second)
    {
        if (number32(first) && comma())
            number32(second);
    }

    void pair64(std::int64_t& first, std::int64_t& second)
    {
        if (number(first) && comma())
            number(second);
    }

    bool overflow = false;

private:
    static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    void skip_space()
    {
        while (next_ < end_ && is_space(*next_))
            ++next_;
    }

    const char* next_;
    const char* end_;
};

// The table's input for encode_numbers: one row of locations per block.
struct Table_Rows {
    Tile_Location** rows;
    std::int32_t next_row;
    std::int32_t row_count;  // rows to write: those before the first missing row
    std::int32_t tiles_across;
};

}  // namespace

Tlc_Store::~Tlc_Store()
{
    free_locations();
}

void Tlc_Store::free_locations()
{
    if (!locations)
        return;
    for (std::int32_t row = 0; row < location_rows_; ++row)
        support::guarded_free(locations[row]);
    support::guarded_free(locations);
    locations = nullptr;
    location_rows_ = location_columns_ = 0;
}

bool Tlc_Store::allocate_location_rows(const char* note)
{
    locations = static_cast<Tile_Location**>(
        support::guarded_calloc(static_cast<std::size_t>(tiles_down), sizeof(Tile_Location*), note));
    if (!locations)
        return false;
    location_rows_ = tiles_down;
    location_columns_ = tiles_across;
    return true;
}

std::int32_t Tlc_Store::reject(const char* why)
{
    free_locations();
    problem = why;
    return 1;
}

void Tlc_Store::set_tile_geometry()
{
    line_bytes = static_cast<std::uint32_t>((tile_width + 7) / 8);
    tile_bytes = line_bytes * static_cast<std::uint32_t>(tile_height);
}

Tile_Location Tlc_Store::location(std::int32_t column, std::int32_t row) const
{
    if (!locations || row < 0 || row >= location_rows_ || column < 0 || column >= location_columns_ || !locations[row])
        return {0, 0};
    return locations[row][column];
}

std::int32_t Tlc_Store::read_header()
{
    problem = nullptr;
    free_locations();
    miniview = -1;
    compaction = 0;

    // The file's size bounds every position the header and table may give.
    if (File_List::seek(file.file, 0, Seek_Origin::end, read_context) != 0)
        return reject("cannot find the end of the file");
    std::int64_t file_size = File_List::tell(file.file, read_context);
    if (file_size < 0)
        return reject("cannot find the end of the file");
    if (file_size == 0)
        return reject("the file is empty");
    if (file.base < 0 || file.base >= file_size)
        return reject("the image starts outside the file");
    std::int64_t image_bytes = file_size - file.base;

    if (File_List::seek(file.file, file.base, Seek_Origin::start, read_context) != 0)
        return reject("cannot position the file at the image");
    char text[tlc_header_bytes];
    std::int64_t got = File_List::read(text, 1, sizeof text, file.file, read_context);
    if (got < 0)
        return reject("cannot read the header");

    Header_Scanner scan(text, static_cast<std::size_t>(got));
    std::string_view word;
    // The keywords are the file format's, matched exactly as written.
    if (!scan.token(word) || word != "Quantrel")
        return reject("it does not start with \"Quantrel\"");
    std::int32_t density_value = x_ratio.denominator;
    bool density_given = false;
    std::int64_t miniview_value = -1;
    while (scan.token(word)) {
        if (word == "Size") {
            scan.pair32(width, height);
        } else if (word == "Tiled") {
            scan.pair32(tile_width, tile_height);
        } else if (word == "Compressed") {
            compaction = 0;
        } else if (word == "Compact") {
            scan.number32(compaction);
        } else if (word == "Origin") {
            scan.pair32(origin_x, origin_y);
        } else if (word == "Tiles") {
            scan.pair32(tiles_across, tiles_down);
        } else if (word == "Density") {
            density_given = scan.number32(density_value) || density_given;
        } else if (word == "Table") {
            scan.pair64(table_offset, table_length);
        } else if (word == "Miniview") {
            // Written last, but keywords may come in any order: stopping
            // here would lose a Table or Size placed after it and show a
            // blank image.
            scan.number(miniview_value);
        } else {
            break;
        }
    }

    // Values that cannot describe a real image.
    if (scan.overflow)
        return reject("a header number is out of range");
    if (tile_width < 1 || tile_height < 1)
        return reject("the tile size is not positive");
    if ((std::int64_t{tile_width} + 7) / 8 * tile_height > tlc_max_tile_bytes)
        return reject("the tile size is too large");
    if (tiles_across < 1 || tiles_down < 1)
        return reject("the tile grid is empty");
    if (tiles_across > tlc_max_tiles_per_side || tiles_down > tlc_max_tiles_per_side)
        return reject("the tile grid is too large");
    std::int64_t grid_width = std::int64_t{tiles_across} * tile_width;
    std::int64_t grid_height = std::int64_t{tiles_down} * tile_height;
    if (grid_width > INT32_MAX || grid_height > INT32_MAX)
        return reject("the tile grid is too large");
    if (width < 1 || height < 1)
        return reject("the image size is not positive");
    if (std::int64_t{width} * height > tlc_max_image_pixels)
        return reject("the image is too large");
    if (origin_x < 0 || origin_y < 0 || origin_x + std::int64_t{width} > grid_width ||
        origin_y + std::int64_t{height} > grid_height)
        return reject("the tile grid does not hold the image");
    if (density_given && density_value < 1)
        return reject("the density is not positive");
    if (miniview_value < -1 || miniview_value > INT32_MAX)
        return reject("the miniview offset is out of range");
    if (table_offset < 0 || table_length < 0 || table_offset > image_bytes * 8 ||
        table_length > image_bytes * 8 - table_offset)
        return reject("the tile table lies outside the file");

    x_ratio = {1, density_value};
    y_ratio = {1, density_value};
    set_tile_geometry();

    if (read_table() != 0)
        return 1;
    // Every tile must lie inside the image's part of the file; a tile of
    // length 0 was never written and reads as blank. No tile's code takes
    // more than 1.4 bits a pixel (runs of 5 in 7 bits) plus a first number,
    // so a longer stream is damage; refusing it also keeps many tiles that
    // point at one huge stream from costing more than the image's size.
    std::uint64_t image_bits = static_cast<std::uint64_t>(image_bytes) * 8;
    const std::uint64_t longest_tile = std::uint64_t{tile_bytes} * 8 * 2 + 64;
    for (std::int32_t row = 0; row < tiles_down && locations[row]; ++row)
        for (std::int32_t column = 0; column < tiles_across; ++column) {
            const Tile_Location& entry = locations[row][column];
            if (entry.length && std::uint64_t{entry.offset} + entry.length > image_bits)
                return reject("a tile lies outside the file");
            if (entry.length > longest_tile)
                return reject("a tile's stream is longer than any tile needs");
        }
    miniview = static_cast<std::int32_t>(miniview_value);
    return 0;
}

namespace {

// Receives the decoded table numbers straight into the rows, allocating
// each row when the numbers reach it; numbers beyond the last row go to a
// scratch word.
struct Table_Sink {
    Tile_Location** rows;
    std::int32_t row;  // the row being filled
    std::int32_t tiles_down;
    std::uint32_t row_words;
    std::uint32_t numbers_in_row;
    std::uint32_t scratch[2];
};

std::uint32_t* row_words(Tile_Location* row)
{
    return reinterpret_cast<std::uint32_t*>(row);
}

std::int32_t flush_into_rows(Bit_Stream* stream, void* context)
{
    auto& sink = *static_cast<Table_Sink*>(context);
    if (stream->buffer == sink.scratch) {
        stream->count = 0;
        stream->last_block = 1;
        return 0;
    }
    sink.numbers_in_row = stream->count;
    if (stream->count < stream->capacity)
        return 0;  // the stream ended inside this row
    stream->count = 0;
    if (sink.row + 1 < sink.tiles_down) {
        auto* next = static_cast<Tile_Location*>(
            support::guarded_calloc(sink.row_words / 2, sizeof(Tile_Location), "Tile file location buffer 7"));
        if (next) {
            sink.rows[++sink.row] = next;
            sink.numbers_in_row = 0;
            stream->buffer = row_words(next);
            return 0;
        }
    }
    // Every row is filled: whatever else the stream holds is not wanted.
    stream->buffer = sink.scratch;
    stream->capacity = 2;
    stream->last_block = 1;
    return 0;
}

}  // namespace

std::int32_t Tlc_Store::read_table()
{
    if (!allocate_location_rows("Tile file location buffers"))
        return reject("no memory for the tile table");
    if (table_length == 0)
        return 0;
    const std::uint32_t row_word_count = 2 * static_cast<std::uint32_t>(tiles_across);
    locations[0] = static_cast<Tile_Location*>(support::guarded_calloc(
        static_cast<std::size_t>(tiles_across), sizeof(Tile_Location), "Tile file location buffer 7"));
    if (!locations[0])
        return reject("no memory for the tile table");

    if (File_List::seek(file.file, file.base + table_offset / 8, Seek_Origin::start, read_context) != 0)
        return reject("cannot position the file at the tile table");
    std::uint32_t words[file_input_words];
    File_Source source;
    source.file = file.file;
    source.start_bit = static_cast<std::uint32_t>(table_offset % 8);
    source.bits_left = static_cast<std::uint64_t>(table_length);
    Bit_Stream input;
    open_file_source(input, words, source);

    Table_Sink sink{locations, 0, tiles_down, row_word_count, 0, {0, 0}};
    Bit_Stream output;
    output.buffer = row_words(locations[0]);
    output.flush = flush_into_rows;
    output.flush_context = &sink;
    output.capacity = row_word_count;
    decode_numbers(&output, &input);
    if (sink.numbers_in_row == 0 && output.buffer != sink.scratch && sink.row > 0) {
        // The stream ended exactly at a row's end: the row opened for the
        // next numbers holds none.
        support::guarded_free(locations[sink.row]);
        locations[sink.row] = nullptr;
    }
    return 0;
}

namespace {

// The table's numbers for encode_numbers, one row per block.
std::int32_t refill_from_rows(Bit_Stream* stream, void* context)
{
    auto& rows = *static_cast<Table_Rows*>(context);
    if (rows.next_row >= rows.row_count) {
        stream->count = stream->index = 0;
        stream->last_block = 1;
        return 0;
    }
    stream->buffer = row_words(rows.rows[rows.next_row++]);
    stream->count = 2 * static_cast<std::uint32_t>(rows.tiles_across);
    stream->index = 0;
    stream->end_bits = stream->start_bit = 0;
    stream->last_block = rows.next_row == rows.row_count ? 1 : 0;
    return 0;
}

}  // namespace

std::int32_t Tlc_Store::end_read()
{
    free_locations();
    return 0;
}

std::int32_t Tlc_Store::read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row)
{
    if (column < 0 || column >= tiles_across || row < 0 || row >= tiles_down) {
        char message[100];
        support::format_text(message, "Tile %d,%d lies outside the tile grid", static_cast<int>(column),
                             static_cast<int>(row));
        support::error_report(message, EINVAL);
        return 1;
    }
    // A short stream would leave pixels of whatever the buffer held before.
    std::memset(buffer, 0, tile_bytes);
    const Tile_Location entry = location(column, row);
    if (entry.length == 0)
        return 0;
    if (File_List::seek(file.file, file.base + entry.offset / 8, Seek_Origin::start, read_context) != 0)
        return 1;
    Tile_Source source;
    source.file = file.file;
    source.start_bit = entry.offset % 8;
    source.length = entry.length;
    decompress_tile(buffer, tile_bytes, source, compaction);
    if (!(compaction & compaction_no_predictor))
        unpredict_lines(buffer, line_bytes, tile_bytes);
    return 0;
}

std::int32_t Tlc_Store::begin_write()
{
    free_locations();
    if (tiles_across < 1 || tiles_down < 1) {
        support::error_report("No tiles to write", EINVAL);
        return 1;
    }
    if (!allocate_location_rows("Tile file location buffer 1"))
        return 1;
    return File_List::seek(file.file, file.base + tlc_header_bytes, Seek_Origin::start, "Out tile") == 0 ? 0 : 1;
}

std::int32_t Tlc_Store::write_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row)
{
    if (!locations || column < 0 || column >= location_columns_ || row < 0 || row >= location_rows_) {
        char message[100];
        support::format_text(message, "Tile %d,%d lies outside the tile grid", static_cast<int>(column),
                             static_cast<int>(row));
        support::error_report(message, EINVAL);
        return -1;
    }
    if (!locations[row]) {
        locations[row] = static_cast<Tile_Location*>(support::guarded_calloc(
            static_cast<std::size_t>(location_columns_), sizeof(Tile_Location), "Tile file location buffer 6"));
        if (!locations[row])
            return -1;
    }
    const std::int64_t position = File_List::tell(file.file, write_context);
    if (position < 0)
        return -1;
    // Tile offsets are 32-bit bit counts: an image's data ends before 512 MiB.
    const std::int64_t offset = (position - file.base) * 8;
    if (offset > INT64_C(0xFFFFFFFF)) {
        support::error_report("TLC image too large: tile data beyond 512 MiB", EFBIG);
        return -1;
    }
    if (!(compaction & compaction_no_predictor))
        predict_lines(buffer, line_bytes, tile_bytes);
    const std::uint32_t length = compress_tile(buffer, tile_bytes, file.file, compaction);
    locations[row][column] = {static_cast<std::uint32_t>(offset), length};
    return static_cast<std::int32_t>(length);
}

std::int32_t Tlc_Store::write_table()
{
    table_offset = 0;
    table_length = 0;
    if (!locations || !locations[0])
        return 0;  // nothing written: no table, both Table values 0
    const std::int64_t position = File_List::tell(file.file, write_context);
    if (position < 0)
        return 1;
    table_offset = (position - file.base) * 8;
    Table_Rows rows{locations, 0, 0, location_columns_};
    while (rows.row_count < location_rows_ && locations[rows.row_count])
        ++rows.row_count;
    Bit_Stream input;
    input.refill = refill_from_rows;
    input.refill_context = &rows;
    refill_from_rows(&input, &rows);

    std::uint32_t words[table_block_words];
    File_Sink sink;
    sink.file = file.file;
    Bit_Stream output;
    open_file_sink(output, words, table_block_words, sink);
    encode_numbers(&output, &input);
    table_length = static_cast<std::int64_t>(sink.bits_written);
    return 0;
}

std::int32_t Tlc_Store::end_write()
{
    std::int32_t result = write_table();
    free_locations();
    if (miniview != -1) {
        const std::int64_t position = File_List::tell(file.file, write_context);
        if (position < 0 || position > INT32_MAX) {
            support::error_report("TLC file too large for a miniview offset", EFBIG);
            return 1;
        }
        miniview = static_cast<std::int32_t>(position);
    }

    char header[tlc_header_bytes] = {};
    const char* compaction_text = "Compressed";
    char compact[32];
    if (compaction != 0) {
        support::format_text(compact, "Compact %d", static_cast<int>(compaction));
        compaction_text = compact;
    }
    // The format's header line, byte for byte as other readers expect it.
    int length = support::format_text(
        header, "Quantrel Size %ld,%ld Tiled %d,%d %s Origin %ld,%ld Tiles %d,%d Density %ld Table %ld,%ld",
        static_cast<long>(width), static_cast<long>(height), static_cast<int>(tile_width),
        static_cast<int>(tile_height), compaction_text, static_cast<long>(origin_x), static_cast<long>(origin_y),
        static_cast<int>(tiles_across), static_cast<int>(tiles_down), static_cast<long>(density()),
        static_cast<long>(table_offset), static_cast<long>(table_length));
    if (miniview != -1)
        length += support::format_text(header + length, sizeof header - static_cast<std::size_t>(length),
                                       " Miniview %ld \r\n\x1A", static_cast<long>(miniview));
    else
        length += support::format_text(header + length, sizeof header - static_cast<std::size_t>(length), " \r\n\x1A");

    if (File_List::seek(file.file, file.base, Seek_Origin::start, write_context) != 0)
        return 1;
    static const char zeros[tlc_header_bytes] = {};
    if (File_List::write(zeros, 1, sizeof zeros, file.file, write_context) != sizeof zeros)
        return 1;
    if (File_List::seek(file.file, file.base, Seek_Origin::start, write_context) != 0)
        return 1;
    if (File_List::write(header, 1, static_cast<std::size_t>(length), file.file, write_context) != length)
        return 1;
    return result;
}

}  // namespace engine
