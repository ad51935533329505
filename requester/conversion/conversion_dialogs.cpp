// The conversion windows: captions from the string table, controls named
// as the forms name them, handlers connected explicitly.
#include "conversion/conversion_dialogs.h"

#include "conversion/conversion_strings.h"
#include "platform/string_table.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace sendix {
namespace {

// Builds three windows and turns their events into plain state that the caller reads afterwards.
// The progress window raises Abort on Escape and stays open; the destination dialog keeps one
// current folder in step with its drive box and folder tree, and reports the ending through a tag;
// the replace dialog records its answer in flags. The two dialogs are reused between showings, so
// their handlers must overwrite or keep earlier answers deliberately.
template <typename W>
W *named(W *widget, const char *name)
{
    // Returning the widget with its own type lets creation, naming and assignment stand in one
    // expression.
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QPushButton *button(QWidget *parent, int text, const char *name)
{
    return named(new QPushButton(LoadResString(text), parent), name);
}

} // namespace

// The window flags ask for a title bar only, without a close button.
frmConvert::frmConvert(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      escape_status_(LoadResString(str::Aborting))
{
    setObjectName(QStringLiteral("frmConvert"));
    setWindowTitle(LoadResString(str::ProgramName));
    // Shown without blocking, yet modal: while a converter runs the pending
    // events are processed, and a click on the main window must not start
    // another command in the middle of this one.
    setWindowModality(Qt::ApplicationModal);
    lblStatus = named(new QLabel(LoadResString(str::ConvertingPleaseWait), this), "lblStatus");
    lblStatus->setMinimumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblStatus);
    // The window follows the label's size hint, so a longer status widens it and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Keys come to the window, not to a control that might eat Escape.
    setFocusPolicy(Qt::StrongFocus);
}

void frmConvert::set_status(const QString &text)
{
    lblStatus->setText(text);
    // repaint draws at once, where update would wait for an event loop the busy caller is not
    // running. A hidden window has nothing to draw.
    if (isVisible())
        lblStatus->repaint();
}

QString frmConvert::status() const
{
    return lblStatus->text();
}

// Acts on 27, the Escape character, and ignores other codes such as 13. Abort is only raised here,
// and the running work has to look at it.
void frmConvert::Form_KeyPress(int key_ascii)
{
    if (key_ascii != 27)
        return;
    Abort = true;
    set_status(escape_status_);
}

void frmConvert::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken before QDialog sees it, since the base class would answer it with reject.
    // Other keys keep their usual handling.
    if (event->key() == Qt::Key_Escape) {
        Form_KeyPress(27);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmConvert::closeEvent(QCloseEvent *event)
{
    // The batch hides the window; the user stops it with Escape.
    event->ignore();
}

void frmConvert::reject()
{
    // QDialog would hide itself on Escape: the window stays while the batch runs.
}

frmConvertParameters::frmConvertParameters(const QString &remembered_folder, QWidget *owner)
    : QDialog(owner), remembered_(remembered_folder)
{
    setObjectName(QStringLiteral("frmConvertParameters"));
    setWindowTitle(LoadResString(str::ConvertParameters));
    fraFiles = named(new QGroupBox(LoadResString(str::SaveConvertedFiles), this), "fraFiles");
    optOriginalDir = named(new QRadioButton(LoadResString(str::OriginalFolders), fraFiles), "optOriginalDir");
    optCurrentDir = named(new QRadioButton(LoadResString(str::CurrentFolder), fraFiles), "optCurrentDir");
    optSpecificDir = named(new QRadioButton(LoadResString(str::SpecificFolder), fraFiles), "optSpecificDir");
    Drive1 = named(new QComboBox(fraFiles), "Drive1");
    // The items are root paths, because set_folder searches for them by text and Drive1_Change
    // uses the text as a folder.
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            Drive1->addItem(volume.rootPath());
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model fetches nothing until it has a root path.
    model_->setRootPath(QStringLiteral("/"));
    Dir1 = named(new QTreeView(fraFiles), "Dir1");
    Dir1->setModel(model_);
    // Column 0 holds the name; size, type and date are hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        Dir1->hideColumn(column);
    Dir1->setHeaderHidden(true);
    Dir1->setMinimumSize(280, 200);
    cmdOK = button(this, str::Ok, "cmdOK");
    cmdCancel = button(this, str::Cancel, "cmdCancel");
    cmdOK->setDefault(true);

    auto *choices = new QVBoxLayout(fraFiles);
    choices->addWidget(optOriginalDir);
    choices->addWidget(optCurrentDir);
    choices->addWidget(optSpecificDir);
    choices->addWidget(Drive1);
    choices->addWidget(Dir1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraFiles);
    layout->addLayout(buttons);

    // The working folder goes in first as a fallback: set_folder ignores a folder that does not
    // exist, so a stale remembered one leaves this in place.
    set_folder(QDir::currentPath());
    if (!remembered_.isEmpty())
        set_folder(remembered_);
    // setChecked emits no clicked signal, so the folder controls are hidden by a separate call.
    optOriginalDir->setChecked(true);
    show_folders(false);

    connect(optOriginalDir, &QRadioButton::clicked, this, &frmConvertParameters::optOriginalDir_Click);
    connect(optCurrentDir, &QRadioButton::clicked, this, &frmConvertParameters::optCurrentDir_Click);
    connect(optSpecificDir, &QRadioButton::clicked, this, &frmConvertParameters::optSpecificDir_Click);
    // activated comes only from the user's choice, so set_folder can move the drive box without
    // Drive1_Change jumping to the volume's root.
    connect(Drive1, &QComboBox::activated, this, &frmConvertParameters::Drive1_Change);
    // The view gets its selection model from setModel, so this connection has to come after that
    // call. An invalid index keeps the last folder.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    folder_ = model_->filePath(current);
            });
    connect(cmdOK, &QPushButton::clicked, this, &frmConvertParameters::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConvertParameters::cmdCancel_Click);
}

// Moves folder, tree and drive box together, or changes nothing when the folder does not exist.
void frmConvertParameters::set_folder(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Stored before the tree moves, as the tree's currentChanged signal writes the folder again.
    folder_ = dir.absolutePath();
    const QModelIndex index = model_->index(folder_);
    Dir1->setCurrentIndex(index);
    Dir1->scrollTo(index);
    // The drive box shows the volume the folder lies on.
    const int drive = Drive1->findText(QStorageInfo(folder_).rootPath());
    // findText gives -1 for a volume that was not listed when the dialog was built; the box then
    // keeps its entry.
    if (drive >= 0)
        Drive1->setCurrentIndex(drive);
}

// With folder_ at "/data/out", the original-folders choice gives an empty string and either other
// choice gives "/data/out". The folder itself is kept for a later change of choice.
QString frmConvertParameters::result_folder() const
{
    return optOriginalDir->isChecked() ? QString() : folder_;
}

void frmConvertParameters::show_folders(bool shown)
{
    Drive1->setVisible(shown);
    Dir1->setVisible(shown);
}

void frmConvertParameters::optOriginalDir_Click()
{
    optOriginalDir->setChecked(true);
    show_folders(false);
}

void frmConvertParameters::optCurrentDir_Click()
{
    optCurrentDir->setChecked(true);
    // QDir reads an empty path as the working folder, so without this test an empty memory would
    // move the tree there.
    if (!remembered_.isEmpty())
        set_folder(remembered_);
    show_folders(true);
}

// Unlike optCurrentDir_Click, this leaves the folder where it was last set.
void frmConvertParameters::optSpecificDir_Click()
{
    optSpecificDir->setChecked(true);
    show_folders(true);
}

void frmConvertParameters::Drive1_Change(int index)
{
    // A mounted volume has no current folder of its own: its root stands in.
    if (index >= 0)
        set_folder(Drive1->itemText(index));
}

void frmConvertParameters::cmdOK_Click()
{
    // The tag is set before accept ends the showing, so it is ready when the caller continues.
    // Closing from the frame skips both button handlers, which is why reset_tag must run before
    // each showing.
    tag_ = QStringLiteral("OK");
    accept();
}

void frmConvertParameters::cmdCancel_Click()
{
    tag_ = QStringLiteral("Cancel");
    reject();
}

// The buttons all end in accept, even No and Abort, so the dialog's result code does not tell the
// answers apart; the flags do.
frmFileExists::frmFileExists(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmFileExists"));
    setWindowTitle(LoadResString(str::ConfirmReplace));
    auto *lblCap1 = named(new QLabel(LoadResString(str::DestinationExists), this), "lblCap1");
    txtFileName = named(new QLineEdit(this), "txtFileName");
    // Read-only still lets the user scroll through and copy a path longer than the box.
    txtFileName->setReadOnly(true);
    txtFileName->setMinimumWidth(360);
    auto *lblCap2 = named(new QLabel(LoadResString(str::OkToReplace), this), "lblCap2");
    cmdYes = button(this, str::ReplaceYes, "cmdYes");
    cmdYestoAll = button(this, str::ReplaceYesToAll, "cmdYestoAll");
    cmdNo = button(this, str::ReplaceNo, "cmdNo");
    cmdNotoAll = button(this, str::ReplaceNoToAll, "cmdNotoAll");
    cmdAbort = button(this, str::ReplaceAbort, "cmdAbort");
    cmdYes->setDefault(true);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdYes, cmdYestoAll, cmdNo, cmdNotoAll, cmdAbort})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCap1);
    layout->addWidget(txtFileName);
    layout->addWidget(lblCap2);
    layout->addLayout(buttons);

    connect(cmdYes, &QPushButton::clicked, this, &frmFileExists::cmdYes_Click);
    connect(cmdYestoAll, &QPushButton::clicked, this, &frmFileExists::cmdYestoAll_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmFileExists::cmdNo_Click);
    connect(cmdNotoAll, &QPushButton::clicked, this, &frmFileExists::cmdNotoAll_Click);
    connect(cmdAbort, &QPushButton::clicked, this, &frmFileExists::cmdAbort_Click);
}

void frmFileExists::cmdYes_Click()
{
    bReplaceYes = true;
    accept();
}

void frmFileExists::cmdYestoAll_Click()
{
    // Sets the single answer too, so bReplaceYes is right for the file being asked about as well
    // as for later ones.
    bReplaceYes = true;
    bReplaceYesToAll = true;
    accept();
}

void frmFileExists::cmdNo_Click()
{
    // Cleared explicitly because the dialog serves a whole batch: after Yes for one file, the flag
    // would still be true when No is pressed for the next.
    bReplaceYes = false;
    accept();
}

void frmFileExists::cmdNotoAll_Click()
{
    bReplaceYes = false;
    bReplaceNoToAll = true;
    accept();
}

void frmFileExists::cmdAbort_Click()
{
    // bReplaceYes keeps its earlier value here, so bAbort has to be tested before it.
    bAbort = true;
    accept();
}

void frmFileExists::reject()
{
    // Drops a Yes left from an earlier file; the to-all flags and bAbort stay as they were.
    bReplaceYes = false;
    QDialog::reject();
}

} // namespace sendix
