// The first line of RollInfo.Dat, read without trusting the file: the print
// server writes it, but anything may stand in its place.
#include "schemes/roll_info.h"

#include "platform/text_file.h"

#include <QDir>

namespace sendix::schemes {

RollInfo read_roll_info(const QString& status_folder)
{
    const QString folder = status_folder.trimmed();
    if (folder.isEmpty())
        return {};
    // Only a small first line is of use: a huge or endless file must not
    // stall the five-second poll, and a FIFO or device in its place is no
    // roll information at all.
    const platform::FileBytes file =
        platform::read_file_prefix(QDir(folder).filePath(QStringLiteral("RollInfo.Dat")), platform::status_line_cap);
    if (platform::is_missing(file.error))
        return {};
    if (file.error != platform::TextFileError::None)
        return {RollInfo::State::Unreadable, {}};
    const std::vector<platform::TextLine> lines = platform::split_text_lines(file.bytes.left(file.bytes.indexOf('\n')));
    return {RollInfo::State::Found, lines.empty() ? QString() : lines.front().text.trimmed()};
}

}  // namespace sendix::schemes
