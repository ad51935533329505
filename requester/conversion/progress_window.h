// The progress window of conversion and viewing (object name frmConvert).
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

namespace sendix::conversion {

// Shown without blocking while a batch or a viewing runs. Escape asks to
// abort (the running converter is ended at once) and shows what happens next, as
// the batch or viewing set it; the window cannot be closed from its frame.
class ProgressWindow final : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner = nullptr);

    // Escape was pressed since the last clear_abort_request().
    bool abort_requested() const { return abort_requested_; }
    void clear_abort_request() { abort_requested_ = false; }

    // Writes the status and paints it at once: the caller is busy until
    // the next slice of its wait.
    void set_status(const QString& text);
    QString status() const;
    // The status Escape shows; "Aborting - one moment please" until set.
    void set_escape_status(const QString& text) { escape_status_ = text; }

    // What Escape does: asks to abort and shows the Escape status.
    void escape_pressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    // The controls, under the object names outside checks find them by.
    QLabel* lblStatus = nullptr;

    QString escape_status_;
    bool abort_requested_ = false;
};

}  // namespace sendix::conversion
