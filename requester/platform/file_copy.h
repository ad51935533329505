// CopyFileWithRetry: the one copy routine that asks Abort, Retry or Ignore
// when a copy fails. Conversion copies its results with it.
#pragma once

#include <QString>

#include <string>

namespace sendix {

class Dialogs;

struct CopyOutcome {
    bool ok = false;
    std::string error;  // the path and the system's reason when !ok
};

// Copies a regular file through a temporary file beside `target` and a
// rename, so an existing target is replaced whole or left as it was.
CopyOutcome copy_file_replacing(const QString &source, const QString &target);

// The numbers callers compare: 1 copied, 3 Abort (also a box closed without
// an answer), 5 Ignore; Retry copies again.
inline constexpr int copy_done = 1;
inline constexpr int copy_abort = 3;
inline constexpr int copy_ignore = 5;
int CopyFileWithRetry(Dialogs &dialogs, const QString &source, const QString &target);

} // namespace sendix
