// JSON lines of the job log.
#include "tools/print-server/job_log.h"

#include "tools/print-server/fs_ops.h"
#include "tools/print-server/safe_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>

namespace spoold {

namespace {

// Gives a measurement three decimals, so 36 becomes 36.000. format_log_line puts the result into
// the line without quotes, which makes it a JSON number.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

// Walks the text byte by byte, escaping what JSON does not allow raw and copying valid multi-byte
// UTF-8 sequences whole. Raw line breaks never get through, which is what lets the log keep one
// entry per line.
std::string json_string(const std::string& text)
{
    std::string out = "\"";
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
                // The whole sequence is already copied, so the step by one at the end of the loop
                // has to be skipped.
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

// The id must stay the first key, written exactly this way: append_log_line_once recognises an
// earlier line by that opening text. Every value that is a string goes through json_string, so
// quotes inside names cannot end a value early.
std::string format_log_line(const Log_Entry& e)
{
    std::string line = "{\"id\":" + json_string(e.id) + ",\"time\":" + json_string(e.time) +
                       ",\"printer\":" + json_string(e.printer) + ",\"job\":" + json_string(e.job) +
                       ",\"outcome\":" + json_string(e.outcome) + ",\"folder\":" + json_string(e.folder);
    // Any outcome other than "printed" takes the other branch and carries a reason in place of
    // output, paper and pages.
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

// Takes both locks, looks for the id in the log's tail, then appends and syncs. Finding the line
// already there counts as success, so a commit that is run again can simply carry on.
bool append_log_line_once(const std::string& log_path, const std::string& id, const std::string& line,
                          std::size_t look_back, std::string* error)
{
    // One writer at a time: the workers of this server through the mutex,
    // other servers sharing the log through the lock on the file.
    static std::mutex in_process;
    const std::lock_guard<std::mutex> hold(in_process);
    // Read access is for the look back. O_APPEND puts each write at the current end of the file,
    // and O_NOFOLLOW refuses a log path whose last part is a symbolic link.
    const int fd = ::open(log_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0640);
    if (fd < 0) {
        // Kept aside because building the message may change errno, which the caller is promised.
        const int saved = errno;
        if (error)
            *error = "cannot open the log " + log_path + ": " + std::strerror(saved);
        errno = saved;
        return false;
    }
    const auto done = [fd](bool ok, int saved) {
        ::close(fd);  // also lets go of the lock
        // Set after the close, which may itself change errno.
        errno = saved;
        return ok;
    };
    struct stat info { };
    // Cleared so that a file that opens and locks but is not a regular one, which sets no errno of
    // its own, is reported as EINVAL.
    errno = 0;
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int saved = errno ? errno : EINVAL;
        if (error)
            *error = "cannot lock the log " + log_path + ": " + std::strerror(saved);
        return done(false, saved);
    }
    // Already there: written before a kill, maybe with other lines after it.
    if (look_back > 0) {
        // The closing quote and comma are part of the search, so id 7 does not match a line whose
        // id is 71.
        const std::string start = "{\"id\":" + json_string(id) + ",";
        // Never more than the file holds, which keeps the read offset from going negative: a 100
        // byte log is read from offset 0 even with a look back of 16 MiB.
        const off_t want = std::min<off_t>(info.st_size, static_cast<off_t>(look_back));
        std::string tail(static_cast<std::size_t>(want), '\0');
        const ssize_t got = ::pread(fd, tail.data(), tail.size(), info.st_size - want);
        tail.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        const std::size_t at = tail.find(start);
        // The match counts only at the start of a line or of the part read.
        if (at != std::string::npos && (at == 0 || tail[at - 1] == '\n'))
            return done(true, 0);
    }
    const std::string bytes = line + "\n";
    std::size_t written = 0;
    // One write may take only some of the bytes, so the loop goes on from where it stopped and
    // tries again after a signal.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    // Success is reported only once the line has been synced to disk.
    if (written == bytes.size() && ::fsync(fd) == 0)
        return done(true, 0);
    // A line cut short (a full disk) is taken back, so every line stays whole JSON.
    const int saved = written == bytes.size() ? errno : (errno ? errno : EIO);
    // The size was taken under the lock that is still held, so cutting back to it removes only
    // this call's bytes. If 300 of 500 bytes reached a 1000 byte log, it returns to 1000.
    if (::ftruncate(fd, info.st_size) == 0)
        ::fsync(fd);
    if (error)
        *error = "cannot append to the log " + log_path + ": " + std::strerror(saved);
    return done(false, saved);
}

// Uses gmtime_r with its own buffer, so several workers may call it at once.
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
