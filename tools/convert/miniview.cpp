/*
 * Shrinks a 1-bit image by a power of two while its lines stream past. add_line ORs each line into
 * one accumulated line, and after factor_ lines reduce_accumulated ORs that sideways into one
 * miniview row and clears it for the next group. Lines must come from top to bottom, with finish()
 * after the last, since a short final group is reduced only there.
 */
#include "tools/convert/miniview.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace convert {

namespace {

// For factors 2 and 4: a source byte's 8 / factor reduced pixels, in the
// top bits of the result.
constexpr std::array<std::uint8_t, 256> make_byte_reduction(int factor)
{
    std::array<std::uint8_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        std::uint8_t out = 0;
        for (int pixel = 0; pixel < 8 / factor; ++pixel) {
            // Pixel 0 is the leftmost, in the top bits. For factor 2 and byte 0x01, pixel 3 shifts
            // by 8 - 2 * 4 = 0, finds group 1 and sets 0x80 >> 3 = 0x10.
            const int group = (byte >> (8 - factor * (pixel + 1))) & ((1 << factor) - 1);
            if (group)
                out |= static_cast<std::uint8_t>(0x80 >> pixel);
        }
        table[static_cast<std::size_t>(byte)] = out;
    }
    return table;
}

constexpr auto reduce_by_2 = make_byte_reduction(2);
constexpr auto reduce_by_4 = make_byte_reduction(4);
static_assert(reduce_by_2[0xC0] == 0x80 && reduce_by_2[0x01] == 0x10 && reduce_by_4[0x10] == 0x80 &&
              reduce_by_4[0x08] == 0x40);

}  // namespace

std::int32_t miniview_factor(std::int64_t width, std::int64_t height, std::int32_t mini_size)
{
    if (mini_size <= 0)
        return 0;
    const std::int64_t longer = std::max(width, height);
    std::int32_t factor = 2;
    // Rounds up, as the miniview's own size does. A longer side of 10000 with mini_size 1000 gives
    // 5000, 2500, 1250, then 625, so the factor is 16.
    while (factor < 512 && (longer + factor - 1) / factor > mini_size)
        factor *= 2;
    return factor;
}

Miniview_Reducer::Miniview_Reducer(std::int32_t width, std::int32_t height, std::int32_t factor)
    : factor_(factor), mini_width_((width + factor - 1) / factor), mini_height_((height + factor - 1) / factor),
      line_bytes_((static_cast<std::size_t>(width) + 7) / 8),
      mini_line_bytes_((static_cast<std::size_t>(mini_width_) + 7) / 8), accumulated_(line_bytes_ + 8, 0),
      mini_(mini_line_bytes_ * static_cast<std::size_t>(mini_height_), 0)
{
}

void Miniview_Reducer::add_line(const std::uint8_t* line)
{
    // Once the last miniview row is filled, further lines are dropped; reducing them would write
    // past the end of mini_.
    if (mini_line_ >= mini_height_)
        return;
    // Every line of the image passes here: whole words, and no aliasing for
    // the compiler to fear.
    std::uint8_t* __restrict acc = accumulated_.data();
    const std::uint8_t* __restrict in = line;
    const std::size_t words = line_bytes_ / 8;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t a, b;
        std::memcpy(&a, acc + 8 * w, 8);
        std::memcpy(&b, in + 8 * w, 8);
        a |= b;
        std::memcpy(acc + 8 * w, &a, 8);
    }
    for (std::size_t i = words * 8; i < line_bytes_; ++i)
        acc[i] |= in[i];
    if (++lines_in_group_ == factor_)
        reduce_accumulated();
}

void Miniview_Reducer::finish()
{
    // The image's last group of lines may be short.
    if (lines_in_group_ > 0 && mini_line_ < mini_height_)
        reduce_accumulated();
}

void Miniview_Reducer::reduce_accumulated()
{
    std::uint8_t* out = mini_.data() + static_cast<std::size_t>(mini_line_) * mini_line_bytes_;
    const std::uint8_t* acc = accumulated_.data();
    if (factor_ == 2 || factor_ == 4) {
        const auto& table = factor_ == 2 ? reduce_by_2 : reduce_by_4;
        const int per_byte = 8 / factor_;
        for (std::size_t i = 0; i < line_bytes_; ++i) {
            const std::size_t pixel = i * static_cast<std::size_t>(per_byte);
            // A source byte gives 4 or 2 pixels, which never straddle two output bytes. With
            // factor 4, source byte 5 starts at pixel 10, so its table entry goes into out[1]
            // shifted right by 2.
            out[pixel / 8] |= static_cast<std::uint8_t>(table[acc[i]] >> (pixel % 8));
        }
    } else {
        // Factors of 8 and more: whole source bytes per reduced pixel.
        const std::size_t bytes_per_pixel = static_cast<std::size_t>(factor_ / 8);
        for (std::int32_t x = 0; x < mini_width_; ++x) {
            const std::size_t first = static_cast<std::size_t>(x) * bytes_per_pixel;
            // The last pixel may cover fewer bytes: at width 100 and factor 64, pixel 1 would span
            // bytes 8 to 15, but the line has only 13 bytes.
            const std::size_t last = std::min(first + bytes_per_pixel, line_bytes_);
            bool ink = false;
            for (std::size_t i = first; i < last && !ink; ++i)
                ink = acc[i] != 0;
            if (ink)
                out[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    std::memset(accumulated_.data(), 0, accumulated_.size());
    lines_in_group_ = 0;
    ++mini_line_;
}

}  // namespace convert
