// TIFF input through libtiff: every page of the file, each compression the
// library decodes (CCITT G3 and G4, LZW, Deflate, PackBits, JPEG, none,
// ...), strips or tiles, any fill order (libtiff undoes it). Bilevel pages
// are read one scanline or one row of tiles at a time; grey, palette, RGB,
// CMYK and JPEG-coded YCbCr strips one scanline at a time; every other
// layout (other YCbCr, Lab, separate planes, colour tiles) through
// libtiff's RGBA reader in bands.
// The page's Orientation tag is not applied: drawings are stored top-left.
// G4 strips and tiles (most significant bit first, no T6 options) are
// decoded by our own decoder straight from the file's mapping; code it does
// not take (damaged or unusual) goes to libtiff from the strip or tile where
// it stopped, so the pixels and the failures are libtiff's.
//
// Memory stays flat in the page's height whatever the strip layout: libtiff
// reads a strip's whole code before decoding it (a scanner's one-strip page:
// all of it), so the file is mapped and libtiff decodes straight from the
// mapping, and after every band the mapping's pages are given back (they
// stay in the page cache): what is resident is what one band touched.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "tools/convert/g4_decoder.h"
#include "tools/convert/limits.h"
#include "tools/convert/program/failure.h"
#include "tools/convert/ink.h"
#include "tools/raster2tlc/readers.h"

namespace raster2tlc {

namespace {

using convert::fail;

// One band of lines may take at most this much, tiles included.
constexpr std::size_t max_band_bytes = std::size_t{64} << 20;
// The RGBA reader's band: 4 bytes a pixel.
constexpr std::size_t rgba_band_bytes = std::size_t{16} << 20;

// libtiff's last error; empty when there was none since it was cleared.
char tiff_message[512];

// Keeps the text for a later fail() instead of printing it. Each error overwrites the one before,
// and longer texts are cut to fit the buffer.
void on_tiff_error(const char*, const char* format, va_list arguments)
{
    std::vsnprintf(tiff_message, sizeof tiff_message, format, arguments);
}

// The fallback covers a failed call that reported no error text.
const char* tiff_problem()
{
    return tiff_message[0] ? tiff_message : "the file could not be read";
}

// Closes the file when read_tiff's unique_ptr goes out of scope.
struct Tiff_Closer {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// The source file as libtiff's client: read through the descriptor, and
// mapped whole for the strips' and tiles' code.
class Mapped_Source {
public:
    explicit Mapped_Source(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC))
    {
        struct stat info { };
        if (fd_ < 0 || ::fstat(fd_, &info) != 0 || info.st_size <= 0)
            return;
        size_ = static_cast<std::size_t>(info.st_size);
        void* base = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (base != MAP_FAILED)
            base_ = base;
    }
    ~Mapped_Source()
    {
        if (base_)
            ::munmap(base_, size_);
        if (fd_ >= 0)
            ::close(fd_);
    }
    Mapped_Source(const Mapped_Source&) = delete;
    Mapped_Source& operator=(const Mapped_Source&) = delete;

    bool opened() const { return fd_ >= 0; }

    // `count` bytes from `offset` of the mapping; null when they are not
    // all in the file.
    const std::uint8_t* bytes(std::uint64_t offset, std::uint64_t count) const
    {
        if (!base_ || offset > size_ || count > size_ - offset)
            return nullptr;
        return static_cast<const std::uint8_t*>(base_) + offset;
    }

    // Reads up to `count` bytes from `offset` into `buffer`; how many it got.
    std::size_t read_at(std::uint8_t* buffer, std::size_t count, std::uint64_t offset) const
    {
        std::size_t done = 0;
        while (done < count) {
            const ssize_t got = ::pread(fd_, buffer + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    // Gives the mapping's resident pages back; the next access reads them
    // again from the page cache.
    void let_go() const
    {
        if (base_)
            ::madvise(base_, size_, MADV_DONTNEED);
    }

    TIFF* open_tiff(const char* path)
    {
        return TIFFClientOpen(path, "r", this, read, write, seek, close, size, map, unmap);
    }

private:
    static Mapped_Source& of(thandle_t handle) { return *static_cast<Mapped_Source*>(handle); }
    static tmsize_t read(thandle_t h, void* buffer, tmsize_t count)
    {
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(count)) {
            const ssize_t got =
                ::read(of(h).fd_, static_cast<char*>(buffer) + done, static_cast<std::size_t>(count) - done);
            if (got <= 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return static_cast<tmsize_t>(done);
    }
    static tmsize_t write(thandle_t, void*, tmsize_t) { return 0; }
    static toff_t seek(thandle_t h, toff_t offset, int whence)
    {
        return static_cast<toff_t>(::lseek(of(h).fd_, static_cast<off_t>(offset), whence));
    }
    static int close(thandle_t) { return 0; }
    static toff_t size(thandle_t h) { return of(h).size_; }
    static int map(thandle_t h, void** base, toff_t* bytes)
    {
        if (!of(h).base_)
            return 0;
        *base = of(h).base_;
        *bytes = of(h).size_;
        return 1;
    }
    static void unmap(thandle_t, void*, toff_t) { }

    int fd_;
    void* base_ = nullptr;
    std::size_t size_ = 0;
};

// page is the zero-based index; messages count from 1.
[[noreturn]] void fail_reading(const char* path, int page)
{
    fail("%s: page %d: %s", path, page + 1, tiff_problem());
}

// The X resolution in pixels per inch; centimetres are converted, and a
// missing, unit-less or absurd value gives the default.
std::int32_t density_of(TIFF* tiff)
{
    float resolution = 0;
    std::uint16_t unit = RESUNIT_INCH;
    // Infinity and NaN must be caught here, before the value is rounded to an integer.
    if (!TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &resolution) || !std::isfinite(resolution))
        return convert::default_density;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (unit == RESUNIT_NONE)
        return convert::default_density;
    // For example, 118.11 pixels per centimetre become 299.9994 and round to 300.
    const double dpi = unit == RESUNIT_CENTIMETER ? resolution * 2.54 : resolution;
    if (!(dpi >= 1) || dpi > convert::max_density)
        return convert::default_density;
    return static_cast<std::int32_t>(std::lround(dpi));
}

struct Page {
    const char* path;
    int index;
    const Mapped_Source* source;
    TIFF* tiff;
    std::uint32_t width, height;
    std::uint16_t bits, samples, photometric, planar;
};

// Flips whole bytes, so padding bits at the end of a line change too.
void invert(std::uint8_t* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(~bytes[i]);
}

// G4 code our decoder takes: most significant bit first, no T6 options.
bool own_g4(const Page& page)
{
    std::uint16_t compression = COMPRESSION_NONE, fill_order = FILLORDER_MSB2LSB;
    std::uint32_t options = 0;
    TIFFGetFieldDefaulted(page.tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_CCITTFAX4)
        return false;
    TIFFGetFieldDefaulted(page.tiff, TIFFTAG_FILLORDER, &fill_order);
    TIFFGetFieldDefaulted(page.tiff, TIFFTAG_GROUP4OPTIONS, &options);
    return fill_order == FILLORDER_MSB2LSB && options == 0;
}

// Starts the decoder on strip or tile `index`; false when its code is not
// all in the file.
bool start_g4(const Page& page, convert::G4_Decoder& decoder, std::uint32_t index)
{
    const std::uint64_t count = TIFFGetStrileByteCount(page.tiff, index);
    const std::uint8_t* code = page.source->bytes(TIFFGetStrileOffset(page.tiff, index), count);
    if (!code || count == 0)
        return false;
    decoder.start(code, static_cast<std::size_t>(count));
    return true;
}

// A strip's G4 code read piece by piece into a window of fixed size, so
// that a strip of any height takes the same memory: a touched page of the
// mapping may bring a whole large page-cache folio into this process.
class G4_Strip_Code {
public:
    G4_Strip_Code(const Page& page, convert::G4_Decoder& decoder)
        : page_(page), decoder_(decoder), reserve_(16 * std::size_t{page.width} / 8 + 64),
          window_(std::max<std::size_t>(std::size_t{1} << 17, 4 * reserve_))
    {
    }

    // Starts the decoder on strip `index`; false when its code is not all
    // in the file.
    bool start(std::uint32_t index)
    {
        const std::uint64_t count = TIFFGetStrileByteCount(page_.tiff, index);
        const std::uint64_t offset = TIFFGetStrileOffset(page_.tiff, index);
        if (count == 0 || !page_.source->bytes(offset, count))
            return false;
        offset_ = offset;
        bytes_ = count;
        held_ = 0;
        decoder_.start(window_.data(), 0);
        return refill();
    }

    // Before each line: the window holds more than any line's code from
    // the decoder's position on, or the strip's end. False when the file
    // cannot be read.
    bool ready()
    {
        const std::uint64_t at = decoder_.position();
        return at + reserve_ <= held_ || held_ == bytes_ || refill();
    }

private:
    bool refill()
    {
        const std::uint64_t at = std::min(decoder_.position(), bytes_);
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(window_.size(), bytes_ - at));
        if (page_.source->read_at(window_.data(), want, offset_ + at) != want)
            return false;
        held_ = at + want;
        decoder_.move_code(window_.data(), want, at);
        return true;
    }

    const Page& page_;
    convert::G4_Decoder& decoder_;
    std::size_t reserve_;  // more than a line's code can take
    std::vector<std::uint8_t> window_;
    std::uint64_t offset_ = 0, bytes_ = 0;  // the strip's code in the file
    std::uint64_t held_ = 0;                // the window ends here in the code
};

void read_bilevel_strips(const Page& page, convert::Tlc_Band_Writer& writer, bool white_is_one)
{
    const std::size_t line_bytes = writer.line_bytes();
    if (static_cast<std::size_t>(TIFFScanlineSize64(page.tiff)) != line_bytes)
        fail("%s: page %d: unexpected scanline size", page.path, page.index + 1);
    std::uint32_t strip_rows = 0;
    TIFFGetFieldDefaulted(page.tiff, TIFFTAG_ROWSPERSTRIP, &strip_rows);
    strip_rows = std::min(strip_rows, page.height);
    // Ours until the code is not plain; libtiff from there on.
    std::optional<convert::G4_Decoder> g4;
    std::optional<G4_Strip_Code> g4_code;
    if (strip_rows > 0 && own_g4(page)) {
        g4.emplace(static_cast<std::int32_t>(page.width));
        g4_code.emplace(page, *g4);
    }
    std::uint32_t row = 0;
    while (row < page.height) {
        // Scanlines are decoded straight into the writer's band.
        std::uint8_t* space = writer.band_space();
        const std::int32_t count = writer.lines_free();
        for (std::int32_t i = 0; i < count; ++i, ++row) {
            std::uint8_t* line = space + static_cast<std::size_t>(i) * line_bytes;
            if (g4 && ((row % strip_rows == 0 && !g4_code->start(row / strip_rows)) || !g4_code->ready() ||
                       !g4->line(line))) {
                // libtiff's decoder reads a strip only from its start.
                g4_code.reset();
                g4.reset();
                for (std::uint32_t skipped = row - row % strip_rows; skipped < row; ++skipped)
                    if (TIFFReadScanline(page.tiff, line, skipped, 0) < 0)
                        fail_reading(page.path, page.index);
            }
            if (!g4 && TIFFReadScanline(page.tiff, line, row, 0) < 0)
                fail_reading(page.path, page.index);
        }
        if (white_is_one)
            invert(space, static_cast<std::size_t>(count) * line_bytes);
        writer.put_band_lines(count);
        page.source->let_go();
    }
}

void read_bilevel_tiles(const Page& page, convert::Tlc_Band_Writer& writer, bool white_is_one, std::uint32_t tile_width,
                        std::uint32_t tile_height)
{
    const std::size_t line_bytes = writer.line_bytes();
    const std::size_t tile_line = (tile_width + 7) / 8;
    if (static_cast<std::size_t>(TIFFTileRowSize64(page.tiff)) != tile_line ||
        static_cast<std::size_t>(TIFFTileSize64(page.tiff)) != tile_line * tile_height)
        fail("%s: page %d: unexpected tile size", page.path, page.index + 1);
    std::optional<convert::G4_Decoder> g4;
    if (own_g4(page))
        g4.emplace(static_cast<std::int32_t>(tile_width));
    // Every line of a tile is decoded, those below the page too, so that
    // damaged code there fails as it does through libtiff; a tile whose code
    // is not plain is decoded again by libtiff.
    const auto decode = [&](std::uint8_t* tile, std::uint32_t index) {
        if (!start_g4(page, *g4, index))
            return false;
        for (std::uint32_t r = 0; r < tile_height; ++r)
            if (!g4->line(tile + r * tile_line))
                return false;
        return true;
    };
    std::vector<std::uint8_t> band(line_bytes * tile_height);
    std::vector<std::uint8_t> tile(tile_line * tile_height);
    for (std::uint32_t y = 0; y < page.height; y += tile_height) {
        const std::uint32_t rows = std::min(tile_height, page.height - y);
        for (std::uint32_t x = 0; x < page.width; x += tile_width) {
            if (!(g4 && decode(tile.data(), TIFFComputeTile(page.tiff, x, y, 0, 0))) &&
                TIFFReadTile(page.tiff, tile.data(), x, y, 0, 0) < 0)
                fail_reading(page.path, page.index);
            const std::size_t first = x / 8;
            const std::size_t bytes = std::min(tile_line, line_bytes - first);
            for (std::uint32_t r = 0; r < rows; ++r)
                std::memcpy(band.data() + r * line_bytes + first, tile.data() + r * tile_line, bytes);
        }
        if (white_is_one)
            invert(band.data(), rows * line_bytes);
        writer.put_lines(band.data(), static_cast<std::int32_t>(rows), line_bytes);
        page.source->let_go();
    }
}

// Grey, palette and RGB scanlines of 1, 2, 4, 8 or 16 bits a sample.
class Sample_Line {
public:
    // Prepares all that stays the same for the page: where alpha sits, the palette and the line
    // buffer. It keeps a reference to page, which must outlive this object.
    explicit Sample_Line(const Page& page) : page_(page)
    {
        std::uint16_t extra_count = 0;
        std::uint16_t* extra_kinds = nullptr;
        if (TIFFGetField(page.tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra_kinds) && extra_count > 0 &&
            (extra_kinds[0] == EXTRASAMPLE_ASSOCALPHA || extra_kinds[0] == EXTRASAMPLE_UNASSALPHA)) {
            // Extra samples follow the colour samples, so this is the first extra one: 4 samples
            // with 1 extra put alpha at index 3. Only the first extra sample is considered.
            alpha_ = page.samples - extra_count;
            associated_ = extra_kinds[0] == EXTRASAMPLE_ASSOCALPHA;
        }
        if (page.photometric == PHOTOMETRIC_PALETTE) {
            std::uint16_t *r, *g, *b;
            if (!TIFFGetField(page.tiff, TIFFTAG_COLORMAP, &r, &g, &b))
                fail("%s: page %d: a palette image without a colour map", page.path, page.index + 1);
            // One entry for each possible index, 256 at 8 bits. sample_lines_fit() admits palettes
            // only up to 8 bits, which keeps this small.
            const std::size_t entries = std::size_t{1} << page.bits;
            palette_.resize(entries);
            for (std::size_t i = 0; i < entries; ++i)
                palette_[i] = {static_cast<std::uint8_t>(r[i] >> 8), static_cast<std::uint8_t>(g[i] >> 8),
                               static_cast<std::uint8_t>(b[i] >> 8)};
        }
        samples_.resize(static_cast<std::size_t>(TIFFScanlineSize64(page.tiff)));
        // Guarantees that sample() stays inside the buffer for every pixel. Width 10 with 3
        // samples of 4 bits needs 120 bits, so at least 15 bytes.
        if (samples_.size() * 8 < std::size_t{page.width} * page.samples * page.bits)
            fail("%s: page %d: unexpected scanline size", page.path, page.index + 1);
    }

    void read(std::uint32_t row, std::uint8_t* line)
    {
        if (TIFFReadScanline(page_.tiff, samples_.data(), row, 0) < 0)
            fail_reading(page_.path, page_.index);
        for (std::uint32_t x = 0; x < page_.width; ++x)
            if (ink_at(x))
                convert::set_ink(line, x);
    }

private:
    // Sample i of the line, scaled to 8 bits (palette indexes unscaled).
    std::uint32_t sample(std::size_t i, bool scale = true) const
    {
        const std::uint8_t* s = samples_.data();
        switch (page_.bits) {
        case 8:
            return s[i];
        case 16: {
            std::uint16_t v;
            std::memcpy(&v, s + 2 * i, 2);  // libtiff gives native order
            return scale ? v >> 8 : v;
        }
        default: {
            // Samples of 1, 2 or 4 bits are packed from the high end and never cross a byte. At 4
            // bits, sample 3 starts at bit 12, the low half of byte 1; a value of 5 scales to 5 *
            // 255 / 15 = 85.
            const std::size_t bit = i * page_.bits;
            const std::uint32_t max = (1u << page_.bits) - 1;
            const std::uint32_t v = (s[bit / 8] >> (8 - page_.bits - bit % 8)) & max;
            return scale ? v * 255 / max : v;
        }
        }
    }

    bool ink_at(std::uint32_t x) const
    {
        const std::size_t first = std::size_t{x} * page_.samples;
        std::uint32_t alpha = alpha_ >= 0 ? sample(first + static_cast<std::size_t>(alpha_)) : 255;
        std::uint32_t r, g, b;
        if (page_.photometric == PHOTOMETRIC_PALETTE) {
            const auto& colour = palette_[sample(first, false) & (palette_.size() - 1)];
            r = colour[0], g = colour[1], b = colour[2];
        } else if (page_.photometric == PHOTOMETRIC_RGB) {
            r = sample(first), g = sample(first + 1), b = sample(first + 2);
        } else if (page_.photometric == PHOTOMETRIC_SEPARATED) {
            // CMYK as libtiff's RGBA reader gives it.
            const std::uint32_t k = 255 - sample(first + 3);
            r = k * (255 - sample(first)) / 255, g = k * (255 - sample(first + 1)) / 255,
            b = k * (255 - sample(first + 2)) / 255;
        } else {
            r = g = b = page_.photometric == PHOTOMETRIC_MINISWHITE ? 255 - sample(first) : sample(first);
        }
        if (associated_ && alpha < 255) {
            // Premultiplied colour over white: c + (1 - a).
            r = std::min(255u, r + 255 - alpha), g = std::min(255u, g + 255 - alpha),
            b = std::min(255u, b + 255 - alpha);
            alpha = 255;
        }
        return convert::rgba_is_ink(r, g, b, alpha);
    }

    const Page& page_;
    // -1 means that the page has no alpha sample.
    int alpha_ = -1;
    bool associated_ = false;
    std::vector<std::array<std::uint8_t, 3>> palette_;
    std::vector<std::uint8_t> samples_;
};

bool sample_lines_fit(const Page& page)
{
    if (TIFFIsTiled(page.tiff) || page.planar != PLANARCONFIG_CONTIG)
        return false;
    const std::uint16_t b = page.bits;
    if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16)
        return false;
    switch (page.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        return page.samples >= 1;
    case PHOTOMETRIC_RGB:
        return page.samples >= 3;
    case PHOTOMETRIC_PALETTE:
        return b <= 8 && page.samples >= 1;
    case PHOTOMETRIC_SEPARATED: {
        std::uint16_t inks = INKSET_CMYK;
        TIFFGetFieldDefaulted(page.tiff, TIFFTAG_INKSET, &inks);
        return inks == INKSET_CMYK && b == 8 && page.samples >= 4;
    }
    default:
        return false;
    }
}

// JPEG-coded YCbCr strips: libjpeg's scanline decoder undoes the
// subsampling and the colour space, a line at a time, where the RGBA
// reader would decode a whole strip (a scanner's one strip: the page).
bool jpeg_as_rgb_lines(Page& page)
{
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(page.tiff, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_JPEG || page.photometric != PHOTOMETRIC_YCBCR || page.bits != 8 ||
        page.samples != 3 || page.planar != PLANARCONFIG_CONTIG || TIFFIsTiled(page.tiff))
        return false;
    if (TIFFSetField(page.tiff, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) != 1)
        return false;
    page.photometric = PHOTOMETRIC_RGB;
    return true;
}

void read_sample_lines(const Page& page, convert::Tlc_Band_Writer& writer)
{
    Sample_Line samples(page);
    const std::size_t line_bytes = writer.line_bytes();
    std::uint32_t row = 0;
    while (row < page.height) {
        std::uint8_t* space = writer.band_space();
        const std::int32_t count = writer.lines_free();
        std::memset(space, 0, static_cast<std::size_t>(count) * line_bytes);
        for (std::int32_t i = 0; i < count; ++i, ++row)
            samples.read(row, space + static_cast<std::size_t>(i) * line_bytes);
        writer.put_band_lines(count);
        page.source->let_go();
    }
}

void read_rgba(const Page& page, convert::Tlc_Band_Writer& writer)
{
    char message[1024] = "";
    if (!TIFFRGBAImageOK(page.tiff, message))
        fail("%s: page %d: %s", page.path, page.index + 1, message);
    TIFFRGBAImage image;
    if (!TIFFRGBAImageBegin(&image, page.tiff, 1, message))
        fail("%s: page %d: %s", page.path, page.index + 1, message);
    image.req_orientation = ORIENTATION_TOPLEFT;
    // A band of whole strips or tile rows where memory allows, so that each
    // is decoded once.
    std::uint32_t unit = 0;
    if (TIFFIsTiled(page.tiff))
        TIFFGetField(page.tiff, TIFFTAG_TILELENGTH, &unit);
    else
        TIFFGetFieldDefaulted(page.tiff, TIFFTAG_ROWSPERSTRIP, &unit);
    const std::uint32_t most =
        static_cast<std::uint32_t>(std::max<std::size_t>(1, rgba_band_bytes / (4 * std::size_t{page.width})));
    const std::uint32_t band_lines = std::clamp<std::uint32_t>(unit, 1, std::min(most, page.height));
    std::vector<std::uint32_t> raster(std::size_t{page.width} * band_lines);
    const std::size_t line_bytes = writer.line_bytes();
    std::vector<std::uint8_t> band(line_bytes * band_lines);
    for (std::uint32_t y = 0; y < page.height; y += band_lines) {
        const std::uint32_t rows = std::min(band_lines, page.height - y);
        image.row_offset = static_cast<int>(y);
        image.col_offset = 0;
        if (!TIFFRGBAImageGet(&image, raster.data(), page.width, rows)) {
            TIFFRGBAImageEnd(&image);
            fail_reading(page.path, page.index);
        }
        std::fill(band.begin(), band.end(), 0);
        for (std::uint32_t r = 0; r < rows; ++r) {
            const std::uint32_t* pixels = raster.data() + std::size_t{r} * page.width;
            std::uint8_t* line = band.data() + r * line_bytes;
            for (std::uint32_t x = 0; x < page.width; ++x) {
                const std::uint32_t p = pixels[x];
                // The RGBA reader premultiplies by alpha: lay over white.
                const std::uint32_t a = TIFFGetA(p);
                if (convert::rgba_is_ink(std::min(255u, TIFFGetR(p) + 255 - a), std::min(255u, TIFFGetG(p) + 255 - a),
                                         std::min(255u, TIFFGetB(p) + 255 - a)))
                    convert::set_ink(line, x);
            }
        }
        writer.put_lines(band.data(), static_cast<std::int32_t>(rows), line_bytes);
        page.source->let_go();
    }
    TIFFRGBAImageEnd(&image);
}

void read_page(Page& page, convert::Page_Set& pages)
{
    convert::Tlc_Band_Writer& writer = pages.begin_page(page.path, page.width, page.height, density_of(page.tiff));
    const bool bilevel = page.bits == 1 && page.samples == 1 &&
                         (page.photometric == PHOTOMETRIC_MINISWHITE || page.photometric == PHOTOMETRIC_MINISBLACK);
    const bool white_is_one = page.photometric == PHOTOMETRIC_MINISBLACK;
    std::uint32_t tile_width = 0, tile_height = 0;
    if (TIFFIsTiled(page.tiff)) {
        TIFFGetField(page.tiff, TIFFTAG_TILEWIDTH, &tile_width);
        TIFFGetField(page.tiff, TIFFTAG_TILELENGTH, &tile_height);
        if (tile_width == 0 || tile_height == 0 || (std::size_t{tile_width} + 7) / 8 * tile_height > max_band_bytes ||
            writer.line_bytes() * tile_height > max_band_bytes)
            fail("%s: page %d: tiles of %u x %u are not supported", page.path, page.index + 1, tile_width, tile_height);
    }
    if (bilevel && !TIFFIsTiled(page.tiff))
        read_bilevel_strips(page, writer, white_is_one);
    else if (bilevel && tile_width % 8 == 0)
        read_bilevel_tiles(page, writer, white_is_one, tile_width, tile_height);
    else if (jpeg_as_rgb_lines(page) || sample_lines_fit(page))
        read_sample_lines(page, writer);
    else
        read_rgba(page, writer);
    pages.end_page();
}

}  // namespace

void read_tiff(const char* path, convert::Page_Set& pages)
{
    TIFFSetErrorHandler(on_tiff_error);
    TIFFSetWarningHandler(nullptr);
    Mapped_Source source(path);
    if (!source.opened())
        fail("%s: %s", path, std::strerror(errno));
    std::unique_ptr<TIFF, Tiff_Closer> tiff(source.open_tiff(path));
    if (!tiff)
        fail("%s: %s", path, tiff_problem());
    int index = 0;
    do {
        Page page{path, index, &source, tiff.get(), 0, 0, 1, 1, PHOTOMETRIC_MINISWHITE, PLANARCONFIG_CONTIG};
        if (!TIFFGetField(page.tiff, TIFFTAG_IMAGEWIDTH, &page.width) ||
            !TIFFGetField(page.tiff, TIFFTAG_IMAGELENGTH, &page.height))
            fail("%s: page %d has no size", path, index + 1);
        TIFFGetFieldDefaulted(page.tiff, TIFFTAG_BITSPERSAMPLE, &page.bits);
        TIFFGetFieldDefaulted(page.tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samples);
        TIFFGetFieldDefaulted(page.tiff, TIFFTAG_PLANARCONFIG, &page.planar);
        if (!TIFFGetField(page.tiff, TIFFTAG_PHOTOMETRIC, &page.photometric))
            page.photometric = page.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISWHITE;
        read_page(page, pages);
        ++index;
        tiff_message[0] = '\0';
    } while (TIFFReadDirectory(tiff.get()));
    // The end of the chain reads quietly; a damaged further directory does
    // not, and its pages would be missing.
    if (tiff_message[0])
        fail("%s: page %d: %s", path, index + 1, tiff_message);
}

}  // namespace raster2tlc
