// Descriptors, whole writes and the safe opening of a source file.
#include "platform/descriptor.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::platform {

int Descriptor::close()
{
    // Closing again is harmless and returns 0, so the destructor may follow an explicit close.
    if (fd_ < 0)
        return 0;
    const int rc = ::close(fd_);
    // Forgotten even when close failed: the number may already belong to another file, which a
    // second close would hit.
    fd_ = -1;
    return rc;
}

bool write_all(int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // If 4 of 10 bytes were taken, the next round starts at the fifth with 6 left.
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

RegularSource open_regular_source(const std::string& path)
{
    RegularSource source;
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!file.valid()) {
        source.error = errno;
        return source;
    }
    struct stat info { };
    if (::fstat(file.get(), &info) != 0) {
        // Saved before the return, where closing the descriptor could change errno.
        source.error = errno;
        return source;
    }
    if (!S_ISREG(info.st_mode)) {
        source.not_regular = true;
        return source;
    }
    // Only O_NONBLOCK is cleared; the other status flags are kept.
    if (const int flags = ::fcntl(file.get(), F_GETFL); flags >= 0)
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    return {std::move(file), static_cast<std::uint64_t>(info.st_size), 0, false};
}

}  // namespace sendix::platform
