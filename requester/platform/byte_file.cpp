// Byte-level file access for byte_file.h: reading through the one safe
// reader of text_file.h, writing through a temporary file and a rename.
#include "platform/byte_file.h"

#include "platform/descriptor.h"
#include "platform/text_file.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix {
namespace {

std::string failure(const std::string &what, const std::string &path, int error_number)
{
    return what + " " + path + ": " + std::strerror(error_number);
}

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
    // One reader for every file the requester is given: the same open, type
    // check and capped read as the text files.
    const qint64 cap = static_cast<qint64>(std::min<std::size_t>(max_bytes, std::numeric_limits<qint64>::max() - 1));
    FileBytes file = read_file_bytes(QString::fromStdString(path), cap);
    ByteFileRead result;
    switch (file.error) {
    case TextFileError::None:
        result.ok = true;
        result.bytes.assign(file.bytes.begin(), file.bytes.end());
        break;
    case TextFileError::NotFound:
        result.error = failure("Cannot open", path, file.system_error ? file.system_error : ENOENT);
        break;
    case TextFileError::NotRegular:
        result.error = "Not a regular file: " + path;
        break;
    case TextFileError::TooLarge:
        result.error = "File too large (more than " + std::to_string(max_bytes) + " bytes): " + path;
        break;
    case TextFileError::Unreadable:
        result.error = failure("Cannot read", path, file.system_error ? file.system_error : EIO);
        break;
    }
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
    if (!write_all(fd.get(), reinterpret_cast<const char *>(bytes.data()), bytes.size()))
        return fail(errno);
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
