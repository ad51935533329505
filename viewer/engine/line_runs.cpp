// Combining, reducing and enlarging lines held as run lengths, the
// scaler's kernels.
#include "viewer/engine/line_runs.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

[[noreturn]] void line_mismatch()
{
    // An internal inconsistency: no handler could repair it, and the viewer
    // must not go on painting from garbage. Tests look for this text.
    std::fputs("Error in or_line\n", stdout);
    std::fflush(stdout);
    std::exit(1);
}

// Walks the run ends of both lines in order; a run of the result ends only
// where the combined colour changes, so equal neighbours never need joining.
template <typename Combine>
void combine_lines(Line_Runs& result, const Line_Runs& a, const Line_Runs& b, Combine combine)
{
    result.count = 0;
    result.first_colour = 0;
    if (a.count == 0 || b.count == 0) {
        if (a.count != b.count)
            line_mismatch();
        return;
    }
    constexpr std::uint64_t never = ~std::uint64_t{0};
    const std::uint32_t* la = a.lengths;
    const std::uint32_t* lb = b.lengths;
    const std::int32_t na = a.count;
    const std::int32_t nb = b.count;
    std::uint32_t* out = result.lengths;
    std::int32_t count = 0;
    std::int32_t ia = 0;
    std::int32_t ib = 0;
    std::uint32_t colour_a = a.first_colour;
    std::uint32_t colour_b = b.first_colour;
    std::uint64_t end_a = la[0];
    std::uint64_t end_b = lb[0];
    const std::uint32_t first = combine(colour_a, colour_b);
    std::uint32_t colour = first;
    std::uint64_t start = 0;
    for (;;) {
        const std::uint64_t at = end_a < end_b ? end_a : end_b;
        if (end_a == at) {
            colour_a ^= 1;
            end_a = ++ia < na ? end_a + la[ia] : never;
        }
        if (end_b == at) {
            colour_b ^= 1;
            end_b = ++ib < nb ? end_b + lb[ib] : never;
        }
        if (end_a == never || end_b == never) {
            if (end_a != end_b)
                line_mismatch();
            out[count++] = static_cast<std::uint32_t>(at - start);
            break;
        }
        const std::uint32_t next = combine(colour_a, colour_b);
        if (next != colour) {
            out[count++] = static_cast<std::uint32_t>(at - start);
            start = at;
            colour = next;
        }
    }
    result.count = count;
    result.first_colour = first;
}

// Dense lines are combined as bits instead (line_runs.h): a XOR b is the
// XOR of their change maps; OR needs the pixels, the maps' running XOR. The
// result's runs are read off its change map, so they are the fewest, as the
// merge gives them.
constexpr std::uint32_t dense_words = bit_line_words;
constexpr std::int32_t dense_runs = 48;  // fewer runs merge faster

void toggle_changes(std::uint64_t* changes, const Line_Runs& line)
{
    std::uint64_t at = 0;
    if (line.first_colour)
        changes[0] ^= 1;
    for (std::int32_t i = 0; i + 1 < line.count; ++i) {
        at += line.lengths[i];
        changes[at >> 6] ^= std::uint64_t{1} << (at & 63);
    }
}

// False when the lines are not dense enough, or too wide, for the bits.
bool combine_dense(Line_Runs& result, const Line_Runs& a, const Line_Runs& b, bool exclusive)
{
    if (a.count + b.count < dense_runs || a.count == 0 || b.count == 0)
        return false;
    const std::uint64_t width = line_width(a);
    if (width == 0 || width > std::uint64_t{dense_words} * 64 - 1)
        return false;
    if (line_width(b) != width)
        line_mismatch();
    const std::uint32_t words = static_cast<std::uint32_t>((width + 63) / 64);
    std::uint64_t first[dense_words + 1] = {};
    if (exclusive) {
        toggle_changes(first, a);
        toggle_changes(first, b);
    } else {
        std::uint64_t second[dense_words + 1] = {};
        toggle_changes(first, a);
        toggle_changes(second, b);
        changes_to_pixels(first, words);
        changes_to_pixels(second, words);
        for (std::uint32_t i = 0; i < words; ++i)
            first[i] |= second[i];
        pixels_to_changes(first, words);
    }
    runs_from_changes(result, first, width);
    return true;
}

// Lengths scaled by w / W with a carried remainder, so that they add up to
// exactly w (the remainder starts at W / 2 to round rather than truncate).
void scale_lengths(Line_Runs& line, std::uint32_t W, std::uint32_t w)
{
    std::uint64_t remainder = W / 2;
    for (std::int32_t i = 0; i < line.count; ++i) {
        std::uint64_t scaled = remainder + std::uint64_t{w} * line.lengths[i];
        line.lengths[i] = static_cast<std::uint32_t>(scaled / W);
        remainder = scaled % W;
    }
}

}  // namespace

// A change map's pixels, word by word (each word's running XOR,
// carried on from the word before).
void changes_to_pixels(std::uint64_t* words, std::uint32_t count)
{
    std::uint64_t carry = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t x = words[i];
        x ^= x << 1;
        x ^= x << 2;
        x ^= x << 4;
        x ^= x << 8;
        x ^= x << 16;
        x ^= x << 32;
        x ^= carry;
        words[i] = x;
        carry = (x >> 63) ? ~std::uint64_t{0} : 0;
    }
}

void pixels_to_changes(std::uint64_t* words, std::uint32_t count)
{
    std::uint64_t previous = 0;  // the last pixel of the word before
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t x = words[i];
        words[i] = x ^ ((x << 1) | previous);
        previous = x >> 63;
    }
}

void runs_from_changes(Line_Runs& result, const std::uint64_t* changes, std::uint64_t width)
{
    std::uint32_t* out = result.lengths;
    std::int32_t count = 0;
    result.first_colour = static_cast<std::uint32_t>(changes[0] & 1);
    std::uint64_t start = 0;
    const std::uint32_t words = static_cast<std::uint32_t>((width + 63) / 64);
    for (std::uint32_t i = 0; i < words; ++i) {
        std::uint64_t x = changes[i];
        if (i == 0)
            x &= ~std::uint64_t{1};  // a change at pixel 0 is the first colour
        while (x) {
            const std::uint64_t at = std::uint64_t{i} * 64 + static_cast<std::uint64_t>(__builtin_ctzll(x));
            if (at >= width)
                break;
            out[count++] = static_cast<std::uint32_t>(at - start);
            start = at;
            x &= x - 1;
        }
    }
    out[count++] = static_cast<std::uint32_t>(width - start);
    result.count = count;
}

void set_line(Line_Runs& line, std::uint32_t width, std::uint32_t colour)
{
    line.first_colour = colour;
    line.count = width > 0 ? 1 : 0;
    if (width > 0)
        line.lengths[0] = width;
}

std::uint64_t line_width(const Line_Runs& line)
{
    std::uint64_t total = 0;
    for (std::int32_t i = 0; i < line.count; ++i)
        total += line.lengths[i];
    return total;
}

void or_line(Line_Runs& result, const Line_Runs& a, const Line_Runs& b)
{
    if (combine_dense(result, a, b, false))
        return;
    combine_lines(result, a, b, [](std::uint32_t x, std::uint32_t y) { return x | y; });
}

void xor_line(Line_Runs& result, const Line_Runs& a, const Line_Runs& b)
{
    if (combine_dense(result, a, b, true))
        return;
    combine_lines(result, a, b, [](std::uint32_t x, std::uint32_t y) { return x ^ y; });
}

void enlarge_runs(Line_Runs& line, std::uint32_t W, std::uint32_t w)
{
    if (W == 0 || W == w)
        return;
    scale_lengths(line, W, w);
}

// The repair walks a window of three runs: current, next and after-next
// (current and after-next share a colour). Pixels move only between
// neighbours, so the total stays w; inside the line runs are dropped only in
// pairs, so colours keep alternating.
void reduce_runs(Line_Runs& line, std::uint32_t W, std::uint32_t w)
{
    if (W == 0 || W == w || line.count == 0)
        return;
    scale_lengths(line, W, w);

    std::uint32_t* runs = line.lengths;
    const std::int32_t n = line.count;
    bool any_zero = false;
    for (std::int32_t i = 0; i < n && !any_zero; ++i)
        any_zero = runs[i] == 0;
    if (!any_zero)
        return;

    // runs[0..out) are final and runs[read..n) still to be repaired; the
    // current run is held in cur. out < read always, so writing never
    // overtakes reading.
    std::int32_t out = 0;
    std::int32_t read = 1;
    std::uint32_t cur = runs[0];
    std::uint32_t first_colour = line.first_colour;

    while (n - read >= 2) {
        std::uint32_t& next = runs[read];
        std::uint32_t& after = runs[read + 1];
        if (cur == 0) {
            if (next == 0 && after == 0) {
                // Nothing to borrow: the empty pair vanishes and the current
                // run meets the runs beyond it.
                read += 2;
                continue;
            }
            cur = 1;
            if (next < 2 && after != 0)
                --after;
            else
                --next;
        }
        if (next == 0) {
            if (after == 0 && cur < 2) {
                read += 2;
                continue;
            }
            if (after == 0) {
                // Dropping the pair would lose a thin run; the current run can
                // spare it a pixel, and the empty after-next run is repaired
                // in the next window.
                --cur;
                next = 1;
                runs[out++] = cur;
                cur = runs[read++];
                continue;
            }
            if (cur == 1 && after == 1) {
                cur = 2;
                read += 2;
            } else {
                next = 1;
                if (cur == 1)
                    --after;
                else
                    --cur;
            }
        }
        runs[out++] = cur;
        if (read >= n) {
            line.count = out;
            return;
        }
        cur = runs[read++];
    }

    bool has_last = read < n;
    std::uint32_t last = has_last ? runs[read] : 0;
    if (has_last && cur == 0) {
        if (last >= 2) {
            cur = 1;
            --last;
        } else if (last == 1) {
            // The open case, an empty run before a single pixel: both stay
            // visible when the run before them can spare a pixel; otherwise
            // the empty run goes and the pixel joins the run before it,
            // which has its colour.
            if (out > 0 && runs[out - 1] >= 2) {
                --runs[out - 1];
                cur = 1;
            } else {
                if (out > 0) {
                    runs[out - 1] += 1;
                } else {
                    first_colour ^= 1;
                    runs[out++] = 1;
                }
                line.count = out;
                line.first_colour = first_colour;
                return;
            }
        }
    }
    if (has_last && last == 0) {
        // A thin run at the very end of the line would vanish here; it keeps
        // a pixel when the run before it can spare one.
        if (cur >= 2) {
            --cur;
            last = 1;
        } else {
            has_last = false;
        }
    }
    if (has_last) {
        runs[out++] = cur;
        runs[out++] = last;
    } else if (cur > 0) {
        runs[out++] = cur;
    } else if (out > 0 && runs[out - 1] >= 2) {
        --runs[out - 1];
        runs[out++] = 1;
    }
    // A last empty run that cannot borrow is dropped: the run before it has
    // the other colour, so nothing needs joining.
    line.count = out;
    line.first_colour = first_colour;
}

}  // namespace engine
