// Paths and names on Linux.
#include "paths.h"

#include "platform/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::platform {

// Splits, joins and looks up paths as plain text with "/" as the separator, and picks folders for
// temporary files. The choice of a user's temporary folder runs through a chain of environment
// variables, with own_folder as the gate for each "sendix" folder and system_temp_folder as the
// last resort. Failures come back as empty texts, which callers test before using a path.
QString program_folder()
{
    QString folder = QCoreApplication::applicationDirPath();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

PathParts split_path(const QString& path)
{
    PathParts parts;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a "/" the index is -1, so the folder is empty and the name is the whole path.
    parts.folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Covers -1 (no dot) as well as 0 (a leading dot).
    if (dot > 0) {
        parts.base = name.left(dot);
        parts.extension = name.mid(dot);
    } else {
        parts.base = name;
    }
    return parts;
}

QString existing_path(const QString& path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return path;
}

QString folder_part(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    if (slash == 0)
        return QStringLiteral("/");
    return path.left(slash);
}

QString join_path(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString find_ignoring_case(const QString& folder, const QString& name)
{
    const QString exact = join_path(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    // Listing and comparing, not a name filter: a name may hold "*" or "[".
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Sorted, so the pick is repeatable when "A.plt" and "a.plt" both match "A.PLT".
    const QStringList all =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& entry : all)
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

QString own_folder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry passes here and is judged below, like a folder just made.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st { };
    // lstat looks at a link itself, where stat would accept the folder it leads to.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    return path;
}

QString user_temp_folder(const QStringList& environment)
{
    auto variable = [&](const char* name) {
        // Case is kept, since paths here depend on it; an unset variable and an empty one both
        // become an empty text.
        return resolve_environment_reference(u'%' + QLatin1String(name), environment, false).value_or(QString());
    };
    auto trimmed = [](QString folder) {
        while (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        return folder;
    };
    const QString tmp = variable("TMPDIR");
    if (!tmp.isEmpty() && QFileInfo(tmp).isDir())
        return trimmed(tmp);
    const QString runtime = variable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        // A refused runtime folder is not final: the cache folder is tried next.
        const QString folder = own_folder(trimmed(runtime) + QStringLiteral("/sendix"));
        if (!folder.isEmpty())
            return folder;
    }
    QString cache = variable("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        const QString home = variable("HOME");
        if (home.isEmpty())
            return system_temp_folder();
        cache = home + QStringLiteral("/.cache");
    }
    // own_folder makes only the last level, so the parents must exist first. If this fails,
    // own_folder fails too and the system folder is used.
    QDir().mkpath(cache);
    const QString folder = own_folder(trimmed(cache) + QStringLiteral("/sendix"));
    return folder.isEmpty() ? system_temp_folder() : folder;
}

bool is_sticky_folder(const QString& path)
{
    struct stat st { };
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX);
}

QString login_name()
{
    if (const passwd* entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    // A user id without a passwd entry still gives a name distinct per user.
    return QString::number(::getuid());
}

}  // namespace sendix::platform
