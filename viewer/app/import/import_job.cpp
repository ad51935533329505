// Starting the converter, its end, Cancel.
#include "viewer/app/import/import_job.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "viewer/app/import/import_source.h"

namespace corvina::import {

namespace {

QStringList to_list(const std::vector<std::string>& pages)
{
    QStringList list;
    for (const std::string& page : pages)
        list << QString::fromStdString(page);
    return list;
}

}  // namespace

QString converter_program(const QString& name)
{
    // The order matters: a converter beside the viewer wins over the build tree's, and PATH comes
    // last.
    const QStringList places = {QCoreApplication::applicationDirPath() + QLatin1Char('/') + name,
                                QStringLiteral(CORVINA_TOOLS_DIR "/") + name + QLatin1Char('/') + name};
    for (const QString& place : places) {
        const QFileInfo file(place);
        if (file.isFile() && file.isExecutable())
            return file.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(name);
}

// The cache is held by reference and must outlive the job. The first page's name is fixed here, so
// a source changed later still converts under the name of its earlier state.
Import_Job::Import_Job(const Import_Cache& cache, const QString& source, QObject* parent)
    : QObject(parent), cache_(cache), source_(source), first_page_(cache.first_page_for(source.toStdString()))
{
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.setStandardOutputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::finished, this, &Import_Job::on_finished);
    // QProcess sends no finished signal when the program fails to start, so that case is passed on
    // here. After other errors, such as a crash, on_finished() does the reporting, and emitting
    // here as well would announce the end twice.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            error_ = process_.errorString();
            emit finished(false);
        }
    });
}

// A job destroyed midway leaves neither a process nor partial pages; one that has ended keeps its
// pages.
Import_Job::~Import_Job()
{
    if (running())
        cancel();
}

QStringList Import_Job::cached_pages() const
{
    return first_page_.empty() ? QStringList() : to_list(cache_.cached_pages(first_page_));
}

bool Import_Job::start()
{
    const Source_Kind kind = source_kind(source_.toStdString());
    const QString name = QString::fromLatin1(converter_for(kind));
    // The name is empty for TLC files and unknown kinds, the page path when the source could not
    // be examined.
    if (name.isEmpty() || first_page_.empty()) {
        error_ = QStringLiteral("it is neither a scan (TIFF, PNG, PBM) nor a plot (HP-GL, PDF, PostScript)");
        return false;
    }
    const QString program = converter_program(name);
    if (program.isEmpty()) {
        error_ = QStringLiteral("the converter %1 is not installed").arg(name);
        return false;
    }
    if (!QDir().mkpath(QString::fromStdString(cache_.folder()))) {
        error_ = QStringLiteral("the cache folder %1 cannot be made").arg(QString::fromStdString(cache_.folder()));
        return false;
    }
    // Leftover pages would be taken for new ones: if three were there and the new conversion makes
    // one, the old stem1 and stem2 would follow it.
    cache_.remove_pages(first_page_);
    // A source whose name starts with "-" goes with its folder.
    const QString source = QFileInfo(source_).absoluteFilePath();
    // Returns without waiting for the program, so true does not yet mean it runs; a failure to
    // launch arrives through errorOccurred.
    process_.start(program, {QStringLiteral("-o"), QString::fromStdString(first_page_), source});
    return true;
}

void Import_Job::cancel()
{
    // Set before the kill, because waitForFinished() emits finished and so runs on_finished()
    // inside this call, which must then stay silent. The pages go only after the process has ended
    // and can write no more.
    cancelled_ = true;
    if (running()) {
        process_.kill();
        process_.waitForFinished(-1);
    }
    cache_.remove_pages(first_page_);
}

void Import_Job::on_finished(int code, QProcess::ExitStatus status)
{
    if (cancelled_)
        return;
    // Looking the pages up also marks them as just used.
    pages_ = to_list(cache_.cached_pages(first_page_));
    // An exit code of 0 is not enough: without a first page on disk the conversion counts as
    // failed.
    if (status != QProcess::NormalExit || code != 0 || pages_.isEmpty()) {
        error_ = status != QProcess::NormalExit
                     ? QStringLiteral("the converter stopped")
                     : QStringLiteral("the converter made no drawing of it (status %1)").arg(code);
        // Partial pages left here would be found by the next cached_pages() and shown as a
        // finished conversion.
        cache_.remove_pages(first_page_);
        pages_.clear();
        emit finished(false);
        return;
    }
    // Trimming waits for success and spares the new pages, even if they alone exceed the limit.
    cache_.trim(first_page_);
    emit finished(true);
}

}  // namespace corvina::import
