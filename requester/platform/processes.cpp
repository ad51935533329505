// Outside programs through QProcess.
#include "processes.h"

#include <QCoreApplication>
#include <QProcess>

namespace sendix::platform {

// Runs outside programs through QProcess, either waiting in slices or letting them go; a
// waited-for child writes straight to this program's own output channels.
RunResult run_and_wait(const QString& program, const QStringList& arguments,
                       const std::function<void()>& between_slices)
{
    RunResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return result;
    result.started = true;
    while (!process.waitForFinished(500)) {
        // A false return can also mean the process is already over, not just that the slice ran
        // out.
        if (process.state() == QProcess::NotRunning)
            break;
        if (between_slices)
            between_slices();
        else
            QCoreApplication::processEvents();
    }
    // After a crash exit_code stays -1 while started is true.
    if (process.exitStatus() == QProcess::NormalExit)
        result.exit_code = process.exitCode();
    return result;
}

bool start_detached(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}

}  // namespace sendix::platform
