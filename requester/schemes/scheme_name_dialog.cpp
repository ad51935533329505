// The scheme name dialog.
#include "schemes/scheme_name_dialog.h"

#include "platform/string_table.h"
#include "schemes/force_size_scheme.h"
#include "schemes/force_size_strings.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sendix::schemes {

SchemeNameDialog::SchemeNameDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInputBox"));
    setWindowTitle(platform::load_string(str::InputBoxCaption));
    lblName = new QLabel(platform::load_string(str::InputBoxLabel), this);
    lblName->setObjectName(QStringLiteral("lblName"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    // The limit also cuts a longer name that ask() puts into the field.
    txtName->setMaxLength(int(max_scheme_name_length));
    // The filter gets the field's key events before the field does, so eventFilter() can drop a
    // character before it is inserted.
    txtName->installEventFilter(this);
    lblName->setBuddy(txtName);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(platform::load_string(platform::str::Ok), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(platform::load_string(platform::str::Cancel), QDialogButtonBox::RejectRole);
    // Both accept() and reject() end in done(), which is why the name is emptied there and not in
    // a slot of the Cancel button.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(txtName);
    layout->addWidget(buttons);
}

// Only ASCII letters and digits count, so "é" is refused although it is a letter. Code 8 is the
// backspace character; eventFilter() lets it through anyway, as it is not printable.
bool SchemeNameDialog::name_key_accepted(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ' || u == u'-' ||
           u == u'_' || u == 8;
}

void SchemeNameDialog::done(int result)
{
    // Cleared before the base class runs, since that emits the finished and rejected signals and
    // their receivers may already ask for name(). Escape comes through here too.
    if (result != QDialog::Accepted)
        txtName->clear();
    QDialog::done(result);
}

bool SchemeNameDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtName && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Keys without text (cursor keys, Tab handled by the dialog) pass.
        if (typed.size() == 1 && typed.front().isPrint() && !name_key_accepted(typed.front()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Only fills the dialog; showing it is up to the caller. The text is selected so that the first
// key typed replaces the whole suggestion.
void SchemeNameDialog::ask(const QString& caption, const QString& name)
{
    lblName->setText(caption);
    txtName->setText(name);
    txtName->selectAll();
}

// The text as it stands, untrimmed. Empty means cancelled, or accepted with nothing in the field.
QString SchemeNameDialog::name() const
{
    return txtName->text();
}

}  // namespace sendix::schemes
