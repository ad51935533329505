// The run scaler: source run sequences cut into lines, combined, scaled and
// written out again as one target run sequence.
#include "viewer/engine/run_scaling.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "viewer/engine/tile_codec_stage.h"

namespace engine {

namespace {

// Numbers from the input pipe through the codec's cached view of the block:
// the stream is touched only when a block is used up.
class Number_Reader {
public:
    explicit Number_Reader(Bit_Stream* stream) : stream_(stream) { view_.load(stream); }

    bool next(std::uint32_t& value)
    {
        while (view_.next == view_.end) {
            if (!view_.refill(stream_))
                return false;
        }
        value = *view_.next++;
        return true;
    }

    // The producer must be allowed to finish its work.
    void drain()
    {
        while (view_.refill(stream_)) { }
    }

private:
    codec_stage::Number_Input view_;
    Bit_Stream* stream_;
};

// The target run sequence in plain start form; a run continues across
// target lines while the colour does not change. The block's count lives
// in the codec's cached view and reaches the stream at each flush.
class Run_Output {
public:
    explicit Run_Output(Bit_Stream* stream) : stream_(stream) { out_.load(stream); }

    void add(std::uint32_t colour, std::uint64_t length)
    {
        if (length == 0)
            return;
        if (!started_) {
            word(colour);
            started_ = true;
            colour_ = colour;
            length_ = length;
        } else if (colour == colour_) {
            length_ += length;
        } else {
            word(static_cast<std::uint32_t>(length_ - 1));
            colour_ = colour;
            length_ = length;
        }
    }

    void finish()
    {
        if (started_)
            word(static_cast<std::uint32_t>(length_ - 1));
        if (!stopped_) {
            out_.finish(stream_, 0);
            return;
        }
        // Nothing more is handed on: the consumer said so, or there is no
        // flush routine and the full buffer is all it takes.
        stream_->count = out_.count;
        stream_->end_bits = 0;
        stream_->last_block = 1;
    }

private:
    void word(std::uint32_t value)
    {
        if (out_.count == out_.capacity) [[unlikely]] {
            // A consumer that wants nothing more says so with last_block;
            // one that frees no room is taken to want nothing more too.
            if (stopped_ || !out_.flush(stream_) || out_.count == out_.capacity) {
                // The view's capacity shrinks to what it holds, so every
                // later word comes here and goes nowhere.
                stopped_ = true;
                out_.capacity = out_.count;
                return;
            }
        }
        out_.buffer[out_.count++] = value;
    }

    codec_stage::Word_Output out_;
    Bit_Stream* stream_;
    bool started_ = false;
    bool stopped_ = false;
    std::uint32_t colour_ = 0;
    std::uint64_t length_ = 0;
};

void copy_line(Line_Runs& destination, const Line_Runs& source)
{
    destination.count = source.count;
    destination.first_colour = source.first_colour;
    std::memcpy(destination.lengths, source.lengths, sizeof(std::uint32_t) * static_cast<std::size_t>(source.count));
}

bool is_clear(const Line_Runs& line)
{
    return line.count == 0 || (line.count == 1 && line.first_colour == 0);
}

// Cuts the source sequence into real lines. Identical lines come in groups:
// a run that covers whole lines yields them all in one step.
class Source_Lines {
public:
    Source_Lines(const Scale_Parameters& p, Line_Runs cur, Line_Runs spare, Line_Runs scratch)
        : input_(p.input), predictor_((p.flags & scale_plain_lines) == 0), left_crop_(p.left_crop),
          width_(p.source_width), line_length_(std::uint64_t{p.left_crop} + p.source_width + p.right_crop)
    {
        this->cur = cur;
        this->spare = spare;
        this->scratch = scratch;
        // The line above the first is clear.
        set_line(this->cur, width_, 0);
        std::uint32_t first = 0;
        if (!input_.next(first)) {
            end_input();
            return;
        }
        if (p.flags & scale_compact_start) {
            if (first != 0) {
                colour_ = 0;
                left_ = first;
                return;
            }
            colour_ = 1;
        } else {
            colour_ = first != 0 ? 1 : 0;
        }
        std::uint32_t length = 0;
        if (input_.next(length))
            left_ = std::uint64_t{length} + 1;
        else
            end_input();
    }

    // From now on the real line is kept as its change map in changes (room
    // for the width's words, clear) instead of in cur.
    void keep_changes(std::uint64_t* changes) { changes_ = changes; }

    // Takes up to max_lines identical lines into cur (or changes); returns
    // how many.
    std::uint64_t take(std::uint64_t max_lines)
    {
        if (max_lines == 0 || line_length_ == 0)
            return 0;
        if (left_ == 0)
            next_run();
        if (left_ >= line_length_) {
            std::uint64_t lines = std::min(left_ / line_length_, max_lines);
            // Set delta lines invert the line each time: no two alike.
            if (predictor_ && colour_ == 1)
                lines = 1;
            left_ -= lines * line_length_;
            if (changes_) {
                if (!predictor_)
                    std::fill_n(changes_, words(), 0);
                // A whole line of ink sets, or inverts, the line.
                changes_[0] ^= colour_;
            } else if (!predictor_) {
                set_line(cur, width_, colour_);
            } else if (colour_ == 1) {
                cur.first_colour ^= 1;
            }
            return lines;
        }
        if (changes_) {
            if (!predictor_)
                std::fill_n(changes_, words(), 0);
            toggle_delta();
            return 1;
        }
        build_delta();
        if (!predictor_) {
            std::swap(cur, scratch);
        } else if (!is_clear(scratch)) {
            xor_line(spare, cur, scratch);
            std::swap(cur, spare);
        }
        return 1;
    }

    void drain() { input_.drain(); }

    Line_Runs cur;      // the current real line
    Line_Runs spare;    // the next real line while it is built
    Line_Runs scratch;  // free between takes

private:
    void end_input()
    {
        // A sequence that ends early reads as clear pixels.
        colour_ = 0;
        left_ = ~std::uint64_t{0} / 2;
    }

    void next_run()
    {
        std::uint32_t length = 0;
        if (!input_.next(length)) {
            end_input();
            return;
        }
        colour_ ^= 1;
        left_ = std::uint64_t{length} + 1;
    }

    std::uint32_t words() const { return (width_ + 63) / 64; }

    // The delta line's changes toggled into the real line's: build_delta
    // without the runs.
    void toggle_delta()
    {
        std::uint32_t last_colour = 0;  // pixel -1 is clear
        if (line_length_ == width_) {
            // No crops (the usual tile): every run starts in the line.
            std::uint64_t position = 0;
            for (;;) {
                if (left_ == 0)
                    next_run();
                if (colour_ != last_colour) {
                    changes_[position >> 6] ^= std::uint64_t{1} << (position & 63);
                    last_colour = colour_;
                }
                const std::uint64_t rest = line_length_ - position;
                if (left_ >= rest) {
                    left_ -= rest;
                    return;
                }
                position += left_;
                left_ = 0;
            }
        }
        const std::uint64_t keep_from = left_crop_;
        const std::uint64_t keep_to = std::uint64_t{left_crop_} + width_;
        std::uint64_t position = 0;
        while (position < line_length_) {
            if (left_ == 0)
                next_run();
            const std::uint64_t step = std::min(left_, line_length_ - position);
            const std::uint64_t from = std::max(position, keep_from);
            if (std::min(position + step, keep_to) > from && colour_ != last_colour) {
                const std::uint64_t at = from - keep_from;
                changes_[at >> 6] ^= std::uint64_t{1} << (at & 63);
                last_colour = colour_;
            }
            position += step;
            left_ -= step;
        }
    }

    void build_delta()
    {
        Line_Runs& line = scratch;
        line.count = 0;
        line.first_colour = 0;
        std::uint32_t last_colour = 2;
        const std::uint64_t keep_from = left_crop_;
        const std::uint64_t keep_to = std::uint64_t{left_crop_} + width_;
        std::uint64_t position = 0;
        while (position < line_length_) {
            if (left_ == 0)
                next_run();
            std::uint64_t step = std::min(left_, line_length_ - position);
            std::uint64_t from = std::max(position, keep_from);
            std::uint64_t to = std::min(position + step, keep_to);
            if (to > from) {
                std::uint32_t length = static_cast<std::uint32_t>(to - from);
                if (colour_ == last_colour) {
                    line.lengths[line.count - 1] += length;
                } else {
                    if (line.count == 0)
                        line.first_colour = colour_;
                    line.lengths[line.count++] = length;
                    last_colour = colour_;
                }
            }
            position += step;
            left_ -= step;
        }
    }

    Number_Reader input_;
    bool predictor_;
    std::uint32_t left_crop_;
    std::uint32_t width_;
    std::uint64_t line_length_;
    std::uint32_t colour_ = 0;
    std::uint64_t left_ = 0;  // pixels still to come of the current run
    std::uint64_t* changes_ = nullptr;
};

class Target_Lines {
public:
    Target_Lines(Bit_Stream* output, const Scale_Parameters& p)
        : out_(output), left_pad_(p.left_pad), right_pad_(p.right_pad),
          line_length_(std::uint64_t{p.left_pad} + p.target_width + p.right_pad), source_width_(p.source_width),
          target_width_(p.target_width)
    {
    }

    void scale(Line_Runs& line) const
    {
        if (target_width_ < source_width_)
            reduce_runs(line, source_width_, target_width_);
        else
            enlarge_runs(line, source_width_, target_width_);
    }

    void emit(const Line_Runs& line, std::uint64_t times)
    {
        if (times == 0)
            return;
        if (is_clear(line)) {
            out_.add(0, times * line_length_);
            return;
        }
        for (std::uint64_t i = 0; i < times; ++i) {
            out_.add(0, left_pad_);
            std::uint32_t colour = line.first_colour;
            for (std::int32_t r = 0; r < line.count; ++r, colour ^= 1)
                out_.add(colour, line.lengths[r]);
            out_.add(0, right_pad_);
        }
    }

    void emit_clear(std::uint64_t lines) { out_.add(0, lines * line_length_); }
    void finish() { out_.finish(); }

private:
    Run_Output out_;
    std::uint32_t left_pad_;
    std::uint32_t right_pad_;
    std::uint64_t line_length_;
    std::uint32_t source_width_;
    std::uint32_t target_width_;
};

Line_Runs work_line(std::uint32_t* buffer)
{
    Line_Runs line;
    line.lengths = buffer;
    return line;
}

void drop_top_lines(Source_Lines& source, std::uint32_t lines)
{
    std::uint64_t dropped = 0;
    while (dropped < lines) {
        std::uint64_t taken = source.take(lines - dropped);
        if (taken == 0)
            return;
        dropped += taken;
    }
}

}  // namespace

void set_scale_steps(Scale_Parameters& p)
{
    std::uint32_t from = scale_reduces(p) ? p.source_height : p.target_height;
    std::uint32_t to = scale_reduces(p) ? p.target_height : p.source_height;
    p.lines_per_step = to > 0 ? from / to : 0;
    p.remainder = to > 0 ? from % to : 0;
}

std::int32_t reduce_image(Bit_Stream* output, const Scale_Parameters& p)
{
    Source_Lines source(p, work_line(p.line_buffers[0]), work_line(p.line_buffers[1]), work_line(p.line_buffers[2]));
    Target_Lines target(output, p);
    Line_Runs acc = work_line(p.line_buffers[3]);
    // Dense lines: the real line as a change map, the target line's source
    // lines ORed as pixels; acc holds the runs only once they are combined.
    const bool bits = (p.flags & scale_dense_lines) != 0 && p.source_width > 0 &&
                      p.source_width <= std::uint64_t{bit_line_words} * 64;
    const std::uint32_t words = (p.source_width + 63) / 64;
    std::uint64_t changes[bit_line_words] = {};
    std::uint64_t pixels[bit_line_words];
    std::uint64_t combined[bit_line_words];
    if (bits)
        source.keep_changes(changes);
    drop_top_lines(source, p.top_drop);

    const std::uint32_t h = p.target_height;
    std::uint64_t accumulator = h / 2;
    std::uint64_t lines_left = p.source_height;
    std::uint64_t group_left = 0;  // lines of the current group not yet used
    std::uint64_t group = 0;
    // The group acc was made from alone, when it was; 0 otherwise.
    std::uint64_t acc_group = 0;
    bool have_target = false;

    for (std::uint32_t t = 0; t < h; ++t) {
        std::uint64_t need = p.lines_per_step;
        accumulator += p.remainder;
        if (accumulator >= h) {
            ++need;
            accumulator -= h;
        }
        if (need == 0) {
            // Fewer source lines than target lines: repeat the last one.
            if (have_target)
                target.emit(acc, 1);
            else
                target.emit_clear(1);
            continue;
        }
        if (acc_group != 0 && acc_group == group && group_left >= need) {
            group_left -= need;
            target.emit(acc, 1);
            continue;
        }
        bool started = false;
        while (need > 0) {
            if (group_left == 0) {
                group_left = source.take(lines_left);
                if (group_left == 0)
                    break;
                lines_left -= group_left;
                ++group;
                if (bits) {
                    std::copy_n(changes, words, pixels);
                    changes_to_pixels(pixels, words);
                }
            }
            std::uint64_t used = std::min(group_left, need);
            if (bits) {
                if (!started)
                    std::copy_n(pixels, words, combined);
                else
                    for (std::uint32_t i = 0; i < words; ++i)
                        combined[i] |= pixels[i];
                acc_group = started ? 0 : group;
                started = true;
            } else if (!started) {
                copy_line(acc, source.cur);
                acc_group = group;
                started = true;
            } else {
                or_line(source.scratch, acc, source.cur);
                std::swap(acc, source.scratch);
                acc_group = 0;
            }
            group_left -= used;
            need -= used;
        }
        if (!started) {
            set_line(acc, p.source_width, 0);
            acc_group = 0;
        } else if (bits) {
            pixels_to_changes(combined, words);
            runs_from_changes(acc, combined, p.source_width);
        }
        target.scale(acc);
        target.emit(acc, 1);
        have_target = true;
    }
    target.emit_clear(p.bottom_pad);
    target.finish();
    source.drain();
    return 0;
}

std::int32_t enlarge_image(Bit_Stream* output, const Scale_Parameters& p)
{
    Source_Lines source(p, work_line(p.line_buffers[0]), work_line(p.line_buffers[1]), work_line(p.line_buffers[2]));
    Target_Lines target(output, p);
    Line_Runs acc = work_line(p.line_buffers[3]);
    drop_top_lines(source, p.top_drop);

    const std::uint64_t H = p.source_height;
    const std::uint64_t h = p.target_height;
    std::uint64_t accumulator = H / 2;
    std::uint64_t lines_left = H;
    std::uint64_t written = 0;
    // Source lines that got no target line of their own are ORed into the
    // next one written, so that thin lines survive a height reduction.
    bool pending = false;

    while (lines_left > 0 && written < h) {
        std::uint64_t lines = source.take(lines_left);
        if (lines == 0)
            break;
        lines_left -= lines;
        std::uint64_t sum = accumulator + lines * p.remainder;
        std::uint64_t times = lines * p.lines_per_step + (H > 0 ? sum / H : 0);
        accumulator = H > 0 ? sum % H : 0;
        times = std::min(times, h - written);
        if (times == 0) {
            if (pending) {
                or_line(source.scratch, acc, source.cur);
                std::swap(acc, source.scratch);
            } else {
                copy_line(acc, source.cur);
                pending = true;
            }
            continue;
        }
        if (pending) {
            or_line(source.scratch, acc, source.cur);
            std::swap(acc, source.scratch);
            target.scale(acc);
            target.emit(acc, 1);
            pending = false;
            written += 1;
            times -= 1;
            if (times == 0)
                continue;
        }
        copy_line(acc, source.cur);
        target.scale(acc);
        target.emit(acc, times);
        written += times;
    }
    if (written < h)
        target.emit_clear(h - written);
    target.emit_clear(p.bottom_pad);
    target.finish();
    source.drain();
    return 0;
}

}  // namespace engine
