// Modification stamps of files.
#pragma once

#include <QDateTime>
#include <QString>

namespace sendix::platform {

// Gives every plain file in `folder` the modification time `when`; returns
// how many were stamped.
int stamp_folder_files(const QString& folder, const QDateTime& when);

// One file; false when it could not be stamped.
bool stamp_file(const QString& path, const QDateTime& when);

}  // namespace sendix::platform
