// POSIX file access for byte_file.h.
#include "platform/byte_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix {
namespace {

std::string failure(const std::string &what, const std::string &path, int error_number)
{
    return what + " " + path + ": " + std::strerror(error_number);
}

// Closes on every way out of a function.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }
    // Closing reports deferred write errors, so a writer closes explicitly.
    int close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

std::string folder_of(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ByteFileRead read_byte_file(const std::string &path, std::size_t max_bytes)
{
    ByteFileRead result;
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        result.error = failure("Cannot open", path, errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.error = failure("Cannot examine", path, errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = "Not a regular file: " + path;
        return result;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
        result.error = "File too large (" + std::to_string(st.st_size) + " bytes, at most "
                     + std::to_string(max_bytes) + "): " + path;
        return result;
    }
    // Read to the end rather than trusting st_size: the file may change underneath,
    // but never past the cap.
    result.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == result.bytes.size()) {
            if (result.bytes.size() > max_bytes) {
                result.bytes.clear();
                result.error = "File too large (grew past " + std::to_string(max_bytes)
                             + " bytes while read): " + path;
                return result;
            }
            result.bytes.resize(std::min(max_bytes + 1, result.bytes.size() * 2 + 1));
        }
        const ssize_t n = ::read(fd.get(), result.bytes.data() + used, result.bytes.size() - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.bytes.clear();
            result.error = failure("Cannot read", path, errno);
            return result;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    result.bytes.resize(used);
    result.ok = true;
    return result;
}

ByteFileWrite write_byte_file(const std::string &path, std::span<const std::uint8_t> bytes)
{
    ByteFileWrite result;
    const std::string folder = folder_of(path);
    std::string temp = folder + "/.sendix-XXXXXX";
    Descriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) {
        result.error = failure("Cannot write", path, errno);
        return result;
    }
    auto fail = [&](int error_number) {
        ::unlink(temp.c_str());
        result.error = failure("Cannot write", path, error_number);
        return result;
    };
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    // mkostemp makes the file 0600; a job or pen file is read by others (the print server).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd.get(), 0666 & ~mask) != 0)
        return fail(errno);
    if (::fsync(fd.get()) != 0)
        return fail(errno);
    if (fd.close() != 0)
        return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(errno);
    // The rename itself must reach the disk before a later marker (Done.Zor) does.
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    result.ok = true;
    return result;
}

} // namespace sendix
