// Moves, whole writes, durable appends and folder walks for the print server.
#include "tools/print-server/fs_ops.h"

#include "common/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ftw.h>

namespace spoold {

namespace {

// Wraps POSIX file calls into steps that report failure through a bool, an enum value or an empty
// list, with errno's text in an optional error string. Moves and folder creation flush the parent
// folder they changed, which they find with the path helpers further down. Where errno alone is
// ambiguous, entry_kind() settles the case by looking at the path without following links. The
// path helpers work on strings only and never touch the disk.
void set_error(std::string* error, const std::string& what)
{
    if (error)
        *error = what + ": " + std::strerror(errno);
}

}  // namespace

Move_Result move_no_replace(const std::string& from, const std::string& to, std::string* error)
{
    // The test for an existing target and the rename are one kernel step, so no other process can
    // slip a file in between them.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        sync_folder(parent_folder(to));
        if (parent_folder(to) != parent_folder(from))
            sync_folder(parent_folder(from));
        return Move_Result::moved;
    }
    // Kept at once: building the message and the lstat() in entry_kind() may both change errno.
    const int saved = errno;
    set_error(error, "cannot move " + from + " to " + to);
    if (saved == EEXIST || saved == ENOTEMPTY)
        return Move_Result::target_exists;
    // ENOENT also comes when the target's folder is missing; only a look at the source tells the
    // two apart, and the other case ends as failed.
    if (saved == ENOENT && entry_kind(from) == Entry_Kind::missing)
        return Move_Result::source_missing;
    return Move_Result::failed;
}

bool write_file_atomically(const std::string& path, const std::string& bytes, mode_t mode, std::string* error)
{
    const files::Write_Result written = files::write_file_atomically(path, bytes, mode);
    if (!written.ok && error)
        *error = "cannot write " + written.message;
    // Set last, because building the message may change errno, which callers are promised on
    // failure.
    errno = written.error;
    return written.ok;
}

void sync_folder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool folder_lacks_space(const std::string& folder, const std::string& message)
{
    // Matches the text that strerror() gives, as set_error() appends it to its messages.
    if (message.find(std::strerror(ENOSPC)) != std::string::npos ||
        message.find(std::strerror(EDQUOT)) != std::string::npos)
        return true;
    struct statvfs disk;
    std::string probe = folder;
    // The folder may not exist yet, so the walk climbs to the nearest ancestor that answers:
    // /out/a/b, /out/a, /out. parent_folder() ends at "/" or ".", which ends the loop.
    while (::statvfs(probe.c_str(), &disk) != 0) {
        if (probe == "/" || probe == ".")
            return false;
        probe = parent_folder(probe);
    }
    // Widened before multiplying so a large disk cannot overflow. With 4096-byte fragments, 255
    // free ones (1044480 bytes) are too few and 256 are enough.
    return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < (1u << 20);
}

bool remove_tree(const std::string& path)
{
    if (entry_kind(path) == Entry_Kind::missing)
        return true;
    // An entry that is already gone counts as removed; any other error returns -1, which stops the
    // walk.
    auto remove_one = [](const char* name, const struct stat*, int, struct FTW*) -> int {
        return ::remove(name) == 0 || errno == ENOENT ? 0 : -1;
    };
    // FTW_PHYS: links are removed, never followed; FTW_DEPTH: contents first.
    ::nftw(path.c_str(), remove_one, 16, FTW_DEPTH | FTW_PHYS);
    return entry_kind(path) == Entry_Kind::missing;
}

bool ensure_folder(const std::string& path, std::string* error, mode_t mode)
{
    if (::mkdir(path.c_str(), mode) == 0) {
        ::chmod(path.c_str(), mode);  // the mode asked for, whatever the umask
        sync_folder(parent_folder(path));
        return true;
    }
    // An existing folder keeps its mode. A symbolic link to a folder is refused, since
    // entry_kind() reports the link itself.
    if (errno == EEXIST && entry_kind(path) == Entry_Kind::folder)
        return true;
    set_error(error, "cannot create the folder " + path);
    return false;
}

Entry_Kind entry_kind(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return Entry_Kind::missing;
    if (S_ISLNK(info.st_mode))
        return Entry_Kind::symlink;
    if (S_ISDIR(info.st_mode))
        return Entry_Kind::folder;
    if (S_ISREG(info.st_mode))
        return Entry_Kind::regular;
    return Entry_Kind::other;
}

std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir() promises no order; this one is by bytes, so "10" comes before "9".
    std::sort(names.begin(), names.end());
    return names;
}

std::string job_file_name(const std::string& prefix, const std::string& job)
{
    // With the prefix ".cups-" (6 bytes), a job name of 249 bytes is kept as it is and one of 250
    // is hashed.
    if (prefix.size() + job.size() <= max_name_bytes)
        return prefix + job;
    // FNV-1a, 64 bits: the record itself names its job, so a clash only
    // makes a job wait for the other's record to go.
    std::uint64_t hash = 14695981039346656037ull;
    // The cast keeps bytes above 127 from being sign-extended, so the digest is the same whether
    // char is signed or not.
    for (const char c : job)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    char digest[24];
    // Always 17 bytes, "#" and 16 hex digits, so the name fits as long as the prefix has at most
    // 238 bytes.
    std::snprintf(digest, sizeof digest, "#%016llx", static_cast<unsigned long long>(hash));
    return prefix + digest;
}

std::string join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string base_name(const std::string& path)
{
    // A trailing slash leaves an empty name: "a/b/" gives "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string parent_folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace spoold

namespace spoold {

void kill_point(const char* step)
{
    // Read once, at the first call; later changes to the environment have no effect.
    static const char* wanted = std::getenv("ZOR_SPOOLD_KILL_AT");
    if (wanted && std::strcmp(wanted, step) == 0)
        ::kill(::getpid(), SIGKILL);
}

}  // namespace spoold
