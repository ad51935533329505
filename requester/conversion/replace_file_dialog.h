// Confirm replacing a converted file (object name frmFileExists).
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace sendix {

// One per batch: its answers hold until the batch discards it.
class ReplaceFileDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceFileDialog(QWidget* owner = nullptr);

    bool bReplaceYes = false;
    bool bReplaceYesToAll = false;
    bool bReplaceNoToAll = false;
    bool bAbort = false;

    // The destination file the question is about.
    void set_file_name(const QString& path);

    void yes_clicked();
    void yes_to_all_clicked();
    void no_clicked();
    void no_to_all_clicked();
    void abort_clicked();

    // Closing from the frame (or Escape) answers No.
    void reject() override;

private:
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdYes = nullptr;
    QPushButton* cmdYestoAll = nullptr;
    QPushButton* cmdNo = nullptr;
    QPushButton* cmdNotoAll = nullptr;
    QPushButton* cmdAbort = nullptr;
};

}  // namespace sendix
