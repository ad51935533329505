// Choosing the site folder and checking that its Sendix.ini can be replaced.
#include "site_folder.h"

#include "platform/paths.h"

#include <QFileInfo>

namespace sendix::startup {

namespace {

QString without_trailing_slash(QString folder)
{
    // The loop drops repeated slashes too: "/srv/site//" becomes "/srv/site", while "/" stops at
    // length one.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

}  // namespace

QString decide_site_folder(const QString& program_folder, const QString& site_setting, const QString& system_folder)
{
    if (!site_setting.isEmpty())
        return without_trailing_slash(site_setting);
    // A folder that happens to be called Sendix.ini does not count, so the choice falls through to
    // system_folder.
    if (QFileInfo(platform::join_path(program_folder, QStringLiteral("Sendix.ini"))).isFile())
        return without_trailing_slash(program_folder);
    return without_trailing_slash(system_folder);
}

bool site_file_writable(const QString& ini_path)
{
    const QFileInfo file(ini_path);
    const QFileInfo folder(file.absolutePath());
    // A missing file gives false even in a writable folder, since there is nothing to replace.
    return file.isFile() && file.isWritable() && folder.isDir() && folder.isWritable();
}

}  // namespace sendix::startup
