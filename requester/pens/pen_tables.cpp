// Loading pen files into the run's table.
#include "pens/pen_tables.h"

#include "penfile/pen_file.h"
#include "pens/pens_strings.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "text/number_text.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace sendix::pens {

// Empty while no table is chosen; pen_files answers such a folder with an empty list.
QString PenTables::folder() const
{
    return chosen.isEmpty() ? QString() : QFileInfo(chosen).absolutePath();
}

bool PenTables::load(const QString& path, widgets::Dialogs& dialogs)
{
    if (!read(path, dialogs))
        return false;
    // Both paths change only after a successful read, and together, so job_pens_in_use is false
    // afterwards.
    chosen = path;
    in_use = path;
    return true;
}

bool PenTables::load_job_pens(const QString& path, widgets::Dialogs& dialogs)
{
    // The job goes out again with the pen file it went out with, even one
    // this program cannot read: the printer gets what it got before.
    in_use = path;
    return read(path, dialogs);
}

bool PenTables::job_pens_in_use() const
{
    // Letter case is ignored: with /p/A.pen chosen, /p/a.PEN in use still counts as the chosen
    // table, not as a job's own.
    return !in_use.isEmpty() && in_use.compare(chosen, Qt::CaseInsensitive) != 0;
}

void PenTables::back_to_chosen(widgets::Dialogs& dialogs)
{
    // Without a job's own file in use the table is not read again, so its values in memory stay.
    if (!job_pens_in_use())
        return;
    in_use = chosen;
    if (!chosen.isEmpty())
        read(chosen, dialogs);
}

void PenTables::keep_to_shown(const QStringList& shown)
{
    if (chosen.isEmpty() || shown.contains(chosen, Qt::CaseInsensitive))
        return;
    // Must be asked before chosen is cleared: against an empty chosen, any path in use would pass
    // for a job's own and be kept. A real job file stays in use here.
    if (!job_pens_in_use())
        in_use.clear();
    chosen.clear();
}

bool PenTables::read(const QString& path, widgets::Dialogs& dialogs)
{
    // The present table goes in along with the opaque pens; the result comes back separately, and
    // each case below decides whether it replaces the table.
    const penfile::PenFileLoad read = load_pen_file(path.toStdString(), table, opaque_pens);
    switch (read.status) {
    case penfile::PenFileStatus::Loaded:
        table = read.table;
        return true;
    case penfile::PenFileStatus::OldFormat:
        dialogs.show_message(platform::load_string(str::OldPenFile), platform::load_string(platform::str::ProgramName),
                             widgets::Icon::None);
        // The table keeps its values; its opaque pens are applied as after every load.
        table = read.table;
        return false;
    case penfile::PenFileStatus::NotPenFile:
        table = read.table;
        return false;
    case penfile::PenFileStatus::CutShort:
        // Half a table would mix two files' pens: the table keeps its values.
        dialogs.show_message(platform::load_string(str::PenFileNotRead) + u'\n' + path,
                             platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
        return false;
    case penfile::PenFileStatus::Unreadable:
        break;
    }
    dialogs.show_message(platform::load_string(str::PenFileNotRead) + u'\n' + QString::fromStdString(read.error),
                         platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
    return false;
}

std::vector<int> opaque_pen_numbers(const std::vector<double>& values)
{
    std::vector<int> pens;
    for (const double v : values) {
        // Converting NaN, infinity or a value beyond int's range to int is undefined, so these are
        // dropped first. 1e6 itself still passes.
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            continue;
        pens.push_back(int(text::round_to_even(v)));
    }
    return pens;
}

QString pen_file_save_path(const QString& path)
{
    // The name after the last slash must be longer than the four characters of the ending:
    // /a/x.PEN stays as it is, while /a/.pen becomes /a/.pen.Pen.
    if (path.endsWith(QLatin1String(".pen"), Qt::CaseInsensitive) && !path.endsWith(u'/') &&
        path.mid(path.lastIndexOf(u'/') + 1).size() > 4)
        return path;
    return path + QStringLiteral(".Pen");
}

QStringList pen_files(const QString& folder)
{
    QStringList paths;
    // QDir takes an empty path as the current directory, whose pen files would be listed
    // otherwise.
    if (folder.isEmpty())
        return paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.pen")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        paths << dir.filePath(name);
    return paths;
}

}  // namespace sendix::pens
