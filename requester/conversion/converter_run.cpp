// The bounded converter run: QProcess in slices, a deadline, and the end of
// the program's process group.
#include "conversion/converter_run.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace sendix::conversion {
namespace {

// Short enough that Escape acts at once, long enough to cost nothing.
constexpr int slice_ms = 100;
// How long a program asked to end may take to remove its files.
constexpr int grace_ms = 3000;

void end_group(QProcess& process)
{
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
    ::kill(-pid_t(pid), SIGTERM);
    if (process.waitForFinished(grace_ms))
        return;
    ::kill(-pid_t(pid), SIGKILL);
    process.waitForFinished(-1);
}

}  // namespace

RunEnd run_converter(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit,
                     const ConverterRunHooks& hooks)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // The child leads a group of its own: the group is what gets ended.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    const QDeadlineTimer deadline = limit.count() > 0 ? QDeadlineTimer(limit) : QDeadlineTimer(QDeadlineTimer::Forever);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return RunEnd::NotStarted;
    while (!process.waitForFinished(slice_ms)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (hooks.between_slices)
            hooks.between_slices();
        else
            QCoreApplication::processEvents();
        if (hooks.stop_requested && hooks.stop_requested()) {
            end_group(process);
            return RunEnd::Stopped;
        }
        if (deadline.hasExpired()) {
            end_group(process);
            return RunEnd::TimedOut;
        }
    }
    return RunEnd::Exited;
}

}  // namespace sendix::conversion
