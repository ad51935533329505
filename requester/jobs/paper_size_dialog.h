// The size dialog: the width and length at which a CGM, PDF, EPS or PS file
// is to be rendered, asked by the job writer file by file.
#pragma once

#include "jobs/job_writer.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::jobs {

class PaperSizeDialog : public QDialog {
    Q_OBJECT
public:
    // `units` is the configuration value Units: "ENGLISH" (any case) lists
    // inches, anything else millimetres.
    explicit PaperSizeDialog(const QString& units, QWidget* parent = nullptr);

    // The caller's settings for one file: the option caption (and whether it
    // is "Use Size in Image", which greys the sizes while ticked). Each
    // showing starts without Set Remaining.
    void prepare(const QString& file_name, bool use_size_in_image, const jobfile::SizeAnswer& shown);
    // The number at the start of each size text and the box's state.
    jobfile::SizeAnswer answer() const;
    // Set Remaining closed the showing: the answer holds for the remaining
    // files of its kind.
    bool for_remaining() const { return for_remaining_; }

    void option_clicked();
    void ok_clicked();
    void set_remaining_clicked();

private:
    // The controls, under the object names outside checks find them by.
    QLabel* lblFilename;
    QLabel* lblWidth;
    QComboBox* cboWidth;
    QLabel* lblLength;
    QComboBox* cboLength;
    QCheckBox* chkOption;
    QPushButton* cmdOK;
    QPushButton* cmdSetRemaining;

    bool for_remaining_ = false;
    bool use_size_in_image_ = false;
    QString default_width_;
    QString default_length_;
    bool inches_ = true;
};

// Shows the dialog for one file of `group` through `dialogs` and returns the
// answer; closing it by its frame keeps what it shows.
SizeReply ask_paper_size(widgets::Dialogs& dialogs, PaperSizeDialog& form, jobfile::SizeGroup group,
                         const std::string& file_name, const jobfile::SizeAnswer& shown);

// The size lists of the dialog and their defaults, by Units.
QStringList paper_size_entries(const QString& units);

}  // namespace sendix::jobs
