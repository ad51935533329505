// Captions from the string table, controls named as the form names them,
// handlers connected explicitly.
#include "conversion/destination_dialog.h"

#include "conversion/conversion_strings.h"
#include "platform/string_table.h"
#include "widgets/named_widget.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace sendix::conversion {
// Lets the user choose between the original folders and one picked by volume and tree. folder_
// holds the picked folder; set_folder brings tree and drive box into line with it, and a move in
// the tree writes it back. The three option handlers show or hide the pickers, and OK or Cancel
// leaves its word in tag_. As the dialog is reused, the caller calls reset_tag before a showing
// and reads tag() before result_folder().
DestinationDialog::DestinationDialog(const QString& remembered_folder, QWidget* owner)
    : QDialog(owner), remembered_(remembered_folder)
{
    setObjectName(QStringLiteral("frmConvertParameters"));
    setWindowTitle(platform::load_string(str::ConvertParameters));
    fraFiles = widgets::named(new QGroupBox(platform::load_string(str::SaveConvertedFiles), this), "fraFiles");
    optOriginalDir =
        widgets::named(new QRadioButton(platform::load_string(str::OriginalFolders), fraFiles), "optOriginalDir");
    optCurrentDir =
        widgets::named(new QRadioButton(platform::load_string(str::CurrentFolder), fraFiles), "optCurrentDir");
    optSpecificDir =
        widgets::named(new QRadioButton(platform::load_string(str::SpecificFolder), fraFiles), "optSpecificDir");
    Drive1 = widgets::named(new QComboBox(fraFiles), "Drive1");
    // The item text is the volume's root path: set_folder searches for it and drive_chosen opens
    // it as a folder.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            Drive1->addItem(volume.rootPath());
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Rooted at "/", the model can give an index for any absolute folder that set_folder asks for.
    model_->setRootPath(QStringLiteral("/"));
    Dir1 = widgets::named(new QTreeView(fraFiles), "Dir1");
    Dir1->setModel(model_);
    // Column 0, the folder name, stays; size, type and date are hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        Dir1->hideColumn(column);
    Dir1->setHeaderHidden(true);
    Dir1->setMinimumSize(280, 200);
    cmdOK = widgets::named_button(this, platform::str::Ok, "cmdOK");
    cmdCancel = widgets::named_button(this, platform::str::Cancel, "cmdCancel");
    cmdOK->setDefault(true);

    auto* choices = new QVBoxLayout(fraFiles);
    choices->addWidget(optOriginalDir);
    choices->addWidget(optCurrentDir);
    choices->addWidget(optSpecificDir);
    choices->addWidget(Drive1);
    choices->addWidget(Dir1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraFiles);
    layout->addLayout(buttons);

    // The current folder goes in first as a fallback: set_folder ignores a folder that no longer
    // exists, so a remembered one that is gone leaves this in place.
    set_folder(QDir::currentPath());
    if (!remembered_.isEmpty())
        set_folder(remembered_);
    optOriginalDir->setChecked(true);
    // setChecked does not send clicked, so the pickers have to be hidden here as well.
    show_folders(false);

    connect(optOriginalDir, &QRadioButton::clicked, this, &DestinationDialog::original_folders_chosen);
    connect(optCurrentDir, &QRadioButton::clicked, this, &DestinationDialog::current_folder_chosen);
    connect(optSpecificDir, &QRadioButton::clicked, this, &DestinationDialog::specific_folder_chosen);
    // activated comes from the user's choice alone, so set_folder can move the box without calling
    // drive_chosen again.
    connect(Drive1, &QComboBox::activated, this, &DestinationDialog::drive_chosen);
    // The selection model exists only once setModel has been called, and another setModel would
    // replace it and drop this connection.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (current.isValid())
            folder_ = model_->filePath(current);
    });
    connect(cmdOK, &QPushButton::clicked, this, &DestinationDialog::ok_clicked);
    connect(cmdCancel, &QPushButton::clicked, this, &DestinationDialog::cancel_clicked);
}

void DestinationDialog::set_folder(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Set directly, not left to the tree's signal, which is not yet connected when the constructor
    // calls this and is not sent when the current index stays the same.
    folder_ = dir.absolutePath();
    const QModelIndex index = model_->index(folder_);
    Dir1->setCurrentIndex(index);
    Dir1->scrollTo(index);
    // The drive box shows the volume the folder lies on.
    const int drive = Drive1->findText(QStorageInfo(folder_).rootPath());
    // findText gives -1 for a volume that is not in the list; the box then keeps its old entry.
    if (drive >= 0)
        Drive1->setCurrentIndex(drive);
}

QString DestinationDialog::result_folder() const
{
    // Only the option button decides, not the tag, so a folder comes back after Cancel too.
    return optOriginalDir->isChecked() ? QString() : folder_;
}

void DestinationDialog::show_folders(bool shown)
{
    Drive1->setVisible(shown);
    Dir1->setVisible(shown);
}

void DestinationDialog::original_folders_chosen()
{
    optOriginalDir->setChecked(true);
    show_folders(false);
}

void DestinationDialog::current_folder_chosen()
{
    optCurrentDir->setChecked(true);
    // Goes back to the folder given at construction, dropping what was picked since, and not to
    // the process's current folder. If none was given, folder_ stays as it is.
    if (!remembered_.isEmpty())
        set_folder(remembered_);
    show_folders(true);
}

void DestinationDialog::specific_folder_chosen()
{
    optSpecificDir->setChecked(true);
    // Unlike the current folder choice, this keeps whatever folder was shown last.
    show_folders(true);
}

void DestinationDialog::drive_chosen(int index)
{
    // A mounted volume has no current folder of its own: its root stands in.
    if (index >= 0)
        set_folder(Drive1->itemText(index));
}

void DestinationDialog::ok_clicked()
{
    // Set before accept, so that whatever runs on the dialog's finish already reads "OK".
    tag_ = QStringLiteral("OK");
    accept();
}

void DestinationDialog::cancel_clicked()
{
    // Escape or closing the frame does not pass through here, so an "OK" from an earlier showing
    // would remain without reset_tag.
    tag_ = QStringLiteral("Cancel");
    reject();
}

}  // namespace sendix::conversion
