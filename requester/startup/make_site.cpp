// Making a site's shared folders.
#include "startup/make_site.h"

#include "config/sendix_ini.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace sendix::startup {
namespace {

void say(std::FILE* to, const QString& line)
{
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
}

// Made when missing, then given the group and the mode: running the command
// again mends a folder whose mode was changed.
QString make_folder(const SiteFolder& folder, gid_t group)
{
    // mkpath also succeeds when the folder already exists. Parents it creates keep their default
    // group and mode; only the last folder is changed below.
    if (!QDir().mkpath(folder.path))
        return QStringLiteral("cannot make ") + folder.path;
    const QByteArray native = QFile::encodeName(folder.path);
    struct stat st { };
    // lstat looks at the name itself, so a symbolic link is refused even when it leads to a
    // folder.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return folder.path + QStringLiteral(" is not a folder");
    // The owner id -1 leaves the owner as it is. chmod sets the mode outright, so the umask does
    // not cut group bits as it can at creation.
    if (::chown(native.constData(), static_cast<uid_t>(-1), group) != 0 ||
        ::chmod(native.constData(), folder.mode) != 0)
        return folder.path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

}  // namespace

// Only reads the configuration and builds the plan; nothing on disk changes until make_site walks
// the folders.
SitePlan plan_site(const QString& site_folder, const QStringList& environment, const QString& cipher_key)
{
    SitePlan plan;
    const QString ini = config::sendix_ini_path(site_folder);
    const std::optional<config::SendixConfig> config =
        config::read_sendix_ini(ini, config::IniContext{site_folder, environment, cipher_key});
    if (!config) {
        plan.error = QStringLiteral("cannot read ") + ini;
        return plan;
    }
    auto add = [&](const QString& path, unsigned mode) {
        const QString trimmed = path.trimmed();
        if (!trimmed.isEmpty())
            plan.folders.push_back({trimmed, mode});
    };
    // Paths are not checked for duplicates, and the plan is carried out in order. A printer with
    // one path for both folders gets 2770 and then 2775, so the later mode stands.
    for (const config::Printer& printer : config->printers) {
        add(printer.RequestDir, 02770);
        add(printer.StatusDir, 02775);
    }
    // The group may create and enter folders here but not list them, and the sticky bit keeps
    // users from removing or renaming each other's.
    add(config->RecallDir, 01730);
    if (config->has_last_dir)
        add(config->LastDir, 02775);
    const QString temp = config->TempDir.trimmed();
    // A leading "%" is an environment reference, which can differ for each user. TempDir only
    // leads to a warning and is never added to the folders.
    if (!temp.isEmpty() && !temp.startsWith(u'%'))
        plan.warnings << QStringLiteral("TempDir=") + temp +
                             QStringLiteral(" is one folder for every user; TempDir=%TMPDIR gives each their own");
    return plan;
}

int make_site(const QStringList& arguments, const QStringList& environment, const QString& cipher_key)
{
    if (arguments.size() != 2) {
        say(stderr, QStringLiteral("usage: sendix --make-site SITE-FOLDER GROUP"));
        return 2;
    }
    const QString& site = arguments[0];
    // A group by name, or by number as chgrp takes it.
    bool numeric = false;
    const uint number = arguments[1].toUInt(&numeric);
    // The name is looked up first, so a group actually called "1000" wins over group number 1000.
    // The number is used only when no such name exists and the text parsed.
    const group* entry = ::getgrnam(arguments[1].toLocal8Bit().constData());
    if (!entry && !numeric) {
        say(stderr, QStringLiteral("sendix: there is no group ") + arguments[1]);
        return 1;
    }
    // The id is copied out at once because getgrnam returns storage that a later group lookup may
    // overwrite.
    const gid_t gid = entry ? entry->gr_gid : static_cast<gid_t>(number);
    const SitePlan plan = plan_site(site, environment, cipher_key);
    if (!plan.error.isEmpty()) {
        say(stderr, QStringLiteral("sendix: ") + plan.error);
        return 1;
    }
    // One failed folder does not stop the others; it only fixes the exit status at 1. Warnings
    // leave the status alone.
    int status = 0;
    for (const SiteFolder& folder : plan.folders) {
        const QString failed = make_folder(folder, gid);
        if (!failed.isEmpty()) {
            say(stderr, QStringLiteral("sendix: ") + failed);
            status = 1;
            continue;
        }
        // The mode is printed in octal with at least four digits: 02770 shows as "2770".
        say(stdout, QString::number(folder.mode, 8).rightJustified(4, u'0') + u' ' + folder.path);
    }
    for (const QString& warning : plan.warnings)
        say(stderr, QStringLiteral("sendix: ") + warning);
    return status;
}

}  // namespace sendix::startup
