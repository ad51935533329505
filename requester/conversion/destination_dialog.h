// Where converted files are saved (object name frmConvertParameters).
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace sendix::conversion {

// Where converted files are saved. Created once per run and only hidden, so
// the choice and the folder carry over from one showing to the next.
class DestinationDialog final : public QDialog {
    Q_OBJECT
public:
    DestinationDialog(const QString& remembered_folder, QWidget* owner = nullptr);

    // "OK" or "Cancel"; closing from the frame counts as Cancel.
    QString tag() const { return tag_; }
    // Empty for "Original Folders", else the folder shown in Dir1.
    QString result_folder() const;
    QString folder() const { return folder_; }
    void set_folder(const QString& folder);

    void original_folders_chosen();
    void current_folder_chosen();
    void specific_folder_chosen();
    void drive_chosen(int index);
    void ok_clicked();
    void cancel_clicked();

    // Before each showing: only OK says OK, any other end is a Cancel.
    void reset_tag() { tag_ = QStringLiteral("Cancel"); }

private:
    // The controls, under the object names outside checks find them by.
    QGroupBox* fraFiles = nullptr;
    QRadioButton* optOriginalDir = nullptr;
    QRadioButton* optCurrentDir = nullptr;
    QRadioButton* optSpecificDir = nullptr;
    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void show_folders(bool shown);

    QString remembered_;
    QString folder_;
    QString tag_ = QStringLiteral("Cancel");
    QFileSystemModel* model_ = nullptr;
};

}  // namespace sendix::conversion
