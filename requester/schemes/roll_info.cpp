#include "schemes/roll_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sendix {

namespace {

// Only a small first line is of use; a huge or endless file must not stall
// the five-second poll.
constexpr qint64 longest_line = 4096;

} // namespace

RollInfo read_roll_info(const QString &status_folder)
{
    const QString folder = status_folder.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    const QString path = QDir(folder).filePath(QStringLiteral("RollInfo.Dat"));
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {RollInfo::State::Unreadable, {}};
    const QByteArray raw = file.readLine(longest_line);
    if (raw.isEmpty() && file.error() != QFileDevice::NoError)
        return {RollInfo::State::Unreadable, {}};
    QString line = QString::fromUtf8(raw);
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return {RollInfo::State::Found, line.trimmed()};
}

} // namespace sendix
