// The atomic whole-file writer of atomic_file.h.
#include "common/files/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace files {

namespace {

// Closes on every path out.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) { }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

Write_Result failure(const std::string& path, int error)
{
    return {false, error, "'" + path + "': " + std::strerror(error)};
}

// A name for the file while it is written or before it replaces the target:
// hidden, short whatever the target's length (a target name may use all of
// the 255 bytes a name may have), and new at every call.
std::string temporary_name()
{
    unsigned char random[8];
    if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        static unsigned counter = 0;
        const unsigned long long mix = static_cast<unsigned long long>(::getpid()) << 32 ^ ++counter ^
                                       static_cast<unsigned long long>(::time(nullptr));
        std::memcpy(random, &mix, sizeof random);
    }
    char name[32];
    std::snprintf(name, sizeof name, ".~%02x%02x%02x%02x%02x%02x%02x%02x.tmp", random[0], random[1], random[2],
                  random[3], random[4], random[5], random[6], random[7]);
    return name;
}

bool write_all(Write_Calls& calls, int fd, const char* data, std::size_t length)
{
    while (length > 0) {
        const long long n = calls.write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Gives the unnamed file `fd` the name `name` in `folder`.
int link_unnamed(int fd, int folder, const std::string& name)
{
    if (::linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    // Without the capability AT_EMPTY_PATH needs, through /proc.
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW);
}

}  // namespace

long long Write_Calls::write(int fd, const void* data, std::size_t length)
{
    return ::write(fd, data, length);
}

int Write_Calls::sync(int fd)
{
    return ::fsync(fd);
}

Write_Calls& system_write_calls()
{
    static Write_Calls calls;
    return calls;
}

Write_Result write_file_atomically(const std::string& path, std::string_view bytes, mode_t mode, Write_Calls& calls)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder_path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return failure(path, EISDIR);
    const Fd folder(::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        return failure(path, errno);

    // Unnamed where the file system can; else a fresh name nobody planted.
    std::string temporary;
    Fd file(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode & 07777));
    if (file.get() < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
            return failure(path, errno);
        for (int tries = 0; file.get() < 0 && tries < 16; ++tries) {
            temporary = temporary_name();
            file.reset(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                mode & 07777));
            if (file.get() < 0 && errno != EEXIST)
                return failure(path, errno);
        }
        if (file.get() < 0)
            return failure(path, EEXIST);
    }
    const auto fail = [&](int error) {
        if (!temporary.empty())
            ::unlinkat(folder.get(), temporary.c_str(), 0);
        return failure(path, error);
    };
    // The mode exactly as asked: creation applied the umask.
    if (::fchmod(file.get(), mode & 07777) != 0)
        return fail(errno);
    if (!write_all(calls, file.get(), bytes.data(), bytes.size()) || calls.sync(file.get()) != 0)
        return fail(errno);
    calls.reached(Write_Calls::Step::written);

    if (temporary.empty()) {
        // A missing target takes the name at once; an existing one is
        // replaced through a second, temporary name.
        if (link_unnamed(file.get(), folder.get(), name) != 0) {
            if (errno != EEXIST)
                return fail(errno);
            for (int tries = 0;; ++tries) {
                temporary = temporary_name();
                if (link_unnamed(file.get(), folder.get(), temporary) == 0)
                    break;
                if (errno != EEXIST || tries == 16) {
                    const int error = errno;
                    temporary.clear();
                    return fail(error);
                }
            }
        }
    }
    if (!temporary.empty() && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
        return fail(errno);
    // The data is already on the disk: closing can lose nothing now.
    file.reset(-1);
    calls.reached(Write_Calls::Step::renamed);
    if (calls.sync(folder.get()) != 0)
        return failure(path, errno);
    return {true, 0, {}};
}

mode_t current_umask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace files
