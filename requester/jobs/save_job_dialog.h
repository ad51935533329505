// The save dialog: the current job kept under a name in the recall folder,
// as <name>.JOB with its pen file <name>.PEN.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::jobs {

// Backspace, digits, the blank and the letters a to z and A to Z: a name
// that can never leave the recall folder or hide an extension.
bool save_name_key_accepted(QChar typed);
bool is_save_name(const QString& name);

// The longest name: 240 less the recall folder (trimmed), "/" and ".JOB".
int save_name_limit(const QString& recall_dir);

class SaveJobDialog : public QDialog {
    Q_OBJECT
public:
    SaveJobDialog(widgets::Dialogs& dialogs, const QString& recall_dir, const QString& job_name,
                  QWidget* parent = nullptr);

    // Writes the job file and copies the pen file; false keeps the dialog open
    // (the hook has shown why).
    std::function<bool(const QString& job_file, const QString& pen_file)> save_job;

    void ok_clicked();
    void cancel_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls, under the object names outside checks find them by.
    QLabel* lblJob;
    QLineEdit* txtJobName;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    widgets::Dialogs& dialogs_;
    QString recall_dir_;
};

}  // namespace sendix::jobs
