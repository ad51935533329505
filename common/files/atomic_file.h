// Writing a whole file so that readers, a kill or a power cut see the old
// file or the complete new one, never a cut one, and never a temporary name
// left behind. The one writer of every program of the tree.
//
// How: the bytes go into an unnamed file in the target's folder (O_TMPFILE),
// which is flushed and then given its name with linkat(); where the file
// system has no unnamed files, into a fresh name created with O_EXCL and
// O_NOFOLLOW, so a name planted by someone else (a link, a hard link to a
// file of theirs, a folder) is never written through. An existing target is
// replaced by a rename. The file gets exactly the mode the caller gives
// (no umask applied), and the file and its folder are flushed before the
// call returns.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace files {

// The system calls the writer's data goes through, and the moments a test
// may stop it at. Tests replace them to fail a write the way a full disk
// does, or to kill the process between steps.
class Write_Calls {
public:
    virtual ~Write_Calls() = default;
    // As write(2) and fsync(2): the result, errno set on failure.
    virtual long long write(int fd, const void* data, std::size_t length);
    virtual int sync(int fd);
    enum class Step { written, renamed };
    // Called after the data is flushed (not yet named) and after the name is in place.
    virtual void reached(Step) { }
};

Write_Calls& system_write_calls();

struct Write_Result {
    bool ok = false;
    int error = 0;        // errno of the failed step
    std::string message;  // the path and the system's reason when !ok
};

// Writes `bytes` as the whole file `path` with permissions `mode`.
Write_Result write_file_atomically(const std::string& path, std::string_view bytes, mode_t mode,
                                   Write_Calls& calls = system_write_calls());

// The process's file-creation mask, read without changing it (umask(2) can
// only be read by setting it, which races with other threads creating files).
mode_t current_umask();

}  // namespace files
