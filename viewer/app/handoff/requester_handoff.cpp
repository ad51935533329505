// The hand-off's steps and its wait.
#include "viewer/app/handoff/requester_handoff.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <vector>

#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/handoff/requester_list_file.h"

namespace corvina::handoff {

namespace {

// The wait's loop holds user input back rather than dropping it; this
// filter eats it, both what a test or another part sends directly and what
// was held when the wait ends, so a click made meanwhile (a second
// "ZOR Requestor", say) never runs late.
class Input_Swallower final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

class Running_Flag {
public:
    explicit Running_Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Running_Flag() { flag_ = false; }
    Running_Flag(const Running_Flag&) = delete;
    Running_Flag& operator=(const Running_Flag&) = delete;

private:
    bool& flag_;
};

// A requester still open when the viewer quits belongs to the user's work
// in progress: its QProcess is kept here, never destroyed, since destroying
// it would kill the program.
void keep_running(std::unique_ptr<QProcess> process)
{
    static auto* kept = new std::vector<QProcess*>;
    process->disconnect();
    kept->push_back(process.release());
}

QString start_failure_reason(const QString& requester, const QProcess& process)
{
    if (requester.contains(QLatin1Char('/'))) {
        const QFileInfo file(requester);
        if (!file.exists())
            return QStringLiteral("the file does not exist");
        if (file.isDir())
            return QStringLiteral("it is a folder, not a program");
        if (!file.isExecutable())
            return QStringLiteral("the file is not executable");
    } else if (QStandardPaths::findExecutable(requester).isEmpty()) {
        return QStringLiteral("no program of that name is on the search path (PATH)");
    }
    return process.errorString();
}

}  // namespace

Handoff_Result Requester_Handoff::run(const QString& requester, const QString& document_path,
                                      const std::string& temp_folder)
{
    using Outcome = Handoff_Result::Outcome;
    if (running_)
        return {Outcome::Busy, {}};
    if (requester.isEmpty())
        return {Outcome::NoRequester, {}};
    Running_Flag flag(running_);

    Requester_List_File list(temp_folder, QFile::encodeName(document_path).toStdString());
    if (!list.valid()) {
        return {Outcome::NoListFile,
                QStringLiteral("The list file for the requester could not be made in the temporary folder %1: %2.\n"
                               "The requester was not started.")
                    .arg(QFile::decodeName(temp_folder.c_str()), QString::fromLocal8Bit(list.error().c_str()))};
    }

    auto process = std::make_unique<QProcess>();
    process->setProgram(requester);
    process->setArguments({QFile::decodeName(list.path().c_str())});
    // The requester's own output goes where ours goes; nothing of ours for
    // it to read.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(-1)) {
        return {Outcome::NotStarted, QStringLiteral("The requester %1 could not be started: %2.")
                                         .arg(requester, start_failure_reason(requester, *process))};
    }

    Input_Swallower swallower;
    QCoreApplication::instance()->installEventFilter(&swallower);
    QEventLoop loop;
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process.get(), &QProcess::errorOccurred, &loop, [&loop, &process](QProcess::ProcessError) {
        if (process->state() == QProcess::NotRunning)
            loop.quit();
    });
    // Painting, timers and window-system events other than input go on.
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Input held during the wait reaches the swallower and ends there.
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&swallower);

    // Only a request to quit ends the loop early (it ends every loop).
    if (process->state() != QProcess::NotRunning) {
        keep_running(std::move(process));
        return {Outcome::LeftRunning, {}};
    }
    return {Outcome::Ended, {}};
}

void report(const Handoff_Result& result)
{
    if (!result.message.isEmpty())
        dialogs::dialogs().show_message(result.message, QString(), dialogs::Icon::Error);
}

}  // namespace corvina::handoff
