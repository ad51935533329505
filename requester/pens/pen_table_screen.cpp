// The pen table setup screen: its controls, the grid's drop-down cells, the
// border boxes' key rule, and Load, Save, OK and Cancel.
#include "pens/pen_table_screen.h"

#include "penfile/pen_file.h"
#include "pens/pen_table_model.h"
#include "pens/pen_tables.h"
#include "pens/pens_strings.h"
#include "widgets/busy_pointer.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "widgets/centre_window.h"
#include "widgets/named_widget.h"
#include "widgets/measure_box.h"
#include "text/number_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace sendix::pens {
namespace {

// Builds the pen table dialog and moves values between its controls and the table in pens_.
// show_table fills the controls from pens_.table, table_edited compares the two, and collect_table
// reads the controls into a copy. Edits stay in the controls until save_clicked has written that
// copy to a file; then the copy becomes pens_.table. Loading and saving both end in show_table,
// which also renews the border texts that later edits are measured against.
const char* const resolution_items[] = {"400 DPI", "300 DPI", "200 DPI", "100 DPI"};
// One millimetre is 40 of these units (1016 / 25.4), so both the inch and the metric display
// convert from the same stored number.
constexpr double border_units_per_inch = 1016.0;

// A drop-down cell: choosing an item gives it to every selected row of the
// column, so that a block of pens changes at once.
class PenChoiceDelegate : public QStyledItemDelegate {
public:
    // The view is the parent, so the delegate lives no longer than the view whose selection it
    // reads.
    explicit PenChoiceDelegate(QTableView* view) : QStyledItemDelegate(view), view_(view) { }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("PenChoice"));
        // The box holds the model's own list in the same order, so its current index can go to the
        // model unchanged.
        box->addItems(index.column() == PenTableModel::WidthColumn ? PenTableModel::width_items()
                                                                   : PenTableModel::pattern_items());
        // The choice takes effect as it is made, like the grid's own lists.
        connect(box, &QComboBox::activated, this, [this, box] {
            // createEditor is const, which makes the captured pointer const, while the two signals
            // are not; hence the cast. commitData has to come first, as it reads the box that
            // closeEditor gives up.
            auto* self = const_cast<PenChoiceDelegate*>(this);
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // An opaque pen's pattern gives -1, which leaves the box with nothing selected.
        static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(Qt::EditRole).toInt());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const int item = static_cast<QComboBox*>(editor)->currentIndex();
        // Nothing was chosen, as when the editor of an opaque pen closes untouched. Returning here
        // keeps the pen opaque.
        if (item < 0)
            return;
        // The edited row is included even when it is not selected. A row can have several selected
        // cells, so each is taken once. Only the rows of the selection count: with cells of rows 3
        // and 5 selected in any column, a width chosen in row 3 sets the width of both.
        QList<int> rows{index.row()};
        for (const QModelIndex& selected : view_->selectionModel()->selectedIndexes())
            if (!rows.contains(selected.row()))
                rows << selected.row();
        // The cast holds only while the view's model is a PenTableModel, as the constructor sets
        // it.
        static_cast<PenTableModel*>(model)->set_rows(index.column(), rows, item);
    }

private:
    QTableView* view_;
};

QLineEdit* number_box(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Both collect_table and table_edited read the boxes through this, so a value is compared in the
// form in which it would be saved. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int16_t number_in(const QString& text)
{
    return text::round_half_even_16(text::number_at_start(text.trimmed()));
}

}  // namespace

PenTableScreen::PenTableScreen(PenTables& pens, bool metric, widgets::Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), pens_(pens), dialogs_(dialogs)
{
    widgets::BusyPointer busy;
    setObjectName(QStringLiteral("frmPenTableScreen"));
    setWindowTitle(platform::load_string(str::PenScreenCaption));
    // unit_ gives the text its unit and units_per_inch_ scales the number, so the two must change
    // together. Both have to be set before show_table, which uses them for the border boxes.
    unit_ = metric ? text::MeasureUnit{QStringLiteral(" mm"), 0} : text::MeasureUnit{QStringLiteral("\""), 2};
    units_per_inch_ = metric ? 25.4 : 1.0;

    vaPenList = new QTableView(this);
    vaPenList->setObjectName(QStringLiteral("vaPenList"));
    model_ = new PenTableModel(this);
    vaPenList->setModel(model_);
    vaPenList->setItemDelegate(new PenChoiceDelegate(vaPenList));
    // Lets the user select a block or scattered rows, to which the delegate then applies one
    // choice.
    vaPenList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A first click on a cell only selects it, so a block can be marked without opening a list.
    vaPenList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed);
    // The width and pattern texts line up by their blanks: a fixed pitch
    // keeps the columns of numbers straight.
    vaPenList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The row height comes from the font's metrics, so the font has to be set before this.
    vaPenList->verticalHeader()->setDefaultSectionSize(vaPenList->fontMetrics().height() + 6);
    vaPenList->verticalHeader()->hide();
    vaPenList->horizontalHeader()->setStretchLastSection(true);
    vaPenList->setMinimumWidth(360);

    ForcePens = new QCheckBox(platform::load_string(str::ForcePensCaption), this);
    ForcePens->setObjectName(QStringLiteral("ForcePens"));
    UseColors = new QCheckBox(platform::load_string(str::UseColorsCaption), this);
    UseColors->setObjectName(QStringLiteral("UseColors"));
    PlotFileDPI = new QComboBox(this);
    PlotFileDPI->setObjectName(QStringLiteral("PlotFileDPI"));
    for (const char* item : resolution_items)
        PlotFileDPI->addItem(QString::fromLatin1(item));

    fraBorder = new QGroupBox(platform::load_string(str::BordersFrame), this);
    fraBorder->setObjectName(QStringLiteral("fraBorder"));
    auto* borders = new QFormLayout(fraBorder);
    // This order fixes what a border index means: 0 top, 1 bottom, 2 right, 3 left. show_table and
    // collect_table rely on the same order, so a change here has to be made there too.
    const int border_captions[] = {str::BorderTop, str::BorderBottom, str::BorderRight, str::BorderLeft};
    for (int i = 0; i < 4; ++i) {
        txtBorder[i] = new QLineEdit(fraBorder);
        txtBorder[i]->setObjectName(QStringLiteral("txtBorder(%1)").arg(i));
        txtBorder[i]->installEventFilter(this);
        auto* label = new QLabel(platform::load_string(border_captions[i]), fraBorder);
        label->setBuddy(txtBorder[i]);
        borders->addRow(label, txtBorder[i]);
    }

    fraCalcomp = new QGroupBox(platform::load_string(str::CalcompFrame), this);
    fraCalcomp->setObjectName(QStringLiteral("fraCalcomp"));
    CheckSumOff = new QRadioButton(platform::load_string(str::ChecksumOff), fraCalcomp);
    CheckSumOff->setObjectName(QStringLiteral("CheckSumOff"));
    CheckSumOn = new QRadioButton(platform::load_string(str::ChecksumOn), fraCalcomp);
    CheckSumOn->setObjectName(QStringLiteral("CheckSumOn"));
    txtEndOfMsg = number_box("txtEndOfMsg", fraCalcomp);
    txtSyncChar = number_box("txtSyncChar", fraCalcomp);
    txtStepsPerInch = number_box("txtStepsPerInch", fraCalcomp);
    auto* calcomp = new QFormLayout(fraCalcomp);
    auto* checksum = new QHBoxLayout;
    checksum->addWidget(CheckSumOff);
    checksum->addWidget(CheckSumOn);
    calcomp->addRow(platform::load_string(str::ChecksumLabel), checksum);
    // The event filter goes on these boxes as well as on the border boxes; eventFilter tells them
    // apart by border_index.
    auto add_row = [&](int caption, QLineEdit* box) {
        auto* label = new QLabel(platform::load_string(caption), fraCalcomp);
        label->setBuddy(box);
        box->installEventFilter(this);
        calcomp->addRow(label, box);
    };
    add_row(str::EndOfMsgLabel, txtEndOfMsg);
    add_row(str::SyncCharLabel, txtSyncChar);
    add_row(str::StepsPerInchLabel, txtStepsPerInch);

    cmdLoad = new QPushButton(platform::load_string(str::LoadCaption), this);
    cmdLoad->setObjectName(QStringLiteral("cmdLoad"));
    cmdSave = new QPushButton(platform::load_string(str::SaveCaption), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdOK = widgets::named_button(this, platform::str::Ok, "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = widgets::named_button(this, platform::str::Cancel, "cmdCancel");

    auto* side = new QVBoxLayout;
    auto* resolution = new QFormLayout;
    auto* resolution_label = new QLabel(platform::load_string(str::PlotResolutionLabel), this);
    resolution_label->setBuddy(PlotFileDPI);
    resolution->addRow(resolution_label, PlotFileDPI);
    side->addLayout(resolution);
    side->addWidget(ForcePens);
    side->addWidget(UseColors);
    side->addWidget(fraBorder);
    side->addWidget(fraCalcomp);
    side->addStretch();
    auto* buttons = new QGridLayout;
    buttons->addWidget(cmdLoad, 0, 0);
    buttons->addWidget(cmdSave, 0, 1);
    buttons->addWidget(cmdOK, 1, 0);
    buttons->addWidget(cmdCancel, 1, 1);
    side->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addWidget(vaPenList, 1);
    outer->addLayout(side);

    connect(cmdLoad, &QPushButton::clicked, this, &PenTableScreen::load_clicked);
    connect(cmdSave, &QPushButton::clicked, this, [this] { save_clicked(); });
    connect(cmdOK, &QPushButton::clicked, this, &PenTableScreen::ok_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &PenTableScreen::cancel_clicked);

    // Kept in a member that load_clicked tests before it calls. A cancelled dialog returns an
    // empty string, which the caller takes as no choice; save_file works the same way.
    open_file = [this](const QString& folder, const QString& f) {
        return QFileDialog::getOpenFileName(this, QString(), folder, f);
    };
    save_file = [this](const QString& proposed, const QString& f) {
        return QFileDialog::getSaveFileName(this, QString(), proposed, f);
    };

    // Comes after all controls, the model and the unit are set, since it writes to each of them.
    show_table();
    resize(760, 560);
}

void PenTableScreen::set_up_grid()
{
    // Rows selected before a load would otherwise still take part in the next choice made in the
    // grid.
    vaPenList->clearSelection();
    vaPenList->resizeColumnToContents(PenTableModel::PenColumn);
    // The longest width text, such as "   4      0.10mm", has 16 characters; in the fixed pitch
    // font, 20 digits leave room around it.
    vaPenList->setColumnWidth(PenTableModel::WidthColumn,
                              vaPenList->fontMetrics().horizontalAdvance(QString(20, u'0')));
}

void PenTableScreen::show_pens()
{
    model_->show_pens(pens_.table);
}

void PenTableScreen::show_table()
{
    const penfile::PenTable& t = pens_.table;
    set_up_grid();
    show_pens();
    // The two buttons share a parent and so exclude each other. Qt does not let the checked one of
    // such a pair be switched off directly; switching on the other does it, so both calls are
    // needed.
    CheckSumOff->setChecked(t.Checksum == 0);
    CheckSumOn->setChecked(t.Checksum != 0);
    txtSyncChar->setText(QString::number(t.SyncChar));
    txtEndOfMsg->setText(QString::number(t.EndOfMsg));
    txtStepsPerInch->setText(QString::number(t.StepsPerInch));
    ForcePens->setChecked(t.ForcePens != 0);
    UseColors->setChecked(t.UseColors != 0);
    const std::int16_t values[] = {t.TopBorder, t.BottomBorder, t.RightBorder, t.LeftBorder};
    for (int i = 0; i < 4; ++i) {
        // 400 units are 400 / 1016 * 25.4 = 10 mm. The text is also kept in shown_borders_,
        // against which table_edited compares the box.
        shown_borders_[i] = text::measure_text(values[i] / border_units_per_inch * units_per_inch_, unit_);
        txtBorder[i]->setText(shown_borders_[i]);
    }
    // 300 finds "300 DPI". If no item contains the number, the box keeps its present choice.
    const QString digits = QString::number(t.PlotFileDPI);
    for (int i = 0; i < PlotFileDPI->count(); ++i) {
        if (PlotFileDPI->itemText(i).contains(digits)) {
            PlotFileDPI->setCurrentIndex(i);
            break;
        }
    }
}

// The reverse of the conversion in show_table: 10 in a metric box gives 10 * 1016 / 25.4 = 400,
// and 0.5 in an inch box gives 508.
std::int16_t PenTableScreen::border_value(int box) const
{
    const double units =
        text::number_at_start(txtBorder[box]->text().trimmed()) * border_units_per_inch / units_per_inch_;
    return text::round_half_even_16(units);
}

// Overwrites every value of the table, the pens through the model. It checks no ranges on the
// typed numbers, and it leaves pens_ alone, so the caller decides when the result takes effect.
void PenTableScreen::collect_table(penfile::PenTable& t) const
{
    model_->store_pens(t);
    t.Checksum = CheckSumOff->isChecked() ? 0 : 1;
    t.SyncChar = number_in(txtSyncChar->text());
    t.EndOfMsg = number_in(txtEndOfMsg->text());
    t.StepsPerInch = number_in(txtStepsPerInch->text());
    t.ForcePens = ForcePens->isChecked() ? 1 : 0;
    t.UseColors = UseColors->isChecked() ? 1 : 0;
    t.TopBorder = border_value(0);
    t.BottomBorder = border_value(1);
    t.RightBorder = border_value(2);
    t.LeftBorder = border_value(3);
    // Works because every item of the list begins with its number: "300 DPI" gives 300.
    t.PlotFileDPI = number_in(PlotFileDPI->currentText());
}

bool PenTableScreen::table_edited() const
{
    const penfile::PenTable& t = pens_.table;
    if (model_->differs_from(t))
        return true;
    // Both sides are reduced to 0 or 1, so a stored checksum other than 0 or 1 does not count as
    // an edit.
    if ((CheckSumOff->isChecked() ? 0 : 1) != (t.Checksum != 0 ? 1 : 0))
        return true;
    // Numbers are compared, not texts: typing 7.0 over 7 is no change.
    if (number_in(txtSyncChar->text()) != t.SyncChar || number_in(txtEndOfMsg->text()) != t.EndOfMsg ||
        number_in(txtStepsPerInch->text()) != t.StepsPerInch)
        return true;
    if (ForcePens->isChecked() != (t.ForcePens != 0) || UseColors->isChecked() != (t.UseColors != 0))
        return true;
    // Borders are compared as text because the shown text may be rounded. Converting it back could
    // give another number than the stored one and report an edit where nobody made one.
    for (int i = 0; i < 4; ++i)
        if (txtBorder[i]->text() != shown_borders_[i])
            return true;
    return number_in(PlotFileDPI->currentText()) != t.PlotFileDPI;
}

QString PenTableScreen::filter() const
{
    // Pen file names are matched without regard to case.
    return platform::load_string(str::PenTablesFilter) + QStringLiteral(" (*.Pen *.pen *.PEN)");
}

void PenTableScreen::load_clicked()
{
    const QString path = open_file ? open_file(pens_.folder(), filter()) : QString();
    if (path.isEmpty())
        return;
    // Made only after the file dialog has returned, so it covers the loading and the refilling of
    // the controls but not the user's choosing.
    widgets::BusyPointer busy;
    // When the load returns false the controls are not refilled, so edits on the screen stay.
    if (pens_.load(path, dialogs_))
        show_table();
}

// Returns true only once the file is written and pens_ is updated. ok_clicked depends on this to
// decide whether it may close.
bool PenTableScreen::save_clicked()
{
    // Proposes the chosen pen file, or just the folder when none is chosen.
    const QString proposed = pens_.chosen.isEmpty() ? pens_.folder() : pens_.chosen;
    const QString answer = save_file ? save_file(proposed, filter()) : QString();
    if (answer.isEmpty())
        return false;
    // Only a "*.Pen" file shows in the Pen Table box and goes out with jobs.
    const QString path = pen_file_save_path(answer);
    // Works on a copy, so a failed save leaves pens_.table as it was and the edits still in the
    // controls.
    penfile::PenTable table = pens_.table;
    {
        widgets::BusyPointer busy;
        collect_table(table);
    }
    const penfile::PenFileSave saved = save_pen_file(path.toStdString(), table);
    if (!saved.ok) {
        dialogs_.show_message(platform::load_string(str::PenFileNotWritten) + u'\n' +
                                  QString::fromStdString(saved.error),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
        return false;
    }
    // The table in memory is the file now: it is chosen and in use.
    pens_.table = table;
    pens_.chosen = path;
    pens_.in_use = path;
    // Renews shown_borders_ along with the controls. Without this, a border just saved would still
    // differ from its earlier text, and OK would ask about it again.
    show_table();
    return true;
}

// Asks only when something differs from pens_.table. Yes saves and closes, No closes, and anything
// else keeps the screen open.
void PenTableScreen::ok_clicked()
{
    if (table_edited()) {
        switch (dialogs_.ask_question(platform::load_string(str::PenInfoChangedText),
                                      platform::load_string(str::DataChanged), widgets::Icon::None,
                                      widgets::Buttons::YesNoCancel)) {
        case widgets::Answer::Yes:
            // A save that did not happen must not close over the changes.
            if (!save_clicked())
                return;
            break;
        // pens_.table has not been touched by the edits, so closing is enough to drop them.
        case widgets::Answer::No:
            break;
        default:
            return;
        }
    }
    accept();
}

// Closes without asking, and the edits go with the controls. A save made earlier on this screen
// stands, since it has already changed pens_.
void PenTableScreen::cancel_clicked()
{
    reject();
}

// The Calcomp boxes, like any other object, give -1, which eventFilter uses to leave out the
// measure rules.
int PenTableScreen::border_index(QObject* watched) const
{
    for (int i = 0; i < 4; ++i)
        if (watched == txtBorder[i])
            return i;
    return -1;
}

void PenTableScreen::showEvent(QShowEvent* event)
{
    // The base class handles the event first. Centring follows at every show event, so a dialog
    // that was moved and hidden does not come back at its old place.
    QDialog::showEvent(event);
    widgets::centre_on_screen(*this, screen());
}

bool PenTableScreen::eventFilter(QObject* watched, QEvent* event)
{
    const int border = border_index(watched);
    auto* box = qobject_cast<QLineEdit*>(watched);
    // The filter is for line edits; anything else goes straight to the base class.
    if (!box)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        // Deferred: the click that gave the focus would place the cursor after.
        if (border >= 0)
            QTimer::singleShot(0, box, [box] { box->setSelection(0, int(text::measure_number_length(box->text()))); });
        else
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        break;
    case QEvent::FocusOut:
        // Rewrites what was typed as a number with its unit. An emptied border box reads as 0 and
        // shows the text for 0, while the Calcomp boxes keep their text as typed.
        if (border >= 0)
            box->setText(text::measure_text(text::number_at_start(box->text().trimmed()), unit_));
        break;
    case QEvent::KeyPress:
        // Returning true keeps a key that take_measure_key dealt with from reaching the box as
        // well. Keys in the Calcomp boxes are not filtered; their text is interpreted when
        // number_in reads it.
        if (border >= 0 &&
            widgets::take_measure_key(*box, *static_cast<QKeyEvent*>(event), unit_) != widgets::MeasureKey::Passes)
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace sendix::pens
