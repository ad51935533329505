// JSON lines of the job log.
#include "tools/print-server/job_log.h"

#include "tools/print-server/fs_ops.h"

#include <cstdio>
#include <ctime>

namespace spoold {

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
std::size_t utf8_length(const std::string& text, std::size_t i)
{
    // Bytes are read as unsigned char because a plain char may be signed, and 0xC3 would then
    // compare as a negative number.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    // The lead byte gives the length: C2 to DF two, E0 to EF three, F0 to F4 four. F5 to FF also
    // land in the three-byte case, which is why the next test rejects them by value. ASCII,
    // continuation bytes and C0 or C1 give 0.
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || c > 0xF4 || i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // Some second bytes are well formed but still not UTF-8: after E0 or F0 a low one is an
    // overlong form, after ED a high one is a surrogate (ED A0 80 would be U+D800), and after F4 a
    // high one passes U+10FFFF.
    if ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0) ||
        (c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90))
        return 0;
    return n;
}

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    // The header has no increment because a step is either one byte or a whole UTF-8 sequence.
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char escape[8];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c >= 0x80) {
            const std::size_t n = utf8_length(text, i);
            if (n == 0) {
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            } else {
                out.append(text, i, n);
                i += n;
                continue;
            }
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out + "\"";
}

std::string format_log_line(const Log_Entry& e)
{
    std::string line = "{\"id\":" + json_string(e.id) + ",\"time\":" + json_string(e.time) +
                       ",\"printer\":" + json_string(e.printer) + ",\"job\":" + json_string(e.job) +
                       ",\"outcome\":" + json_string(e.outcome) + ",\"folder\":" + json_string(e.folder);
    // Any outcome other than exactly "printed" gets a reason and none of the output fields.
    if (e.outcome == "printed") {
        line += ",\"output\":" + json_string(e.output) + ",\"copies\":" + std::to_string(e.copies) +
                ",\"paper_in\":" + number(e.paper_inches) + ",\"roll_left_in\":" + number(e.roll_left_inches) +
                ",\"pages\":[";
        for (std::size_t i = 0; i < e.pages.size(); ++i) {
            const Printed_Page& p = e.pages[i];
            line += std::string(i ? "," : "") + "{\"file\":" + json_string(p.file) + ",\"pdf\":" + json_string(p.pdf) +
                    ",\"width_in\":" + number(p.width_inches) + ",\"length_in\":" + number(p.length_inches) + "}";
        }
        line += "]";
    } else {
        line += ",\"reason\":" + json_string(e.reason);
    }
    return line + "}";
}

bool append_log_line_once(const std::string& log_path, const std::string& line, std::string* error)
{
    // The whole text is compared, id and time included, so a retry has to pass the identical line;
    // one formatted again with a new time would be appended as a second entry.
    if (last_line(log_path) == line)
        return true;
    return append_durably(log_path, line + "\n", error);
}

std::string utc_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace spoold
