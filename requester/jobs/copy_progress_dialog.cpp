// Events are processed between the chunks of a copy, so the window repaints
// and the Cancel button (which aborts the job) answers.
#include "jobs/copy_progress_dialog.h"

#include "jobs/submission_strings.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>

namespace sendix::jobs {

// Shows a progress dialog once copying has run for delay_ms, and tells the copier after each chunk
// whether to go on. The first step starts the timer, a later one makes the dialog when the delay
// is over, and the result is false once Cancel was pressed. finished removes the dialog and lets
// the next copy wait the delay afresh.
CopyProgressDialog::CopyProgressDialog(QWidget* parent, int delay_ms) : parent_(parent), delay_ms_(delay_ms) { }

CopyProgressDialog::~CopyProgressDialog()
{
    delete dialog_;
}

bool CopyProgressDialog::step(const QString& source, std::uint64_t done, std::uint64_t total)
{
    if (!started_) {
        started_ = true;
        timer_.start();
    }
    if (!dialog_ && timer_.elapsed() >= delay_ms_) {
        dialog_ = new QProgressDialog(parent_);
        dialog_->setObjectName(QStringLiteral("dlgCopyProgress"));
        dialog_->setWindowTitle(platform::load_string(platform::str::ProgramName));
        dialog_->setWindowModality(Qt::WindowModal);
        dialog_->setMinimumDuration(0);
        dialog_->setRange(0, 1000);
        // Reaching 1000 would otherwise reset and hide the dialog.
        dialog_->setAutoClose(false);
        dialog_->setAutoReset(false);
        dialog_->show();
    }
    if (dialog_) {
        dialog_->setLabelText(platform::load_string(str::CopyingFile) + u'\n' + QFileInfo(source).fileName());
        // An empty file has a total of 0 and counts as done; 512 of 2048 bytes gives 250.
        dialog_->setValue(total == 0 ? 1000 : static_cast<int>(done * 1000 / total));
    }
    QApplication::processEvents();
    // Asked after the events, so that a click just handled stops the copy at this chunk.
    return !(dialog_ && dialog_->wasCanceled());
}

void CopyProgressDialog::finished()
{
    started_ = false;
    delete dialog_;
}

}  // namespace sendix::jobs
