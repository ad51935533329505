// Copying plot files into a job folder at the speed of the disk, and the small
// writes a job folder's completeness depends on, each flushed to the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sendix::platform {

// The system calls the copies write through: tests replace them to fail a
// write the way a full disk does. Each call returns what the system call
// returns and leaves errno set on failure.
class FileWriting {
public:
    virtual ~FileWriting() = default;
    // Moves up to `length` bytes from `in` to `out` at their current offsets:
    // the bytes moved, 0 at the end of `in`, -1 on failure.
    virtual long long transfer(int in, int out, std::size_t length);
    virtual long long write(int fd, const void* data, std::size_t length);
    virtual int sync(int fd);
    // Starts writing a range of `fd` to the disk without waiting for it.
    virtual void start_writeback(int fd, long long offset, long long length);
};

// The real system calls.
FileWriting& system_file_writing();

struct DurableResult {
    bool ok = false;
    bool cancelled = false;  // the progress callback asked to stop
    std::string error;       // the path and the system's reason when !ok
};

// Called after each chunk with the bytes copied and the source's size;
// returning false stops the copy (the partial target is removed).
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

enum class Flush {
    Now,    // the copy is on the disk when the call returns
    Later,  // writing to the disk has started; the caller flushes (flush_file)
};

// Copies a regular file over `target` (replacing it); with Flush::Now the
// copy is on the disk before it returns. A failed or cancelled copy removes
// the target, so a file that is there is whole.
DurableResult copy_file_durably(const std::string& source, const std::string& target,
                                FileWriting& writing = system_file_writing(), const CopyProgress& progress = {},
                                Flush flush = Flush::Now);

// Waits until a file's data and stamps are on the disk.
DurableResult flush_file(const std::string& path, FileWriting& writing = system_file_writing());

// Writes `bytes` as the whole file at `path` and flushes it and its folder
// to the disk, through the one atomic writer (common/files/atomic_file.h),
// so that `path` never exists cut short; on failure nothing is left.
DurableResult write_file_durably(const std::string& path, std::string_view bytes,
                                 FileWriting& writing = system_file_writing());

// Flushes a folder's entries (names created or renamed in it) to the disk.
DurableResult sync_folder(const std::string& folder, FileWriting& writing = system_file_writing());

}  // namespace sendix::platform
