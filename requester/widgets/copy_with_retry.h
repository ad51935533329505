// copy_with_retry: the one copy routine that asks Abort, Retry or Ignore
// when a copy fails. Conversion copies its results with it.
#pragma once

#include <QString>

namespace sendix::widgets {

class Dialogs;

// The numbers callers compare: 1 copied, 3 Abort (also a box closed without
// an answer), 5 Ignore; Retry copies again.
inline constexpr int copy_done = 1;
inline constexpr int copy_abort = 3;
inline constexpr int copy_ignore = 5;
int copy_with_retry(Dialogs& dialogs, const QString& source, const QString& target);

}  // namespace sendix::widgets
