// The progress dialog of a conversion.
#include "viewer/app/import/import_dialog.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>

#include "viewer/app/import/import_job.h"

namespace corvina::import {

QStringList pages_for_view(QWidget* parent, const QString& source, QString* error)
{
    const Import_Cache cache(default_cache_folder());
    Import_Job job(cache, source);
    // The cache is asked before anything starts, so a drawing converted earlier opens with no
    // dialog.
    const QStringList cached = job.cached_pages();
    if (!cached.isEmpty())
        return cached;
    if (!job.start()) {
        *error = job.error();
        return {};
    }
    // Minimum and maximum both 0 make the bar a busy one, as the converter reports no progress.
    QProgressDialog progress(QStringLiteral("Converting %1 for viewing...").arg(QFileInfo(source).fileName()),
                             QStringLiteral("Cancel"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("importProgress"));
    progress.setWindowTitle(QStringLiteral("Corvina"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    QEventLoop loop;
    bool ok = false;
    QObject::connect(&job, &Import_Job::finished, &loop, [&](bool done) {
        ok = done;
        loop.quit();
    });
    // A cancelled job emits no finished signal, so the loop has to be ended here.
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        job.cancel();
        loop.quit();
    });
    // A failed start may already have been reported before the connections above existed. Waiting
    // then would never end; ok stays false and the job's error is returned.
    if (job.running())
        loop.exec();
    if (!ok) {
        *error = progress.wasCanceled() ? QString() : job.error();
        return {};
    }
    return job.pages();
}

}  // namespace corvina::import
