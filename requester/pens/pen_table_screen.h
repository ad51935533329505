// The "Pen Table Setup Screen": the 256-pen grid, resolution, switches,
// borders and Calcomp settings of the pen table in memory, with Load and
// Save of pen files. The screen works on its controls; the table changes
// only through Load and Save.
#pragma once

#include "penfile/pen_table.h"
#include "text/measure_text.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::pens {

class PenTableModel;
struct PenTables;

class PenTableScreen : public QDialog {
    Q_OBJECT
public:
    // `metric`: the configuration's Units begins with "M".
    PenTableScreen(PenTables& pens, bool metric, widgets::Dialogs& dialogs, QWidget* parent = nullptr);

    // The file dialogs, started in `folder` or proposing `proposed`; an
    // empty answer is a cancel. Tests replace them.
    std::function<QString(const QString& folder, const QString& filter)> open_file;
    std::function<QString(const QString& proposed, const QString& filter)> save_file;

    // The procedures of the screen.
    void set_up_grid();
    void show_pens();
    void show_table();
    // The controls' values over `table`.
    void collect_table(penfile::PenTable& table) const;
    bool table_edited() const;

    void load_clicked();
    // True when the table was written and became the chosen one.
    bool save_clicked();
    void ok_clicked();
    void cancel_clicked();

    PenTableModel* model() const { return model_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The screen opens centred on the screen, not on its owner.
    void showEvent(QShowEvent* event) override;

private:
    // The controls, under the object names outside checks find them by.
    // The borders: 0 top, 1 bottom, 2 right, 3 left.
    std::array<QLineEdit*, 4> txtBorder{};
    QTableView* vaPenList;
    QCheckBox* ForcePens;
    QCheckBox* UseColors;
    QComboBox* PlotFileDPI;
    QGroupBox* fraBorder;
    QGroupBox* fraCalcomp;
    QRadioButton* CheckSumOff;
    QRadioButton* CheckSumOn;
    QLineEdit* txtEndOfMsg;
    QLineEdit* txtSyncChar;
    QLineEdit* txtStepsPerInch;
    QPushButton* cmdLoad;
    QPushButton* cmdSave;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    int border_index(QObject* watched) const;
    std::int16_t border_value(int box) const;
    QString filter() const;

    PenTables& pens_;
    widgets::Dialogs& dialogs_;
    PenTableModel* model_;
    text::MeasureUnit unit_;
    double units_per_inch_;
    // The border texts as show_table showed them.
    std::array<QString, 4> shown_borders_;
};

}  // namespace sendix::pens
