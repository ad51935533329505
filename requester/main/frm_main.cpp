/*
 * Builds and runs the main window, which pairs a folder browser with a list of files chosen for
 * printing and a job data panel. The constructor reads the user settings, makes the controls,
 * loads the configuration, applies the command file, and only then sets loaded_, which lets the
 * tree and filter handlers work. Browsing goes through NewLoadList, which fills contents_ and
 * mirrors it into the contents list; ticks change contents_ and selected_ first, and refresh_marks
 * and UpdateControls then redraw the widgets from them. SizeControls places the panels by hand,
 * working in twips, after each resize, printer change or splitter drag. Form_Unload writes
 * configuration and settings back once, and in scan mode the whole file side stays hidden.
 */
#include "main/frm_main.h"

#include "config/sendix_ini.h"
#include "text/date_time_text.h"
#include "jobs/job_data_panel.h"
#include "jobs/job_name.h"
#include "jobs/job_strings.h"
#include "main/size_controls.h"
#include "main/window_placement.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "schemes/roll_info.h"
#include "schemes/schemes_strings.h"
#include "selection/check_marks.h"
#include "selection/folder_tree.h"
#include "selection/selected_files_list.h"
#include "selection/selection_strings.h"
#include "startup/app_context.h"
#include "startup/command_file.h"
#include "startup/frm_splash.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sendix {

namespace {

// Fixed heights of the bands of the window, in pixels.
constexpr int top_height = 92;        // pnlTop: logo, title, version
constexpr int roll_height = 26;       // pnlRollInfo
constexpr int drive_height = 68;      // pnlDriveData: folder box, toolbar, type filter
constexpr int title_height = 24;      // txtTitle(0..2)
// SizeControls adds this to the job panel's width to get the window's minimum width; in scan mode
// it counts as zero.
constexpr int drive_min_width = 520;  // pnlDriveData: the narrowest the file side may get
// Used for the badge picture, the label's fixed size and the centring sum in place_banner, so the
// three stay in step.
constexpr int zor_size = 58;
// Window size (pixels) and splitter (twips) of a first run.
constexpr int first_window_width = 1120;
constexpr int first_window_height = 760;
constexpr int first_splitter = 3300;
// Column widths (twips) of a first run.
constexpr int first_name_width = 2700;
constexpr int first_size_width = 1000;
constexpr int first_date_width = 2500;
// The contents list is always in report view, which the settings store as 3.
constexpr int report_view_mode = 3;

// Qt keeps the roles below UserRole for itself, so the row's own data starts there. All three
// values are stored on column 0.
constexpr int key_role = Qt::UserRole;         // "Check" / "UnCheck"
constexpr int tag_role = Qt::UserRole + 1;     // "FILE"
constexpr int path_role = Qt::UserRole + 2;    // the row's full path

// Stored settings and the layout calculation are in twips while Qt geometry is in pixels. Values
// are converted where they cross between the two, so a number without tw or px around it keeps the
// unit of its source.
int tw(int pixels) { return pixels_to_twips(pixels); }
int px(int twips) { return twips_to_pixels(twips); }
QRect to_pixels(const TwipsRect &r) { return QRect(px(r.left), px(r.top), px(r.width), px(r.height)); }

// The busy pointer for as long as a scope runs.
class BusyPointer {
public:
    // Qt keeps override cursors on a stack, so each one set here needs exactly one restore. Tying
    // the pair to a scope covers early returns and lets busy scopes nest.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the pointer a second time and take away a cursor set by somebody else.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

QLabel *title_box(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setIndent(6);
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::StyledPanel);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    // Auto-fill paints with the Window role, so the alternate row colour is copied into that role
    // to set the title apart from the lists.
    palette.setColor(QPalette::Window, palette.color(QPalette::AlternateBase));
    label->setPalette(palette);
    return label;
}

QAction *menu_action(QMenu *menu, int id, const char *name)
{
    QAction *action = menu->addAction(LoadResString(id));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu *sub_menu(QMenu *menu, int id, const char *name)
{
    QMenu *sub = menu->addMenu(LoadResString(id));
    sub->setObjectName(QString::fromLatin1(name));
    // The menu and the action that stands for it are separate objects. Both get the name, so a
    // search by name finds either, and it is the action that is later hidden or disabled.
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

// The "ZOR" badge beside the printer title.
QPixmap zor_badge(int size, const QFont &base)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined contents, so it is cleared before the corners outside the rounded
    // square can show.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 10, 10);
    QFont font = base;
    font.setBold(true);
    // Whole-number division gives 23 pixels for the 58-pixel banner badge and 25 for the 64-pixel
    // window icon.
    font.setPixelSize(size * 2 / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("ZOR"));
    return pixmap;
}

} // namespace

// The order of the steps matters: menus connect to the job panel made with the controls, and
// command file values must come after the configured defaults they replace. When the configuration
// cannot be loaded the constructor leaves early with unloaded_ set, and the window is neither
// filled nor shown.
frmMain::frmMain(AppContext &context) : context_(context)
{
    setObjectName(QStringLiteral("frmMain"));
    scan_mode_ = context_.start.ScanMode;

    // Window state, placement and splitter from the per-user settings.
    {
        QSettings store(QString::fromLatin1(settings_organization), QString::fromLatin1(settings_application));
        settings_ = read_user_settings(store);
    }
    splitter_ = settings_.SplitterLeft;
    // Scan mode ignores the stored placement, since its window is sized around the job panel and
    // centred in first_show.
    if (!scan_mode_) {
        QSettings store(QString::fromLatin1(settings_organization), QString::fromLatin1(settings_application));
        const QScreen *screen = QGuiApplication::primaryScreen();
        // The presence of this one key tells whether an earlier run stored a placement. Without a
        // screen to measure, the stored or default numbers are used as they are.
        if (store.contains(QStringLiteral("Settings/MainWidth")) || !screen) {
            const QRect stored(px(settings_.MainLeft), px(settings_.MainTop), px(settings_.MainWidth),
                               px(settings_.MainHeight));
            setGeometry(screen ? stored_window_placement(stored, screen->availableVirtualGeometry()) : stored);
        } else {
            // A first run gets a roomy window in the middle of the screen; the
            // stored defaults suit screens of another age.
            setGeometry(first_window_placement(QSize(first_window_width, first_window_height),
                                               screen->availableGeometry()));
            splitter_ = first_splitter;
        }
    }

    // Captions come from the string table as the controls are made.
    build_controls();
    // Must follow build_controls, because the Submit action is connected to pnlJobData.
    build_menus();
    if (scan_mode_)
        apply_scan_mode();

    // Column widths and the version label. Before any width was stored the
    // columns get room for a long name and a full date.
    {
        QSettings store(QString::fromLatin1(settings_organization), QString::fromLatin1(settings_application));
        // The store is asked rather than settings_, which holds a number in either case and could
        // not tell a default from a stored width. The first column's key answers for all three.
        if (!store.contains(QStringLiteral("Settings/ListViewHeaderWidth1"))) {
            settings_.ListViewHeaderWidth1 = first_name_width;
            settings_.ListViewHeaderWidth2 = first_size_width;
            settings_.ListViewHeaderWidth3 = first_date_width;
        }
    }
    lvContentsOf->setColumnWidth(0, px(settings_.ListViewHeaderWidth1));
    lvContentsOf->setColumnWidth(1, px(settings_.ListViewHeaderWidth2));
    lvContentsOf->setColumnWidth(2, px(settings_.ListViewHeaderWidth3));
    lblVersionInfo->setText(LoadResString(str::Version) + u' ' + version_text());

    // Empty job data, one copy.
    pnlJobData->lblJobName->clear();
    pnlJobData->txtRequester->clear();
    pnlJobData->txtDistribution->clear();
    pnlJobData->txtDescription->clear();
    pnlJobData->txtNumCopies->setText(QStringLiteral("1"));

    // Setting unloaded_ on failure makes Form_Unload return at once, so closing cannot write
    // half-filled controls over the configuration or the user settings.
    if (!context_.load_config()) {
        // The message has been shown; StartUp ends the program.
        unloaded_ = true;
        return;
    }
    // A working copy for this run. A saved job on the command line switches it off without
    // changing the value that save_config writes back.
    context_.multiple_requests_now = context_.config.MultipleRequests;
    // Remembered before the command file can replace LastDir, so that a scan mode run can put the
    // old folder back in Form_Unload.
    last_dir_read_ = context_.config.LastDir;
    has_last_dir_read_ = context_.config.has_last_dir;
    // Also selects the first printer, which the job name and the roll information below depend on.
    apply_config();

    pnlJobData->fill_date_and_time();
    fill_pen_tables();
    pnlJobData->lblJobName->setText(MakeJobName(context_.config.printer(printers_.current()).RequestDir.trimmed()));
    // Runs after the defaults and the generated job name are in place, so whatever the command
    // file supplies wins over them.
    apply_command_file();
    show_roll_information();
    temp_folder_ = temp_folder(context_.config, context_.environment);
    if (context_.config.ViewExe.trimmed().isEmpty())
        mnuViewImages->setEnabled(false);

    pnlJobData->Timer1->start();
    Timer2->start();
    // Until now the tree and filter handlers returned without doing anything. From here a folder
    // change loads the list and shows the window.
    loaded_ = true;
    UpdateControls();

    if (scan_mode_) {
        // The panel has to be laid out before first_show, which centres the window by its frame
        // size.
        SizeControls(splitter_);
        first_show();
    } else {
        context_.set_splash_status(str::ReadingDriveInfo);
        CcXploreCombo1->link(CcXploreTreeView1);
        // The tree's first folder shows the window (see CcXploreTreeView1_Change).
        const QString start = start_folder(context_.config, context_.program_folder);
        // When the start folder cannot be set the tree falls back to the root. Without a change
        // from the tree nothing would call first_show in normal mode.
        if (!CcXploreTreeView1->set_path(start))
            CcXploreTreeView1->set_path(QDir::rootPath());
    }
}

frmMain::~frmMain() = default;

// Makes the widgets and their wiring but gives most of them no position: neither the central
// widget nor pnlFiles has a Qt layout, so SizeControls must place their children. Every widget has
// a parent, which deletes it.
void frmMain::build_controls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    setWindowTitle(LoadResString(str::ProgramName));
    setWindowIcon(QIcon(zor_badge(64, font())));

    // Banner: logo and printer title side by side, the version below.
    pnlTop = new QWidget(central);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlZOR = new QLabel(pnlTop);
    pnlZOR->setObjectName(QStringLiteral("pnlZOR"));
    pnlZOR->setPixmap(zor_badge(zor_size, font()));
    pnlZOR->setFixedSize(zor_size, zor_size);
    pnlAppTitle = new QLabel(pnlTop);
    pnlAppTitle->setObjectName(QStringLiteral("pnlAppTitle"));
    QFont title_font = font();
    title_font.setPointSize(26);
    title_font.setBold(true);
    title_font.setItalic(true);
    pnlAppTitle->setFont(title_font);
    pnlAppTitle->setAlignment(Qt::AlignCenter);
    pnlAppTitle->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter turns a left button release into
    // pnlAppTitle_Click.
    pnlAppTitle->installEventFilter(this);
    lblVersionInfo = new QLabel(pnlTop);
    lblVersionInfo->setObjectName(QStringLiteral("lblVersionInfo"));
    lblVersionInfo->setAlignment(Qt::AlignCenter);

    // The file side.
    pnlFiles = new QWidget(central);
    pnlFiles->setObjectName(QStringLiteral("pnlFiles"));
    pnlDriveData = new QWidget(pnlFiles);
    pnlDriveData->setObjectName(QStringLiteral("pnlDriveData"));
    CcXploreTreeView1 = new FolderTree(pnlFiles);
    CcXploreTreeView1->setObjectName(QStringLiteral("CcXploreTreeView1"));
    CcXploreCombo1 = new FolderCombo(pnlDriveData);
    Toolbar1 = new QToolBar(pnlDriveData);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(20, 20));
    // The key serves both as the action's object name and as the word Toolbar1_ButtonClick
    // compares, so a new button needs an entry here and a branch there.
    struct Button {
        const char *key;
        int tip;
        QIcon icon;
    } buttons[] = {
        {"UpOneLevel", str::UpOneLevelTip, style()->standardIcon(QStyle::SP_FileDialogToParent)},
        {"TagAll", str::TagAllTip, check_mark_icon(true)},
        {"UnTagAll", str::UntagAllTip, check_mark_icon(false)},
    };
    for (const Button &b : buttons) {
        QAction *action = Toolbar1->addAction(b.icon, LoadResString(b.tip));
        const QString key = QString::fromLatin1(b.key);
        action->setObjectName(key);
        action->setToolTip(LoadResString(b.tip));
        // The key is captured by value because the button table is gone once this method returns.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    lblFileType = new QLabel(LoadResString(str::FileTypeLabel), pnlDriveData);
    lblFileType->setObjectName(QStringLiteral("lblFileType"));
    cboFileType = new QComboBox(pnlDriveData);
    cboFileType->setObjectName(QStringLiteral("cboFileType"));
    lblFileType->setBuddy(cboFileType);
    auto *drive_rows = new QVBoxLayout(pnlDriveData);
    drive_rows->setContentsMargins(6, 4, 6, 2);
    drive_rows->setSpacing(4);
    auto *first = new QHBoxLayout;
    first->addWidget(CcXploreCombo1, 1);
    first->addWidget(Toolbar1);
    auto *second = new QHBoxLayout;
    second->addWidget(lblFileType);
    second->addWidget(cboFileType, 1);
    drive_rows->addLayout(first);
    drive_rows->addLayout(second);

    txtTitle[0] = title_box(QStringLiteral("txtTitle(0)"), pnlFiles);
    txtTitle[0]->setText(LoadResString(str::AllFolders));
    txtTitle[1] = title_box(QStringLiteral("txtTitle(1)"), pnlFiles);
    txtTitle[2] = title_box(QStringLiteral("txtTitle(2)"), pnlFiles);
    txtTitle[2]->setText(LoadResString(str::SelectedFilesTitle));
    lblSelected = new QLabel(LoadResString(str::Selected), txtTitle[2]);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    lblSelectCount = new QLabel(QStringLiteral("0"), txtTitle[2]);
    lblSelectCount->setObjectName(QStringLiteral("lblSelectCount"));
    lblSelectCount->setMinimumWidth(28);
    lblSelectCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *count_row = new QHBoxLayout(txtTitle[2]);
    count_row->setContentsMargins(6, 0, 8, 0);
    count_row->addStretch();
    count_row->addWidget(lblSelected);
    count_row->addWidget(lblSelectCount);

    lvContentsOf = new QTreeWidget(pnlFiles);
    lvContentsOf->setObjectName(QStringLiteral("lvContentsOf"));
    lvContentsOf->setColumnCount(3);
    lvContentsOf->setHeaderLabels({LoadResString(str::ColumnName), LoadResString(str::ColumnSize),
                                   LoadResString(str::ColumnModified)});
    lvContentsOf->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvContentsOf->setRootIsDecorated(false);
    lvContentsOf->setUniformRowHeights(true);
    lvContentsOf->setAlternatingRowColors(true);
    // contents_row relies on there being one selected row at most. Ticks are kept apart from the
    // selection, so many files can still be ticked.
    lvContentsOf->setSelectionMode(QAbstractItemView::SingleSelection);
    lvContentsOf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvContentsOf->setAllColumnsShowFocus(true);
    lvContentsOf->header()->setStretchLastSection(true);
    lvContentsOf->installEventFilter(this);
    // Mouse events reach the viewport while key presses reach the list itself, so both need the
    // filter.
    lvContentsOf->viewport()->installEventFilter(this);

    lstSelectedFiles = new SelectedFilesList(pnlFiles);
    lstSelectedFiles->setAlternatingRowColors(true);
    lstSelectedFiles->files_dropped = [this](const QStringList &paths) { lstSelectedFiles_OLEDragDrop(paths); };
    // mnuSort is made later, in build_menus. The lambda reads the member at the time of the click,
    // so the order does no harm.
    lstSelectedFiles->right_button_up = [this](const QPoint &global) { mnuSort->popup(global); };
    // Keeps the current entry of selected_ in step with the list, because the move and remove
    // commands act on that entry and not on the widget.
    connect(lstSelectedFiles, &QListWidget::currentRowChanged, this, [this](int row) { selected_.set_current(row); });
    connect(lstSelectedFiles, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { lstSelectedFiles_DblClick(lstSelectedFiles->row(item)); });

    imgSplitter = new QWidget(pnlFiles);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);
    // The marker bar that follows the pointer during a drag. It stays hidden otherwise, while
    // imgSplitter is the part that takes the mouse.
    picSplitter = new QWidget(pnlFiles);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setAutoFillBackground(true);
    QPalette bar = picSplitter->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Dark));
    picSplitter->setPalette(bar);
    picSplitter->hide();

    pnlJobData = new JobDataPanel(*context_.dialogs, central);
    // The panel gets the count and the exit through callbacks, so it needs no knowledge of this
    // window.
    pnlJobData->selected_count = [this] { return selected_.count(); };
    pnlJobData->exit_request = [this] { close(); };
    pnlJobData->adjustSize();
    // The size is fixed because SizeControls takes the panel's width and height as given and
    // arranges the rest around them. The width never falls below 380 pixels.
    pnlJobData->setFixedSize(std::max(pnlJobData->sizeHint().width(), 380), pnlJobData->sizeHint().height());

    pnlRollInfo = new QLabel(central);
    pnlRollInfo->setObjectName(QStringLiteral("pnlRollInfo"));
    pnlRollInfo->setFrameShape(QFrame::StyledPanel);
    pnlRollInfo->setFrameShadow(QFrame::Sunken);
    pnlRollInfo->setIndent(8);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    // Rereads the roll information every five seconds.
    Timer2->setInterval(5000);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);

    // Tab goes as the eye does: the folder box and the type filter above,
    // then the tree, the contents, the selected files and the job data.
    setTabOrder(CcXploreCombo1, cboFileType);
    setTabOrder(cboFileType, CcXploreTreeView1);
    setTabOrder(CcXploreTreeView1, lvContentsOf);
    setTabOrder(lvContentsOf, lstSelectedFiles);
    setTabOrder(lstSelectedFiles, pnlJobData->txtRequester);

    connect(CcXploreTreeView1, &FolderTree::changed, this, &frmMain::CcXploreTreeView1_Change);
    // The activated signal comes only from a choice by the user, so filling the box in
    // apply_config does not start a load.
    connect(cboFileType, &QComboBox::activated, this, &frmMain::cboFileType_Click);
}

void frmMain::build_menus()
{
    mnuFile = menuBar()->addMenu(LoadResString(str::MenuFile));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuSubmitJob = menu_action(mnuFile, str::MenuSubmitJob, "mnuSubmitJob");
    mnuFile->addSeparator();
    mnuExitRequest = menu_action(mnuFile, str::MenuExitRequest, "mnuExitRequest");
    connect(mnuSubmitJob, &QAction::triggered, pnlJobData, &JobDataPanel::cmdSubmitJob_Click);
    connect(mnuExitRequest, &QAction::triggered, this, &frmMain::mnuExitRequest_Click);

    mnuView = menuBar()->addMenu(LoadResString(str::MenuView));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuRefresh = menu_action(mnuView, str::MenuRefresh, "mnuRefresh");
    mnuRefresh->setShortcut(QKeySequence(Qt::Key_F5));
    mnuViewImages = menu_action(mnuView, str::MenuViewImage, "mnuViewImages");
    mnuViewAllImages = menu_action(mnuView, str::MenuViewAllImages, "mnuViewAllImages");
    mnuViewAllImages->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuView->addSeparator();
    mnuConvertToType = sub_menu(mnuView, str::MenuConvertToType, "mnuConvertToType");
    mnuConvertToTypePWD = sub_menu(mnuView, str::MenuConvertToTypePWD, "mnuConvertToTypePWD");
    mnuConvertAllTo = sub_menu(mnuView, str::MenuConvertAllTo, "mnuConvertAllTo");
    mnuConvertAllToPWD = sub_menu(mnuView, str::MenuConvertAllToPWD, "mnuConvertAllToPWD");
    // Viewing and converting are not wired to their programs yet: their
    // items stay disabled and the convert menus hidden rather than offering
    // commands that would do nothing.
    mnuViewImages->setEnabled(false);
    for (QMenu *menu : {mnuConvertToType, mnuConvertToTypePWD, mnuConvertAllTo, mnuConvertAllToPWD})
        menu->menuAction()->setVisible(false);
    connect(mnuRefresh, &QAction::triggered, this, &frmMain::mnuRefresh_Click);

    mnuOption = menuBar()->addMenu(LoadResString(str::MenuOption));
    mnuOption->setObjectName(QStringLiteral("mnuOption"));
    // Its commands (prompt set-up, pen tables) come with their screens.
    mnuOption->menuAction()->setVisible(false);

    // The Sort menu is the selected-files list's pop-up only.
    mnuSort = new QMenu(LoadResString(str::MenuSort), this);
    // Owned by this window but never added to the menu bar; the selected-files list opens it at
    // the pointer.
    mnuSort->setObjectName(QStringLiteral("mnuSort"));
    mnuMoveUpOne = menu_action(mnuSort, str::MenuMoveUpOne, "mnuMoveUpOne");
    mnuMoveDownOne = menu_action(mnuSort, str::MenuMoveDownOne, "mnuMoveDownOne");
    mnuSort->addSeparator();
    mnuMoveToTop = menu_action(mnuSort, str::MenuMoveToTop, "mnuMoveToTop");
    mnuMoveToBottom = menu_action(mnuSort, str::MenuMoveToBottom, "mnuMoveToBottom");
    mnuSort->addSeparator();
    mnuReverseOrder = menu_action(mnuSort, str::MenuReverseOrder, "mnuReverseOrder");
    mnuSort->addSeparator();
    mnuRemoveFile = menu_action(mnuSort, str::MenuRemoveFile, "mnuRemoveFile");
    connect(mnuMoveUpOne, &QAction::triggered, this, &frmMain::mnuMoveUpOne_Click);
    connect(mnuMoveDownOne, &QAction::triggered, this, &frmMain::mnuMoveDownOne_Click);
    connect(mnuMoveToTop, &QAction::triggered, this, &frmMain::mnuMoveToTop_Click);
    connect(mnuMoveToBottom, &QAction::triggered, this, &frmMain::mnuMoveToBottom_Click);
    connect(mnuReverseOrder, &QAction::triggered, this, &frmMain::mnuReverseOrder_Click);
    connect(mnuRemoveFile, &QAction::triggered, this, &frmMain::mnuRemoveFile_Click);
}

// Must run after both build steps, since it hides what they made. The hidden controls still exist,
// so code that updates them needs no scan mode test of its own.
void frmMain::apply_scan_mode()
{
    pnlDriveData->hide();
    pnlFiles->hide();
    mnuFile->menuAction()->setVisible(false);
    mnuView->menuAction()->setVisible(false);
    mnuOption->menuAction()->setVisible(false);
    menuBar()->hide();
    pnlJobData->set_scan_mode(true);
    // Without the pen, date and time rows the frame is shorter.
    QLayout *outer = pnlJobData->layout();
    // The layouts remember their size hints from when all rows were showing. Each nested layout is
    // invalidated, then the outer one, or the height read below could still include the hidden
    // rows. Items that hold a widget return no layout and are passed over.
    for (int i = 0; i < outer->count(); ++i) {
        if (QLayout *inner = outer->itemAt(i)->layout())
            inner->invalidate();
    }
    outer->invalidate();
    pnlJobData->setFixedHeight(outer->sizeHint().height());
    // Sized to the job data frame by SizeControls, then centred on the screen.
    resize(1, 1);
}

// Carries the loaded configuration into the panel, the type filter and the printer choice. It runs
// before loaded_ is set, so none of this reads a folder.
void frmMain::apply_config()
{
    SendixConfig &config = context_.config;
    pnlJobData->apply_prompts(config);
    // No value means no default is to be used, and the box then keeps the empty text the
    // constructor gave it. The next two follow the same rule.
    if (const auto text = default_text(config.DefaultRequester, context_.environment))
        pnlJobData->txtRequester->setText(*text);
    if (const auto text = default_text(config.DefaultDistribution, context_.environment))
        pnlJobData->txtDistribution->setText(*text);
    if (const auto text = default_text(config.DefaultDescription, context_.environment))
        pnlJobData->txtDescription->setText(*text);
    pnlJobData->set_media_types(config.PaperTypes);

    file_types_ = file_type_entries(config.ConvertTypes, LoadResString(str::AllTypes));
    cboFileType->clear();
    // Position n here belongs to item n of the box, which is how cboFileType_Click finds a
    // pattern. Both must be cleared and filled together.
    FilePatterns.clear();
    for (const FileTypeEntry &entry : file_types_) {
        cboFileType->addItem(entry.text);
        FilePatterns << entry.pattern;
    }
    // The filter starts on the last entry, so with three entries index 2 is shown and
    // active_pattern_ takes the third pattern. The list must hold at least one entry for last() to
    // be valid.
    cboFileType->setCurrentIndex(cboFileType->count() - 1);
    active_pattern_ = FilePatterns.last();

    // The count has to be known before a printer is selected.
    printers_.set_count(config.printer_count());
    select_printer(0);
}

// Looks in the folder of the last used pen file, or in Pens under the program folder when none is
// remembered. A folder that does not exist gives an empty list, not an error.
void frmMain::fill_pen_tables()
{
    const QString chosen = context_.config.LastPen;
    const QString folder = chosen.isEmpty() ? join_path(context_.program_folder, QStringLiteral("Pens"))
                                            : folder_part(chosen);
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.pen")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        paths << dir.filePath(name);
    pnlJobData->set_pen_tables(paths, chosen);
}

// Runs once, from the constructor, before any folder is loaded. A list file and a single file
// share the steps after the switch; a saved job only sets the name and the run mode.
void frmMain::apply_command_file()
{
    const CommandFileAction action = read_command_file(context_.start.CommandFile);
    switch (action.kind) {
    case CommandFileAction::Kind::None:
        return;
    case CommandFileAction::Kind::SavedJob:
        pnlJobData->lblJobName->setText(action.job_name);
        // The job reader fills the panel once it exists; the run ends after
        // this job's submission either way.
        context_.multiple_requests_now = false;
        return;
    case CommandFileAction::Kind::ListFile:
        if (!scan_mode_)
            context_.set_splash_status(str::LoadingRequestInfo);
        break;
    case CommandFileAction::Kind::SingleFile:
        break;
    }
    for (const QString &path : action.files)
        append_selected(path);
    // A value missing from the command file leaves the panel's default standing.
    if (action.num_copies)
        pnlJobData->txtNumCopies->setText(*action.num_copies);
    if (action.description)
        pnlJobData->txtDescription->setText(*action.description);
    UpdateControls();
    if (action.last_dir) {
        // start_folder is given this configuration afterwards. Outside scan mode Form_Unload later
        // replaces the value with the folder the tree ends on.
        context_.config.LastDir = *action.last_dir;
        context_.config.has_last_dir = true;
    }
}

void frmMain::append_selected(const QString &path)
{
    // Changes the list in memory only; the caller runs UpdateControls once after its last file.
    selected_.append(path);
}

void frmMain::first_show()
{
    // Every accepted tree change ends here, so only the first may show the window.
    if (shown_)
        return;
    shown_ = true;
    if (scan_mode_) {
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            // The frame is centred, not the client area, and move also takes the frame's corner,
            // so the title bar is counted in.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    // The numbers match those Form_Unload stores: 2 for maximized, 1 for minimized, anything else
    // normal.
    if (settings_.MainWindowState == 2)
        showMaximized();
    else if (settings_.MainWindowState == 1)
        showMinimized();
    else
        show();
    // Some window managers never report the activation; the first load must
    // not wait for it.
    QTimer::singleShot(0, this, &frmMain::Form_Activate);
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Loads the first file list, once. Both the window's activation and the timer from first_show lead
// here; whichever comes first does the work and the other finds activated_ set.
void frmMain::Form_Activate()
{
    if (activated_ || !loaded_ || unloaded_)
        return;
    activated_ = true;
    if (scan_mode_)
        return;
    QString start = start_folder(context_.config, context_.program_folder);
    // Holds back CcXploreTreeView1_Change while the path is set, so that the folder is read by the
    // call below and not twice.
    loading_list_ = true;
    CcXploreTreeView1->set_path(start);
    loading_list_ = false;
    // Read back from the tree, which has the last word on where it stands.
    QString folder = tree_path();
    NewLoadList(folder);
    context_.unload_splash();
}

QString frmMain::tree_path() const
{
    return CcXploreTreeView1->path();
}

void frmMain::CcXploreTreeView1_Change()
{
    // The flags keep out changes made while the window is being built and changes this code makes
    // itself; the second kind would otherwise call NewLoadList from within NewLoadList.
    if (scan_mode_ || !loaded_ || loading_list_)
        return;
    QString folder = tree_path();
    NewLoadList(folder);
    first_show();
}

void frmMain::set_contents_title(const QString &text)
{
    txtTitle[1]->setText(text);
    txtTitle[1]->setToolTip(text);
    // Painted at once, because reading the folder follows in the same call and an ordinary update
    // would wait until that is over.
    txtTitle[1]->repaint();
}

// Reads a folder into contents_ and shows it. The folder argument is changed: on a normal load it
// comes back ending in a slash, which is why callers pass a local variable. An invalid selection
// or an empty path clears the list and leaves CurrentFolder as it was.
void frmMain::NewLoadList(QString &folder)
{
    if (!CcXploreTreeView1->is_folder()) {
        set_contents_title(LoadResString(str::InvalidSelection));
        contents_.clear();
        lvContentsOf->clear();
        return;
    }
    if (folder.isEmpty()) {
        set_contents_title(QString());
        contents_.clear();
        lvContentsOf->clear();
        return;
    }
    BusyPointer busy;
    // Cleaned paths are compared so that "/a/b/" and "/a/b" count as the same folder. The tree
    // moves only when the caller asks for another folder, as a double click on a selected file may
    // do.
    if (QDir::cleanPath(tree_path()) != QDir::cleanPath(folder)) {
        loading_list_ = true;
        CcXploreTreeView1->set_path(folder);
        loading_list_ = false;
    }
    set_contents_title(LoadResString(str::ContentsOf) + QStringLiteral(" '") + folder + u'\'');
    lvContentsOf->clear();
    // "/a/b" becomes "/a/b/", while the root stays a single slash.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    CurrentFolder = folder;
    // While this is "Y", ToggleSelection does nothing, so no row is ticked during the load.
    ListBusy = QStringLiteral("Y");
    // The selection is passed in along with the folder and the active pattern, so the rows can be
    // matched against files already chosen.
    contents_.load(folder, pattern_list(active_pattern_), selected_);
    ListBusy = QStringLiteral("N");
    show_contents();
}

// Rebuilds the widget from contents_, with item i standing for row i. refresh_marks,
// ToggleSelection and the double-click search all rely on that, so the widget must not be sorted
// on its own.
void frmMain::show_contents()
{
    lvContentsOf->setUpdatesEnabled(false);
    lvContentsOf->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(contents_.count());
    for (const ContentsRow &row : contents_.rows()) {
        // Made without a parent; addTopLevelItems below hands the items to the list, which then
        // owns them.
        auto *item = new QTreeWidgetItem({row.name, row.size_text, row.date_text});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, tag_role, QStringLiteral("FILE"));
        item->setData(0, path_role, row_path(contents_.folder(), row.name));
        items << item;
    }
    lvContentsOf->addTopLevelItems(items);
    refresh_marks();
    lvContentsOf->setUpdatesEnabled(true);
}

// Rewrites the tick of each row from contents_, which holds the true state. It has to follow any
// change to that state, and the double bound covers a list and a model of different length.
void frmMain::refresh_marks()
{
    const auto &rows = contents_.rows();
    for (int i = 0; i < lvContentsOf->topLevelItemCount() && i < int(rows.size()); ++i) {
        QTreeWidgetItem *item = lvContentsOf->topLevelItem(i);
        item->setData(0, key_role, rows[i].checked ? check_key : uncheck_key);
        item->setIcon(0, check_mark_icon(rows[i].checked));
    }
}

int frmMain::contents_row() const
{
    QTreeWidgetItem *item = lvContentsOf->currentItem();
    // A current item can remain after its selection is gone, and such a row must not be toggled.
    // The answer is then -1, as it is for an empty list.
    if (!item || !item->isSelected())
        return -1;
    return lvContentsOf->indexOfTopLevelItem(item);
}

// Flips the tick of the selected row, not of the row under the pointer. The selected-files list
// and the count follow through UpdateControls.
void frmMain::ToggleSelection()
{
    const int row = contents_row();
    if (ListBusy == QStringLiteral("Y") || row < 0)
        return;
    ListBusy = QStringLiteral("Y");
    contents_.toggle(row, selected_);
    refresh_marks();
    ListBusy = QStringLiteral("N");
    UpdateControls();
}

void frmMain::TagAllFiles()
{
    BusyPointer busy;
    contents_.tag_all(selected_);
    refresh_marks();
    UpdateControls();
}

void frmMain::UntagAllFiles()
{
    BusyPointer busy;
    contents_.untag_all(selected_);
    refresh_marks();
    UpdateControls();
}

void frmMain::show_selected()
{
    // Clearing the list would report row -1 as current, and the connected lambda would write that
    // into selected_. The true current row would be lost before the line below restores it.
    const QSignalBlocker block(lstSelectedFiles);
    lstSelectedFiles->clear();
    lstSelectedFiles->addItems(selected_.entries());
    lstSelectedFiles->setCurrentRow(selected_.current());
    // With no current entry, no row may stay highlighted.
    if (selected_.current() < 0)
        lstSelectedFiles->clearSelection();
}

// Brings the selected-files list, the count and the menu items into line with selected_. It does
// not touch the ticks in the contents list, so callers that change those also run refresh_marks.
void frmMain::UpdateControls()
{
    show_selected();
    lblSelectCount->setText(QString::number(selected_.count()));
    const bool any = !selected_.empty();
    for (QAction *action : {mnuConvertAllTo->menuAction(), mnuConvertAllToPWD->menuAction(), mnuMoveDownOne,
                            mnuMoveUpOne, mnuMoveToTop, mnuRemoveFile, mnuReverseOrder, mnuMoveToBottom})
        action->setEnabled(any);
    // Viewing is not wired to the viewer yet; it stays off with the list.
    mnuViewAllImages->setEnabled(false);
}

void frmMain::DeselectAll()
{
    contents_.untag_all(selected_);
    refresh_marks();
    UpdateControls();
    // The next job needs a name of its own, made from the current printer's request folder.
    pnlJobData->lblJobName->setText(MakeJobName(context_.config.printer(printers_.current()).RequestDir.trimmed()));
}

void frmMain::cboFileType_Click(int index)
{
    // The index is checked against the patterns because it is used to look one up directly.
    if (scan_mode_ || !loaded_ || index < 0 || index >= FilePatterns.size())
        return;
    active_pattern_ = FilePatterns[index];
    QString folder = tree_path();
    NewLoadList(folder);
}

void frmMain::lvContentsOf_KeyPress(int key_ascii)
{
    // 32 is the space character, which eventFilter passes for the space bar.
    if (key_ascii == 32)
        ToggleSelection();
}

// Ticks a range on a left click with Shift. The filter sees the press before the list does, so
// contents_row still gives the row selected earlier: with row 2 selected and Shift held on row 5,
// the range call gets 2 and 5.
void frmMain::lvContentsOf_MouseDown(Qt::MouseButton button, bool shift, int row)
{
    shift_click_ = false;
    if (button != Qt::LeftButton || !shift || row < 0)
        return;
    const int anchor = contents_row();
    if (anchor < 0)
        return;
    // Tells the release that this click is already dealt with. Otherwise letting go of Shift
    // before the button would toggle a row on top of the range.
    shift_click_ = true;
    contents_.tag_range(anchor, row, selected_);
    refresh_marks();
    UpdateControls();
}

void frmMain::lvContentsOf_MouseUp(Qt::MouseButton button, bool shift, int row, const QPoint &global)
{
    if (button == Qt::RightButton) {
        mnuView->popup(global);
        return;
    }
    // Read before it is cleared, so that one Shift click suppresses one release and no more.
    const bool after_shift_click = shift_click_;
    shift_click_ = false;
    // The row only shows that the pointer was over a file; below the last row it is -1 and nothing
    // happens. The toggle itself uses the row the list has selected by then.
    if (button == Qt::LeftButton && !shift && !after_shift_click && row >= 0)
        ToggleSelection();
}

void frmMain::Toolbar1_ButtonClick(const QString &key)
{
    // The keys come from the button table in build_controls; a key without a branch is ignored.
    if (key == QStringLiteral("UpOneLevel"))
        CcXploreTreeView1->up_one_level();
    else if (key == QStringLiteral("TagAll"))
        TagAllFiles();
    else if (key == QStringLiteral("UnTagAll"))
        UntagAllFiles();
}

void frmMain::mnuRefresh_Click()
{
    if (scan_mode_)
        return;
    QString folder = tree_path();
    NewLoadList(folder);
    CcXploreTreeView1->refresh();
    CcXploreCombo1->refresh_volumes();
}

void frmMain::imgSplitter_MouseDown()
{
    const QRect bar = imgSplitter->geometry();
    // The marker is half as wide as the bar but at least 2 pixels: a bar of 5 gives 2, and a bar
    // of 3 would give 1 and is raised to 2.
    picSplitter->setGeometry(bar.left(), bar.top(), std::max(2, bar.width() / 2), bar.height() - px(20));
    picSplitter->raise();
    picSplitter->show();
    // Starts at the bar's present place, so a click without movement leaves the splitter about
    // where it was.
    drag_position_ = tw(bar.left());
    dragging_ = true;
}

void frmMain::imgSplitter_MouseMove(int x_offset_twips)
{
    if (!dragging_)
        return;
    // The offset counts from the left edge of imgSplitter, which stays put during the drag. A bar
    // at 3300 twips with an offset of 150 gives 3450 before the clamp, and a move to the left
    // gives a negative offset.
    drag_position_ = clamp_splitter_drag(tw(imgSplitter->x()) + x_offset_twips, tw(width()));
    picSplitter->move(px(drag_position_), picSplitter->y());
}

void frmMain::imgSplitter_MouseUp()
{
    if (!dragging_)
        return;
    // A copy is passed because SizeControls writes the position it accepted back into its argument
    // and keeps it in splitter_. The lists move only now, not during the drag.
    int position = drag_position_;
    SizeControls(position);
    picSplitter->hide();
    dragging_ = false;
}

void frmMain::place_banner()
{
    const int window_width = centralWidget()->width();
    const int title_width = pnlAppTitle->width();
    // Centres badge and title as one group. In a window of 1000 with a title of 342 and the badge
    // of 58, the spare 600 is halved, the badge starts at 300, the title at 358, and the group
    // ends at 700.
    const int title_left = zor_size + (window_width - (title_width + zor_size)) / 2;
    pnlTop->setGeometry(0, 0, window_width, top_height);
    pnlAppTitle->setGeometry(title_left, 6, title_width, 60);
    pnlZOR->move(title_left - zor_size, 7);
    // Fits the label to its text first, since the centring on the next line uses its width.
    lblVersionInfo->adjustSize();
    lblVersionInfo->setGeometry((window_width - lblVersionInfo->width()) / 2, 68, lblVersionInfo->width(), 20);
}

// Makes a printer current and redraws the banner for it. After the call to select, the code asks
// printers_ for the current one and does not reuse the index, because pnlAppTitle_Click may pass
// one past the last.
void frmMain::select_printer(int index)
{
    printers_.select(index);
    const Printer printer = context_.config.printer(printers_.current());
    const QString title = printer_title(printer.MachineType, LoadResString(str::RequestSuffix));
    pnlAppTitle->setText(title);
    pnlAppTitle->setToolTip(printer.RequestDir.trimmed());
    // A tenth wider than the text, so an advance of 300 gives 331. It must be set before
    // SizeControls, because place_banner centres by this width.
    pnlAppTitle->resize(static_cast<int>(1.1 * QFontMetrics(pnlAppTitle->font()).horizontalAdvance(title)) + 1, 60);
    SizeControls(splitter_);
}

void frmMain::show_roll_information()
{
    const RollInfo info = read_roll_info(context_.config.printer(printers_.current()).StatusDir);
    switch (info.state) {
    case RollInfo::State::Found:
        pnlRollInfo->setText(info.line);
        break;
    case RollInfo::State::NotFound:
        pnlRollInfo->setText(LoadResString(str::RollInfoNotFound));
        break;
    // Leaves the previous line on show, and the next tick of Timer2 tries again.
    case RollInfo::State::Unreadable:
        break;
    }
}

void frmMain::pnlAppTitle_Click()
{
    select_printer(printers_.current() + 1);
    // Shows the new printer's roll at once, without waiting for the timer.
    show_roll_information();
}

void frmMain::Timer2_Timer()
{
    show_roll_information();
}

// Goes to the folder of a selected file and highlights it there. For "/a/b/c.dwg" the last slash
// is at 4, giving the folder "/a/b" and the name "c.dwg".
void frmMain::lstSelectedFiles_DblClick(int row)
{
    if (row < 0 || row >= selected_.count())
        return;
    const QString entry = selected_.entries()[row];
    const qsizetype slash = entry.lastIndexOf(u'/');
    // An entry without a slash names no folder to go to.
    if (slash < 0)
        return;
    // The root keeps its separator.
    QString folder = slash == 0 ? QStringLiteral("/") : entry.left(slash);
    const QString name = entry.mid(slash + 1);
    // The folder may have gone since the file was chosen; the present list then stays as it is.
    if (!QFileInfo(folder).isDir())
        return;
    NewLoadList(folder);
    // The name can be missing although the folder opened, for instance when the type filter leaves
    // it out. The folder then stays open with no row highlighted.
    const int found = contents_.find_name(name);
    if (found < 0)
        return;
    QTreeWidgetItem *item = lvContentsOf->topLevelItem(found);
    lvContentsOf->setCurrentItem(item);
    lvContentsOf->scrollToItem(item);
    lvContentsOf->setFocus(Qt::OtherFocusReason);
}

void frmMain::lstSelectedFiles_OLEDragDrop(const QStringList &paths)
{
    const QStringList &types = context_.config.ConvertTypes;
    // Folders and vanished files are no drawings, whatever their names say.
    selected_.add_dropped(paths, [&types](const QString &path) {
        return !convert_kind(types, path).isEmpty() && QFileInfo(path).isFile();
    });
    UpdateControls();
    // Reads the shown folder again, so that its rows are built against the selection with the
    // dropped files in it.
    QString folder = tree_path();
    NewLoadList(folder);
}

// This and the other reordering commands change neither the ticks nor the count, so show_selected
// is enough and UpdateControls is not needed.
void frmMain::mnuMoveUpOne_Click()
{
    selected_.move_up_one();
    show_selected();
}

void frmMain::mnuMoveDownOne_Click()
{
    selected_.move_down_one();
    show_selected();
}

void frmMain::mnuMoveToTop_Click()
{
    selected_.move_to_top();
    show_selected();
}

void frmMain::mnuMoveToBottom_Click()
{
    selected_.move_to_bottom();
    show_selected();
}

void frmMain::mnuReverseOrder_Click()
{
    selected_.reverse();
    show_selected();
}

void frmMain::mnuRemoveFile_Click()
{
    const auto removed = selected_.remove_current();
    // No current entry, so nothing was removed.
    if (!removed)
        return;
    UpdateControls();
    // Clears the tick of the same file in the contents list, so that the two lists keep agreeing.
    contents_.uncheck_path(*removed);
    refresh_marks();
}

void frmMain::mnuExitRequest_Click()
{
    close();
}

// Gathers the measures in twips, lets size_controls work out the rectangles and applies them in
// pixels. The splitter is both input and output: callers pass splitter_ itself or a wished
// position, and the accepted value ends up in both.
void frmMain::SizeControls(int &splitter)
{
    // The resize call below can bring resizeEvent back in here, and the flag ends that inner call.
    // Without a central widget there is nothing to place yet.
    if (sizing_ || !centralWidget())
        return;
    sizing_ = true;
    // Asks whether the bar would show once the window does, so the sum also holds before the first
    // show. In scan mode the bar is hidden and counts as zero.
    const int menu_height = menuBar()->isVisibleTo(this) ? menuBar()->sizeHint().height() : 0;
    // What the window manager adds around the window: outer size less inner size.
    const QSize frame_extra = frameGeometry().size() - geometry().size();
    LayoutInput in;
    in.inner_width = tw(width());
    in.inner_height = tw(height() - menu_height);
    in.outer_width = tw(frameGeometry().width());
    in.outer_height = tw(frameGeometry().height());
    in.non_client_height = tw(menu_height + frame_extra.height());
    in.top_height = tw(top_height);
    in.roll_height = tw(roll_height);
    in.job_width = tw(pnlJobData->width());
    in.job_height = tw(pnlJobData->height());
    in.version_height = tw(12);
    // With a job panel 380 pixels wide, this brings the minimum width to about 380 + 520 = 900
    // pixels; in scan mode the panel's own width is enough.
    in.drive_width = scan_mode_ ? 0 : tw(drive_min_width);
    in.files_left = 0;
    in.files_top = tw(top_height);
    in.title0_top = tw(drive_height + 4);
    in.title0_height = tw(title_height);
    in.title2_height = tw(title_height);
    in.scan_mode = scan_mode_;
    const LayoutResult out = size_controls(in, splitter);
    splitter = out.splitter;
    splitter_ = out.splitter;

    // The window manager keeps the window at least this big from now on.
    setMinimumSize(pnlJobData->width() + px(in.drive_width),
                   top_height + px(in.job_height + in.version_height) + roll_height + menu_height);
    // The result includes the frame while resize takes the inner size, so the frame's share comes
    // off again.
    if (out.resize_window)
        resize(px(out.outer_width) - frame_extra.width(), px(out.outer_height) - frame_extra.height());

    // The minimum is taken into account because the window may not yet have reached the size asked
    // for above.
    const int inner_width = std::max(width(), minimumWidth());
    const int inner_height = std::max(height(), minimumHeight()) - menu_height;
    pnlJobData->move(px(out.job.left), px(out.job.top));
    pnlFiles->setGeometry(to_pixels(out.files));
    pnlDriveData->setGeometry(0, 0, px(out.files.width), drive_height);
    txtTitle[0]->setGeometry(to_pixels(out.title0));
    txtTitle[1]->setGeometry(to_pixels(out.title1));
    txtTitle[2]->setGeometry(to_pixels(out.title2));
    if (!scan_mode_) {
        CcXploreTreeView1->setGeometry(to_pixels(out.tree));
        // The bar fills the gap between the tree and the lists.
        imgSplitter->setGeometry(px(out.splitter_bar.left), px(out.tree.top), px(70), px(out.tree.height));
        lvContentsOf->setGeometry(to_pixels(out.contents));
        lstSelectedFiles->setGeometry(to_pixels(out.selected));
    }
    // The strip sits at the bottom of the central widget, whose height leaves out the menu bar.
    pnlRollInfo->setGeometry(0, inner_height - roll_height, inner_width, roll_height);
    // Resized here at once, because place_banner reads the central widget's width and would
    // otherwise centre on the old one.
    centralWidget()->resize(inner_width, inner_height);
    place_banner();
    sizing_ = false;
}

void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    SizeControls(splitter_);
}

// Turns raw events of four widgets into calls to the handlers. Returning true keeps the event from
// the widget, while false lets it do its own work as well.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == lvContentsOf->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = lvContentsOf->indexAt(mouse->position().toPoint());
        // A click below the last row hits no item and is passed on as -1.
        const int row = index.isValid() ? index.row() : -1;
        const bool shift = mouse->modifiers() & Qt::ShiftModifier;
        if (type == QEvent::MouseButtonPress) {
            // Handled straight away, before the list moves its selection, because the range needs
            // the old row as its start.
            lvContentsOf_MouseDown(mouse->button(), shift, row);
            return false;
        }
        // Let the list settle its selection first, then act on it.
        QTimer::singleShot(0, this, [this, button = mouse->button(), shift, row,
                                     global = mouse->globalPosition().toPoint()] {
            // By the time this runs the event object is gone, so button, position and the Shift
            // state were copied into the lambda.
            lvContentsOf_MouseUp(button, shift, row, global);
        });
        return false;
    }
    if (watched == lvContentsOf && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            lvContentsOf_KeyPress(32);
            // Swallowed so that the list does not act on the space bar too.
            return true;
        }
        return false;
    }
    if (watched == pnlAppTitle && type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            pnlAppTitle_Click();
        return true;
    }
    if (watched == imgSplitter) {
        switch (type) {
        case QEvent::MouseButtonPress:
            imgSplitter_MouseDown();
            return true;
        case QEvent::MouseMove:
            // The position is relative to imgSplitter and may lie outside it, since Qt keeps
            // sending moves to the widget where the button went down.
            imgSplitter_MouseMove(tw(static_cast<QMouseEvent *>(event)->position().toPoint().x()));
            return true;
        case QEvent::MouseButtonRelease:
            imgSplitter_MouseUp();
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Saving happens here for each way of closing, be it the menu, the panel's exit callback or
    // the window frame. The close itself is never refused.
    Form_Unload();
    event->accept();
}

// Saves configuration and settings, at most once. The flag is set before the work, so another
// close during the message box below does not start it again.
void frmMain::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    pnlJobData->Timer1->stop();
    Timer2->stop();

    SendixConfig &config = context_.config;
    if (scan_mode_) {
        // A command file may have changed LastDir for this run, so the value read at the start
        // goes back before saving.
        config.LastDir = last_dir_read_;
        config.has_last_dir = has_last_dir_read_;
    } else if (!tree_path().isEmpty()) {
        config.LastDir = tree_path();
        config.has_last_dir = true;
    }
    const QString pen = pnlJobData->chosen_pen_table();
    // With no pen table chosen the remembered one is kept.
    if (!pen.isEmpty())
        config.LastPen = pen;
    config.Prompt = pnlJobData->lblPrompt->text();
    config.RequesterPrompt = pnlJobData->lblRequester->text();
    config.PaperTypes = pnlJobData->media_types();
    // A failed save is reported but does not stop the rest: window settings are still stored and
    // the window still closes.
    if (!context_.save_config())
        context_.dialogs->show_message(LoadResString(str::ConfigNotWritten) + u'\n' + context_.ini_path(),
                                       LoadResString(str::ProgramName), Icon::Critical);

    settings_.MainWindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    // The inner rectangle without the frame, matching the setGeometry call in the constructor.
    // Storing the frame's rectangle would shift the window a little at each run.
    const QRect placement = geometry();
    settings_.MainLeft = tw(placement.left());
    settings_.MainTop = tw(placement.top());
    settings_.MainWidth = tw(placement.width());
    settings_.MainHeight = tw(placement.height());
    settings_.SplitterLeft = splitter_;
    settings_.ListViewHeaderWidth1 = tw(lvContentsOf->columnWidth(0));
    settings_.ListViewHeaderWidth2 = tw(lvContentsOf->columnWidth(1));
    settings_.ListViewHeaderWidth3 = tw(lvContentsOf->columnWidth(2));
    settings_.ViewMode = report_view_mode;
    QSettings store(QString::fromLatin1(settings_organization), QString::fromLatin1(settings_application));
    write_user_settings(store, settings_, scan_mode_);
    // The splash may still be up when the window closes before its first list was loaded.
    context_.unload_splash();
}

} // namespace sendix
