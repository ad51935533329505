// Paths and names on this platform: the program's folder, splitting a path
// into its parts, and the stand-in for short (8.3) names.
#pragma once

#include <QString>

namespace sendix {

// The folder of the running executable, without a trailing "/". Only main()
// asks for it; everything else takes the folder as a parameter.
QString ProgramFolder();

struct PathParts {
    QString drive;      // always empty: there are no drives here
    QString folder;     // with its trailing "/" ("" for a bare name)
    QString base;       // name without the extension
    QString extension;  // with its "." ("" when none)
};

// "/a/b/c.d.plt" gives "", "/a/b/", "c.d", ".plt". A leading dot of a name
// (".profile") is part of the base, not an extension.
PathParts SplitPath(const QString &path);

// The path itself when it exists, else an empty text.
QString GetShortName(const QString &path);

// The text before the last "/" ("" when there is none); "/x" gives "/".
QString folder_part(const QString &path);

// Joins a folder and a name with exactly one "/".
QString join_path(const QString &folder, const QString &name);

// The file of that name in `folder`, found without regard to case when the
// exact name is missing; empty when neither exists.
QString find_ignoring_case(const QString &folder, const QString &name);

// The system temporary folder: $TMPDIR, else /tmp.
QString system_temp_folder();

} // namespace sendix
