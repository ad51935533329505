// Paths and names on Linux.
#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sendix {

// Takes paths apart and joins them as text, with a few functions that also ask the file system.
// SplitPath keeps the slash on the folder while folder_part drops it; join_path accepts both
// forms, and find_ignoring_case builds its results with it.
QString ProgramFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    // The size test keeps the root folder "/" from becoming empty.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

PathParts SplitPath(const QString &path)
{
    PathParts parts;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash the index is -1, so left(0) gives an empty folder and mid(0) the whole name.
    parts.folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name ending in a dot, such as "plan.", gives base "plan" and extension ".".
    if (dot > 0) {
        parts.base = name.left(dot);
        parts.extension = name.mid(dot);
    } else {
        parts.base = name;
    }
    return parts;
}

QString GetShortName(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return path;
}

QString folder_part(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    // An empty result here would make join_path turn "/x" into the relative name "x".
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString join_path(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString find_ignoring_case(const QString &folder, const QString &name)
{
    const QString exact = join_path(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    // Listing and comparing, not a name filter: a name may hold "*" or "[".
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Sorting by name keeps the choice among names differing only in case independent of directory
    // order.
    const QStringList all = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                              | QDir::System,
                                          QDir::Name);
    for (const QString &entry : all)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return join_path(folder, entry);
    return {};
}

QString system_temp_folder()
{
    QString tmp = qEnvironmentVariable("TMPDIR");
    if (tmp.isEmpty() || !QFileInfo(tmp).isDir())
        tmp = QStringLiteral("/tmp");
    while (tmp.size() > 1 && tmp.endsWith(QLatin1Char('/')))
        tmp.chop(1);
    return tmp;
}

} // namespace sendix
