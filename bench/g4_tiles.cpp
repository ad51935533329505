/*
 * Lets libtiff read and write a TIFF held in a byte vector, and also writes a whole sheet to TIFF
 * files on disk. encode rebuilds the vector through a writer and closes it, which completes the
 * TIFF; decode and compressed_bytes then share one reader that is opened on demand and kept until
 * the next encode or destruction. The callbacks all work on the Memory_File passed as the client
 * handle. Because memory_map hands out the vector's own storage, the vector must not change while
 * a reader is open.
 */
#include "bench/g4_tiles.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>

namespace bench {

namespace {

using Memory_File = G4_Memory_Image::Memory_File;

Memory_File& as_file(thandle_t handle)
{
    return *static_cast<Memory_File*>(handle);
}

tsize_t memory_read(thandle_t handle, tdata_t buffer, tsize_t size)
{
    Memory_File& f = as_file(handle);
    // A seek may leave the position past the end; testing it first keeps the unsigned subtraction
    // below from wrapping.
    if (f.position >= f.data.size() || size <= 0)
        return 0;
    // With 100 bytes held and the position at 90, a request for 20 copies 10, and the next read
    // returns 0.
    const auto n = std::min<std::uint64_t>(static_cast<std::uint64_t>(size), f.data.size() - f.position);
    std::memcpy(buffer, f.data.data() + f.position, n);
    f.position += n;
    return static_cast<tsize_t>(n);
}

tsize_t memory_write(thandle_t handle, tdata_t buffer, tsize_t size)
{
    Memory_File& f = as_file(handle);
    if (size <= 0)
        return 0;
    const std::uint64_t end = f.position + static_cast<std::uint64_t>(size);
    // The vector only grows here, since libtiff seeks back to patch offsets already written: 4
    // bytes at position 8 of 100 leave the size at 100. A write beyond the end fills the gap with
    // zeros.
    if (end > f.data.size())
        f.data.resize(end);
    std::memcpy(f.data.data() + f.position, buffer, static_cast<std::size_t>(size));
    f.position = end;
    return size;
}

toff_t memory_seek(thandle_t handle, toff_t offset, int whence)
{
    Memory_File& f = as_file(handle);
    switch (whence) {
    case SEEK_SET:
        f.position = offset;
        break;
    case SEEK_CUR:
        // toff_t is unsigned, so a negative offset arrives wrapped, and the addition wraps back:
        // position 10 with an offset of -4 gives 6.
        f.position += offset;
        break;
    case SEEK_END:
        f.position = f.data.size() + offset;
        break;
    default:
        return static_cast<toff_t>(-1);
    }
    return f.position;
}

// The bytes stay in place on close, because the reader opened after encode needs them.
int memory_close(thandle_t)
{
    return 0;
}

toff_t memory_size(thandle_t handle)
{
    return as_file(handle).data.size();
}

// Reading maps the vector, as libtiff maps a file it reads.
int memory_map(thandle_t handle, tdata_t* base, toff_t* size)
{
    // The pointer is valid only until the vector reallocates, so encode closes the reader before
    // it touches the data. Returning 1 tells libtiff that the mapping succeeded.
    Memory_File& f = as_file(handle);
    *base = f.data.data();
    *size = f.data.size();
    return 1;
}

void memory_unmap(thandle_t, tdata_t, toff_t) { }

// libtiff keeps the address of file as its handle, so file must stay in place until TIFFClose.
TIFF* open_memory(Memory_File& file, const char* mode)
{
    return TIFFClientOpen("memory", mode, &file, memory_read, memory_write, memory_seek, memory_close, memory_size,
                          memory_map, memory_unmap);
}

void set_bilevel_fields(TIFF* tiff, int width, int height, std::uint16_t compression)
{
    // TIFFSetField takes variable arguments, so each value must already have the type its tag
    // expects; hence the casts.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Matches the tiles' convention that 0 is white and 1 is black.
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 400.0);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 400.0);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

}  // namespace

G4_Memory_Image::G4_Memory_Image(int tiles_across, int tiles_down, int tile_side)
    : tiles_across_(tiles_across), tiles_down_(tiles_down), tile_side_(tile_side)
{
}

G4_Memory_Image::~G4_Memory_Image()
{
    // Closing in the destructor body matters: file_ is still alive here, and libtiff may still
    // call back into it.
    close_reader();
}

void G4_Memory_Image::close_reader()
{
    if (reader_)
        TIFFClose(static_cast<TIFF*>(reader_));
    reader_ = nullptr;
}

bool G4_Memory_Image::encode(const std::vector<const std::uint8_t*>& tiles)
{
    // An open reader may be mapped onto the old bytes, so it has to go before they are cleared.
    close_reader();
    file_.data.clear();
    file_.position = 0;
    TIFF* tiff = open_memory(file_, "w");
    if (!tiff)
        return false;
    set_bilevel_fields(tiff, tiles_across_ * tile_side_, tiles_down_ * tile_side_, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(tile_side_));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(tile_side_));
    // One bit a pixel: a side of 256 gives 256 * 256 / 8 = 8192 bytes. The cast comes first so
    // that the product is not computed in int.
    const tmsize_t tile_bytes = static_cast<tmsize_t>(tile_side_) * tile_side_ / 8;
    bool ok = true;
    for (std::size_t i = 0; i < tiles.size() && ok; ++i)
        // The prototype takes a mutable buffer; G4 coding only reads it.
        ok = TIFFWriteEncodedTile(tiff, static_cast<std::uint32_t>(i), const_cast<std::uint8_t*>(tiles[i]),
                                  tile_bytes) == tile_bytes;
    // Closing writes out the directory, so it must precede any reader; it also runs after a failed
    // tile to free the handle.
    TIFFClose(tiff);
    return ok;
}

bool G4_Memory_Image::open_reader()
{
    if (!reader_) {
        // The writer left the position wherever it last wrote.
        file_.position = 0;
        reader_ = open_memory(file_, "r");
    }
    return reader_ != nullptr;
}

bool G4_Memory_Image::decode(int index, std::uint8_t* buffer)
{
    if (!open_reader())
        return false;
    const tmsize_t tile_bytes = static_cast<tmsize_t>(tile_side_) * tile_side_ / 8;
    // An error (-1) or a short tile both compare unequal and give false.
    return TIFFReadEncodedTile(static_cast<TIFF*>(reader_), static_cast<std::uint32_t>(index), buffer, tile_bytes) ==
           tile_bytes;
}

std::size_t G4_Memory_Image::compressed_bytes()
{
    if (!open_reader())
        return 0;
    // libtiff owns this array; it is not freed here and lives no longer than the reader.
    std::uint64_t* counts = nullptr;
    if (!TIFFGetField(static_cast<TIFF*>(reader_), TIFFTAG_TILEBYTECOUNTS, &counts) || !counts)
        return 0;
    std::size_t total = 0;
    for (int i = 0; i < tiles_across_ * tiles_down_; ++i)
        total += counts[i];
    return total;
}

bool write_g4_tiled_tiff(const Sheet& sheet, int tile_side, const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    set_bilevel_fields(tiff, sheet.width, sheet.height, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(tile_side));
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(tile_side));
    // Rounds up so that a partial tile at the edge counts: width 1000 with side 256 gives 1255 /
    // 256 = 4.
    const int across = (sheet.width + tile_side - 1) / tile_side;
    const int down = (sheet.height + tile_side - 1) / tile_side;
    const tmsize_t tile_bytes = static_cast<tmsize_t>(tile_side) * tile_side / 8;
    std::vector<std::uint8_t> tile(static_cast<std::size_t>(tile_bytes));
    bool ok = true;
    for (int row = 0; row < down && ok; ++row)
        for (int column = 0; column < across && ok; ++column) {
            extract_tile(sheet, column, row, tile_side, tile.data());
            // Tiles are numbered row by row: with 4 across, row 2, column 1 is tile 9.
            ok = TIFFWriteEncodedTile(tiff, static_cast<std::uint32_t>(row * across + column), tile.data(),
                                      tile_bytes) == tile_bytes;
        }
    TIFFClose(tiff);
    return ok;
}

bool write_raw_tiff(const Sheet& sheet, const std::string& path)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    set_bilevel_fields(tiff, sheet.width, sheet.height, COMPRESSION_NONE);
    // About 64 KB strips, a usual choice for uncompressed scans.
    const auto rows = static_cast<std::uint32_t>(std::max<std::size_t>(1, 65536 / sheet.stride));
    // A stride of 1000 gives 65 rows a strip; a stride above 65536 would give 0, which the maximum
    // raises to 1.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rows);
    bool ok = true;
    for (int y = 0; y < sheet.height && ok; ++y)
        ok = TIFFWriteScanline(tiff, const_cast<std::uint8_t*>(sheet.line(y)), static_cast<std::uint32_t>(y), 0) == 1;
    TIFFClose(tiff);
    return ok;
}

void quiet_libtiff()
{
    // The handler is global to the process; errors have a separate handler, which stays as it was.
    TIFFSetWarningHandler(nullptr);
}

}  // namespace bench
