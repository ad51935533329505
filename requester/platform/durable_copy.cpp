// Copies with copy_file_range (the kernel moves the bytes, no user buffer),
// falling back to large reads and writes where the file systems refuse it.
#include "platform/durable_copy.h"

#include "common/files/atomic_file.h"
#include "platform/descriptor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::platform {
namespace {

// Large enough that the per-chunk work (progress, pending events) costs
// nothing beside the copy, small enough that a progress bar moves.
constexpr std::size_t chunk_bytes = 16u << 20;
constexpr std::size_t fallback_buffer_bytes = 4u << 20;

std::string reason(int error)
{
    return std::strerror(error);
}

DurableResult failure(const std::string& path, int error)
{
    return {false, false, "'" + path + "': " + reason(error)};
}

// Writes all of `length` bytes, resuming after short writes and signals.
bool write_all(FileWriting& writing, int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const long long n = writing.write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

long long FileWriting::transfer(int in, int out, std::size_t length)
{
    return ::copy_file_range(in, nullptr, out, nullptr, length, 0);
}

long long FileWriting::write(int fd, const void* data, std::size_t length)
{
    return ::write(fd, data, length);
}

int FileWriting::sync(int fd)
{
    return ::fsync(fd);
}

void FileWriting::start_writeback(int fd, long long offset, long long length)
{
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
}

FileWriting& system_file_writing()
{
    static FileWriting writing;
    return writing;
}

DurableResult copy_file_durably(const std::string& source, const std::string& target, FileWriting& writing,
                                const CopyProgress& progress, Flush flush)
{
    // A FIFO named in the list must not hang the program.
    const RegularSource opened = open_regular_source(source);
    if (opened.not_regular)
        return {false, false, "'" + source + "': not a regular file"};
    if (!opened.file.valid())
        return failure(source, opened.error);
    const Descriptor& in = opened.file;
    const std::uint64_t total = opened.size;

    Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!out.valid())
        return failure(target, errno);
    auto fail = [&](int error) {
        out.close();
        ::unlink(target.c_str());
        return failure(target, error);
    };
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::uint64_t done = 0;
    bool kernel_copy = true;
    std::unique_ptr<char[]> buffer;
    for (;;) {
        long long n = 0;
        if (kernel_copy) {
            n = writing.transfer(in.get(), out.get(), chunk_bytes);
            if (n < 0 && done == 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                kernel_copy = false;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return fail(errno);
        } else {
            if (!buffer)
                buffer = std::make_unique<char[]>(fallback_buffer_bytes);
            n = ::read(in.get(), buffer.get(), fallback_buffer_bytes);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int error = errno;
                out.close();
                ::unlink(target.c_str());
                return failure(source, error);
            }
            if (n > 0 && !write_all(writing, out.get(), buffer.get(), static_cast<std::size_t>(n)))
                return fail(errno);
        }
        if (n == 0)
            break;
        // The disk writes this chunk while the next one is copied, so that
        // the flush at the end has little left to wait for.
        writing.start_writeback(out.get(), static_cast<long long>(done), n);
        done += static_cast<std::uint64_t>(n);
        if (progress && !progress(done, total)) {
            out.close();
            ::unlink(target.c_str());
            return {false, true, "'" + target + "': cancelled"};
        }
    }
    if (flush == Flush::Now && writing.sync(out.get()) != 0)
        return fail(errno);
    if (out.close() != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        return failure(target, error);
    }
    return {true, false, {}};
}

DurableResult write_file_durably(const std::string& path, std::string_view bytes, FileWriting& writing)
{
    // A reader (a print server waiting for a marker) or a kill at any moment
    // sees no file or the complete one, never an empty or cut one.
    struct Through final : files::Write_Calls {
        explicit Through(FileWriting& writing) : writing(writing) { }
        long long write(int fd, const void* data, std::size_t length) override
        {
            return writing.write(fd, data, length);
        }
        int sync(int fd) override { return writing.sync(fd); }
        FileWriting& writing;
    } calls(writing);
    const files::Write_Result written =
        files::write_file_atomically(path, bytes, 0644 & ~files::current_umask(), calls);
    if (!written.ok)
        return failure(path, written.error);
    return {true, false, {}};
}

DurableResult flush_file(const std::string& path, FileWriting& writing)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return failure(path, errno);
    if (writing.sync(fd.get()) != 0)
        return failure(path, errno);
    return {true, false, {}};
}

DurableResult sync_folder(const std::string& folder, FileWriting& writing)
{
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return failure(folder, errno);
    if (writing.sync(dir.get()) != 0)
        return failure(folder, errno);
    return {true, false, {}};
}

}  // namespace sendix::platform
