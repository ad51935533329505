/*
 * Runs Ghostscript as a child process and turns the raw PBM pages it writes to its standard output
 * into bordered pages of a Page_Set, one row at a time. render_document builds the arguments,
 * start forks the child with one pipe for pages and one for messages, and Pipe_Reader serves both
 * pipes against a single deadline. Page data has to be read to its end first, then the messages,
 * and only then is the exit status collected, because a child blocked on a full pipe cannot exit.
 * Failures go through convert::fail, which ends the process, so the private folder is also removed
 * by an exit handler.
 */
#include "tools/vector2tlc/ghostscript.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/convert/program/failure.h"
#include "tools/convert/limits.h"

namespace vector2tlc {

namespace {

// Reads the page pipe in blocks, and meanwhile Ghostscript's messages from
// the other pipe, of which only the end is kept: a document that prints
// without end fills no file. Past the deadline the reader reports the end.
class Pipe_Reader {
public:
    Pipe_Reader(int fd, int messages, std::chrono::steady_clock::time_point deadline)
        : fd_(fd), messages_(messages), deadline_(deadline)
    {
    }
    // Tells the deadline apart from a real end of the pipe, since get and read report both in the
    // same way.
    bool timed_out() const { return timed_out_; }
    // Ghostscript's last lines of complaint, after the page pipe ended.
    std::string complaint()
    {
        while (messages_ >= 0 && drain_messages()) { }
        return tail_;
    }
    int get()
    {
        if (next_ == end_ && !fill())
            return -1;
        return buffer_[next_++];
    }
    // Exactly count bytes, or false at the end.
    bool read(std::uint8_t* out, std::size_t count)
    {
        // A row may straddle two blocks: with 100 bytes wanted and 40 left in the buffer, 40 are
        // copied, fill fetches the next block and the other 60 follow.
        while (count > 0) {
            if (next_ == end_ && !fill())
                return false;
            const std::size_t step = std::min(count, end_ - next_);
            std::memcpy(out, buffer_ + next_, step);
            next_ += step;
            out += step;
            count -= step;
        }
        return true;
    }

private:
    bool fill()
    {
        for (;;) {
            // Counted in whole milliseconds, so less than one left is already a timeout. The time
            // is worked out anew on each turn, so interrupted or message-only wakeups do not
            // extend the deadline.
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                timed_out_ = true;
                return false;
            }
            pollfd ready[2] = {{fd_, POLLIN, 0}, {messages_, POLLIN, 0}};
            const int n =
                ::poll(ready, messages_ >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
            if (n < 0 && errno != EINTR)
                return false;
            if (n <= 0)
                continue;
            // Messages are taken even while no page data is ready: Ghostscript would otherwise
            // block on a full message pipe and never send the rest of the page.
            if (messages_ >= 0 && ready[1].revents)
                drain_messages();
            if (!ready[0].revents)
                continue;
            // A closed pipe also sets revents, so this read returns 0 then, and the end is
            // reported below.
            const ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            next_ = 0;
            end_ = static_cast<std::size_t>(got);
            return true;
        }
    }
    // One read of the message pipe; false at its end.
    bool drain_messages()
    {
        char block[4096];
        const ssize_t got = ::read(messages_, block, sizeof block);
        if (got < 0 && errno == EINTR)
            return true;
        // At the end the descriptor is closed and set to -1, which makes fill poll the page pipe
        // alone; a pipe at its end would otherwise wake every poll at once.
        if (got <= 0) {
            ::close(messages_);
            messages_ = -1;
            return false;
        }
        tail_.append(block, static_cast<std::size_t>(got));
        // Trimming waits until twice the kept size is passed, so that not every read shifts the
        // string: 8000 bytes plus 4096 new ones are cut to the last 4096.
        if (tail_.size() > 2 * kept_message_bytes)
            tail_.erase(0, tail_.size() - kept_message_bytes);
        return true;
    }
    static constexpr std::size_t kept_message_bytes = 4096;
    int fd_;
    // Closed by drain_messages at its end; fd_ stays the caller's to close.
    int messages_;
    std::chrono::steady_clock::time_point deadline_;
    bool timed_out_ = false;
    std::string tail_;
    std::uint8_t buffer_[1 << 16];
    // The unread bytes are buffer_[next_, end_); the two are equal when nothing is left.
    std::size_t next_ = 0, end_ = 0;
};

// A PBM header number after blanks and comments; -1 when damaged.
std::int64_t header_number(Pipe_Reader& in)
{
    int c = in.get();
    for (;;) {
        if (c == '#')
            while (c >= 0 && c != '\n')
                c = in.get();
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            c = in.get();
        else
            break;
    }
    std::int64_t value = 0;
    int digits = 0;
    while (c >= '0' && c <= '9') {
        // Further digits are dropped once the value reaches 2^40, so it stays below about 1.1e13:
        // far too large for a page, yet without overflow here or when the borders are added.
        if (value < (std::int64_t{1} << 40))
            value = value * 10 + (c - '0');
        ++digits;
        c = in.get();
    }
    return digits ? value : -1;  // the one blank after the number is gone
}

// Copies count bits from the start of source to dest at bit offset shift.
void copy_bits(const std::uint8_t* source, std::size_t count, std::uint8_t* dest, std::size_t dest_bytes,
               std::size_t shift)
{
    // On a byte boundary whole bytes are copied, so unused bits at the end of source come along;
    // the caller must have cleared them.
    if (shift % 8 == 0) {
        std::memcpy(dest + shift / 8, source, (count + 7) / 8);
        return;
    }
    // Each source byte is split over two: with s = 3, 0xFF puts 0x1F into out[i] and 0xE0 into
    // out[i + 1]. The first byte is merged with what dest holds, so the row must start out zeroed.
    const unsigned s = static_cast<unsigned>(shift % 8);
    std::uint8_t* out = dest + shift / 8;
    const std::size_t bytes = (count + 7) / 8;
    for (std::size_t i = 0; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(out[i] | (source[i] >> s));
        // The last byte's remainder may fall beyond the row; when the row has room for all count
        // bits, only padding is lost.
        if (shift / 8 + i + 1 < dest_bytes)
            out[i + 1] = static_cast<std::uint8_t>(source[i] << (8 - s));
    }
}

struct Child {
    pid_t pid = -1;
    int output = -1;
    int messages = -1;
};

Child start(const std::string& program, const std::vector<std::string>& args, const std::string& temporary)
{
    int fds[2], messages[2];
    // Close-on-exec keeps these descriptors out of Ghostscript; the copies dup2 makes as 1 and 2
    // do not inherit the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0 || ::pipe2(messages, O_CLOEXEC) != 0)
        convert::fail("cannot make a pipe: %s", std::strerror(errno));
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Its temporary files in the private folder only: the one folder safe
    // mode lets a document write to is then one nobody else shares.
    const std::string variables[] = {"TMPDIR=" + temporary, "TEMP=" + temporary, "TMP=" + temporary};
    const pid_t pid = fork();
    if (pid < 0)
        convert::fail("cannot start %s: %s", program.c_str(), std::strerror(errno));
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        std::signal(SIGPIPE, SIG_DFL);  // ignored here, not in Ghostscript
        // The soft limit raises SIGXCPU, which render_document recognises; the hard limit five
        // seconds later kills a child that survives it.
        const rlimit cpu{ghostscript_cpu_seconds, ghostscript_cpu_seconds + 5};
        setrlimit(RLIMIT_CPU, &cpu);
        const rlimit file_size{ghostscript_file_bytes, ghostscript_file_bytes};
        setrlimit(RLIMIT_FSIZE, &file_size);
        for (const std::string& v : variables)
            ::putenv(const_cast<char*>(v.c_str()));
        const int null = open("/dev/null", O_RDONLY);
        if (null >= 0)
            dup2(null, 0);
        dup2(fds[1], 1);
        dup2(messages[1], 2);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp fails. The text goes into the message pipe, and _exit skips the
        // exit handlers inherited from the converter, which would remove the folder.
        const char message[] = "cannot be started\n";
        (void)!write(2, message, sizeof message - 1);
        _exit(127);
    }
    // With the write ends still open here, the reader would never see the end of either pipe.
    close(fds[1]);
    close(messages[1]);
    return {pid, fds[0], messages[0]};
}

// Ghostscript's last lines of complaint, on one line, for our message.
std::string one_line(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r'))
        text.pop_back();
    if (text.size() > 400)
        text = "..." + text.substr(text.size() - 400);
    return text;
}

// A fresh folder of mode 0700 for one run, removed with everything in it.
class Private_Folder {
public:
    Private_Folder()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/vector2tlc-gs-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so the second attempt needs a fresh
        // pattern.
        if (!::mkdtemp(pattern.data())) {
            pattern = "/tmp/vector2tlc-gs-XXXXXX";
            if (!::mkdtemp(pattern.data()))
                convert::fail("cannot make a temporary folder: %s", std::strerror(errno));
        }
        path_ = pattern;
    }
    ~Private_Folder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    Private_Folder(const Private_Folder&) = delete;
    Private_Folder& operator=(const Private_Folder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

std::string ghostscript_program()
{
    const char* chosen = std::getenv("VECTOR2TLC_GS");
    return chosen && *chosen ? chosen : "gs";
}

void render_document(const std::string& source, Document_Kind kind, int dpi, const std::array<double, 4>& borders,
                     Page_Set& pages)
{
    const std::string program = ghostscript_program();
    // A source that looks like an option is named by a path that cannot.
    std::string path = source;
    if (!path.empty() && path[0] == '-')
        path = "./" + path;
    // Standard output carries the pages, so whatever the document prints is sent to stderr instead
    // of landing among the PBM data.
    std::vector<std::string> args{program,
                                  "-q",
                                  "-dSAFER",
                                  "-dBATCH",
                                  "-dNOPAUSE",
                                  "-dNOPROMPT",
                                  "-dQUIET",
                                  "-sDEVICE=pbmraw",
                                  "-r" + std::to_string(dpi),
                                  "-sOutputFile=-",
                                  "-sstdout=%stderr"};
    if (kind == Document_Kind::eps)
        args.push_back("-dEPSCrop");
    args.push_back("-f");
    args.push_back(path);

    // convert::fail ends the process without unwinding: the folder is then
    // removed at exit (a killed converter leaves it behind; the print server
    // points TMPDIR into the job's work folder, which goes with the job).
    Private_Folder folder;
    // Static because a handler without captures can reach nothing else. It is constructed before
    // the handler is registered, so it is destroyed only after the handler has run.
    static std::string to_remove;
    to_remove = folder.path();
    static const bool at_exit = std::atexit([] {
                                    std::error_code ignored;
                                    if (!to_remove.empty())
                                        std::filesystem::remove_all(to_remove, ignored);
                                }) == 0;
    (void)at_exit;

    std::signal(SIGPIPE, SIG_IGN);
    const Child child = start(program, args, folder.path());
    Pipe_Reader in(child.output, child.messages,
                   std::chrono::steady_clock::now() + std::chrono::seconds(ghostscript_wall_seconds));
    // Does not return. The kill comes before waitpid, which could otherwise wait for a child that
    // is still running; a timeout outranks the given problem, since it looks like a premature end
    // to the code that calls this.
    const auto stop = [&](const char* problem) {
        kill(child.pid, SIGKILL);
        close(child.output);
        waitpid(child.pid, nullptr, 0);
        if (in.timed_out())
            convert::fail("%s: Ghostscript took more than %d s", source.c_str(), ghostscript_wall_seconds);
        convert::fail("%s: %s", source.c_str(), problem);
    };

    // Borders are inches in the order left, top, right, bottom: 0.5 at 300 dpi gives 150 pixels.
    const std::int64_t left = std::lround(borders[0] * dpi), top = std::lround(borders[1] * dpi);
    const std::int64_t right = std::lround(borders[2] * dpi), bottom = std::lround(borders[3] * dpi);
    std::vector<std::uint8_t> line;
    for (;;) {
        // The end is normal only here, between pages; anywhere later it is an error.
        const int p = in.get();
        if (p < 0)
            break;
        if (p != 'P' || in.get() != '4')
            stop("Ghostscript sent something other than PBM pages");
        // Width is read first, as PBM has it; reading height also takes the single blank before
        // the rows, so the next byte is pixel data.
        const std::int64_t width = header_number(in), height = header_number(in);
        if (width <= 0 || height <= 0)
            stop("Ghostscript sent a damaged page header");
        const std::int64_t page_width = width + left + right, page_height = height + top + bottom;
        if (convert::image_size_problem(page_width, page_height))
            stop("a page is larger than the converters take at this resolution");
        pages.begin_page(static_cast<std::int32_t>(page_width), static_cast<std::int32_t>(page_height), dpi);
        line.resize(static_cast<std::size_t>((width + 7) / 8));
        for (std::int64_t y = 0; y < page_height; ++y) {
            std::uint8_t* band = pages.band();
            // Zero is white in PBM, so this paints the borders as well as preparing the row for
            // copy_bits.
            std::memset(band, 0, pages.stride());
            if (y >= top && y < top + height) {
                if (!in.read(line.data(), line.size()))
                    stop("Ghostscript ended within a page");
                // Clears the padding bits, which would show as ink in the right border: a width of
                // 13 keeps the top five bits of the last byte, mask 0xF8.
                if (width % 8)
                    line.back() = static_cast<std::uint8_t>(line.back() & (0xFF << (8 - width % 8)));
                copy_bits(line.data(), static_cast<std::size_t>(width), band, pages.stride(),
                          static_cast<std::size_t>(left));
            }
            pages.put_band(1);
        }
        pages.end_page();
    }
    // A deadline that passes between two pages ends the loop like a finished document, so it is
    // checked before the pages count as complete.
    if (in.timed_out())
        stop("took too long");
    close(child.output);
    const std::string complaint = one_line(in.complaint());
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) { }
    // 127 is the status start's child leaves with when execvp fails.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && pages.pages() == 0)
        convert::fail("%s: Ghostscript (%s) cannot be started; install ghostscript", source.c_str(), program.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
            convert::fail("%s: Ghostscript took more than %d s of processor time", source.c_str(),
                          ghostscript_cpu_seconds);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ)
            convert::fail("%s: Ghostscript wrote a file larger than %lld bytes", source.c_str(),
                          static_cast<long long>(ghostscript_file_bytes));
        convert::fail("%s: Ghostscript failed%s%s", source.c_str(), complaint.empty() ? "" : ": ", complaint.c_str());
    }
    if (pages.pages() == 0)
        convert::fail("%s: Ghostscript rendered no page%s%s", source.c_str(), complaint.empty() ? "" : ": ",
                      complaint.c_str());
}

}  // namespace vector2tlc
