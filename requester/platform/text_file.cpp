// Safe reading of text files: POSIX open with O_NONBLOCK, a type check on the
// descriptor, a capped read loop.
#include "platform/text_file.h"

#include "platform/descriptor.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::platform {
namespace {

TextFileError open_error(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG:
        return TextFileError::NotFound;
    case ENXIO:  // a socket, or a FIFO opened for writing
    case ENODEV:
    case EISDIR:
        return TextFileError::NotRegular;
    default:
        return TextFileError::Unreadable;
    }
}

FileBytes read_capped(const QString& path, qint64 max_bytes, bool refuse_longer)
{
    if (path.isEmpty())
        return {TextFileError::NotFound, {}};
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK: opening a FIFO nobody writes returns at once instead of
    // waiting for a writer, and a regular-looking file that would block on
    // read (/proc/kmsg) answers EAGAIN. O_NOCTTY: a terminal named here must
    // not become ours.
    int fd;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {open_error(errno), {}, errno};
    const Descriptor file(fd);
    struct stat status { };
    if (::fstat(file.get(), &status) != 0)
        return {TextFileError::Unreadable, {}, errno};
    if (!S_ISREG(status.st_mode))
        return {TextFileError::NotRegular, {}};

    // The size from fstat is only a hint: /proc files say 0, and a file may
    // grow while it is read. One byte past the cap tells a file that is too
    // long from one that fits exactly.
    const qint64 limit = refuse_longer ? max_bytes + 1 : max_bytes;
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(std::min<qint64>(std::max<qint64>(status.st_size, 0) + 1, limit)));
    char chunk[65536];
    while (bytes.size() < limit) {
        const qint64 want = std::min<qint64>(sizeof chunk, limit - bytes.size());
        const ssize_t got = ::read(file.get(), chunk, static_cast<size_t>(want));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {TextFileError::Unreadable, {}, errno};  // EAGAIN included: it would block
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<qsizetype>(got));
    }
    if (refuse_longer && bytes.size() > max_bytes)
        return {TextFileError::TooLarge, {}};
    return {TextFileError::None, std::move(bytes)};
}

}  // namespace

FileBytes read_file_bytes(const QString& path, qint64 max_bytes)
{
    return read_capped(path, max_bytes, /*refuse_longer=*/true);
}

FileBytes read_file_prefix(const QString& path, qint64 max_bytes)
{
    return read_capped(path, max_bytes, /*refuse_longer=*/false);
}

bool is_regular_file(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat status { };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

QString decode_text_line(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

std::vector<TextLine> split_text_lines(const QByteArray& contents)
{
    std::vector<TextLine> lines;
    qsizetype begin = 0;
    while (begin < contents.size()) {
        qsizetype end = contents.indexOf('\n', begin);
        const qsizetype next = end < 0 ? contents.size() : end + 1;
        if (end < 0)
            end = contents.size();
        QByteArray bytes = contents.mid(begin, end - begin);
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        lines.push_back({decode_text_line(bytes), std::move(bytes)});
        begin = next;
    }
    return lines;
}

TextFile read_text_file(const QString& path, qint64 max_bytes)
{
    FileBytes file = read_file_bytes(path, max_bytes);
    if (file.error != TextFileError::None)
        return {file.error, {}};
    return {TextFileError::None, split_text_lines(file.bytes)};
}

}  // namespace sendix::platform
