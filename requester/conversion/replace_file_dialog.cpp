// Captions from the string table, controls named as the form names them,
// handlers connected explicitly.
#include "conversion/replace_file_dialog.h"

#include "conversion/conversion_strings.h"
#include "platform/string_table.h"
#include "widgets/named_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sendix::conversion {
// Builds the question once and keeps the user's choice in answer_, which outlasts the closing of
// the window. ask_about must come before each showing, because it names the file and resets the
// choice. Every button handler stores its value and then accepts, even for No and Abort, so the
// dialog's result code tells only that a button was pressed; the choice itself has to be read from
// answer_.
ReplaceFileDialog::ReplaceFileDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFileExists"));
    setWindowTitle(platform::load_string(str::ConfirmReplace));
    auto* lblCap1 = widgets::named(new QLabel(platform::load_string(str::DestinationExists), this), "lblCap1");
    txtFileName = widgets::named(new QLineEdit(this), "txtFileName");
    // A read-only line edit, unlike a plain label, lets a path longer than the field be scrolled
    // and copied.
    txtFileName->setReadOnly(true);
    txtFileName->setMinimumWidth(360);
    auto* lblCap2 = widgets::named(new QLabel(platform::load_string(str::OkToReplace), this), "lblCap2");
    cmdYes = widgets::named_button(this, str::ReplaceYes, "cmdYes");
    cmdYestoAll = widgets::named_button(this, str::ReplaceYesToAll, "cmdYestoAll");
    cmdNo = widgets::named_button(this, str::ReplaceNo, "cmdNo");
    cmdNotoAll = widgets::named_button(this, str::ReplaceNoToAll, "cmdNotoAll");
    cmdAbort = widgets::named_button(this, str::ReplaceAbort, "cmdAbort");
    // Return presses Yes while the focus is not on another button.
    cmdYes->setDefault(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdYes, cmdYestoAll, cmdNo, cmdNotoAll, cmdAbort})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCap1);
    layout->addWidget(txtFileName);
    layout->addWidget(lblCap2);
    layout->addLayout(buttons);

    connect(cmdYes, &QPushButton::clicked, this, &ReplaceFileDialog::yes_clicked);
    connect(cmdYestoAll, &QPushButton::clicked, this, &ReplaceFileDialog::yes_to_all_clicked);
    connect(cmdNo, &QPushButton::clicked, this, &ReplaceFileDialog::no_clicked);
    connect(cmdNotoAll, &QPushButton::clicked, this, &ReplaceFileDialog::no_to_all_clicked);
    connect(cmdAbort, &QPushButton::clicked, this, &ReplaceFileDialog::abort_clicked);
}

void ReplaceFileDialog::yes_clicked()
{
    answer_ = ReplaceAnswer::Yes;
    accept();
}

void ReplaceFileDialog::yes_to_all_clicked()
{
    answer_ = ReplaceAnswer::YesToAll;
    accept();
}

void ReplaceFileDialog::no_clicked()
{
    answer_ = ReplaceAnswer::No;
    accept();
}

void ReplaceFileDialog::no_to_all_clicked()
{
    answer_ = ReplaceAnswer::NoToAll;
    accept();
}

void ReplaceFileDialog::abort_clicked()
{
    answer_ = ReplaceAnswer::Abort;
    accept();
}

void ReplaceFileDialog::ask_about(const QString& path)
{
    txtFileName->setText(path);
    // Drops any earlier answer, a "to All" one included, so answer_holds() has to be checked
    // before this call.
    answer_ = ReplaceAnswer::No;
}

void ReplaceFileDialog::reject()
{
    // Stored before the base call, because that call emits the dialog's signals and a listener may
    // read the answer then.
    answer_ = ReplaceAnswer::No;
    QDialog::reject();
}

}  // namespace sendix::conversion
