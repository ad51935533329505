// The prompt set-up screen and the add and remove dialogs of the pull-down lists.
#include "prompts/prompt_dialogs.h"

#include "config/sendix_config.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "prompts/prompts_strings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace sendix::prompts {
namespace {

// Builds three forms out of Qt widgets, each ending in the same OK and Cancel row, whose signals
// close the form with accept or reject. Nothing is handed back while a form is open: the caller
// puts values in through the constructor or show_flags(), runs the form, and reads the getters
// after it was accepted. The widgets are children of their form and go with it, so the getters
// must be called while the form object still exists.
QDialogButtonBox* ok_cancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(dialog);
    // The captions come from the string table and not from Qt's standard buttons, so the role is
    // what ties a button to accepted() or rejected().
    QPushButton* ok = buttons->addButton(platform::load_string(platform::str::Ok), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    // Lets Enter in a text field accept the form.
    ok->setDefault(true);
    QPushButton* cancel =
        buttons->addButton(platform::load_string(platform::str::Cancel), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QCheckBox* flag_box(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

PromptSetupDialog::PromptSetupDialog(const QString& requester_caption, const QString& distribution_caption,
                                     QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPromptSetup"));
    setWindowTitle(platform::load_string(str::PromptSetupCaption));
    // The joining blank is added here, so a prompt captioned "Dept" gives "Dept Pull Down" and
    // "Dept Required".
    const QString pull_down = u' ' + platform::load_string(str::PullDownSuffix);
    const QString required = u' ' + platform::load_string(str::RequiredSuffix);
    chkDistributionPullDown = flag_box(distribution_caption + pull_down, "chkDistributionPullDown", this);
    chkRequesterPullDown = flag_box(requester_caption + pull_down, "chkRequesterPullDown", this);
    chkDistributionRequired = flag_box(distribution_caption + required, "chkDistributionRequired", this);
    chkRequesterRequired = flag_box(requester_caption + required, "chkRequesterRequired", this);
    auto* layout = new QVBoxLayout(this);
    // The order in this list is the order on the screen.
    for (QCheckBox* box :
         {chkDistributionPullDown, chkRequesterPullDown, chkDistributionRequired, chkRequesterRequired})
        layout->addWidget(box);
    layout->addWidget(ok_cancel(this));
}

// A new check box is unchecked, so this has to run before the form is shown; without it, OK on an
// untouched form would return four false flags.
void PromptSetupDialog::show_flags(const PromptFlags& f)
{
    chkDistributionPullDown->setChecked(f.DistributionPullDown);
    chkRequesterPullDown->setChecked(f.RequesterPullDown);
    chkDistributionRequired->setChecked(f.DistributionRequired);
    chkRequesterRequired->setChecked(f.RequesterRequired);
}

// All four members are overwritten, so the result depends on the boxes alone. A further flag needs
// a box, a line in show_flags() and a line here, or it would come back with its default.
PromptFlags PromptSetupDialog::flags() const
{
    PromptFlags f;
    f.DistributionPullDown = chkDistributionPullDown->isChecked();
    f.RequesterPullDown = chkRequesterPullDown->isChecked();
    f.DistributionRequired = chkDistributionRequired->isChecked();
    f.RequesterRequired = chkRequesterRequired->isChecked();
    return f;
}

AddEntryDialog::AddEntryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPullDown"));
    setWindowTitle(platform::load_string(str::AddPullDownCaption));
    txtAddEntry = new QLineEdit(this);
    txtAddEntry->setObjectName(QStringLiteral("txtAddEntry"));
    // The same limit that PullDownList::add() cuts to, so typing stops there and no characters are
    // lost afterwards.
    txtAddEntry->setMaxLength(config::pull_down_field_size);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(config::pull_down_field_size);
    widgets::make_password_box(*txtPassword);
    auto* layout = new QFormLayout(this);
    layout->addRow(platform::load_string(str::AddEntryLabel), txtAddEntry);
    layout->addRow(platform::load_string(str::PasswordLabel), txtPassword);
    // A row without a label spans both columns of the form layout.
    layout->addRow(ok_cancel(this));
}

// Sets the focus at every showing and not once in the constructor, so a form shown again also
// starts in the entry field.
void AddEntryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtAddEntry->setFocus(Qt::OtherFocusReason);
}

RemoveEntryDialog::RemoveEntryDialog(const QString& name, const QStringList& entries, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(platform::load_string(str::RemoveEntryCaption));
    lstDeleteEntry = new QListWidget(this);
    lstDeleteEntry->setObjectName(QStringLiteral("lstDeleteEntry"));
    // Added in order and not sorted, so a row number is also the position in `entries`.
    lstDeleteEntry->addItems(entries);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstDeleteEntry);
    layout->addWidget(ok_cancel(this));
}

QString AddEntryDialog::entry() const
{
    return txtAddEntry->text();
}

QString AddEntryDialog::password() const
{
    return txtPassword->text();
}

// OK does not depend on a selection, so an accepted form can still give -1; PullDownList::remove()
// ignores that value.
int RemoveEntryDialog::chosen_row() const
{
    return lstDeleteEntry->currentRow();
}

}  // namespace sendix::prompts
