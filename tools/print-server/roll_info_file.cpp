// Parsing and writing RollInfo.Dat.
#include "tools/print-server/roll_info_file.h"
#include "tools/print-server/trimmed.h"

#include "platform/byte_file.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace spoold {

namespace {

// Accepts text only when all of it is one finite number: "36in" and "" fail, and so do "inf" and
// "nan", which strtod itself would take. On failure value is left as it was, which parse_roll_info
// relies on.
bool parse_number(const std::string& text, double& value)
{
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

}  // namespace

// Reads the status line first and lets the key lines overwrite it, then checks the result once,
// whichever line it came from. Of repeated keys the last usable one counts, and unknown keys are
// ignored.
std::optional<Roll_Info> parse_roll_info(const std::string& text, std::string* problem)
{
    Roll_Info roll;
    bool has_width = false, has_length = false;
    std::istringstream lines(text);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        // getline leaves the CR of a CR LF line end in place, and parse_number would refuse a
        // number followed by one.
        line = trimmed(line);
        if (first) {
            first = false;
            static const std::regex status(
                R"(^([0-9]+(?:\.[0-9]+)?)\s*(?:"|in)\s*(.*?)\s*roll,\s*([0-9]+(?:\.[0-9]+)?)\s*ft\b.*)",
                std::regex::icase);
            std::smatch m;
            // For 36" Bond roll, 211 ft left - Ready this gives width 36, media Bond and 211 * 12
            // = 2532 inches. A first line of another form is passed over, and the key lines must
            // then supply both numbers.
            if (std::regex_match(line, m, status)) {
                has_width = parse_number(m[1].str(), roll.width);
                roll.media = m[2].str();
                has_length = parse_number(m[3].str(), roll.length);
                roll.length *= 12;
            }
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        // A value that is no number leaves what the status line said.
        if (key == "width")
            has_width = parse_number(value, roll.width) || has_width;
        else if (key == "length")
            has_length = parse_number(value, roll.length) || has_length;
        else if (key == "media")
            roll.media = value;
        else if (key == "last-job")
            roll.last_job = value;
    }
    const auto refuse = [&](const std::string& why) -> std::optional<Roll_Info> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (!has_width || !has_length)
        return refuse("names no roll width and length");
    char value[64];
    // A width of 0 is refused, but a length of 0 is valid below: it is a roll that has run out.
    if (roll.width <= 0 || roll.width > max_roll_width_inches) {
        std::snprintf(value, sizeof value, "%.6g", roll.width);
        return refuse(std::string("names a roll width of ") + value + " inches, which no printer takes");
    }
    if (roll.length < 0 || roll.length > max_roll_length_inches) {
        std::snprintf(value, sizeof value, "%.6g", roll.length);
        return refuse(std::string("names a roll length of ") + value + " inches, which no roll has");
    }
    return roll;
}

std::string format_roll_info(const Roll_Info& roll)
{
    char number[64];
    std::string status;
    std::snprintf(number, sizeof number, "%g", roll.width);
    status = std::string(number) + "\" " + (roll.media.empty() ? "" : roll.media + " ") + "roll, ";
    // The tiny addition keeps a length that falls just short of a whole foot through
    // floating-point error from losing that foot. 2533.5 inches is 211.125 feet and shows as 211.
    const long feet = static_cast<long>(std::floor(std::max(0.0, roll.length) / 12 + 1e-9));
    // Judged by inches, not by the feet shown: 6 inches left reads "0 ft left - Ready".
    status += std::to_string(feet) + " ft left - " + (roll.length > 0 ? "Ready" : "Out of paper");
    std::string text = status + "\r\n";
    // number still holds the width here; the next snprintf replaces it with the length.
    text += "width=" + std::string(number) + "\r\n";
    std::snprintf(number, sizeof number, "%.3f", std::max(0.0, roll.length));
    text += "length=" + std::string(number) + "\r\n";
    if (!roll.media.empty())
        text += "media=" + roll.media + "\r\n";
    if (!roll.last_job.empty())
        text += "last-job=" + roll.last_job + "\r\n";
    return text;
}

std::string roll_info_path(const std::string& status_folder)
{
    return status_folder + "/RollInfo.Dat";
}

std::optional<Roll_Info> read_roll_info_file(const std::string& status_folder, std::string* error)
{
    const std::string path = roll_info_path(status_folder);
    const sendix::platform::ByteFileRead read = sendix::platform::read_byte_file(path, 64 * 1024);
    if (!read.ok) {
        if (error)
            *error = read.error;
        return std::nullopt;
    }
    std::string problem;
    auto roll = parse_roll_info(std::string(read.bytes.begin(), read.bytes.end()), &problem);
    // The problem texts begin with a verb, so the path in front completes the sentence:
    // ".../RollInfo.Dat names no roll width and length".
    if (!roll && error)
        *error = path + " " + problem;
    return roll;
}

}  // namespace spoold
