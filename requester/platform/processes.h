// Starting outside programs: always with an argument list, never a shell.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace sendix::platform {

struct RunResult {
    bool started = false;
    int exit_code = -1;
};

// Starts `program` with `arguments` and waits in 500 ms slices until it ends
// or fails to start; after each slice `between_slices` runs (by default the
// pending user-interface events are processed, so windows stay responsive).
RunResult run_and_wait(const QString& program, const QStringList& arguments,
                       const std::function<void()>& between_slices = {});

// Starts a program and does not wait for it.
bool start_detached(const QString& program, const QStringList& arguments);

}  // namespace sendix::platform
