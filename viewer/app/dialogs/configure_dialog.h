// "Configure": the eleven options, edited on a copy that
// reaches the options only when the dialog ends with OK.
#pragma once

#include <QDialog>

#include <array>

#include "viewer/app/settings/viewer_options.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;

namespace corvina::dialogs {

class CConfigureDlg : public QDialog {
    Q_OBJECT
public:
    explicit CConfigureDlg(const settings::Viewer_Options& options, QWidget* parent = nullptr);
    // The members as the controls now show them; a radio group with no
    // button checked gives -1.
    settings::Viewer_Options values() const;

    // The control with the dialog's number (1005, 1010, ...), for tests.
    QAbstractButton* control(int id) const;

private:
    QCheckBox* check(int id, const QString& text);
    QButtonGroup* radios(const std::array<int, 4>& ids, int count, const QStringList& texts, int checked);
    QCheckBox* pan_with_buttons_up_;
    QCheckBox* left_pan_;
    QCheckBox* right_pan_;
    QCheckBox* start_bird_;
    QCheckBox* maximize_images_;
    QCheckBox* maximize_launch_;
    QButtonGroup* pan_mode_;
    QButtonGroup* left_click_;
    QButtonGroup* left_double_;
    QButtonGroup* right_click_;
    QButtonGroup* right_double_;
};

// Runs the dialog through dialogs(); with OK the options take its values.
void run_configure(QWidget* parent);

}  // namespace corvina::dialogs
