// The size dialog's form and how the job writer asks it.
#include "jobs/paper_size_dialog.h"

#include "jobs/submission_strings.h"
#include "widgets/dialogs.h"
#include "widgets/named_widget.h"
#include "platform/string_table.h"
#include "text/number_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace sendix::jobs {
namespace {

// Builds the size form for the configured unit in a way that lets one form serve file after file.
// prepare() loads it with a file's name, option caption and earlier answer, the dialog runs, and
// answer() and for_remaining() read the outcome. The unit given to the constructor decides the
// lists, the defaults and how remembered sizes are written back. ask_paper_size() joins these
// steps for the job writer.
bool english(const QString& units)
{
    return units.trimmed().toUpper() == QLatin1String("ENGLISH");
}

// Inches keep one decimal and millimetres none, so 8.5 becomes 8.5" and 297 becomes 297mm. A finer
// remembered size is shown rounded, and answer() then reads the rounded text.
QString size_text(double value, bool inches)
{
    return inches ? QString::number(value, 'f', 1) + u'"' : QString::number(value, 'f', 0) + QStringLiteral("mm");
}

}  // namespace

// Shorter sizes carry a leading blank that pads them to the length of the others, as in " 914mm"
// beside "1219mm". answer() trims it before reading the number.
QStringList paper_size_entries(const QString& units)
{
    if (english(units))
        return {QStringLiteral("48.0\""), QStringLiteral("36.0\""), QStringLiteral("34.0\""), QStringLiteral("30.0\""),
                QStringLiteral("24.0\""), QStringLiteral("22.0\""), QStringLiteral("18.0\""), QStringLiteral("17.0\""),
                QStringLiteral("11.0\""), QStringLiteral(" 8.5\"")};
    return {QStringLiteral("1219mm"), QStringLiteral(" 914mm"), QStringLiteral(" 841mm"), QStringLiteral(" 728mm"),
            QStringLiteral(" 594mm"), QStringLiteral(" 515mm"), QStringLiteral(" 420mm"), QStringLiteral(" 364mm"),
            QStringLiteral(" 297mm"), QStringLiteral(" 257mm"), QStringLiteral(" 210mm")};
}

PaperSizeDialog::PaperSizeDialog(const QString& units, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectPaperSize"));
    setWindowTitle(platform::load_string(str::SizeCaption));
    lblFilename = new QLabel(this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    lblWidth = new QLabel(platform::load_string(str::SizeWidth), this);
    lblWidth->setObjectName(QStringLiteral("lblWidth"));
    cboWidth = new QComboBox(this);
    cboWidth->setObjectName(QStringLiteral("cboWidth"));
    lblLength = new QLabel(platform::load_string(str::SizeLength), this);
    lblLength->setObjectName(QStringLiteral("lblLength"));
    cboLength = new QComboBox(this);
    cboLength->setObjectName(QStringLiteral("cboLength"));
    chkOption = new QCheckBox(this);
    chkOption->setObjectName(QStringLiteral("chkOption"));
    cmdOK = widgets::named_button(this, platform::str::Ok, "cmdOK");
    cmdOK->setDefault(true);
    cmdSetRemaining = new QPushButton(platform::load_string(str::SetRemaining), this);
    cmdSetRemaining->setObjectName(QStringLiteral("cmdSetRemaining"));

    for (QComboBox* box : {cboWidth, cboLength}) {
        // Editable, so a size that is not in the list can be typed; answer() reads the text and
        // not the list position.
        box->setEditable(true);
        box->addItems(paper_size_entries(units));
    }
    // The default texts are set without the list's leading blank.
    default_width_ = english(units) ? QStringLiteral("36.0\"") : QStringLiteral("914mm");
    default_length_ = english(units) ? QStringLiteral("48.0\"") : QStringLiteral("1219mm");
    cboWidth->setEditText(default_width_);
    cboLength->setEditText(default_length_);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblFilename, 0, 0, 1, 2);
    grid->addWidget(lblWidth, 1, 0);
    grid->addWidget(cboWidth, 1, 1);
    grid->addWidget(lblLength, 2, 0);
    grid->addWidget(cboLength, 2, 1);
    grid->addWidget(chkOption, 3, 0, 1, 2);
    grid->addWidget(cmdOK, 4, 0);
    grid->addWidget(cmdSetRemaining, 4, 1);

    connect(chkOption, &QCheckBox::clicked, this, &PaperSizeDialog::option_clicked);
    connect(cmdOK, &QPushButton::clicked, this, &PaperSizeDialog::ok_clicked);
    connect(cmdSetRemaining, &QPushButton::clicked, this, &PaperSizeDialog::set_remaining_clicked);
    // Kept for prepare(), which has to write remembered sizes in the same unit as the lists.
    inches_ = english(units);
}

void PaperSizeDialog::prepare(const QString& file_name, bool use_size_in_image, const jobfile::SizeAnswer& shown)
{
    for_remaining_ = false;
    lblFilename->setText(file_name);
    use_size_in_image_ = use_size_in_image;
    chkOption->setText(platform::load_string(use_size_in_image ? str::UseSizeInImage : str::EnhancedQuality));
    chkOption->setChecked(shown.option);
    // Without an earlier answer the defaults are put back, because the boxes may still hold the
    // texts of the previous file.
    if (shown.given) {
        cboWidth->setEditText(size_text(shown.width, inches_));
        cboLength->setEditText(size_text(shown.length, inches_));
    } else {
        cboWidth->setEditText(default_width_);
        cboLength->setEditText(default_length_);
    }
    // setChecked() does not emit clicked, so option_clicked() has not run and the greying is
    // worked out afresh. The sizes are off only when the box offers the image's own size and is
    // ticked.
    const bool sizes = !use_size_in_image || !chkOption->isChecked();
    cboWidth->setEnabled(sizes);
    cboLength->setEnabled(sizes);
}

jobfile::SizeAnswer PaperSizeDialog::answer() const
{
    jobfile::SizeAnswer a;
    // The unit mark after the number is left out: 36.0" gives 36 and 914mm gives 914. The texts
    // are read even while the boxes are greyed.
    a.width = text::number_at_start(cboWidth->currentText().trimmed());
    a.length = text::number_at_start(cboLength->currentText().trimmed());
    a.option = chkOption->isChecked();
    // Marks the sizes as a real answer, so that prepare() shows them and not the defaults when
    // this answer is handed back to it.
    a.given = true;
    return a;
}

void PaperSizeDialog::option_clicked()
{
    // With the enhanced quality caption the tick has no bearing on the sizes, which stay enabled.
    if (!use_size_in_image_)
        return;
    // A ticked box means the size stored in the image itself is used.
    cboWidth->setEnabled(!chkOption->isChecked());
    cboLength->setEnabled(!chkOption->isChecked());
}

void PaperSizeDialog::ok_clicked()
{
    accept();
}

void PaperSizeDialog::set_remaining_clicked()
{
    // The flag is the only difference from OK. Both accept the dialog, and ask_paper_size() passes
    // the flag on as set_remaining.
    for_remaining_ = true;
    accept();
}

SizeReply ask_paper_size(widgets::Dialogs& dialogs, PaperSizeDialog& form, jobfile::SizeGroup group,
                         const std::string& file_name, const jobfile::SizeAnswer& shown)
{
    // The EPS and PS group gets the enhanced quality option; any other group gets the one for the
    // size in the image.
    form.prepare(QString::fromStdString(file_name), group != jobfile::SizeGroup::EpsPs, shown);
    dialogs.run_dialog(form);
    // The form is read after the dialog has closed; its controls keep their texts and state while
    // it is hidden.
    return {form.answer(), form.for_remaining()};
}

}  // namespace sendix::jobs
