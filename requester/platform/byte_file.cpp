// Byte-level file access for byte_file.h: reading through the one safe
// reader of text_file.h, writing through the one atomic writer.
#include "platform/byte_file.h"

#include "common/files/atomic_file.h"
#include "platform/text_file.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace sendix::platform {
namespace {

std::string failure(const std::string& what, const std::string& path, int error_number)
{
    return what + " " + path + ": " + std::strerror(error_number);
}

}  // namespace

ByteFileRead read_byte_file(const std::string& path, std::size_t max_bytes)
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

ByteFileWrite write_byte_file(const std::string& path, std::span<const std::uint8_t> bytes)
{
    // Job and pen files are read by others (the print server): the mode a
    // newly created file of the user gets.
    const files::Write_Result written =
        files::write_file_atomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                     0666 & ~files::current_umask());
    ByteFileWrite result;
    result.ok = written.ok;
    if (!written.ok)
        result.error = failure("Cannot write", path, written.error);
    return result;
}

}  // namespace sendix::platform
