// The "Force Size Screen": roll width, length, enlargement, placement and
// margins of a force-sized job, with named schemes kept as Settings/*.Set.
// It shows and collects the run's values (ForceSizeSettings, which the job
// writer reads); it is made at its first use and kept, so that its scheme
// list stays.
#pragma once

#include "schemes/force_size_scheme.h"
#include "text/measure_text.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::schemes {

class ForceSizeScreen : public QDialog {
    Q_OBJECT
public:
    // `units` is the configuration's Units value (upper-cased).
    ForceSizeScreen(const QString& settings_folder, const QString& units, widgets::Dialogs& dialogs,
                    QWidget* parent = nullptr);

    // What the controls hold, as a scheme file would keep it.
    ForceSizeScheme scheme() const;
    // Puts a scheme's texts into the controls (a job read back does so).
    void show_scheme(const ForceSizeScheme& scheme);
    // The run's values into the controls, and the ignore-smaller box.
    void show_settings(const ForceSizeScheme& scheme, bool ignore_smaller);
    bool ignore_smaller() const;

    void list_schemes_in_box();
    void load_chosen_scheme();
    void save_scheme_as(const QString& name);
    void scheme_edited();

    // Event handlers, named after control and event.
    void scheme_chosen(int index);
    void save_as_clicked();
    void delete_clicked();
    void ok_clicked();
    void cancel_clicked();
    void placement_chosen(Placement placement);
    void length_left_box();
    void margin_left_box(int margin);
    void enlargement_left_box();
    // Whether the enlargement box takes a typed character: digits, "%",
    // ".", Backspace, Ctrl+C and Ctrl+V.
    static bool enlarge_key_accepted(QChar typed);

    const QString& last_loaded() const { return last_loaded_; }

    std::array<QLineEdit*, 4> txtMargin{};  // top, bottom, right, left

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The screen opens centred on the screen, not on its owner.
    void showEvent(QShowEvent* event) override;

private:
    // The controls, under the object names outside checks find them by.
    QLabel* lblScheme;
    QComboBox* cboSettings;
    QComboBox* RollSize;
    QLineEdit* txtLength;
    QComboBox* EnlargeReduce;
    QGroupBox* fraPlacement;
    QRadioButton* IPUpperLeft;
    QRadioButton* IPUpperRight;
    QRadioButton* IPCenter;
    QRadioButton* IPLowerLeft;
    QRadioButton* IPLowerRight;
    QGroupBox* fraMargins;
    QCheckBox* chkIgnoreSmaller;
    QPushButton* cmdSaveAs;
    QPushButton* cmdDelete;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    QRadioButton* placement_button(Placement placement) const;
    Placement placement() const;
    void choose_placement(Placement placement);
    int measure_box(QObject* watched) const;
    QString measured(double value) const { return text::measure_text(value, unit_); }
    void select_first(const QString& name);

    QString settings_folder_;
    QString units_;
    widgets::Dialogs& dialogs_;
    text::MeasureUnit unit_;
    double units_per_inch_;
    QString last_loaded_;
    // Set while a scheme is put into the controls: that is no change.
    bool loading_ = false;
};

}  // namespace sendix::schemes
