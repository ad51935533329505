// The G4 coder: changing elements by word scans, modes by the T.6 rules
// (pass when b2 lies left of a1, vertical when a1 is within three of b1,
// horizontal otherwise), runs by the T.4 code tables.
#include "tools/convert/g4_encoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "tools/convert/g4_codes.h"

namespace convert {

namespace {

using namespace g4;

// Sentinels after a line's changing elements: b1 and b2 may be looked up
// past the last change, and both are then the width.
constexpr int sentinels = 4;

}  // namespace

G4_Encoder::G4_Encoder(std::int32_t width)
    : width_(width), line_bytes_((static_cast<std::size_t>(width) + 7) / 8), padded_((line_bytes_ + 7) / 8 * 8 + 8, 0)
{
    reference_.assign(sentinels, width_);
    coding_.reserve(64);
}

void G4_Encoder::changes_of(const std::uint8_t* line, std::vector<std::int32_t>& changes)
{
    std::memcpy(padded_.data(), line, line_bytes_);
    // Bits past the width are cleared, so that no change is found there.
    if (width_ % 8)
        padded_[line_bytes_ - 1] &= static_cast<std::uint8_t>(0xFF00 >> (width_ % 8));
    changes.clear();
    const std::size_t words = (line_bytes_ + 7) / 8;
    bool black = false;
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word;
        std::memcpy(&word, padded_.data() + 8 * w, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        // From bit `at` on, the next change is the next 1 on white, the
        // next 0 on black; the bit at a change has the new colour already.
        for (int at = 0; at < 64;) {
            const std::uint64_t looking = (black ? ~word : word) << at;
            if (!looking)
                break;
            at += std::countl_zero(looking);
            changes.push_back(static_cast<std::int32_t>(64 * w) + at);
            black = !black;
        }
    }
    // A black run reaching the end of the last word ends at the width; a
    // change found among the cleared bits cannot exist, and one at the
    // width itself is no change.
    while (!changes.empty() && changes.back() >= width_)
        changes.pop_back();
    changes.insert(changes.end(), sentinels, width_);
}

void G4_Encoder::put_run(std::int32_t run, bool black)
{
    const Code* terminating = black ? black_terminating : white_terminating;
    const Code* makeup = black ? black_makeup : white_makeup;
    while (run >= 2560 + 64) {
        put(long_makeup[12].bits, long_makeup[12].length);
        run -= 2560;
    }
    if (run >= 64) {
        const int index = run / 64;
        const Code c = index <= 27 ? makeup[index - 1] : long_makeup[index - 28];
        put(c.bits, c.length);
        run -= index * 64;
    }
    put(terminating[run].bits, terminating[run].length);
}

void G4_Encoder::put_line(const std::uint8_t* line)
{
    changes_of(line, coding_);
    const std::int32_t* a = coding_.data();
    const std::int32_t* b = reference_.data();
    std::int32_t a0 = -1;
    bool black = false;
    std::size_t ia = 0;  // a[ia] is a1, the first change right of a0
    std::size_t ib = 0;
    while (a0 < width_) {
        // b1: the first change on the line above right of a0 that turns to
        // the colour opposite a0's: even entries turn to black.
        while (ib > 0 && b[ib - 1] > a0)
            --ib;
        while (b[ib] <= a0)
            ++ib;
        if ((ib & 1) != (black ? 1u : 0u))
            ++ib;
        const std::int32_t a1 = a[ia];
        const std::int32_t b1 = b[ib];
        const std::int32_t b2 = b[ib + 1];
        if (b2 < a1) {
            put(pass_mode.bits, pass_mode.length);
            a0 = b2;
            continue;
        }
        const std::int32_t d = a1 - b1;
        if (d >= -3 && d <= 3) {
            const Code c = vertical_mode[d + 3];
            put(c.bits, c.length);
            a0 = a1;
            black = !black;
            ++ia;
            continue;
        }
        const std::int32_t a2 = a[ia + 1];
        put(horizontal_mode.bits, horizontal_mode.length);
        put_run(a1 - std::max(a0, 0), black);
        put_run(a2 - a1, !black);
        a0 = a2;
        ia += 2;
    }
    reference_.swap(coding_);
}

const std::vector<std::uint8_t>& G4_Encoder::finish()
{
    put(end_of_line.bits, end_of_line.length);
    put(end_of_line.bits, end_of_line.length);
    if (count_ > 0)
        put(0, 8 - count_);
    bits_ = 0;
    count_ = 0;
    reference_.assign(sentinels, width_);
    return out_;
}

}  // namespace convert
