/*
 * Turns the PCL raster commands of a plot into filled rectangles. pcl_command chooses the action
 * from the command's characters; transfer reads one plane of a row, decode_into expands it into
 * that plane's entry in seeds_, and the transfer that completes the row has emit_row look up each
 * pixel and gather the ink into runs. A run waits in open_ while the rows below repeat it exactly,
 * and reaches the out_ callback when it ends. Encoding and index bits fix how many seeds there
 * are, so commands that replace the layout end the picture first.
 */
#include "tools/vector2tlc/rtl_raster.h"

#include <algorithm>
#include <cmath>

#include "tools/convert/ink.h"

namespace vector2tlc {

namespace {

// The longest row kept: the widest raster at three bytes a pixel.
constexpr std::size_t max_row_bytes = static_cast<std::size_t>(max_raster_width) * 3;

// Bits count from the top of each byte: x = 10 is byte 1, mask 0x20. A bit past the end reads as
// 0, so short or empty rows need no padding.
bool bit_at(const std::vector<std::uint8_t>& row, std::int64_t x)
{
    const std::size_t byte = static_cast<std::size_t>(x >> 3);
    return byte < row.size() && (row[byte] & (0x80 >> (x & 7)));
}

// Run-length pairs: a repeat count less one, then the byte.
void decode_run_length(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out)
{
    out.clear();
    // The pair 03 FF gives four bytes of FF. An odd byte at the end has no partner and is dropped,
    // and the last repeat is cut so that out never passes max_row_bytes.
    for (std::size_t i = 0; i + 1 < in.size() && out.size() < max_row_bytes; i += 2)
        out.insert(out.end(), std::min<std::size_t>(in[i] + 1u, max_row_bytes - out.size()), in[i + 1]);
}

// TIFF PackBits: 0 to 127 take that many and one literal bytes, -1 to
// -127 repeat the next byte one more time than their size, -128 is nothing.
void decode_packbits(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out)
{
    out.clear();
    std::size_t i = 0;
    while (i < in.size() && out.size() < max_row_bytes) {
        // The sign separates the cases: 02 copies the next three bytes, FE is -2 and repeats the
        // next byte three times. Literals cut short by the end of the input yield what is left.
        const int n = static_cast<std::int8_t>(in[i++]);
        if (n >= 0) {
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n) + 1, in.size() - i);
            out.insert(out.end(), in.begin() + static_cast<std::ptrdiff_t>(i),
                       in.begin() + static_cast<std::ptrdiff_t>(i + count));
            i += count;
        } else if (n != -128 && i < in.size()) {
            out.insert(out.end(), static_cast<std::size_t>(1 - n), in[i++]);
        }
    }
    // The size is checked only before each command, and one command can add 128 bytes, so the row
    // may overshoot by up to 127.
    if (out.size() > max_row_bytes)
        out.resize(max_row_bytes);
}

// Delta row: each command byte replaces 1 to 8 bytes (its top three bits
// plus one) at an offset from the end of the last replacement (its low five
// bits; 31 means further offset bytes follow, added up until one is below
// 255), the rest of the row staying as the seed row had it.
void decode_delta_row(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& seed)
{
    std::size_t i = 0, at = 0;
    while (i < in.size()) {
        // Command 42 hex means three bytes at offset 2: from at = 0 it replaces bytes 2 to 4, and
        // the next offset counts from 5. Empty input changes nothing, so the seed row repeats.
        const std::uint8_t command = in[i++];
        const std::size_t count = static_cast<std::size_t>(command >> 5) + 1;
        std::size_t offset = command & 31;
        // An offset of 31 followed by FF and 05 adds up to 31 + 255 + 5 = 291; a following 00 ends
        // it at 31.
        if (offset == 31) {
            while (i < in.size()) {
                const std::uint8_t more = in[i++];
                offset += more;
                if (more < 255)
                    break;
            }
        }
        at += offset;
        for (std::size_t k = 0; k < count && i < in.size(); ++k, ++i, ++at) {
            // Bytes past the limit are skipped but still consumed, so that the next command is
            // read from its proper place.
            if (at >= max_row_bytes)
                continue;
            if (at >= seed.size())
                seed.resize(at + 1, 0);
            seed[at] = in[i];
        }
    }
}

}  // namespace

// The starting palette fits the default layout of one plane and one index bit: 0 is white, 1 is
// ink.
Rtl_Raster::Rtl_Raster(int dpi, Rectangle_Sink out, Point_Source pen, Point_Source page_origin)
    : dpi_(dpi), out_(std::move(out)), pen_(std::move(pen)), page_origin_(std::move(page_origin)), palette_{false, true}
{
}

void Rtl_Raster::pcl_mode(bool entering, int value)
{
    if (entering) {
        // ESC % 1 A puts PCL's cursor where the pen is; 0 A leaves it where
        // PCL had it.
        if (value == 1)
            cursor_from_pen();
    } else {
        end_raster();
    }
}

void Rtl_Raster::pcl_reset()
{
    // Open runs must go out first, while the scale and out_ are still in place. The assignment
    // below keeps dpi and callbacks but returns the other settings to their defaults, which is why
    // damaged_ is carried across by hand.
    end_raster();
    const std::uint64_t damaged = damaged_;
    *this = Rtl_Raster(dpi_, std::move(out_), std::move(pen_), std::move(page_origin_));
    damaged_ = damaged;
}

Point Rtl_Raster::cursor() const
{
    return cursor_known_ ? cursor_ : page_origin_();
}

// Number of planes that make up a row, and so the size of seeds_: one per index bit when indexed
// by plane, one per primary when direct by plane, otherwise one.
int Rtl_Raster::planes() const
{
    switch (encoding_) {
    case 0:
        return std::clamp(index_bits_, 1, 8);
    case 2:
        return 3;
    default:
        return 1;
    }
}

// Returns how many data bytes were taken from in, which is 0 for commands that carry none.
// Commands not listed are ignored.
std::uint64_t Rtl_Raster::pcl_command(const Pcl_Command& c, Byte_Source& in)
{
    const double v = c.value;
    const auto pixels = [this](double value, double per_inch) { return value / per_inch * dpi_; };
    if (c.parameterised == '*' && c.group == 'b') {
        switch (c.letter) {
        case 'M':
            compression_ = static_cast<int>(v);
            break;
        case 'W':
        case 'V':
            // W completes the row, V sends a plane with more to follow. A negative count is taken
            // as 0, and W with no data still makes a row.
            return transfer(v > 0 ? static_cast<std::uint64_t>(v) : 0, in, c.letter == 'W');
        case 'Y':
            move_down(static_cast<std::int64_t>(std::clamp(v, 0.0, 1e7)));
            break;
        default:
            break;
        }
    } else if (c.parameterised == '*' && c.group == 'r') {
        switch (c.letter) {
        case 'S':
            source_width_ = static_cast<std::int32_t>(std::clamp(v, 0.0, double{max_raster_width}));
            break;
        case 'T':
            source_height_ = static_cast<std::int32_t>(std::clamp(v, 0.0, 1e9));
            break;
        case 'A':
            start_raster(static_cast<int>(v));
            break;
        case 'B':
        case 'C':
            end_raster();
            break;
        case 'U': {
            // Simple colour: 1 one black plane, 3 RGB planes, -3 CMY planes.
            // A picture in progress ends first: its rows keep their layout.
            end_raster();
            const int mode = static_cast<int>(v);
            encoding_ = 0;
            index_bits_ = mode == 1 ? 1 : 3;
            colour_space_ = mode == -3 ? 1 : 0;
            // Mode 3 runs from index 0, no primary on, which is black and so ink, to index 7,
            // white; mode -3 runs from white to black.
            palette_.assign(std::size_t{1} << index_bits_, false);
            for (std::size_t i = 0; i < palette_.size(); ++i) {
                if (mode == 1) {
                    palette_[i] = i == 1;
                    continue;
                }
                // Index bits are the first, second and third primary.
                const auto level = [i, mode](int bit) -> std::uint32_t {
                    const bool on = (i >> bit) & 1;
                    return (mode == -3 ? !on : on) ? 255 : 0;
                };
                palette_[i] = convert::rgba_is_ink(level(0), level(1), level(2));
            }
            break;
        }
        default:
            break;
        }
    } else if (c.parameterised == '*' && c.group == 't') {
        // start_raster turns these into the scale, so a change inside a picture does not affect
        // the rows of that picture.
        if (c.letter == 'R' && v > 0)
            resolution_ = std::min(v, 9600.0);
        else if (c.letter == 'H')
            destination_width_ = std::max(v, 0.0);
        else if (c.letter == 'V')
            destination_height_ = std::max(v, 0.0);
    } else if (c.parameterised == '*' && c.group == 'v') {
        if (c.letter == 'W') {
            end_raster();
            data_.clear();
            const std::uint64_t count = std::min<std::uint64_t>(v > 0 ? static_cast<std::uint64_t>(v) : 0, 64);
            for (std::uint64_t i = 0; i < count; ++i) {
                const int b = in.get();
                if (b < 0)
                    break;
                data_.push_back(static_cast<std::uint8_t>(b));
            }
            configure(data_);
            return data_.size();
        }
        if (c.letter >= 'A' && c.letter <= 'C')
            pending_colour_[static_cast<std::size_t>(c.letter - 'A')] = v;
        if (c.letter == 'I' && v >= 0 && v < static_cast<double>(palette_.size())) {
            const auto level = [this](std::size_t k) {
                const double x = std::clamp(pending_colour_[k], 0.0, 255.0);
                return static_cast<std::uint32_t>(colour_space_ == 1 ? 255 - x : x);
            };
            palette_[static_cast<std::size_t>(v)] = convert::rgba_is_ink(level(0), level(1), level(2));
            pending_colour_ = {};
        }
    } else if (c.parameterised == '*' && c.group == 'p' && (c.letter == 'X' || c.letter == 'Y')) {
        // A signed value moves from the cursor, an unsigned one is measured from the page origin,
        // and the other axis stays. At 600 dpi and 300 units per inch, +150 X moves 300 pixels
        // right.
        const Point at = cursor();
        const double d = pixels(v, units_per_inch_);
        const Point origin = page_origin_();
        cursor_ = c.letter == 'X' ? Point{c.has_sign ? at.x + d : origin.x + d, at.y}
                                  : Point{at.x, c.has_sign ? at.y + d : origin.y + d};
        cursor_known_ = true;
    } else if (c.parameterised == '&' && c.group == 'a' && (c.letter == 'H' || c.letter == 'V')) {
        const Point at = cursor();
        // Same rule in fixed units of 1/720 inch: an unsigned 360 H at 600 dpi lands 300 pixels
        // right of the origin.
        const double d = pixels(v, 720);
        const Point origin = page_origin_();
        cursor_ = c.letter == 'H' ? Point{c.has_sign ? at.x + d : origin.x + d, at.y}
                                  : Point{at.x, c.has_sign ? at.y + d : origin.y + d};
        cursor_known_ = true;
    } else if (c.parameterised == '&' && c.group == 'u' && c.letter == 'D' && v > 0) {
        units_per_inch_ = std::min(v, 1e6);
    }
    return 0;
}

// Configure image data: colour space, pixel encoding, bits per index, bits
// per primary. The palette starts white at 0 and black elsewhere, and as
// the primaries themselves for three-bit indices.
void Rtl_Raster::configure(const std::vector<std::uint8_t>& bytes)
{
    // A block too short to hold the settings counts as damaged, and the previous layout stays in
    // force.
    if (bytes.size() < 6) {
        ++damaged_;
        return;
    }
    colour_space_ = bytes[0] == 1 ? 1 : 0;
    encoding_ = bytes[1] <= 3 ? bytes[1] : 0;
    index_bits_ = std::clamp<int>(bytes[2], 1, 8);
    primary_bits_ = bytes[3] == 1 ? 1 : 8;
    palette_.assign(std::size_t{1} << index_bits_, true);
    palette_[0] = false;
    // This replaces entry 0 as well: in RGB it has every primary off, which is black and therefore
    // ink.
    if (index_bits_ == 3) {
        for (std::size_t i = 0; i < palette_.size(); ++i) {
            const auto level = [this, i](int bit) -> std::uint32_t {
                const bool on = (i >> bit) & 1;
                return (colour_space_ == 1 ? !on : on) ? 255 : 0;
            };
            palette_[i] = convert::rgba_is_ink(level(0), level(1), level(2));
        }
    }
}

void Rtl_Raster::start_raster(int mode)
{
    // A second start inside a picture is ignored, so the running one keeps its position, rows and
    // seeds.
    if (active_)
        return;
    active_ = true;
    const Point at = cursor();
    // Modes 0 and 2 start at the page's left edge, 1 and 3 at the cursor;
    // 2 and 3 scale to the destination size when one is given.
    left_ = mode == 0 || mode == 2 ? page_origin_().x : at.x;
    top_ = at.y;
    scale_x_ = scale_y_ = dpi_ / resolution_;
    if ((mode == 2 || mode == 3) && source_width_ > 0 && (destination_width_ > 0 || destination_height_ > 0)) {
        // A width of 1440 is 2 inches, or 1200 pixels at 600 dpi; over 300 source pixels the scale
        // is 4. When only one side yields a scale, the other axis takes it too. A height without
        // source_height_ yields none, and if nothing usable remains the resolution decides.
        const double width = destination_width_ / 720 * dpi_ / source_width_;
        const double height = source_height_ > 0 ? destination_height_ / 720 * dpi_ / source_height_ : 0;
        scale_x_ = destination_width_ > 0 ? width : height;
        scale_y_ = destination_height_ > 0 && source_height_ > 0 ? height : scale_x_;
        if (!(scale_x_ > 0) || !(scale_y_ > 0))
            scale_x_ = scale_y_ = dpi_ / resolution_;
    }
    row_ = 0;
    plane_ = 0;
    seeds_.assign(static_cast<std::size_t>(planes()), {});
    open_.clear();
}

// Does nothing when no picture is open, so callers need not check. The cursor keeps its x and
// moves below the last row: top 100 and 50 rows at scale 2 give y = 200.
void Rtl_Raster::end_raster()
{
    if (!active_)
        return;
    flush_runs();
    cursor_ = {cursor().x, top_ + static_cast<double>(row_) * scale_y_};
    cursor_known_ = true;
    active_ = false;
}

void Rtl_Raster::move_down(std::int64_t rows)
{
    if (!active_) {
        const Point at = cursor();
        cursor_ = {at.x, at.y + static_cast<double>(rows) * dpi_ / resolution_};
        cursor_known_ = true;
        return;
    }
    // Must come before row_ is advanced, or open runs would stretch over the skipped rows. The
    // seeds are cleared so that a delta row after the gap builds on a blank one.
    flush_runs();
    row_ += rows;
    for (auto& seed : seeds_)
        seed.clear();
}

std::uint64_t Rtl_Raster::transfer(std::uint64_t count, Byte_Source& in, bool last_plane)
{
    // Row data without a start command opens a picture as mode 0 would, at the page's left edge.
    if (!active_)
        start_raster(0);
    data_.clear();
    const std::uint64_t kept = std::min<std::uint64_t>(count, max_row_bytes + 1024);
    for (std::uint64_t i = 0; i < kept; ++i) {
        const int b = in.get();
        if (b < 0)
            break;
        data_.push_back(static_cast<std::uint8_t>(b));
    }
    const std::uint64_t read = data_.size();
    if (seeds_.size() < static_cast<std::size_t>(planes()))
        seeds_.resize(static_cast<std::size_t>(planes()));
    // Planes beyond the layout's number overwrite the last one, which keeps the index inside
    // seeds_.
    const std::size_t plane = static_cast<std::size_t>(std::min(plane_, planes() - 1));
    decode_into(seeds_[plane], data_);
    if (!last_plane) {
        ++plane_;
        return read;
    }
    // Planes the row left out are blank (the delta method keeps them).
    for (std::size_t p = plane + 1; p < seeds_.size(); ++p)
        if (compression_ != 3)
            seeds_[p].clear();
    if (source_height_ == 0 || row_ < source_height_)
        emit_row();
    ++row_;
    plane_ = 0;
    return read;
}

void Rtl_Raster::decode_into(std::vector<std::uint8_t>& seed, const std::vector<std::uint8_t>& data)
{
    // seed holds the plane's previous row on entry and its new row on return. Methods 0 to 2
    // replace it and method 3 patches it, so a delta row can follow a row sent by another method.
    switch (compression_) {
    case 0:
        seed.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), max_row_bytes)));
        break;
    case 1:
        decode_run_length(data, seed);
        break;
    case 2:
        decode_packbits(data, seed);
        break;
    case 3:
        decode_delta_row(data, seed);
        break;
    default:
        ++damaged_;  // adaptive and replacement compression are not read
        seed.clear();
        break;
    }
}

bool Rtl_Raster::pixel_is_ink(std::int32_t x) const
{
    switch (encoding_) {
    case 0: {
        // The first plane gives the lowest index bit: planes reading 1, 0, 1 make index 5.
        std::size_t index = 0;
        for (std::size_t p = 0; p < seeds_.size(); ++p)
            index |= static_cast<std::size_t>(bit_at(seeds_[p], x)) << p;
        return index < palette_.size() && palette_[index];
    }
    case 1: {
        // Indices are stored in 1, 2, 4 or 8 bits, so 3 bits take up 4. A stored value of 9 then
        // lies past the eight palette entries and is not ink.
        const int bits = index_bits_ <= 1 ? 1 : index_bits_ <= 2 ? 2 : index_bits_ <= 4 ? 4 : 8;
        std::size_t index = 0;
        for (int k = 0; k < bits; ++k)
            index = index << 1 | static_cast<std::size_t>(bit_at(seeds_[0], std::int64_t{x} * bits + k));
        return index < palette_.size() && palette_[index];
    }
    case 2: {
        const auto level = [this, x](std::size_t p) -> std::uint32_t {
            const bool on = bit_at(seeds_[p], x);
            return (colour_space_ == 1 ? !on : on) ? 255 : 0;
        };
        return convert::rgba_is_ink(level(0), level(1), level(2));
    }
    default: {
        const std::vector<std::uint8_t>& row = seeds_[0];
        const std::size_t at = static_cast<std::size_t>(x) * 3;
        const auto level = [this, &row, at](std::size_t k) -> std::uint32_t {
            // Missing bytes read as 0, which in CMY inverts to full level, so a pixel with no data
            // comes out white there too.
            const std::uint32_t value = at + k < row.size() ? row[at + k] : 0;
            return colour_space_ == 1 ? 255 - value : value;
        };
        // A short row is white, as PCL pads it.
        if (at + 2 >= row.size() && colour_space_ == 0)
            return false;
        return convert::rgba_is_ink(level(0), level(1), level(2));
    }
    }
}

void Rtl_Raster::emit_row()
{
    // Pixels in the row: the stated width, or what the data holds. Beyond
    // the data every pixel is the padding's, so the row is looked at only
    // as far as its data goes: the work follows the input's size.
    std::size_t longest = 0;
    for (const auto& seed : seeds_)
        longest = std::max(longest, seed.size());
    const int bits = encoding_ == 1   ? (index_bits_ <= 1   ? 1
                                         : index_bits_ <= 2 ? 2
                                         : index_bits_ <= 4 ? 4
                                                            : 8)
                     : encoding_ == 3 ? 24
                                      : 1;
    // Only whole pixels count: ten bytes at 24 bits a pixel give three.
    const std::int32_t data_pixels = static_cast<std::int32_t>(
        std::min<std::size_t>(longest * 8 / static_cast<std::size_t>(bits), max_raster_width));
    const std::int32_t width = source_width_ > 0 ? source_width_ : data_pixels;
    const std::int32_t scan = std::min(width, data_pixels);
    const bool padding_is_ink = scan < width && pixel_is_ink(scan);
    next_.clear();
    // open_ and the runs found here are both in order of from, so k only moves forward and one
    // pass pairs them.
    std::size_t k = 0;
    for (std::int32_t x = 0; x < width;) {
        const std::int32_t from = x;
        if (x >= scan) {
            if (!padding_is_ink)
                break;
            x = width;
        } else if (!pixel_is_ink(x)) {
            ++x;
            continue;
        } else {
            while (x < scan && pixel_is_ink(x))
                ++x;
            // A run that touches inked padding absorbs it, giving one rectangle instead of two.
            if (x == scan && padding_is_ink)
                x = width;
        }
        // The same run in the row above goes on; others end there.
        while (k < open_.size() && open_[k].from < from) {
            const Run& run = open_[k++];
            out_(left_ + run.from * scale_x_, top_ + static_cast<double>(run.start_row) * scale_y_,
                 left_ + run.to * scale_x_, top_ + static_cast<double>(row_) * scale_y_);
        }
        // A run goes on, keeping its start_row, only if both ends match. With 0 to 8 open since
        // row 0 and 0 to 6 found in row 3, a new run starts at row 3; the old one stays at k until
        // a later run or the loop below closes it, covering rows 0 to 2.
        if (k < open_.size() && open_[k].from == from && open_[k].to == x)
            next_.push_back(open_[k++]);
        else
            next_.push_back({from, x, row_});
    }
    for (; k < open_.size(); ++k) {
        const Run& run = open_[k];
        out_(left_ + run.from * scale_x_, top_ + static_cast<double>(run.start_row) * scale_y_,
             left_ + run.to * scale_x_, top_ + static_cast<double>(row_) * scale_y_);
    }
    open_.swap(next_);
}

// Closes every open run with row_ as its exclusive bottom edge, so row_ must still be the number
// of rows done.
void Rtl_Raster::flush_runs()
{
    for (const Run& run : open_)
        out_(left_ + run.from * scale_x_, top_ + static_cast<double>(run.start_row) * scale_y_,
             left_ + run.to * scale_x_, top_ + static_cast<double>(row_) * scale_y_);
    open_.clear();
}

}  // namespace vector2tlc
