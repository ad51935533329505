// The windows of conversion and viewing: the progress window frmConvert,
// the destination dialog frmConvertParameters and the confirm-replace
// dialog frmFileExists. Callers run the two modal ones through Dialogs.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace sendix {

// Shown without blocking while a batch or a viewing runs. Escape sets Abort
// (the running converter is ended at once) and shows what happens next, as
// the batch or viewing set it; the window cannot be closed from its frame.
class frmConvert final : public QDialog {
    Q_OBJECT
public:
    explicit frmConvert(QWidget *owner = nullptr);

    bool Abort = false;
    QLabel *lblStatus = nullptr;

    // Writes the status and paints it at once: the caller is busy until
    // the next slice of its wait.
    void set_status(const QString &text);
    QString status() const;
    // The status Escape shows; "Aborting - one moment please" until set.
    void set_escape_status(const QString &text) { escape_status_ = text; }

    void Form_KeyPress(int key_ascii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QString escape_status_;
};

// Where converted files are saved. Created once per run and only hidden, so
// the choice and the folder carry over from one showing to the next.
class frmConvertParameters final : public QDialog {
    Q_OBJECT
public:
    frmConvertParameters(const QString &remembered_folder, QWidget *owner = nullptr);

    // "OK" or "Cancel"; closing from the frame counts as Cancel.
    QString tag() const { return tag_; }
    // Empty for "Original Folders", else the folder shown in Dir1.
    QString result_folder() const;
    QString folder() const { return folder_; }
    void set_folder(const QString &folder);

    void optOriginalDir_Click();
    void optCurrentDir_Click();
    void optSpecificDir_Click();
    void Drive1_Change(int index);
    void cmdOK_Click();
    void cmdCancel_Click();

    QGroupBox *fraFiles = nullptr;
    QRadioButton *optOriginalDir = nullptr;
    QRadioButton *optCurrentDir = nullptr;
    QRadioButton *optSpecificDir = nullptr;
    QComboBox *Drive1 = nullptr;
    QTreeView *Dir1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Before each showing: only OK says OK, any other end is a Cancel.
    void reset_tag() { tag_ = QStringLiteral("Cancel"); }

private:
    void show_folders(bool shown);

    QString remembered_;
    QString folder_;
    QString tag_ = QStringLiteral("Cancel");
    QFileSystemModel *model_ = nullptr;
};

// One per batch: its answers hold until the batch discards it.
class frmFileExists final : public QDialog {
    Q_OBJECT
public:
    explicit frmFileExists(QWidget *owner = nullptr);

    bool bReplaceYes = false;
    bool bReplaceYesToAll = false;
    bool bReplaceNoToAll = false;
    bool bAbort = false;

    QLineEdit *txtFileName = nullptr;
    QPushButton *cmdYes = nullptr;
    QPushButton *cmdYestoAll = nullptr;
    QPushButton *cmdNo = nullptr;
    QPushButton *cmdNotoAll = nullptr;
    QPushButton *cmdAbort = nullptr;

    void cmdYes_Click();
    void cmdYestoAll_Click();
    void cmdNo_Click();
    void cmdNotoAll_Click();
    void cmdAbort_Click();

    // Closing from the frame (or Escape) answers No.
    void reject() override;
};

} // namespace sendix
