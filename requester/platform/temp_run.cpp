// The temporary folder's working files and the lock that tells who needs them.
#include "platform/temp_run.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sendix::platform {
namespace {

const QString lock_name = QStringLiteral(".sendix-run.lock");

// The conversion's own working files: nobody needs them after the run.
void remove_work_files(const QString& folder)
{
    static const QRegularExpression work(
        QStringLiteral(R"(^(Vector2Tlc\.Dat|Tlc2Rast\.Dat|Temp\d*\.Tlc|RTlc\d+\.Tlc|ROut\d+\.[A-Za-z0-9]+)$)"));
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (work.match(name).hasMatch())
            QFile::remove(join_path(folder, name));
}

// ViewList.Dat and the numbered images it names in this folder; the files
// it names elsewhere are the user's.
void remove_view_files(const QString& folder)
{
    const QString list = join_path(folder, QStringLiteral("ViewList.Dat"));
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly))
        return;
    static const QRegularExpression numbered(QStringLiteral(R"(\.\d{3}$)"));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.size() >= 2 && line.startsWith('"') && line.endsWith('"'))
            line = line.mid(1, line.size() - 2);
        const QString path = QString::fromUtf8(line);
        if (folder_part(path) == folder && numbered.match(path).hasMatch())
            QFile::remove(path);
    }
    QFile::remove(list);
}

}  // namespace

TempRun::TempRun(const QString& folder) : folder_(folder)
{
    // No O_CLOEXEC: the programs the run starts hold the lock with it.
    lock_ = ::open(QFile::encodeName(join_path(folder, lock_name)).constData(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (lock_ < 0)
        return;
    if (::flock(lock_, LOCK_EX | LOCK_NB) == 0) {
        remove_work_files(folder_);
        remove_view_files(folder_);
    }
    ::flock(lock_, LOCK_SH);
}

TempRun::~TempRun()
{
    if (lock_ < 0)
        return;
    ::close(lock_);
    // A fresh descriptor: the lock is free for it only when no other run and
    // no viewer started by one still holds the old one. Otherwise the files
    // stay for the start after that.
    const int probe =
        ::open(QFile::encodeName(join_path(folder_, lock_name)).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (probe < 0)
        return;
    if (::flock(probe, LOCK_EX | LOCK_NB) == 0) {
        remove_work_files(folder_);
        remove_view_files(folder_);
    }
    ::close(probe);
}

}  // namespace sendix::platform
