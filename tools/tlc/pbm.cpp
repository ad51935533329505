// Binary PBM headers and rows, read and written a band at a time.
#include "tools/tlc/pbm.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "tools/tlc/failure.h"
#include "viewer/engine/tlc_store.h"

namespace tlc {

namespace {

constexpr std::size_t stream_buffer_bytes = 1 << 20;

// Skips white space and comments up to the next header character.
int next_header_char(std::FILE* stream)
{
    int c = std::fgetc(stream);
    for (;;) {
        if (c == '#') {
            while (c != EOF && c != '\n' && c != '\r')
                c = std::fgetc(stream);
        } else if (c != EOF && std::isspace(c)) {
            c = std::fgetc(stream);
        } else {
            return c;
        }
    }
}

// A header number; -1 when there is none, -2 when it is too large. After
// the height (raster_follows) a comment right behind the number is passed
// over with its line end, which then stands for the white space before the
// raster.
std::int64_t read_header_number(std::FILE* stream, bool raster_follows)
{
    int c = next_header_char(stream);
    if (c == EOF || !std::isdigit(c))
        return -1;
    std::int64_t value = 0;
    while (c != EOF && std::isdigit(c)) {
        value = value * 10 + (c - '0');
        if (value > INT32_MAX) {
            return -2;
        }
        c = std::fgetc(stream);
    }
    // Exactly one white-space character separates the header from the
    // raster; anything else right after the number is malformed.
    if (c == '#') {
        if (!raster_follows)
            return std::ungetc(c, stream), value;
        while (c != EOF && c != '\n' && c != '\r')
            c = std::fgetc(stream);
    }
    if (c == EOF || !std::isspace(c))
        return -1;
    return value;
}

}  // namespace

Pbm_Reader::Pbm_Reader(const char* path) : path_(path)
{
    stream_ = std::strcmp(path, "-") ? std::fopen(path, "rb") : stdin;
    if (!stream_)
        fail("cannot open %s: %s", path, std::strerror(errno));
    std::setvbuf(stream_, nullptr, _IOFBF, stream_buffer_bytes);
    char magic[2];
    if (std::fread(magic, 1, 2, stream_) != 2 || magic[0] != 'P')
        fail("%s is not a PBM file", path);
    if (magic[1] != '4')
        fail("%s is not a binary PBM (P4) file", path);
    std::int64_t width = read_header_number(stream_, false);
    std::int64_t height = width >= 0 ? read_header_number(stream_, true) : -1;
    if (width == -2 || height == -2)
        fail("%s: image size too large", path);
    if (width < 0 || height < 0)
        fail("%s: malformed PBM header", path);
    if (width == 0 || height == 0)
        fail("%s: empty image (%lld x %lld)", path, static_cast<long long>(width), static_cast<long long>(height));
    if (width * height > engine::tlc_max_image_pixels)
        fail("%s: image size %lld x %lld too large", path, static_cast<long long>(width),
             static_cast<long long>(height));
    width_ = static_cast<std::int32_t>(width);
    height_ = static_cast<std::int32_t>(height);
    row_bytes_ = (static_cast<std::size_t>(width_) + 7) / 8;

    // A regular file must hold every row; finding out now keeps a short
    // file from producing half an output first.
    const long raster_start = std::ftell(stream_);
    struct stat status;
    if (raster_start >= 0 && ::fstat(::fileno(stream_), &status) == 0 && S_ISREG(status.st_mode)) {
        const std::uint64_t needed = static_cast<std::uint64_t>(row_bytes_) * static_cast<std::uint64_t>(height_);
        const std::uint64_t present =
            static_cast<std::uint64_t>(status.st_size) - static_cast<std::uint64_t>(raster_start);
        if (present < needed)
            fail("%s is truncated: its rows need %llu bytes, it holds %llu", path,
                 static_cast<unsigned long long>(needed), static_cast<unsigned long long>(present));
    }
}

Pbm_Reader::~Pbm_Reader()
{
    if (stream_ && stream_ != stdin)
        std::fclose(stream_);
}

void Pbm_Reader::read_rows(std::uint8_t* rows, std::int32_t count)
{
    if (count <= 0)
        return;
    if (count > height_ - rows_read_)
        fail("%s: reading beyond the last row", path_);
    std::size_t bytes = row_bytes_ * static_cast<std::size_t>(count);
    if (std::fread(rows, 1, bytes, stream_) != bytes) {
        if (std::ferror(stream_))
            fail("cannot read %s: %s", path_, std::strerror(errno));
        fail("%s is truncated: it ends before row %d of %d", path_, static_cast<int>(rows_read_ + 1),
             static_cast<int>(height_));
    }
    rows_read_ += count;
}

Pbm_Writer::Pbm_Writer(const char* path, std::int32_t width, std::int32_t height) : path_(path)
{
    stream_ = std::strcmp(path, "-") ? std::fopen(path, "wb") : stdout;
    if (!stream_)
        fail("cannot create %s: %s", path, std::strerror(errno));
    std::setvbuf(stream_, nullptr, _IOFBF, stream_buffer_bytes);
    row_bytes_ = (static_cast<std::size_t>(width) + 7) / 8;
    std::fprintf(stream_, "P4\n%d %d\n", static_cast<int>(width), static_cast<int>(height));
}

Pbm_Writer::~Pbm_Writer()
{
    if (stream_ && stream_ != stdout)
        std::fclose(stream_);
}

void Pbm_Writer::write_rows(const std::uint8_t* rows, std::int32_t count)
{
    std::size_t bytes = row_bytes_ * static_cast<std::size_t>(count);
    if (count > 0 && std::fwrite(rows, 1, bytes, stream_) != bytes)
        fail("cannot write %s: %s", path_, std::strerror(errno));
}

void Pbm_Writer::finish()
{
    std::FILE* stream = stream_;
    stream_ = nullptr;
    bool failed = std::ferror(stream) != 0;
    if ((stream == stdout ? std::fflush(stream) : std::fclose(stream)) != 0 || failed)
        fail("cannot write %s: %s", path_, std::strerror(errno));
}

}  // namespace tlc
