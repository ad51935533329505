// Copying a file whole through a temporary file and a rename.
#include "platform/file_copy.h"

#include "platform/descriptor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::platform {
namespace {

CopyOutcome failure(const std::string& path, int error_number)
{
    return {false, "'" + path + "': " + std::strerror(error_number)};
}

}  // namespace

CopyOutcome copy_file_replacing(const QString& source_path, const QString& target_path)
{
    const std::string source = source_path.toStdString();
    const std::string target = target_path.toStdString();
    // A FIFO given as a source must not hang the program.
    const RegularSource opened = open_regular_source(source);
    if (opened.not_regular)
        return {false, "'" + source + "': not a regular file"};
    if (!opened.file.valid())
        return failure(source, opened.error);
    const Descriptor& in = opened.file;

    // Hidden and beside the target, so the rename stays on one file system.
    const std::size_t slash = target.rfind('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::string temporary = target.substr(0, name_at) + "." + target.substr(name_at) + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    Descriptor out(::mkostemp(name.data(), O_CLOEXEC));
    if (!out.valid())
        return failure(target, errno);
    auto fail = [&](int error) {
        out.close();
        ::unlink(name.data());
        return failure(target, error);
    };
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            out.close();
            ::unlink(name.data());
            return failure(source, error);
        }
        if (n == 0)
            break;
        if (!write_all(out.get(), buffer.data(), static_cast<std::size_t>(n)))
            return fail(errno);
    }
    // mkostemp makes the file private; a copy gets the usual permissions.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(out.get(), 0666 & ~mask) != 0 || ::fsync(out.get()) != 0)
        return fail(errno);
    if (out.close() != 0) {
        const int error = errno;
        ::unlink(name.data());
        return failure(target, error);
    }
    if (::rename(name.data(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(name.data());
        return failure(target, error);
    }
    return {true, {}};
}

}  // namespace sendix::platform
