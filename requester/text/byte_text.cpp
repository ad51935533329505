// UTF-8, line and number helpers for byte_text.h.
#include "text/byte_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace sendix::text {

bool is_utf8(std::string_view text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (n - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto follow = static_cast<unsigned char>(text[i + k]);
            if ((follow & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (follow & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string utf8_from_file_text(std::string_view text)
{
    if (is_utf8(text))
        return std::string(text);
    std::string out;
    // Each byte becomes at most two, so the result never has to grow.
    out.reserve(text.size() * 2);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
        } else {
            // A Latin-1 byte is its own code point, so E9 becomes C3 A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string_view cut_at_character(std::string_view text, std::size_t max_bytes)
{
    if (text.size() <= max_bytes)
        return text;
    // text[end] is the first byte left out, and it exists because the text is longer than
    // max_bytes. For 61 C3 A9 with a limit of 2, A9 is a continuation byte, so end drops to 1 and
    // only 61 stays.
    std::size_t end = max_bytes;
    // Step back over continuation bytes to the start of the character that
    // would be split; it goes whole.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Empty text gives no lines, and an LF at the very end adds no empty line after it: "a" LF
    // gives one line, "a" LF LF gives two.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (last)
            break;
        start = end + 1;
    }
    return lines;
}

std::string_view trim_blanks(std::string_view text)
{
    // Only spaces go; tabs stay, unlike in the function of the same name in command_file.cpp.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return trim_trailing_blanks(text);
}

std::string_view trim_trailing_blanks(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string to_upper_ascii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

float to_single(double value)
{
    if (std::isnan(value))
        return 0.0f;
    constexpr double largest = std::numeric_limits<float>::max();
    // Infinities are clamped too, to the largest float of their sign.
    return static_cast<float>(std::clamp(value, -largest, largest));
}

std::string plain_decimal(double value)
{
    // Infinity and NaN are written as "0", and negative zero loses its sign here.
    if (!std::isfinite(value) || value == 0.0)
        return "0";
    // 15 significant digits in scientific form give the digits and the
    // exponent; the plain form is built from them.
    char buffer[40];
    // One digit before the point and 14 after it make the 15. For -0.25 the digits end up as "25"
    // with exponent -1, and the result is "-.25".
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    std::string_view s(buffer);
    const bool negative = s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    const std::size_t e = s.find('e');
    std::string digits;
    for (const char c : s.substr(0, e))
        if (c != '.')
            digits.push_back(c);
    const int exponent = std::atoi(std::string(s.substr(e + 1)).c_str());
    // Trailing zeros carry no value here because the exponent keeps the scale.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string whole;
    std::string fraction;
    if (exponent >= 0) {
        // 1200 has digits "12" and exponent 3, so two zeros are added to fill four places; 12.5
        // has "125" and exponent 1, so it splits into "12" and "5".
        const auto whole_digits = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() <= whole_digits) {
            whole = digits + std::string(whole_digits - digits.size(), '0');
        } else {
            whole = digits.substr(0, whole_digits);
            fraction = digits.substr(whole_digits);
        }
    } else {
        // 0.0025 has digits "25" and exponent -3, so two zeros go in front and the result is
        // ".0025".
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    std::string out = negative ? "-" : "";
    out += whole;
    if (!fraction.empty())
        out += "." + fraction;
    return out;
}

}  // namespace sendix::text
