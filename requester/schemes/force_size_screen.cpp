// The force-size screen: its controls and defaults, the schemes of the
// Settings folder, the placement and margin rules, limits and key rules.
#include "schemes/force_size_screen.h"

#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "widgets/centre_window.h"
#include "widgets/measure_box.h"
#include "schemes/force_size_settings.h"
#include "schemes/force_size_strings.h"
#include "schemes/scheme_name_dialog.h"
#include "text/number_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace sendix::schemes {
namespace {

// Lets a user set up a force-sized sheet and keep the settings as named schemes. The constructor
// builds the controls, fills in defaults and then loads the first listed scheme over them. Scheme
// texts go in through show_scheme and come back through scheme(), which is also what gets saved. A
// user's edit reaches scheme_edited, which drops the scheme choice; loading_ holds that back while
// the code itself fills the controls. The event filter checks keys typed in the measure and
// enlargement boxes, and limits and reformats a value when its box loses the focus.
const char* const enlargements[] = {"400.0%", "200.0%", "100.0%", "66.7%", "50.0%", "25.0%"};
constexpr int measure_max_length = 10;
// Both limits are in inches whatever units are shown. length_left_box multiplies them by
// units_per_inch_, so a metric screen takes 1.016 to 15240 mm.
constexpr double min_length_inches = 0.04;
constexpr double max_length_inches = 600;
constexpr double min_enlargement = 5;
constexpr double max_enlargement = 3600;

std::string utf8(const QString& text)
{
    return text.toStdString();
}
QString qt(const std::string& text)
{
    return QString::fromStdString(text);
}

QLineEdit* new_measure_box(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The limit also cuts texts set by code, so the longest formatted value must fit with its
    // suffix: "15240 mm" takes 8 of the 10 characters.
    box->setMaxLength(measure_max_length);
    return box;
}

}  // namespace

ForceSizeScreen::ForceSizeScreen(const QString& settings_folder, const QString& units, widgets::Dialogs& dialogs,
                                 QWidget* parent)
    : QDialog(parent), settings_folder_(settings_folder), units_(units.toUpper()), dialogs_(dialogs)
{
    setObjectName(QStringLiteral("ForceSize"));
    setWindowTitle(platform::load_string(str::ForceSizeCaption));
    // units_ is already upper-cased, so "Metric" and "METRIC" both match. Millimetres are shown
    // without decimals and inches with two, so the same default length reads "1219 mm" or 48.00
    // with the inch mark.
    const bool metric = units_.startsWith(u'M');
    unit_ = metric ? text::MeasureUnit{QStringLiteral(" mm"), 0} : text::MeasureUnit{QStringLiteral("\""), 2};
    units_per_inch_ = metric ? 25.4 : 1.0;

    cboSettings = new QComboBox(this);
    cboSettings->setObjectName(QStringLiteral("cboSettings"));
    lblScheme = new QLabel(platform::load_string(str::SchemeLabel), this);
    lblScheme->setObjectName(QStringLiteral("lblScheme"));
    lblScheme->setBuddy(cboSettings);

    RollSize = new QComboBox(this);
    RollSize->setObjectName(QStringLiteral("RollSize"));
    RollSize->setEditable(true);
    RollSize->setInsertPolicy(QComboBox::NoInsert);
    for (const char* roll : force_size_roll_widths(units_))
        RollSize->addItem(QString::fromLatin1(roll) + unit_.suffix);
    txtLength = new_measure_box(QStringLiteral("txtLength"), this);
    EnlargeReduce = new QComboBox(this);
    EnlargeReduce->setObjectName(QStringLiteral("EnlargeReduce"));
    EnlargeReduce->setEditable(true);
    EnlargeReduce->setInsertPolicy(QComboBox::NoInsert);
    EnlargeReduce->addItem(platform::load_string(str::ScaleToFit));
    for (const char* e : enlargements)
        EnlargeReduce->addItem(QString::fromLatin1(e));

    fraPlacement = new QGroupBox(platform::load_string(str::PlacementFrame), this);
    fraPlacement->setObjectName(QStringLiteral("fraPlacement"));
    auto place = [this](int offset, const char* name) {
        // The captions are numbered in the order of Placement without None, so offset is the enum
        // value less one: LowerLeft is 4, its offset is 3 and its caption is entry 9834.
        auto* b = new QRadioButton(platform::load_string(str::PlaceUpperLeft + offset), fraPlacement);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    IPUpperLeft = place(0, "IPUpperLeft");
    IPUpperRight = place(1, "IPUpperRight");
    IPCenter = place(2, "IPCenter");
    IPLowerLeft = place(3, "IPLowerLeft");
    IPLowerRight = place(4, "IPLowerRight");
    auto* picture = new QGridLayout(fraPlacement);
    auto* width_label = new QLabel(platform::load_string(str::WidthPicture), fraPlacement);
    width_label->setAlignment(Qt::AlignCenter);
    // The string holds its letters apart by blanks. Splitting there and joining with line breaks
    // stacks the letters, so the word runs down the side of the picture; SkipEmptyParts keeps a
    // trailing blank from adding an empty line.
    auto* length_label =
        new QLabel(platform::load_string(str::LengthPicture).split(u' ', Qt::SkipEmptyParts).join(u'\n'), fraPlacement);
    length_label->setAlignment(Qt::AlignCenter);
    // The grid draws the sheet: the width caption spans columns 1 to 3 above it, the length
    // caption spans rows 1 to 3 beside it, and the buttons take the corners and the middle of the
    // remaining 3 by 3 cells.
    picture->addWidget(width_label, 0, 1, 1, 3);
    picture->addWidget(length_label, 1, 0, 3, 1);
    picture->addWidget(IPUpperLeft, 1, 1);
    picture->addWidget(IPUpperRight, 1, 3);
    picture->addWidget(IPCenter, 2, 2);
    picture->addWidget(IPLowerLeft, 3, 1);
    picture->addWidget(IPLowerRight, 3, 3);

    fraMargins = new QGroupBox(platform::load_string(str::MarginsFrame), this);
    fraMargins->setObjectName(QStringLiteral("fraMargins"));
    auto* margins = new QFormLayout(fraMargins);
    const int margin_labels[] = {str::MarginTopLabel, str::MarginBottomLabel, str::MarginRightLabel,
                                 str::MarginLeftLabel};
    // The index is the Margin value, shared with margin_labels, enabled_margins and
    // ForceSizeScheme::Margins. Changing the order in one place would put texts into the wrong
    // margins.
    for (int m = 0; m < 4; ++m) {
        txtMargin[m] = new_measure_box(QStringLiteral("txtMargin(%1)").arg(m), fraMargins);
        auto* label = new QLabel(platform::load_string(margin_labels[m]), fraMargins);
        label->setBuddy(txtMargin[m]);
        margins->addRow(label, txtMargin[m]);
    }

    chkIgnoreSmaller = new QCheckBox(platform::load_string(str::IgnoreSmallerCaption), this);
    chkIgnoreSmaller->setObjectName(QStringLiteral("chkIgnoreSmaller"));
    auto button = [this](int caption, const char* name) {
        auto* b = new QPushButton(platform::load_string(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog, push buttons are auto-default unless told otherwise, and a focused one
        // would then take the Enter key. Turning that off leaves Enter to the OK button.
        b->setAutoDefault(false);
        return b;
    };
    cmdSaveAs = button(str::SaveAsCaption, "cmdSaveAs");
    cmdDelete = button(str::DeleteCaption, "cmdDelete");
    cmdOK = button(platform::str::Ok, "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = button(platform::str::Cancel, "cmdCancel");

    auto* values = new QFormLayout;
    values->addRow(lblScheme, cboSettings);
    values->addRow(platform::load_string(str::RollSizeLabel), RollSize);
    values->addRow(platform::load_string(str::LengthLabel), txtLength);
    values->addRow(platform::load_string(str::ForceEnlargeLabel), EnlargeReduce);
    auto* frames = new QHBoxLayout;
    frames->addWidget(fraPlacement);
    frames->addWidget(fraMargins);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(values);
    outer->addLayout(frames);
    outer->addWidget(chkIgnoreSmaller);
    outer->addLayout(buttons);

    // Defaults, then the first scheme over them.
    loading_ = true;
    RollSize->setCurrentIndex(0);
    txtLength->setText(measured(default_force_length_inches * units_per_inch_));
    EnlargeReduce->setCurrentIndex(0);
    // Also writes the margin boxes, since a centred image has no margins, so the defaults need no
    // margin texts of their own.
    choose_placement(Placement::Center);
    loading_ = false;

    for (QObject* box : {static_cast<QObject*>(txtLength), static_cast<QObject*>(EnlargeReduce->lineEdit())})
        box->installEventFilter(this);
    for (QLineEdit* box : txtMargin)
        box->installEventFilter(this);
    connect(cboSettings, &QComboBox::activated, this, &ForceSizeScreen::scheme_chosen);
    connect(cmdSaveAs, &QPushButton::clicked, this, &ForceSizeScreen::save_as_clicked);
    connect(cmdDelete, &QPushButton::clicked, this, &ForceSizeScreen::delete_clicked);
    connect(cmdOK, &QPushButton::clicked, this, &ForceSizeScreen::ok_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &ForceSizeScreen::cancel_clicked);
    connect(RollSize, &QComboBox::editTextChanged, this, &ForceSizeScreen::scheme_edited);
    connect(EnlargeReduce, &QComboBox::editTextChanged, this, &ForceSizeScreen::scheme_edited);
    // textEdited reports typing only, not setText, so code that rewrites these boxes after an edit
    // must call scheme_edited itself. The two combo boxes above differ: editTextChanged also fires
    // for setEditText, which is why loading_ has to be set while a scheme is shown.
    connect(txtLength, &QLineEdit::textEdited, this, &ForceSizeScreen::scheme_edited);
    for (QLineEdit* box : txtMargin)
        connect(box, &QLineEdit::textEdited, this, &ForceSizeScreen::scheme_edited);
    for (Placement p :
         {Placement::UpperLeft, Placement::UpperRight, Placement::Center, Placement::LowerLeft, Placement::LowerRight})
        connect(placement_button(p), &QRadioButton::clicked, this, [this, p] { placement_chosen(p); });

    list_schemes_in_box();
    if (cboSettings->count() > 0) {
        // Setting the index in code does not send activated, so the handler is called by hand to
        // load the scheme. The same pairing is needed wherever this class selects a scheme.
        cboSettings->setCurrentIndex(0);
        scheme_chosen(0);
    }
}

QRadioButton* ForceSizeScreen::placement_button(Placement p) const
{
    switch (p) {
    case Placement::UpperLeft:
        return IPUpperLeft;
    case Placement::UpperRight:
        return IPUpperRight;
    case Placement::Center:
        return IPCenter;
    case Placement::LowerLeft:
        return IPLowerLeft;
    case Placement::LowerRight:
        return IPLowerRight;
    case Placement::None:
        break;
    }
    return nullptr;
}

// Reads the choice from the buttons, which are its only store. When none is checked the result is
// None, which placement_button maps to a null pointer.
Placement ForceSizeScreen::placement() const
{
    for (Placement p :
         {Placement::UpperLeft, Placement::UpperRight, Placement::Center, Placement::LowerLeft, Placement::LowerRight})
        if (placement_button(p)->isChecked())
            return p;
    return Placement::None;
}

// Checks the button for p, or unchecks the current one when p is None, then applies the margin
// rule for p. Margins that p disables lose their text to a zero; enabled ones keep theirs. It does
// not touch the scheme choice, so placement_chosen calls scheme_edited separately.
void ForceSizeScreen::choose_placement(Placement p)
{
    if (QRadioButton* b = placement_button(p)) {
        b->setChecked(true);
    } else if (QRadioButton* chosen = placement_button(placement())) {
        // No placement: exclusive buttons let go only with exclusivity off.
        chosen->setAutoExclusive(false);
        chosen->setChecked(false);
        chosen->setAutoExclusive(true);
    }
    const std::array<bool, 4> enabled = enabled_margins(p);
    for (int m = 0; m < 4; ++m) {
        if (!enabled[m])
            txtMargin[m]->setText(measured(0));
        txtMargin[m]->setEnabled(enabled[m]);
    }
}

// Takes the texts exactly as shown, unit suffixes included, without parsing or limiting them.
// Disabled margins are included and carry the zero text that choose_placement gave them.
ForceSizeScheme ForceSizeScreen::scheme() const
{
    ForceSizeScheme s;
    s.RollSize = utf8(RollSize->currentText());
    s.Length = utf8(txtLength->text());
    s.EnlargeReduce = utf8(EnlargeReduce->currentText());
    s.placement = placement();
    for (int m = 0; m < 4; ++m)
        s.Margins[m] = utf8(txtMargin[m]->text());
    return s;
}

void ForceSizeScreen::show_scheme(const ForceSizeScheme& s)
{
    // The earlier value is put back at the end rather than false, because scheme_chosen already
    // holds the flag when it gets here through load_chosen_scheme.
    const bool was_loading = loading_;
    loading_ = true;
    RollSize->setEditText(qt(s.RollSize));
    txtLength->setText(qt(s.Length));
    EnlargeReduce->setEditText(qt(s.EnlargeReduce));
    // The placement's margin rule first, so that the margins end with the
    // scheme's texts and the placement's enabled state.
    choose_placement(s.placement);
    for (int m = 0; m < 4; ++m)
        txtMargin[m]->setText(qt(s.Margins[m]));
    loading_ = was_loading;
}

// The ignore-smaller choice is not part of a scheme, so it is set apart here; loading a scheme
// from the list leaves the check box alone.
void ForceSizeScreen::show_settings(const ForceSizeScheme& scheme, bool ignore_smaller)
{
    show_scheme(scheme);
    chkIgnoreSmaller->setChecked(ignore_smaller);
}

bool ForceSizeScreen::ignore_smaller() const
{
    return chkIgnoreSmaller->isChecked();
}

// Rebuilds the list from the folder and loads nothing. Qt makes the first item added to an empty
// box current without sending activated, so the controls may not match the name shown until a
// caller selects and loads a scheme, as the constructor and delete_clicked do. If the folder
// cannot be used, the box stays empty.
void ForceSizeScreen::list_schemes_in_box()
{
    cboSettings->clear();
    const SchemeList list = list_schemes(utf8(settings_folder_));
    if (!list.ok) {
        dialogs_.show_message(platform::load_string(str::NoSettingsFolder),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::None);
        return;
    }
    for (const std::string& name : list.names)
        cboSettings->addItem(qt(name));
}

void ForceSizeScreen::load_chosen_scheme()
{
    const QString name = cboSettings->currentText().trimmed();
    // The present contents go along as the values to fall back on. Only the Loaded case writes to
    // the controls; the other cases show a message and leave them as they were.
    const SchemeLoad load = load_scheme(utf8(settings_folder_), utf8(name), scheme(), utf8(units_));
    switch (load.status) {
    case SchemeStatus::Loaded:
        show_scheme(load.scheme);
        break;
    case SchemeStatus::OtherUnits:
        // The message names the scheme and then the units the program is set to, not those of the
        // file.
        dialogs_.show_message(platform::load_string(str::CanNotLoad) + u' ' + name + u' ' +
                                  platform::load_string(units_ == QStringLiteral("ENGLISH") ? str::ConfiguredEnglish
                                                                                            : str::ConfiguredMetric),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::None);
        break;
    case SchemeStatus::TooShort:
    case SchemeStatus::Unreadable:
        dialogs_.show_message(platform::load_string(str::SchemeNotRead) + u'\n' + qt(load.error),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
        break;
    }
}

void ForceSizeScreen::save_scheme_as(const QString& name)
{
    const SchemeChange saved = save_scheme(utf8(settings_folder_), utf8(name), scheme());
    if (!saved.ok)
        dialogs_.show_message(platform::load_string(str::SchemeNotWritten) + u'\n' + qt(saved.error),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
    // The list is read again even after a failed save, so it shows what is in the folder. This
    // resets the selection, and save_as_clicked selects the scheme again afterwards.
    list_schemes_in_box();
}

// Called after a user's change: the values no longer match a stored scheme, so none stays
// selected. The box text is then empty, which makes delete_clicked do nothing, while last_loaded_
// keeps the name for Save As.
void ForceSizeScreen::scheme_edited()
{
    if (!loading_)
        cboSettings->setCurrentIndex(-1);
}

// Ignores its argument and reads the box, so a caller must set the current index first.
void ForceSizeScreen::scheme_chosen(int)
{
    if (cboSettings->currentText().isEmpty())
        return;
    // Filling the combo boxes sends editTextChanged. Without the flag, scheme_edited would
    // deselect the scheme just being loaded, and the name read below would be empty.
    loading_ = true;
    load_chosen_scheme();
    loading_ = false;
    last_loaded_ = cboSettings->currentText();
}

void ForceSizeScreen::select_first(const QString& name)
{
    for (int i = 0; i < cboSettings->count(); ++i) {
        if (cboSettings->itemText(i).startsWith(name, Qt::CaseInsensitive)) {
            cboSettings->setCurrentIndex(i);
            scheme_chosen(i);
            return;
        }
    }
}

void ForceSizeScreen::save_as_clicked()
{
    SchemeNameDialog input(this);
    input.setWindowTitle(platform::load_string(str::SaveSettingsCaption));
    // last_loaded_ is passed instead of the box text, because an edit empties the selection and
    // Save As mostly follows an edit.
    input.ask(platform::load_string(str::SettingNameLabel), last_loaded_);
    input.move(mapToGlobal(QPoint(0, 0)));
    dialogs_.run_dialog(input);
    const QString name = input.name();
    if (name.isEmpty())
        return;
    save_scheme_as(name);
    // Must come after the save, which rebuilds the list. Selecting also loads, so the controls
    // then show what was read from the file.
    select_first(name);
}

void ForceSizeScreen::delete_clicked()
{
    // Upper case lets the DEFAULT test below match any spelling of the name; the question shows
    // the name in upper case too.
    const QString name = cboSettings->currentText().trimmed().toUpper();
    if (name.isEmpty())
        return;
    if (name == QStringLiteral("DEFAULT")) {
        dialogs_.show_message(platform::load_string(str::NoDeleteDefault1) + u'\r' +
                                  platform::load_string(str::NoDeleteDefault2) + u'\r' +
                                  platform::load_string(str::NoDeleteDefault3),
                              platform::load_string(str::NoDeleteTitle), widgets::Icon::Exclamation);
        return;
    }
    if (dialogs_.ask_question(platform::load_string(str::DeleteQuestion) + name + u'?',
                              platform::load_string(str::DeleteTitle), widgets::Icon::Exclamation,
                              widgets::Buttons::YesNo) != widgets::Answer::Yes)
        return;
    const SchemeChange deleted = delete_scheme(utf8(settings_folder_), utf8(name));
    if (!deleted.ok)
        dialogs_.show_message(platform::load_string(str::SchemeNotDeleted) + u'\n' + qt(deleted.error),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
    list_schemes_in_box();
    // The old selection is gone with the rebuilt list, so the first scheme is selected and loaded,
    // replacing the values on the screen. With no scheme left, the controls keep their values.
    if (cboSettings->count() > 0) {
        cboSettings->setCurrentIndex(0);
        scheme_chosen(0);
    }
}

// Stores nothing itself: the values stay in the controls, to be read through scheme() and
// ignore_smaller().
void ForceSizeScreen::ok_clicked()
{
    accept();
}

void ForceSizeScreen::cancel_clicked()
{
    reject();
}

// Runs on clicked, which setChecked does not send, so showing a scheme does not come through here.
// Clicking the placement already chosen does, and still drops the scheme choice.
void ForceSizeScreen::placement_chosen(Placement p)
{
    scheme_edited();
    choose_placement(p);
}

void ForceSizeScreen::length_left_box()
{
    const double value = std::clamp(text::number_at_start(txtLength->text().trimmed()),
                                    min_length_inches * units_per_inch_, max_length_inches * units_per_inch_);
    const QString text = measured(value);
    // Compares texts, not numbers, so mere rounding is no edit. "1 mm" is raised to the minimum of
    // 1.016 but formats as "1 mm" again, and the scheme stays selected; "20000 mm" becomes "15240
    // mm" and deselects it.
    if (text != txtLength->text()) {
        txtLength->setText(text);
        scheme_edited();
    }
}

void ForceSizeScreen::margin_left_box(int m)
{
    // Right and left margins are limited by the roll width, top and bottom by the length. Both
    // numbers are in the units shown, so nothing is converted: with a length of 48 inches, a top
    // margin of 60 becomes 48.
    const bool across = m == MarginRight || m == MarginLeft;
    const double limit = text::number_at_start((across ? RollSize->currentText() : txtLength->text()).trimmed());
    const double value = std::min(text::number_at_start(txtMargin[m]->text().trimmed()), limit);
    const QString text = measured(value);
    if (text != txtMargin[m]->text()) {
        txtMargin[m]->setText(text);
        scheme_edited();
    }
}

void ForceSizeScreen::enlargement_left_box()
{
    const QString current = EnlargeReduce->currentText();
    // The first entry is a text, not a percentage, and would lose its meaning if it were read as a
    // number.
    if (current == EnlargeReduce->itemText(0))
        return;
    const qsizetype percent = current.indexOf(u'%');
    // Only the part before the first percent sign is read, then limited and given one decimal:
    // "66.666%" becomes "66.7%", "2" becomes "5.0%" and "5000" becomes "3600.0%".
    const double value = std::clamp(text::number_at_start((percent < 0 ? current : current.left(percent)).trimmed()),
                                    min_enlargement, max_enlargement);
    const QString text = QString::number(value, 'f', 1) + u'%';
    // No call to scheme_edited is needed here, because setEditText sends editTextChanged, which is
    // connected to it.
    if (text != current)
        EnlargeReduce->setEditText(text);
}

bool ForceSizeScreen::enlarge_key_accepted(QChar typed)
{
    const char16_t c = typed.unicode();
    // Ctrl+C, Backspace and Ctrl+V arrive as the control characters 3, 8 and 22. Letters are
    // refused, so the scale-to-fit text comes from the list or by pasting, not by typing.
    return c == 3 || c == 8 || c == 22 || c == u'%' || c == u'.' || (c >= u'0' && c <= u'9');
}

// Gives the margin's index 0 to 3, 4 for the length box, or -1 for another object. eventFilter
// relies on these values to choose the rule to apply.
int ForceSizeScreen::measure_box(QObject* watched) const
{
    if (watched == txtLength)
        return 4;
    for (int m = 0; m < 4; ++m)
        if (watched == txtMargin[m])
            return m;
    return -1;
}

void ForceSizeScreen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    widgets::centre_on_screen(*this, screen());
}

bool ForceSizeScreen::eventFilter(QObject* watched, QEvent* event)
{
    const int box_index = measure_box(watched);
    const bool enlarge = watched == EnlargeReduce->lineEdit();
    switch (event->type()) {
    case QEvent::FocusIn:
        if (box_index >= 0) {
            auto* box = static_cast<QLineEdit*>(watched);
            // Deferred: the click that gave the focus would place the cursor after.
            QTimer::singleShot(0, box, [box] {
                // Selects the leading number without its unit, so that typing replaces just the
                // number; if no number is found, the whole text is selected. Passing the box as
                // the timer's context drops the call if the box is destroyed first.
                const qsizetype number = text::measure_number_length(box->text());
                box->setSelection(0, int(number > 0 ? number : box->text().size()));
            });
        }
        break;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching to another window or opening a popup, such as a context menu, is not leaving
        // the box. Limiting the value then would rewrite a half-typed number.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            break;
        if (box_index == 4)
            length_left_box();
        else if (box_index >= 0)
            margin_left_box(box_index);
        else if (enlarge)
            enlargement_left_box();
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (enlarge) {
            const QString typed = key->text();
            // Keys without text, such as the arrows, pass because the size is not 1. Tab, Return
            // and Escape do carry a character, so they are let through by name; otherwise moving
            // between controls and closing the dialog from this box would stop working.
            if (typed.size() == 1 && !enlarge_key_accepted(typed.front()) && key->key() != Qt::Key_Tab &&
                key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter &&
                key->key() != Qt::Key_Escape)
                return true;
            break;
        }
        if (box_index < 0)
            break;
        switch (widgets::take_measure_key(*static_cast<QLineEdit*>(watched), *key, unit_)) {
        case widgets::MeasureKey::Passes:
            break;
        // The text has already been changed for this key, so the event is consumed to keep the box
        // from handling it a second time, and the edit is reported by hand.
        case widgets::MeasureKey::Changed:
            scheme_edited();
            return true;
        case widgets::MeasureKey::Dropped:
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Reached by events not consumed above; the base class lets them go on to the control.
    return QDialog::eventFilter(watched, event);
}

}  // namespace sendix::schemes
