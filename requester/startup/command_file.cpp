// A file named on the command line.
#include "command_file.h"

#include "platform/paths.h"
#include "platform/string_table.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFileInfo>

namespace sendix::startup {
namespace {

// Trims blanks and tabs at both ends (not other white space: a name may hold it).
QString trim_blanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// A list file may name anything, but only regular files are worth printing:
// a FIFO, device or socket named here is treated as missing, since reading
// it later (to copy or convert it) could block or never end.
bool is_file(const QString& path)
{
    return platform::is_regular_file(path);
}

// A name typed in a shell is often relative to the folder it was typed in;
// the list holds full paths (the job copies them later, the contents list
// marks them, the start folder is taken from them), so it is completed here.
QString full_path(const QString& path)
{
    if (!QFileInfo(path).isRelative())
        return path;
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

}  // namespace

ListFileContents parse_list_file(const QByteArray& contents)
{
    ListFileContents result;
    for (const platform::TextLine& text_line : platform::split_text_lines(contents)) {
        const QString& line = text_line.text;
        // Only the two keys are settings; any other line is a name, "=" and
        // all (the viewer's hand-off writes whatever the drawing's path holds).
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals >= 0 ? line.left(equals) : QString();
        const QString value = equals >= 0 ? trim_blanks(line.mid(equals + 1)) : QString();
        if (key.compare(QLatin1String("NUMOFCOPIES"), Qt::CaseInsensitive) == 0) {
            result.num_copies = value;
            continue;
        }
        if (key.compare(QLatin1String("DESCRIPTION"), Qt::CaseInsensitive) == 0) {
            result.description = value;
            continue;
        }
        const QString path = trim_blanks(line);
        if (is_file(path))
            result.files.push_back(full_path(path));
    }
    return result;
}

ListFileContents read_list_file(const QString& path)
{
    const platform::FileBytes file = platform::read_file_bytes(path, platform::list_file_cap);
    if (file.error != platform::TextFileError::None)
        return {};
    return parse_list_file(file.bytes);
}

bool is_saved_job_name(const QString& name)
{
    return name.toUpper().endsWith(QLatin1String("JOB"));
}

bool is_list_file_name(const QString& name)
{
    const QString upper = name.toUpper();
    return upper.endsWith(QLatin1String(".LST")) || upper.endsWith(QLatin1String(".FNL"));
}

CommandFileAction read_command_file(const QString& command_file)
{
    CommandFileAction action;
    if (!is_file(command_file))
        return action;

    if (is_saved_job_name(command_file)) {
        action.kind = CommandFileAction::Kind::SavedJob;
        action.job_path = full_path(command_file);
        QString name = command_file.mid(command_file.lastIndexOf(QLatin1Char('/')) + 1);
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            name.truncate(dot);
        action.job_name = name;
        return action;
    }

    if (is_list_file_name(command_file)) {
        action.kind = CommandFileAction::Kind::ListFile;
        ListFileContents list = read_list_file(command_file);
        action.files = list.files;
        action.num_copies = list.num_copies;
        action.description = list.description;
    } else {
        action.kind = CommandFileAction::Kind::SingleFile;
        action.files = {full_path(trim_blanks(command_file))};
    }
    action.last_dir = action.files.isEmpty() ? QString() : platform::folder_part(action.files.back());
    return action;
}

}  // namespace sendix::startup
