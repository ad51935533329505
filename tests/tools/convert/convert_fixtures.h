// What the converter tests share: 1-bit images, the converter programs run
// as processes, inputs written with libtiff and libpng, and outputs read
// back (TLC through the engine, TIFF and PNG through the libraries).
#pragma once

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/convert/status.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "viewer/engine/tlc_store.h"

namespace convert_test {

namespace fs = std::filesystem;

// MSB first, ink = 1, padding bits 0.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Lines from top to bottom, line_bytes() each, with no gap between them.
    std::vector<std::uint8_t> bits;

    // Rounded up to whole bytes: 301 pixels take 38 bytes, 304 also 38, 305 take 39.
    std::size_t line_bytes() const { return (static_cast<std::size_t>(width) + 7) / 8; }
    // Neither this nor the pixel functions check their coordinates; the caller keeps x and y
    // inside the image.
    const std::uint8_t* line(std::int32_t y) const { return bits.data() + static_cast<std::size_t>(y) * line_bytes(); }
    std::uint8_t* line(std::int32_t y) { return bits.data() + static_cast<std::size_t>(y) * line_bytes(); }
    // x = 10 lies in byte 1 under the mask 0x80 >> 2 = 0x20.
    bool ink(std::int32_t x, std::int32_t y) const { return line(y)[x / 8] & (0x80 >> (x % 8)); }
    void set(std::int32_t x, std::int32_t y) { line(y)[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8)); }
    // Compares the raw bytes, padding included. Whoever fills a Bitmap must leave the padding bits
    // 0, or equal pictures will differ.
    bool operator==(const Bitmap&) const = default;
};

inline Bitmap blank(std::int32_t width, std::int32_t height)
{
    // The size must be in place first, because line_bytes() works from the width.
    Bitmap b{width, height, {}};
    b.bits.assign(b.line_bytes() * static_cast<std::size_t>(height), 0);
    return b;
}

// A drawing-like picture: a frame, slanted lines, and a block of noise.
inline Bitmap drawing(std::int32_t width, std::int32_t height, unsigned seed)
{
    Bitmap b = blank(width, height);
    // The same seed gives the same picture in each run, as the standard fixes the sequence of this
    // generator.
    std::mt19937 random(seed);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            // The frame is the left column and the bottom row. The slanted lines take the pixels
            // where 3x + y is a multiple of 29, such as (9, 2).
            bool ink = x == 0 || y == height - 1 || (x * 3 + y) % 29 == 0;
            // The noise replaces frame and lines in the upper right. In a 301 x 250 picture it
            // covers x 151 to 300 and y 0 to 82.
            if (x > width / 2 && y < height / 3)
                ink = random() & 1;
            if (ink)
                b.set(x, y);
        }
    return b;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string file_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // These iterators take the bytes as they are; formatted reading would skip white space.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a file that exists. The length comes from the string, so zero bytes inside it are
// written too.
inline void write_bytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A scratch folder per test, removed afterwards.
// The message of the convert::Failure that `work` throws; empty when it
// throws none.
template <typename Work>
std::string failure_of(Work work)
{
    // Other exception types are not caught here and reach the test framework as errors.
    try {
        work();
    } catch (const convert::Failure& failure) {
        return failure.what();
    }
    return {};
}

// Owns its folder: the destructor deletes it with all it holds. A copy would delete the same
// folder when it goes, so keep to one object for each name.
struct Scratch {
    fs::path folder;
    explicit Scratch(const std::string& name)
    {
        folder = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        // Clears what a run that ended early may have left under the same process id.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~Scratch() { fs::remove_all(folder); }
    // Only builds the path; nothing is created.
    fs::path operator/(const std::string& name) const { return folder / name; }
    // Names in the folder, for checking that nothing was left behind.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted to compare with a
        // fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }
};

// How a finished program ended and what it wrote. Killed by signal 9, it has status 137.
struct Run_Result {
    int status;  // exit status, or 128 + the signal
    std::string out;
    std::string err;
};

// Variables set for the started program only, name and value.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Runs program without a shell; the streams go through files in scratch.
// before_wait, when given, runs with the child's id while it runs.
inline Run_Result run(const std::string& program, std::vector<std::string> arguments, const fs::path& scratch,
                      const std::function<void(pid_t)>& before_wait = {}, const Environment& environment = {})
{
    // Files rather than pipes: a program with much output cannot block on a full pipe while the
    // test is still waiting for it to end.
    const fs::path out = scratch / ".stdout";
    const fs::path err = scratch / ".stderr";
    // By convention the first argument is the program itself. The list was passed by value, so the
    // caller's stays as it was.
    arguments.insert(arguments.begin(), program);
    // Holds pointers into the strings of arguments, which must not be changed or moved from here
    // until execv.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves by _exit, so it neither runs the test program's exit handlers nor
        // flushes its copied stream buffers. Status 126 means the streams could not be set up.
        // execv returns only when it fails, and then the status is 127.
        if (out_fd < 0 || err_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(err_fd, 2) < 0)
            ::_exit(126);
        // Done after the fork, so the test's own environment does not change. The final 1 replaces
        // a variable that is already set.
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Runs in the test process and may, for example, send the child a signal. It must not wait for
    // the child itself, or the waitpid below finds nothing to collect.
    if (before_wait)
        before_wait(child);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The output files are read only now, when the child has ended and its output is complete.
    Run_Result result{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), file_bytes(out),
                      file_bytes(err)};
    // Removed so that Scratch::names() lists only what the program itself left behind.
    fs::remove(out);
    fs::remove(err);
    return result;
}

// ---- TLC ------------------------------------------------------------------

struct Tlc_Image {
    // The miniview fields mean something only when has_miniview is true.
    Bitmap bitmap;
    std::int32_t density = 0;
    bool has_miniview = false;
    Bitmap miniview;
    std::int32_t miniview_density = 0;
};

// Decodes a whole store into a bitmap, tile by tile. The header must have been read before,
// because sizes, origin and grid come from the store's fields. It works pixel by pixel, which is
// slow but simple enough to check faster code against.
inline Bitmap read_store(engine::Tlc_Store& store)
{
    // Must come before tile_bytes and line_bytes are used below.
    store.set_tile_geometry();
    Bitmap b = blank(store.width, store.height);
    // The size is rounded up to a multiple of 4, so 481 bytes become 484.
    std::vector<std::uint8_t> tile((store.tile_bytes + 3) / 4 * 4);
    for (std::int32_t row = 0; row < store.tiles_down; ++row)
        for (std::int32_t column = 0; column < store.tiles_across; ++column) {
            // The column comes before the row here, though the loops run row by row.
            store.read_tile(tile.data(), column, row);
            for (std::int32_t y = 0; y < store.tile_height; ++y)
                for (std::int32_t x = 0; x < store.tile_width; ++x) {
                    // The inverse of placing an image in a grid: the origin is where the image's
                    // first pixel lies, so with origin 13 the pixel at x = 13 of the first tile is
                    // image x = 0.
                    const std::int32_t ix = column * store.tile_width + x - store.origin_x;
                    const std::int32_t iy = row * store.tile_height + y - store.origin_y;
                    // Tiles at the edges reach beyond the image, before its origin as well as
                    // after its end.
                    if (ix < 0 || iy < 0 || ix >= b.width || iy >= b.height)
                        continue;
                    if (tile[static_cast<std::size_t>(y) * store.line_bytes + static_cast<std::size_t>(x / 8)] &
                        (0x80 >> (x % 8)))
                        b.set(ix, iy);
                }
        }
    return b;
}

// Fails the test (and returns an empty image) when the file is not a
// valid TLC file.
inline Tlc_Image read_tlc(const fs::path& path)
{
    Tlc_Image image;
    // The image and its miniview are read through this one handle, which is closed on each way out
    // once it is open.
    engine::File_Handle file = engine::File_List::open(path.c_str(), "rb");
    if (!file) {
        ADD_FAILURE() << "cannot open " << path;
        return image;
    }
    engine::Tlc_Store store({file, 0});
    // read_header gives 0 for success.
    if (store.read_header() != 0) {
        ADD_FAILURE() << path << " is not a TLC file";
        engine::File_List::close(file);
        return image;
    }
    image.bitmap = read_store(store);
    image.density = store.density();
    // A negative offset says there is no miniview; otherwise it is the place of the miniview's
    // header.
    if (store.miniview >= 0) {
        engine::Tlc_Store mini({file, store.miniview});
        if (mini.read_header() == 0) {
            image.has_miniview = true;
            image.miniview = read_store(mini);
            image.miniview_density = mini.density();
            // Ended before the outer store and before the handle that both share is closed.
            mini.end_read();
        } else {
            ADD_FAILURE() << path << ": the miniview is not a TLC image";
        }
    }
    store.end_read();
    engine::File_List::close(file);
    return image;
}

// ---- PBM ------------------------------------------------------------------

inline std::string pbm_bytes(const Bitmap& b)
{
    // P4 has the same layout as Bitmap: most significant bit first, 1 for black, lines filled up
    // to whole bytes. The bits therefore go out unchanged.
    std::string text = "P4\n" + std::to_string(b.width) + " " + std::to_string(b.height) + "\n";
    text.append(b.bits.begin(), b.bits.end());
    return text;
}

// A P4 file whose header is "P4\n<w> <h>\n"; padding bits, which mean
// nothing, read as 0.
inline Bitmap read_pbm(const fs::path& path)
{
    const std::string bytes = file_bytes(path);
    Bitmap b;
    // %n stores how many characters were read and is not counted in the result, so two numbers
    // read give 2.
    int consumed = 0;
    if (std::sscanf(bytes.c_str(), "P4 %d %d%n", &b.width, &b.height, &consumed) != 2) {
        ADD_FAILURE() << path << " is not a P4 file";
        return b;
    }
    // One white space character separates the header from the pixels, hence the + 1. For "P4\n10
    // 2\n", consumed is 7 and the pixels begin at 8.
    b.bits.assign(bytes.begin() + consumed + 1, bytes.end());
    // Only records a failure and goes on, which is why the loop below tests the size again before
    // it touches a line.
    EXPECT_EQ(b.bits.size(), b.line_bytes() * static_cast<std::size_t>(b.height));
    // At width 10 two bits of the last byte are pixels, and 0xFF << 6 keeps just those.
    if (b.width % 8)
        for (std::int32_t y = 0; y < b.height && b.bits.size() == b.line_bytes() * static_cast<std::size_t>(b.height);
             ++y)
            b.line(y)[b.line_bytes() - 1] &= static_cast<std::uint8_t>(0xFF << (8 - b.width % 8));
    return b;
}

// ---- TIFF -----------------------------------------------------------------

struct Tiff_Layout {
    // How write_tiff_page stores a page. The defaults give one Group 4 strip with 0 for white and
    // no resolution.
    std::uint16_t compression = COMPRESSION_CCITTFAX4;
    bool tiled = false;
    // TIFF asks for a multiple of 16.
    std::uint32_t tile_size = 256;     // when tiled
    std::uint32_t rows_per_strip = 0;  // 0: one strip
    std::uint16_t fill_order = FILLORDER_MSB2LSB;
    std::uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    float resolution = 0;  // 0: no resolution tags
    std::uint16_t unit = RESUNIT_INCH;
    // Used only with Group 3 compression.
    std::uint32_t g3_options = 0;
};

// Writes the current directory of an open TIFF: a bilevel page.
inline bool write_tiff_page(TIFF* tiff, const Bitmap& b, const Tiff_Layout& layout)
{
    // TIFFSetField takes a variable argument list and cannot convert types, so each value must
    // already have the type its tag expects.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(b.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(b.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, layout.photometric);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, layout.fill_order);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Has to precede the Group 3 options: libtiff knows a codec's own tags only after the codec is
    // chosen.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, layout.compression);
    if (layout.compression == COMPRESSION_CCITTFAX3)
        TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, layout.g3_options);
    if (layout.resolution > 0) {
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, layout.resolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, layout.resolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, layout.unit);
    }
    // Bitmap has 1 for ink. Where 0 means black, each byte is flipped, and the padding bits turn
    // into white along with the paper.
    const bool invert = layout.photometric == PHOTOMETRIC_MINISBLACK;
    const std::size_t line_bytes = b.line_bytes();
    if (layout.tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, layout.tile_size);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, layout.tile_size);
        // Whole bytes are copied, which works because tiles start at multiples of their size,
        // itself a multiple of 8.
        const std::size_t tile_line = layout.tile_size / 8;
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(b.height); y += layout.tile_size)
            for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(b.width); x += layout.tile_size) {
                // Tiles are written at full size, so the part beyond the image needs the paper's
                // value, which is 0xFF when inverted.
                std::fill(tile.begin(), tile.end(), invert ? 0xFF : 0);
                // Copies only what the image has. At width 300 the tile at x = 256 takes bytes 32
                // to 37 of each line and the rest keeps the fill.
                for (std::uint32_t r = 0; r < layout.tile_size && y + r < static_cast<std::uint32_t>(b.height); ++r)
                    for (std::size_t k = 0; k < tile_line && x / 8 + k < line_bytes; ++k) {
                        const std::uint8_t v = b.line(static_cast<std::int32_t>(y + r))[x / 8 + k];
                        tile[r * tile_line + k] = invert ? static_cast<std::uint8_t>(~v) : v;
                    }
                if (TIFFWriteTile(tiff, tile.data(), x, y, 0, 0) < 0)
                    return false;
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                     layout.rows_per_strip ? layout.rows_per_strip : static_cast<std::uint32_t>(b.height));
        // The flipped line is built in a buffer of its own, as the bitmap is const and may be
        // compared later.
        std::vector<std::uint8_t> line(line_bytes);
        for (std::int32_t y = 0; y < b.height; ++y) {
            for (std::size_t k = 0; k < line_bytes; ++k)
                line[k] = invert ? static_cast<std::uint8_t>(~b.line(y)[k]) : b.line(y)[k];
            if (TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y), 0) < 0)
                return false;
        }
    }
    // Writes out this page's directory and starts a new one, so calling the function again adds
    // another page.
    return TIFFWriteDirectory(tiff) == 1;
}

// Writes the pages in order. After a failure the remaining pages are skipped, but the file is
// still closed and may stay behind incomplete.
inline bool write_tiff(const fs::path& path, const std::vector<Bitmap>& pages, const Tiff_Layout& layout)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    bool ok = true;
    for (const Bitmap& page : pages)
        ok = ok && write_tiff_page(tiff, page, layout);
    TIFFClose(tiff);
    return ok;
}

// A grey or colour page: samples(x, y, channel) gives each sample.
struct Sample_Layout {
    // Describes pages for write_sample_tiff. With 16 bits the samples are stored whole, with 8 one
    // to a byte, and with fewer they are packed.
    std::uint16_t bits = 8;
    std::uint16_t samples = 1;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    // Contiguous keeps a pixel's samples together; separate stores one plane for each sample.
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t compression = COMPRESSION_LZW;
    bool tiled = false;
    std::uint16_t extra_alpha = 0;          // EXTRASAMPLE_* for the last sample, 0 for none
    std::vector<std::uint16_t> colormap{};  // 3 x 2^bits entries for palettes
    std::uint32_t rows_per_strip = 16;      // 0: the page is one strip
};

// Writes a single page and asks sample for each value inside the image. Returns false when the
// file cannot be created or a strip or tile fails.
inline bool write_sample_tiff(const fs::path& path, std::int32_t width, std::int32_t height, const Sample_Layout& l,
                              const std::function<std::uint32_t(std::int32_t, std::int32_t, int)>& sample)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, l.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, l.planar);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, l.compression);
    // JPEG-coded YCbCr as scanners write it: the encoder is given RGB.
    if (l.compression == COMPRESSION_JPEG && l.photometric == PHOTOMETRIC_YCBCR)
        TIFFSetField(tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
    if (l.extra_alpha) {
        const std::uint16_t kind = l.extra_alpha;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    if (!l.colormap.empty()) {
        // The map holds all reds, then all greens, then all blues. A palette of 4 bits has 48
        // entries, so n is 16.
        const std::size_t n = l.colormap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, l.colormap.data(), l.colormap.data() + n, l.colormap.data() + 2 * n);
    }
    // Three samples make one pass with three values to a pixel, or, in separate planes, three
    // passes with one value each.
    const int planes = l.planar == PLANARCONFIG_SEPARATE ? l.samples : 1;
    const int per_pixel = l.planar == PLANARCONFIG_SEPARATE ? 1 : l.samples;
    // Packs one row of count pixels starting at x0 into out, which must be large enough for them.
    // Pixels beyond the image become 0, so tiles at the edge can be packed like the others.
    auto pack = [&](std::vector<std::uint8_t>& out, std::int32_t x0, std::int32_t count, std::int32_t y, int plane) {
        // Small samples are added with OR, so bits of the previous row have to go first.
        std::fill(out.begin(), out.end(), 0);
        std::size_t bit = 0;
        for (std::int32_t x = x0; x < x0 + count; ++x)
            for (int c = 0; c < per_pixel; ++c, bit += l.bits) {
                // One of plane and c is 0 in either arrangement, so their sum is the channel.
                const std::uint32_t v = x < width && y < height ? sample(x, y, plane + c) : 0;
                if (l.bits == 16) {
                    // libtiff expects 16-bit samples in the machine's own byte order; memcpy
                    // stores them so without needing an aligned address.
                    const std::uint16_t w = static_cast<std::uint16_t>(v);
                    std::memcpy(&out[bit / 8], &w, 2);
                } else if (l.bits == 8) {
                    out[bit / 8] = static_cast<std::uint8_t>(v);
                } else {
                    // The first sample goes to the high end of the byte: with 4 bits the shift is
                    // 4, then 0. The value must fit in its bits, or it would spill into its
                    // neighbour.
                    out[bit / 8] |= static_cast<std::uint8_t>(v << (8 - l.bits - bit % 8));
                }
            }
    };
    bool ok = true;
    if (l.tiled) {
        const std::uint32_t t = 64;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, t);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, t);
        // Asked for after the tile size is set, since the result depends on it.
        const std::size_t row_bytes = static_cast<std::size_t>(TIFFTileRowSize(tiff));
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tiff)));
        std::vector<std::uint8_t> row(row_bytes);
        // The tests of ok in the loops stop the writing at the first tile that fails.
        for (int plane = 0; plane < planes && ok; ++plane)
            for (std::int32_t y = 0; y < height && ok; y += static_cast<std::int32_t>(t))
                for (std::int32_t x = 0; x < width && ok; x += static_cast<std::int32_t>(t)) {
                    for (std::uint32_t r = 0; r < t; ++r) {
                        // A full 64 pixels in each of 64 rows, even past the right or bottom edge,
                        // because a tile has one fixed size.
                        pack(row, x, static_cast<std::int32_t>(t), y + static_cast<std::int32_t>(r), plane);
                        std::memcpy(tile.data() + r * row_bytes, row.data(), row_bytes);
                    }
                    ok = TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                       0, static_cast<std::uint16_t>(plane)) >= 0;
                }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP,
                     l.rows_per_strip ? l.rows_per_strip : static_cast<std::uint32_t>(height));
        // With separate planes this is the size of one plane's line, which matches what pack
        // fills.
        std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
        // All lines of a plane are written before the next plane begins, as compressed data has to
        // be written in sequence.
        for (int plane = 0; plane < planes && ok; ++plane)
            for (std::int32_t y = 0; y < height && ok; ++y) {
                pack(line, 0, width, y, plane);
                ok = TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y),
                                       static_cast<std::uint16_t>(plane)) >= 0;
            }
    }
    // Also writes the directory, so a single page needs no TIFFWriteDirectory.
    TIFFClose(tiff);
    return ok;
}

struct Tiff_Facts {
    Bitmap bitmap;
    std::uint16_t compression = 0;
    bool tiled = false;
    // Stays 0 when the file has no such tag, because TIFFGetField then leaves the variable alone.
    float resolution = 0;
    std::uint16_t photometric = 0;
    int pages = 0;
};

// A bilevel TIFF's first page as ink bits, whatever its layout.
inline Tiff_Facts read_tiff(const fs::path& path)
{
    Tiff_Facts facts;
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (!tiff) {
        ADD_FAILURE() << "cannot open " << path;
        return facts;
    }
    // Both stay 0 if their tags are missing.
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &facts.compression);
    TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &facts.resolution);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &facts.photometric);
    facts.tiled = TIFFIsTiled(tiff);
    facts.bitmap = blank(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    // One 32-bit value for each pixel of the page. The width is widened before the product, so a
    // large page does not overflow 32 bits.
    std::vector<std::uint32_t> raster(std::size_t{width} * height);
    // libtiff undoes compression, tiling and photometric here, so dark means ink whatever the file
    // stores. The orientation puts the top line first; the plain call would start at the bottom.
    // The last argument stops at the first read error.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
        ADD_FAILURE() << "cannot read " << path;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            if (TIFFGetR(raster[y * width + x]) < 128)
                facts.bitmap.set(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    // Counted after the pixels are read, which come from the first directory, the one TIFFOpen
    // selects.
    facts.pages = TIFFNumberOfDirectories(tiff);
    TIFFClose(tiff);
    return facts;
}

// ---- PNG ------------------------------------------------------------------

struct Png_Layout {
    int color_type = PNG_COLOR_TYPE_GRAY;
    int bit_depth = 1;
    bool interlaced = false;
    // 300 dots per inch are about 11811 per metre.
    std::uint32_t pixels_per_metre = 0;  // 0: no pHYs
};

// rows: png_get_rowbytes-sized rows as libpng takes them.
inline bool write_png(const fs::path& path, std::int32_t width, std::int32_t height, const Png_Layout& layout,
                      const std::vector<std::vector<std::uint8_t>>& rows, const std::vector<png_color>& palette = {})
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // Without handlers of our own, libpng reports an error by jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in the calls that follow comes back here, so this must stand before them. The
    // branch frees the structures, closes the file and reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // The header has to be set before the palette and resolution, and all of them before
    // png_write_info writes them.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), layout.bit_depth,
                 layout.color_type, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (layout.pixels_per_metre)
        png_set_pHYs(png, info, layout.pixels_per_metre, layout.pixels_per_metre, PNG_RESOLUTION_METER);
    png_write_info(png, info);
    if (layout.bit_depth == 16)
        png_set_swap(png);  // rows hold native 16-bit samples
    // libpng wants one pointer to each row. There must be as many rows as height says, since
    // png_write_image goes by the header. The const_cast only serves its signature.
    std::vector<png_bytep> pointers;
    for (const auto& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    // Makes the passes of an interlaced image itself, so the rows are given once in either case.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

struct Png_Facts {
    Bitmap bitmap;
    // -1 for a file that was not read, as 0 is the value for grey.
    int color_type = -1;
    int bit_depth = 0;
    std::uint32_t pixels_per_metre = 0;
};

// Reads a PNG into ink bits plus the properties its header gives. Failures are recorded in the
// test and return what has been gathered so far.
inline Png_Facts read_png(const fs::path& path)
{
    Png_Facts facts;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        ADD_FAILURE() << "cannot open " << path;
        return facts;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Errors from the read calls below land here, so both structures and the file are released on
    // this path too.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "cannot read " << path;
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return facts;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Taken before the conversions below, so these are the file's own values and not those of the
    // converted rows.
    facts.color_type = png_get_color_type(png, info);
    facts.bit_depth = png_get_bit_depth(png, info);
    png_uint_32 x_res = 0, y_res = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &x_res, &y_res, &unit))
        facts.pixels_per_metre = x_res;
    const auto width = static_cast<std::int32_t>(png_get_image_width(png, info));
    const auto height = static_cast<std::int32_t>(png_get_image_height(png, info));
    // Together these turn each kind of PNG into three 8-bit values to a pixel: palettes and low
    // depths are expanded, 16 bits cut to 8, grey made RGB and alpha dropped.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_read_update_info(png, info);
    // The row size is right only after png_read_update_info has taken the conversions into
    // account.
    std::vector<std::uint8_t> row(png_get_rowbytes(png, info));
    facts.bitmap = blank(width, height);
    // Each line is read once, which suits files without interlacing.
    for (std::int32_t y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        // Every third byte is a pixel's red value. For grey all three are equal, so one is enough;
        // below 128 counts as ink, as in read_tiff.
        for (std::int32_t x = 0; x < width; ++x)
            if (row[3 * static_cast<std::size_t>(x)] < 128)
                facts.bitmap.set(x, y);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return facts;
}

}  // namespace convert_test
