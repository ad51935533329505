// One run of a converter program, bounded: it ends by itself, at the
// caller's request (the progress window's Escape), or at a wall-clock
// limit. The program runs in a process group of its own, so that ending
// it also ends the programs it started (vector2tlc's Ghostscript).
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace sendix::conversion {

enum class RunEnd {
    NotStarted,  // the program could not be started
    Exited,      // it ended by itself, whatever its exit code
    Stopped,     // ended because `stop_requested` said so
    TimedOut,    // ended because it ran past the limit
};

struct ConverterRunHooks {
    // Runs between the slices of the wait (the pending user-interface
    // events by default).
    std::function<void()> between_slices;
    // Asked after each slice; true ends the program at once.
    std::function<bool()> stop_requested;
};

// Starts `program` with `arguments` (never through a shell) and waits in
// short slices. A program that is to end is asked with SIGTERM (our
// converters then remove their unfinished output) and killed with SIGKILL
// when it has not ended a few seconds later; its whole group either way.
// A limit of zero or less means none.
RunEnd run_converter(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit,
                     const ConverterRunHooks& hooks);

}  // namespace sendix::conversion
