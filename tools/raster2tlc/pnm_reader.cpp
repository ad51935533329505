/*
 * Decodes PBM, PGM and PPM images from a stream whose first bytes were already read elsewhere:
 * get() and read_block() use up that prefix before they touch the stream. next_image() parses a
 * header and sets the kind, size and maximum value that read_line() then relies on to turn one row
 * into packed ink bits. The caller must read all lines of an image before asking for the next,
 * since next_image() starts wherever the last read stopped. Failures return false and leave their
 * reason in problem_; a clean end of file returns false with none.
 */
#include "tools/raster2tlc/pnm_reader.h"

#include <cctype>
#include <cstring>

#include "tools/convert/ink.h"

namespace raster2tlc {

namespace {

// Header numbers beyond this cannot be a real size; the converters' own
// limits are checked by the caller.
constexpr std::int64_t max_header_side = INT32_MAX;

// Spelled out, so the result does not depend on the locale; EOF is none of these.
bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Returns false so that callers can fail in one statement. Only the pointer is kept, so the text
// must outlive the reader, as a literal does.
bool Pnm_Reader::fail(const char* why)
{
    problem_ = why;
    return false;
}

int Pnm_Reader::get()
{
    // Remembered so that unget() knows whether to step back in the prefix or push back into the
    // stream.
    last_from_prefix_ = prefix_used_ < prefix_.size();
    if (last_from_prefix_)
        return prefix_[prefix_used_++];
    return std::getc(stream_);
}

// Gives back the character the last get() returned.
void Pnm_Reader::unget(int c)
{
    if (last_from_prefix_)
        --prefix_used_;
    else if (c != EOF)
        std::ungetc(c, stream_);
    // Only one character can be given back per get().
    last_from_prefix_ = false;
}

bool Pnm_Reader::read_block(std::uint8_t* bytes, std::size_t count)
{
    while (count > 0 && prefix_used_ < prefix_.size()) {
        *bytes++ = prefix_[prefix_used_++];
        --count;
    }
    // Reads what the prefix did not cover: with 3 prefix bytes left and 10 wanted, 7 come from
    // here. A count of 0 succeeds.
    return std::fread(bytes, 1, count, stream_) == count;
}

int Pnm_Reader::next_header_char()
{
    int c = get();
    for (;;) {
        // Stops on the line end itself, which the next round skips as white space.
        if (c == '#') {
            while (c != EOF && c != '\n' && c != '\r')
                c = get();
        } else if (c != EOF && is_space(c)) {
            c = get();
        } else {
            return c;
        }
    }
}

// A decimal number from 1 to max. After the last one of a header exactly
// one white-space character separates it from the raster; a comment right
// behind it is passed over with its line end, which then stands for that
// character.
bool Pnm_Reader::read_header_number(std::int64_t& value, std::int64_t max, bool last)
{
    int c = next_header_char();
    if (c == EOF)
        return fail("the header ends early");
    if (!std::isdigit(c))
        return fail("the header holds something other than a number");
    value = 0;
    while (c != EOF && std::isdigit(c)) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so value never exceeds ten times max plus 9 and cannot
        // overflow 64 bits, however long the number.
        if (value > max)
            return fail("a header number is too large");
        c = get();
    }
    if (c == '#') {
        while (c != EOF && c != '\n' && c != '\r')
            c = get();
        // Between numbers the next call skips white space anyway; after the last one the line end
        // must pass the separator checks below.
        if (!last)
            return true;
    }
    if (c == EOF)
        return last ? fail("the file ends after the header") : fail("the header ends early");
    // Refuses a header such as "640x480".
    if (!is_space(c))
        return fail("a header number runs into other characters");
    return true;
}

bool Pnm_Reader::next_image()
{
    problem_ = nullptr;
    int c = get();
    // Between images only white space may stand.
    if (images_ > 0)
        while (c != EOF && is_space(c))
            c = get();
    if (c == EOF)
        return images_ > 0 ? false : fail("the file is empty");
    const int kind = get();
    if (c != 'P' || kind < '1' || kind > '6')
        return images_ > 0 ? fail("the bytes after an image are not a further image")
                           : fail("not a PBM, PGM or PPM file");
    kind_ = static_cast<char>(kind);
    std::int64_t max = 1;
    // Bitmaps state no maximum value, so their height is the last header number and the raster
    // follows its separator.
    const bool bitmap = kind_ == '1' || kind_ == '4';
    if (!read_header_number(width_, max_header_side, false) || !read_header_number(height_, max_header_side, bitmap))
        return false;
    if (!bitmap && !read_header_number(max, 65535, true))
        return false;
    // read_line() divides by this value.
    if (max == 0)
        return fail("the maximum sample value is 0");
    max_value_ = static_cast<std::uint32_t>(max);
    ++images_;
    lines_read_ = 0;
    return true;
}

bool Pnm_Reader::read_plain_number(std::uint32_t& value)
{
    int c = get();
    while (c != EOF && (is_space(c) || c == '#')) {
        if (c == '#')
            while (c != EOF && c != '\n' && c != '\r')
                c = get();
        c = get();
    }
    if (c == EOF)
        return fail("the image data ends early");
    if (!std::isdigit(c))
        return fail("the image data holds something other than a number");
    std::uint64_t number = 0;
    // Plain PBM digits need no separator ("0110" is four pixels).
    if (kind_ == '1') {
        value = static_cast<std::uint32_t>(c - '0');
        return value <= 1 ? true : fail("a PBM pixel other than 0 or 1");
    }
    while (c != EOF && std::isdigit(c)) {
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
        if (number > max_value_)
            return fail("a sample larger than the maximum value");
        c = get();
    }
    // The character behind the number may start a comment or, after the last sample, the next
    // image, so it is left for the next read.
    unget(c);
    value = static_cast<std::uint32_t>(number);
    return true;
}

bool Pnm_Reader::read_line(std::uint8_t* line)
{
    if (!kind_ || lines_read_ >= height_)
        return fail("no line left in the image");
    const std::size_t width = static_cast<std::size_t>(width_);
    const std::size_t line_bytes = (width + 7) / 8;
    // Ink is only ever set below, never cleared, so the line must start empty.
    std::memset(line, 0, line_bytes);
    const std::size_t channels = kind_ == '3' || kind_ == '6' ? 3 : 1;
    switch (kind_) {
    case '4': {
        if (!read_block(line, line_bytes))
            return fail("the image data ends early");
        // Clears the padding bits: at width 10 the line has 2 bytes and the last is masked with
        // 0xC0, keeping its top two pixels.
        if (width % 8)
            line[line_bytes - 1] &= static_cast<std::uint8_t>(0xFF << (8 - width % 8));
        break;
    }
    case '5':
    case '6': {
        // Above 255 a sample takes two bytes, high byte first: 0x01 0x2C is 300.
        const std::size_t sample_bytes = max_value_ > 255 ? 2 : 1;
        samples_.resize(width * channels * sample_bytes);
        if (!read_block(samples_.data(), samples_.size()))
            return fail("the image data ends early");
        const std::uint8_t* s = samples_.data();
        auto sample = [&](std::size_t i) -> std::uint32_t {
            return sample_bytes == 1 ? s[i] : static_cast<std::uint32_t>(s[2 * i] << 8 | s[2 * i + 1]);
        };
        for (std::size_t x = 0; x < width; ++x) {
            bool ink;
            if (channels == 1) {
                ink = convert::grey_is_ink(sample(x), max_value_);
            } else {
                // Scaled to 8 bits for the luminance weights.
                const std::uint32_t r = sample(3 * x) * 255 / max_value_;
                // With a maximum of 1023, a sample of 512 becomes 127. Even 65535 * 255 fits in 32
                // bits.
                const std::uint32_t g = sample(3 * x + 1) * 255 / max_value_;
                const std::uint32_t b = sample(3 * x + 2) * 255 / max_value_;
                ink = convert::rgba_is_ink(r, g, b);
            }
            if (ink)
                convert::set_ink(line, static_cast<std::uint32_t>(x));
        }
        break;
    }
    default: {  // plain: '1', '2', '3'
        for (std::size_t x = 0; x < width; ++x) {
            // With one channel only v[0] is filled, and only v[0] is read below.
            std::uint32_t v[3];
            for (std::size_t k = 0; k < channels; ++k)
                if (!read_plain_number(v[k]))
                    return false;
            bool ink;
            if (kind_ == '1')
                ink = v[0] == 1;
            else if (kind_ == '2')
                ink = convert::grey_is_ink(v[0], max_value_);
            else
                ink = convert::rgba_is_ink(v[0] * 255 / max_value_, v[1] * 255 / max_value_, v[2] * 255 / max_value_);
            if (ink)
                convert::set_ink(line, static_cast<std::uint32_t>(x));
        }
        break;
    }
    }
    // Counted only once the whole line was decoded; the failures above return before this.
    ++lines_read_;
    return true;
}

}  // namespace raster2tlc
