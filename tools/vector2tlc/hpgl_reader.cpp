/*
 * Splits a byte stream into HP-GL mnemonics, numbers and label text, and steps over the PCL, PJL
 * and device-control wrappers around them. Bytes come through Byte_Source's peek and get, which
 * call refill once the buffered block is used up. The caller asks next_command for a mnemonic,
 * then reads its parameters from the same position; number and end_command stop ahead of a letter
 * or escape, so next_command can resume there. The flag in_pcl_ is shared: escape and pcl_mode set
 * or clear it, and next_command tests it before taking a byte as HP-GL.
 */
#include "tools/vector2tlc/hpgl_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vector2tlc {

namespace {

constexpr std::size_t block_bytes = 1 << 20;
constexpr int escape_char = 0x1B;
// Longest PCL or device-control parameter passed over in one go; longer
// digit strings are damaged data, not a sequence.
constexpr int max_escape_digits = 32;

// Takes an int so that the -1 of peek or get can be passed in directly; it is then neither letter
// nor digit.
bool is_letter(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Replaces the whole buffer, so it may run only when next_ has reached end_. At the end or on an
// error file_ becomes null and later calls return at once, as they do for a memory source; owned_
// still holds the handle for the destructor.
bool Byte_Source::refill()
{
    if (!file_ || failed_)
        return false;
    buffer_.resize(block_bytes);
    const std::size_t count = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (count == 0) {
        failed_ = std::ferror(file_) != 0;
        file_ = nullptr;
        return false;
    }
    next_ = reinterpret_cast<const std::uint8_t*>(buffer_.data());
    end_ = next_ + count;
    return true;
}

void Byte_Source::skip(std::uint64_t count)
{
    while (count > 0) {
        if (next_ == end_ && !refill())
            return;
        // A skip may span blocks: 3,000,000 bytes from a full buffer go as 1,048,576, 1,048,576
        // and 902,848.
        const std::uint64_t step = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(end_ - next_));
        next_ += step;
        count -= step;
    }
}

// PCL mode: everything up to the escape that enters HP-GL/2 again is passed
// over, data blocks by their stated length. A PJL line that enters HP-GL/2
// enters it without an escape.
void Hpgl_Reader::pcl_mode()
{
    // Text directly after the escape that led here counts as a line start, so an @PJL line is
    // recognised without a line feed before it.
    bool line_start = true;
    std::string pjl;
    while (in_pcl_) {
        const int c = in_.get();
        if (c < 0)
            return;
        if (c == escape_char) {
            escape();
            line_start = false;
            continue;
        }
        if (line_start && c == '@') {
            pjl.clear();
            int d = 0;
            while ((d = in_.get()) >= 0 && d != '\n' && pjl.size() < 256)
                pjl.push_back(static_cast<char>(std::toupper(d)));
            // Only substrings are sought, so blanks around the equals sign do not matter and HPGL2
            // matches too; LANGUAGE=PCL leaves the reader in PCL mode.
            if (pjl.rfind("PJL", 0) == 0 && pjl.find("ENTER") != std::string::npos &&
                pjl.find("LANGUAGE") != std::string::npos && pjl.find("HPGL") != std::string::npos)
                in_pcl_ = false;
            line_start = true;
            continue;
        }
        line_start = c == '\n';
    }
}

// Called after the escape character.
void Hpgl_Reader::escape()
{
    const int c = in_.get();
    if (c < 0)
        return;
    if (c == 'E') {  // PCL reset: PCL mode follows
        in_pcl_ = true;
        if (listener_)
            listener_->pcl_reset();
        return;
    }
    if (c == '.') {  // HP-GL/1 device control: ESC . letter [params] [:]
        if (in_.get() < 0)
            return;
        // Peeking leaves a letter that follows without a colon in the input, where it starts the
        // next mnemonic.
        for (int i = 0; i < 4 * max_escape_digits; ++i) {
            const int d = in_.peek();
            if (d == ':') {
                in_.get();
                return;
            }
            if (!is_digit(d) && d != ';' && d != ' ')
                return;
            in_.get();
        }
        return;
    }
    if (c == '%') {  // ESC % [-]n A (PCL), B (HP-GL/2), X (end of job)
        int digits = 0, value = 0;
        if (in_.peek() == '-' || in_.peek() == '+')
            in_.get();
        while (is_digit(in_.peek()) && digits < max_escape_digits) {
            // The cap is applied at each digit, so value * 10 + 9 stays far below the int limit
            // however long the digit string is.
            value = std::min(value * 10 + (in_.get() - '0'), 1 << 20);
            ++digits;
        }
        const int final = in_.get();
        if (final == 'B')
            in_pcl_ = false;
        else if (final == 'A' || final == 'X')
            in_pcl_ = true;
        if (listener_ && (final == 'A' || final == 'B'))
            listener_->pcl_mode(final == 'A', value);
        return;
    }
    if (c >= 0x21 && c <= 0x2F) {
        // Parameterised PCL: ESC c group {value letter}, lower case letters
        // chaining, upper case ending; W carries that many data bytes.
        const int group = in_.get();
        if (group < 0)
            return;
        // For ESC *b3m10W the first round gives M with 3 and, m being lower case, goes on; the
        // second gives W with 10, whose ten data bytes follow. Each command repeats the same '*'
        // and 'b'.
        for (int parts = 0; parts < 64; ++parts) {
            Pcl_Command command;
            command.parameterised = static_cast<char>(c);
            command.group = static_cast<char>(group);
            bool negative = false;
            if (in_.peek() == '-' || in_.peek() == '+') {
                negative = in_.get() == '-';
                command.has_sign = true;
            }
            double value = 0, scale = 0;
            int digits = 0;
            // In 2.5 the point sets scale to 0.1 and the 5 adds 0.5. Whole digits stop counting at
            // 1e12, which keeps the later cast to 64 bits in range.
            while ((is_digit(in_.peek()) || in_.peek() == '.') && digits < max_escape_digits) {
                const int d = in_.get();
                if (d == '.')
                    scale = scale == 0 ? 0.1 : scale;
                else if (scale > 0)
                    value += (d - '0') * scale, scale /= 10;
                else if (value < 1e12)
                    value = value * 10 + (d - '0');
                ++digits;
            }
            command.has_value = digits > 0;
            command.value = negative ? -value : value;
            const int letter = in_.get();
            if (letter < 0)
                return;
            command.letter = static_cast<char>(std::toupper(letter));
            const bool data = command.letter == 'W' || command.letter == 'V';
            // Only *b…V carries data among the V commands (plane data).
            const bool carries = command.letter == 'W' || (c == '*' && group == 'b' && command.letter == 'V');
            const std::uint64_t count = carries && value > 0 ? static_cast<std::uint64_t>(value) : 0;
            // Limited to count, since a larger answer from the listener would make count - used
            // wrap round and skip the rest of the input.
            std::uint64_t used = 0;
            if (listener_)
                used = std::min(count, listener_->pcl_command(command, in_));
            if (data && carries)
                in_.skip(count - used);
            if (!(letter >= 0x60 && letter <= 0x7E))
                return;
        }
        return;
    }
    // Two-character escapes (ESC 9, ESC = and the like) end here.
}

bool Hpgl_Reader::next_command(char name[3])
{
    for (;;) {
        if (in_pcl_)
            pcl_mode();
        const int c = in_.get();
        if (c < 0)
            return false;
        if (c == escape_char) {
            escape();
            continue;
        }
        if (c == ';' || c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t' || c == 0 || c == 3)
            continue;
        if (!is_letter(c)) {
            ++garbage_;
            continue;
        }
        // The second byte is only peeked at, so a separator or escape there is handled in the next
        // round: in "P;SP1" the P counts as garbage and SP is returned.
        const int d = in_.peek();
        if (!is_letter(d)) {
            ++garbage_;
            continue;
        }
        in_.get();
        name[0] = static_cast<char>(std::toupper(c));
        name[1] = static_cast<char>(std::toupper(d));
        name[2] = 0;
        return true;
    }
}

// The terminator stays unread, so further calls keep returning false, and value is then left as it
// was. A run of stray bytes adds one to damaged_, and the next good number takes the damaged one's
// place.
bool Hpgl_Reader::number(double& value)
{
    bool bad = false;
    for (;;) {
        int c = in_.peek();
        if (c < 0 || c == ';' || is_letter(c) || c == escape_char) {
            if (bad)
                ++damaged_;
            return false;
        }
        if (c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t') {
            in_.get();
            continue;
        }
        if (!is_digit(c) && c != '-' && c != '+' && c != '.') {
            in_.get();
            bad = true;
            continue;
        }
        // A sign also separates numbers: "10-20" gives 10, then -20.
        bool negative = false;
        if (c == '-' || c == '+') {
            negative = c == '-';
            in_.get();
            c = in_.peek();
        }
        double whole = 0;
        int digits = 0;
        while (is_digit(c = in_.peek())) {
            in_.get();
            whole = whole * 10 + (c - '0');
            ++digits;
        }
        if (c == '.') {
            in_.get();
            double scale = 0.1;
            while (is_digit(c = in_.peek())) {
                in_.get();
                whole += (c - '0') * scale;
                scale *= 0.1;
                ++digits;
            }
        }
        if (digits == 0) {  // a lone sign or point
            bad = true;
            continue;
        }
        if (bad)
            ++damaged_;
        // Limiting the magnitude before the sign is applied keeps the range symmetric, and catches
        // digit strings long enough to reach infinity.
        if (!std::isfinite(whole) || whole > max_hpgl_number)
            whole = max_hpgl_number;
        value = negative ? -whole : whole;
        return true;
    }
}

// A letter ends the command here, so label text has to be read with label_text first or its words
// would be taken as mnemonics.
void Hpgl_Reader::end_command()
{
    for (;;) {
        const int c = in_.peek();
        if (c < 0 || is_letter(c) || c == escape_char)
            return;
        in_.get();
        if (c == ';')
            return;
    }
}

// Semicolons, escapes and letters are plain text here. Bytes beyond limit are dropped but still
// read, so the next command starts after the terminator.
bool Hpgl_Reader::label_text(int terminator, std::string& text, std::size_t limit)
{
    text.clear();
    for (;;) {
        const int c = in_.get();
        if (c < 0)
            return false;
        if (c == terminator)
            return true;
        if (text.size() < limit)
            text.push_back(static_cast<char>(c));
    }
}

int Hpgl_Reader::raw_char()
{
    const int c = in_.peek();
    if (c < 0 || c == ';')
        return -1;
    return in_.get();
}

}  // namespace vector2tlc
