// POSIX file descriptors for the copying, writing and reading code: one that
// closes on every way out, a loop that writes all of a buffer, and the safe
// opening of a file to be read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sendix::platform {

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) { }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor() { close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closing can report a late write error (NFS): a writer closes
    // explicitly and looks at the result.
    int close();

private:
    int fd_;
};

// Writes all of `length` bytes, resuming after short writes and signals;
// false with errno set on a failure.
bool write_all(int fd, const char* data, std::size_t length);

// A file opened to be read from start to end. The open does not block (a
// FIFO nobody writes, a device); the type is taken from the descriptor, so
// a name swapped after a check cannot slip a FIFO in; reads block again
// once the file is known to be a regular one.
struct RegularSource {
    Descriptor file;
    std::uint64_t size = 0;
    int error = 0;             // errno when the open or fstat failed
    bool not_regular = false;  // opened, but not a regular file (closed again)
};
RegularSource open_regular_source(const std::string& path);

}  // namespace sendix::platform
