// Escaping control characters and broken UTF-8.
#include "tools/print-server/safe_text.h"

#include <cstdio>

namespace spoold {

// Returns the byte count of the valid UTF-8 character at i, or 0 when there is none; i must lie
// inside text.
std::size_t utf8_length(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80)
        return 1;
    // C0 and C1 could only begin overlong forms, and F5 upward lies beyond Unicode, so neither
    // gets a length.
    const std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // The second byte decides these cases: overlong forms after E0 and F0, surrogates after ED,
    // and values above U+10FFFF after F4.
    if ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0) || (c == 0xF0 && byte(i + 1) < 0x90) ||
        (c == 0xF4 && byte(i + 1) >= 0x90))
        return 0;
    return n;
}

std::string safe_text(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8_length(text, i);
        // C1 controls are U+0080 to U+009F: C2 80 to C2 9F.
        const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
        // Backslashes are doubled so that a literal \x41 in the text cannot be mistaken for an
        // escape made here.
        if (c == '\\') {
            out += "\\\\";
        } else if (n == 0 || c < 0x20 || c == 0x7F || c1) {
            // A broken sequence loses one byte at a time and decoding resumes at the next, so E2
            // 82 41 becomes \xE2\x82A and the A survives.
            const std::size_t bytes = c1 ? 2 : 1;
            for (std::size_t k = 0; k < bytes; ++k) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i + k]));
                out += escape;
            }
            i += bytes;
            continue;
        } else {
            out.append(text, i, n);
            i += n;
            continue;
        }
        ++i;
    }
    return out;
}

}  // namespace spoold
