// The program's dialogs: real Qt message boxes and modal loops.
#include "dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <vector>

namespace sendix::widgets {
namespace {

// Puts the program's messages and questions on the screen with Qt's modal boxes and turns what the
// user did back into the program's own types. Icons and button sets are translated through two
// small mappings, and the button one is read again after the box closes to find the Answer. Each
// modal call first makes a NormalPointer, which lifts a busy pointer until the call returns. The
// boxes built here hang on owner(), while run_dialog only runs a dialog the caller has already
// built. A cancelled text or password comes back as std::nullopt, which keeps it apart from an
// empty entry.
QMessageBox::Icon qt_icon(Icon icon)
{
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// One button with the answer it stands for. The order in a list of these counts: a default button
// is given by its position, and the last one is the answer for a box closed without a click.
struct ButtonChoice {
    QMessageBox::StandardButton qt;
    Answer answer;
};

std::vector<ButtonChoice> button_choices(Buttons buttons)
{
    using B = QMessageBox;
    switch (buttons) {
    case Buttons::Ok:
        return {{B::Ok, Answer::Ok}};
    case Buttons::OkCancel:
        return {{B::Ok, Answer::Ok}, {B::Cancel, Answer::Cancel}};
    case Buttons::AbortRetryIgnore:
        return {{B::Abort, Answer::Abort}, {B::Retry, Answer::Retry}, {B::Ignore, Answer::Ignore}};
    case Buttons::YesNoCancel:
        return {{B::Yes, Answer::Yes}, {B::No, Answer::No}, {B::Cancel, Answer::Cancel}};
    case Buttons::YesNo:
        return {{B::Yes, Answer::Yes}, {B::No, Answer::No}};
    case Buttons::RetryCancel:
        return {{B::Retry, Answer::Retry}, {B::Cancel, Answer::Cancel}};
    }
    // Covers a value outside the enumerators and keeps the list from ever being empty, which
    // choices.back() in ask_question relies on.
    return {{B::Ok, Answer::Ok}};
}

// A busy pointer set by a caller must not stay over a box that waits for
// the user; the caller's pointer comes back when the box closes.
class NormalPointer {
public:
    // Qt keeps override cursors as a stack. The arrow is pushed only over a pointer that is
    // already there, and busy_ remembers this so that the destructor pops exactly what was pushed.
    NormalPointer() : busy_(QApplication::overrideCursor() != nullptr)
    {
        if (busy_)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointer()
    {
        if (busy_)
            QApplication::restoreOverrideCursor();
    }
    // A copy would pop the stack a second time and take away the caller's own pointer.
    NormalPointer(const NormalPointer&) = delete;
    NormalPointer& operator=(const NormalPointer&) = delete;

private:
    bool busy_;
};

// Message texts carry paths, prompts and entries from files and users; a
// text that happens to look like markup must still be shown as it is.
void show_as_typed(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
}

}  // namespace

void make_password_box(QLineEdit& box)
{
    box.setEchoMode(QLineEdit::Password);
    // The style's own mask may be a dot; the asterisk is what users expect.
    box.setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box.setContextMenuPolicy(Qt::NoContextMenu);
    box.setDragEnabled(false);
}

// Asked afresh for each box: a parent that is gone or hidden gives nullptr, and the box then opens
// as a window of its own.
QWidget* QtDialogs::owner() const
{
    return parent_ && parent_->isVisible() ? parent_.data() : nullptr;
}

void QtDialogs::show_message(const QString& text, const QString& title, Icon icon)
{
    NormalPointer pointer;
    QMessageBox box(qt_icon(icon), title, text, QMessageBox::Ok, owner());
    show_as_typed(box);
    box.exec();
}

Answer QtDialogs::ask_question(const QString& text, const QString& title, Icon icon, Buttons buttons,
                               int default_button)
{
    NormalPointer pointer;
    const auto choices = button_choices(buttons);
    // Starts without buttons, so that the box holds just those of the list.
    QMessageBox box(qt_icon(icon), title, text, QMessageBox::NoButton, owner());
    show_as_typed(box);
    for (const auto& c : choices)
        box.addButton(c.qt);
    // A zero-based place in the list: 1 with YesNoCancel makes No the default. A place out of
    // range leaves the choice to Qt.
    if (default_button >= 0 && default_button < static_cast<int>(choices.size()))
        box.setDefaultButton(choices[default_button].qt);
    const int clicked = box.exec();
    for (const auto& c : choices)
        if (c.qt == clicked)
            return c.answer;
    // Closed by Escape or the window frame: the last button is the way out.
    return choices.back().answer;
}

std::optional<QString> QtDialogs::ask_text(const QString& prompt, const QString& title, const QString& initial,
                                           bool password)
{
    NormalPointer pointer;
    bool ok = false;
    const QString text =
        QInputDialog::getText(owner(), title, prompt, password ? QLineEdit::Password : QLineEdit::Normal, initial, &ok);
    // getText also gives an empty string on Cancel, so only the flag tells that from an empty
    // entry confirmed with OK.
    if (!ok)
        return std::nullopt;
    return text;
}

std::optional<QString> QtDialogs::ask_password(const QString& prompt, const QString& title, int max_length)
{
    NormalPointer pointer;
    // Lives on the stack and owns the widgets made below, which go with it on every return.
    QDialog dialog(owner());
    dialog.setObjectName(QStringLiteral("frmLogin"));
    dialog.setWindowTitle(title);
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("txtPassword"));
    make_password_box(*field);
    // A negative length leaves QLineEdit's own limit in force; 0 makes a box that takes no
    // characters.
    if (max_length >= 0)
        field->setMaxLength(max_length);
    auto* label = new QLabel(prompt, &dialog);
    label->setTextFormat(Qt::PlainText);
    // With a buddy, a single ampersand in the prompt marks the shortcut key that moves to the
    // field.
    label->setBuddy(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QFormLayout(&dialog);
    layout->addRow(label, field);
    layout->addRow(buttons);
    field->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog is closed but not yet destroyed here, so its field can still be read.
    return field->text();
}

int QtDialogs::run_dialog(QDialog& dialog)
{
    NormalPointer pointer;
    return dialog.exec();
}

}  // namespace sendix::widgets
