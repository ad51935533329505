// File Information texts and layout; the About box.
#include "viewer/app/dialogs/file_info_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/display/screen_display.h"

namespace corvina::dialogs {

// Turns an image's measurements into display texts and shows them in a modal form, and also builds
// the box with the program's version. run_file_info takes the figures from the display,
// file_info_texts formats them, and the dialog only lays out the finished strings. Both run
// functions go through dialogs(), so a scripted implementation can answer for the user.
File_Info_Texts file_info_texts(const QString& path, std::int32_t width, std::int32_t height, double inches_per_pixel,
                                std::int64_t file_size)
{
    // Written as a test for greater than zero, so negative and NaN densities also become 1.0, and
    // 1.0 / r below cannot divide by zero.
    const double r = inches_per_pixel > 0.0 ? inches_per_pixel : 1.0;
    // For example, 600 pixels at 1/300 inch per pixel give "2.00 in. (50.8 mm)", with a resolution
    // of "300.0 per inch". With no density the same 600 pixels read "600.00 in. (15240.0 mm)".
    auto length = [r](std::int32_t pixels) {
        const double inches = pixels * r;
        return QString::asprintf("%.2f in. (%.1f mm)", inches, inches * 25.4);
    };
    File_Info_Texts t;
    t.file_name = path;
    t.pixel_width = QString::number(width);
    t.pixel_length = QString::number(height);
    t.resolution = QString::asprintf("%.1f per inch", 1.0 / r);
    t.image_width = length(width);
    t.image_length = length(height);
    // Any negative size counts as unknown, while an empty file still shows "0 bytes".
    t.file_size = file_size < 0 ? QStringLiteral("unknown") : QStringLiteral("%1 bytes").arg(file_size);
    return t;
}

CFileInfoDlg::CFileInfoDlg(const File_Info_Texts& t, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CFileInfoDlg"));
    setWindowTitle(QStringLiteral("File Information"));
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    // The number names the value label, not the caption, and control_text() looks it up by that
    // name. Numbers do not follow the row order: 1003 comes before 1002, and 1006 before 1005.
    auto add = [this, form](const QString& label, int id, const QString& text) {
        auto* value = new QLabel(text, this);
        value->setObjectName(QStringLiteral("ctl%1").arg(id));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label, value);
    };
    add(QStringLiteral("File name:"), 1000, t.file_name);
    add(QStringLiteral("Image width:"), 1001, t.image_width);
    add(QStringLiteral("Image length:"), 1003, t.image_length);
    add(QStringLiteral("Pixel width:"), 1002, t.pixel_width);
    add(QStringLiteral("Pixel length:"), 1004, t.pixel_length);
    add(QStringLiteral("File size:"), 1006, t.file_size);
    add(QStringLiteral("Resolution:"), 1005, t.resolution);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(buttons);
}

// An unknown number gives an empty string, just as a label without text does.
QString CFileInfoDlg::control_text(int id) const
{
    auto* label = findChild<QLabel*>(QStringLiteral("ctl%1").arg(id));
    return label ? label->text() : QString();
}

// Without a main reader no dialog is run either. The texts are made before the dialog opens, so it
// does not use the display while it is up.
void run_file_info(const QString& path, const display::Screen_Display* display, QWidget* parent)
{
    if (!display || !display->has_main_reader())
        return;
    const display::Size size = display->image_size();
    CFileInfoDlg dialog(
        file_info_texts(path, size.width, size.height, display->inches_per_pixel(), display->file_size()), parent);
    dialogs().run_dialog(dialog);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CAboutDlg"));
    setWindowTitle(QStringLiteral("About Corvina"));
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    auto* version = new QLabel(QStringLiteral("Corvina Version 4.0 Beta Test"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    lines->addWidget(version);
    // TREVALON_VERSION has to be a string literal macro, since QStringLiteral accepts nothing
    // else.
    lines->addWidget(
        new QLabel(QStringLiteral("Viewer for TLC drawings, release %1").arg(QStringLiteral(TREVALON_VERSION)), this));
    lines->addWidget(new QLabel(QStringLiteral("Part of the Trevalon wide-format printing system"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The layout has no parent until setLayout() at the end hands it, and the nested lines, to the
    // dialog.
    auto* row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addLayout(lines, 1);
    row->addWidget(buttons, 0, Qt::AlignTop);
    setLayout(row);
}

void run_about(QWidget* parent)
{
    CAboutDlg dialog(parent);
    dialogs().run_dialog(dialog);
}

}  // namespace corvina::dialogs
