// One conversion of a scan or plot into the cache, through the project's own
// converter started as a process (no shell), and the pages it left. Qt Core
// only: the dialog and the tests drive it.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "viewer/app/import/import_cache.h"

namespace corvina::import {

// The converter's program: beside the viewer (installed), else in the build
// tree, else on PATH; "" when none is found.
QString converter_program(const QString& name);

class Import_Job : public QObject {
    Q_OBJECT
public:
    Import_Job(const Import_Cache& cache, const QString& source, QObject* parent = nullptr);
    ~Import_Job() override;

    // The pages already cached for the source as it is now (no conversion).
    QStringList cached_pages() const;
    // Starts the converter; false (and error()) when there is none to start
    // or the source is not a scan or plot.
    bool start();
    bool running() const { return process_.state() != QProcess::NotRunning; }
    // Stops the converter and leaves nothing of it in the cache.
    void cancel();
    QString error() const { return error_; }
    // The pages made, once finished(true) came.
    QStringList pages() const { return pages_; }

signals:
    void finished(bool ok);

private:
    void on_finished(int code, QProcess::ExitStatus status);
    const Import_Cache& cache_;
    QString source_;
    std::string first_page_;
    QProcess process_;
    QString error_;
    QStringList pages_;
    bool cancelled_ = false;
};

}  // namespace corvina::import
