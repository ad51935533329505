// Reading untrusted files whole and writing files so that a failure never
// leaves a half-written one: the byte-level file access of job, pen and scheme files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace sendix::platform {

struct ByteFileRead {
    bool ok = false;
    std::string error;  // names the path and the reason when !ok
    std::vector<std::uint8_t> bytes;
};

// Opens without blocking (a FIFO or device never hangs the program), accepts
// regular files only and refuses a file larger than `max_bytes` before reading it.
ByteFileRead read_byte_file(const std::string& path, std::size_t max_bytes);

struct ByteFileWrite {
    bool ok = false;
    std::string error;  // names the path and the system's reason when !ok
};

// Writes through the one atomic writer (common/files/atomic_file.h): readers
// see the old file or the whole new one, and on failure an existing file is
// untouched and nothing else is left. The file's mode is 0666 less the umask.
ByteFileWrite write_byte_file(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace sendix::platform
