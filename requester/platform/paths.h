// Paths and names on this platform: the program's folder, splitting a path
// into its parts, and the stand-in for short (8.3) names.
#pragma once

#include <QString>

namespace sendix::platform {

// The folder of the running executable, without a trailing "/". Only main()
// asks for it; everything else takes the folder as a parameter.
QString program_folder();

struct PathParts {
    QString drive;      // always empty: there are no drives here
    QString folder;     // with its trailing "/" ("" for a bare name)
    QString base;       // name without the extension
    QString extension;  // with its "." ("" when none)
};

// "/a/b/c.d.plt" gives "", "/a/b/", "c.d", ".plt". A leading dot of a name
// (".profile") is part of the base, not an extension.
PathParts split_path(const QString& path);

// The path itself when it exists, else an empty text.
QString existing_path(const QString& path);

// The text before the last "/" ("" when there is none); "/x" gives "/".
QString folder_part(const QString& path);

// Joins a folder and a name with exactly one "/".
QString join_path(const QString& folder, const QString& name);

// The file of that name in `folder`, found without regard to case when the
// exact name is missing; empty when neither exists.
QString find_ignoring_case(const QString& folder, const QString& name);

// The system temporary folder: $TMPDIR, else /tmp.
QString system_temp_folder();

// A temporary folder of the user's own, for a site whose TempDir names none
// (or an environment variable that is not set): $TMPDIR when it names a
// folder, else "sendix" in the user's runtime folder ($XDG_RUNTIME_DIR),
// else in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache). The
// "sendix" folder is made, readable by the user alone, when missing.
// `environment` holds "NAME=value" entries.
QString user_temp_folder(const QStringList& environment);

// `path` as a folder of the user's own: made with mode 0700 when missing.
// Empty when it cannot be made or is not a folder (a link is not) that the
// user owns: another user's folder of that name must not receive our files.
QString own_folder(const QString& path);

// A folder with the sticky bit: many users share it, each keeping to
// entries of their own.
bool is_sticky_folder(const QString& path);

// The user's login name, for folders kept per user.
QString login_name();

}  // namespace sendix::platform
