// Print rendering's first stage: the band reader, which reads one row of
// tiles at a time into the band pool and cuts the printed part out of them
// into bands of lines, and the batches of page lines that reach the sink.
#pragma once

#include <cstddef>
#include <cstdint>

#include "viewer/engine/bit_stream.h"
#include "viewer/engine/orientation.h"
#include "viewer/engine/print_render.h"
#include "viewer/engine/tile_store.h"

namespace engine {

// Lines of a band and of a batch of page lines.
inline constexpr std::int32_t band_lines = 512;

// Holds the band pool for its lifetime, so that every way out of a print
// gives the attachment back.
class Band_Pool_Attachment {
public:
    Band_Pool_Attachment(std::int32_t tile_width, std::int32_t tile_height, std::int32_t count)
    {
        band_pool_attach(tile_width, tile_height, count);
    }
    ~Band_Pool_Attachment() { band_pool_detach(); }
    Band_Pool_Attachment(const Band_Pool_Attachment&) = delete;
    Band_Pool_Attachment& operator=(const Band_Pool_Attachment&) = delete;
};

// Batches of finished page lines for the sink.
struct Line_Output {
    Line_Sink* sink;
    std::uint8_t* lines;       // band_lines page lines
    std::uint32_t line_bytes;  // of a page line
    std::int32_t held = 0;     // lines in the buffer (direct path)
    std::int32_t put = 0;      // lines handed to the sink so far
    std::int32_t total;        // lines the page area gets

    void put_held(std::int32_t count);
};

// The flush of the page lines' stream: decode_runs fills the line buffer,
// and each time it is full the sink gets it.
std::int32_t put_full_batch(Bit_Stream* stream, void* context);

// Which tiles a print reads, in the oriented tile grid, and where the part
// lies there.
struct Band_Grid {
    // Oriented tile size.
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
};

class Band_Reader {
public:
    // band holds band_lines lines of band_line_bytes; the band pool must be
    // attached with one buffer per column of the grid.
    Band_Reader(Tile_Store& store, std::int32_t orientation, const Band_Grid& grid, std::uint8_t* band,
                std::uint32_t band_line_bytes);

    // The scaled path: bands go down pipe, whose last pixel of every line
    // is then ink, so that no run of the band's stream spans more than two
    // lines (a blank stretch of 2^32 pixels or more could not be written as
    // one run); the line-end pixel lies in the cropped part of the line.
    void send_to(Bit_Stream* pipe);
    // The direct path: bands become page lines as they are.
    void send_to(Line_Output* direct);

    // Reads every tile row of the part and hands on every band.
    void run();

    // Tiles the store could not read; each printed blank, and the store
    // reported why.
    std::int32_t failed_tiles() const { return failed_tiles_; }

private:
    void clear_band();
    void hand_on(bool last);
    void read_tile_row(std::int32_t row);
    void copy_lines(std::int32_t tile_top, std::int32_t y, std::int32_t lines);

    Tile_Store* store_;
    std::int32_t orientation_;
    Orientation_Flags flags_;
    Band_Grid grid_;
    std::uint8_t* band_;
    std::uint32_t band_line_bytes_;
    std::int32_t band_held_ = 0;
    Bit_Stream* pipe_ = nullptr;
    Line_Output* direct_ = nullptr;
    bool mark_line_ends_ = false;
    std::int32_t failed_tiles_ = 0;
};

}  // namespace engine
