// The progress of long copies on submission: a progress dialog that appears
// only when a copy takes longer than a moment, and keeps the window responsive.
#pragma once

#include "jobs/submission.h"

#include <QElapsedTimer>
#include <QPointer>

class QProgressDialog;
class QWidget;

namespace sendix::jobs {

class CopyProgressDialog final : public CopyFeedback {
public:
    explicit CopyProgressDialog(QWidget* parent, int delay_ms = 500);
    ~CopyProgressDialog() override;

    bool step(const QString& source, std::uint64_t done, std::uint64_t total) override;
    void finished() override;

private:
    QWidget* parent_;
    int delay_ms_;
    bool started_ = false;
    QElapsedTimer timer_;
    QPointer<QProgressDialog> dialog_;
};

}  // namespace sendix::jobs
