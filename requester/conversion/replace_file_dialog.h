// Confirm replacing a converted file (object name frmFileExists).
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace sendix::conversion {

// The buttons of the question, as the batch reads them.
enum class ReplaceAnswer { Yes, YesToAll, No, NoToAll, Abort };

// One per batch: a "to All" answer holds until the batch discards it.
class ReplaceFileDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceFileDialog(QWidget* owner = nullptr);

    // The question about the destination file `path`, answered No until a
    // button says otherwise (a showing closed from its frame answers No).
    void ask_about(const QString& path);
    // The last button pressed; No before any.
    ReplaceAnswer answer() const { return answer_; }
    // Yes to All or No to All was pressed: no more questions in this batch.
    bool answer_holds() const { return answer_ == ReplaceAnswer::YesToAll || answer_ == ReplaceAnswer::NoToAll; }
    // The file is to be replaced: Yes or Yes to All.
    bool replaces() const { return answer_ == ReplaceAnswer::Yes || answer_ == ReplaceAnswer::YesToAll; }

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

    ReplaceAnswer answer_ = ReplaceAnswer::No;
};

}  // namespace sendix::conversion
