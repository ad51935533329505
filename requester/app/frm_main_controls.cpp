// The main window's controls and menus, and their placement as the window
// is sized.
#include "app/frm_main.h"

#include "app/frm_main_parts.h"
#include "app/size_controls.h"
#include "jobs/job_data_panel.h"
#include "platform/string_table.h"
#include "selection/check_marks.h"
#include "selection/folder_tree.h"
#include "selection/selected_files_list.h"
#include "selection/selection_strings.h"
#include "schemes/schemes_strings.h"
#include "startup/app_context.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sendix {

using namespace frm_main_parts;

namespace {

// Fixed heights of the bands of the window, in pixels.
constexpr int top_height = 92;        // pnlTop: logo, title, version
constexpr int roll_height = 26;       // pnlRollInfo
constexpr int drive_height = 68;      // pnlDriveData: folder box, toolbar, type filter
constexpr int title_height = 24;      // txtTitle(0..2)
constexpr int drive_min_width = 520;  // pnlDriveData: the narrowest the file side may get
constexpr int zor_size = 58;

// Layout results come in twips while Qt geometry is in pixels, so each of the four fields goes
// through px on its own.
QRect to_pixels(const TwipsRect &r) { return QRect(px(r.left), px(r.top), px(r.width), px(r.height)); }

// The box paints its own background: autoFillBackground makes Qt fill it with the Window colour,
// which is replaced here by the style's AlternateBase so that the title stands out from the panel
// behind it.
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

// The same object name goes on the menu and on its menuAction, the entry that the parent menu
// shows. Code that hides or disables a submenu has to work on that action.
QMenu *sub_menu(QMenu *menu, int id, const char *name)
{
    QMenu *sub = menu->addMenu(LoadResString(id));
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

// The "ZOR" badge beside the printer title.
QPixmap zor_badge(int size, const QFont &base)
{
    // A new QPixmap holds undefined pixels, so it is cleared to transparent first; the corners
    // outside the rounded square then stay see-through.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    // The square is inset by one pixel on each side to leave room for the smoothed edge: a size of
    // 58 gives a 56 by 56 square at (1, 1).
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 10, 10);
    QFont font = base;
    font.setBold(true);
    // Integer arithmetic makes the letters two fifths of the badge: 23 pixels for a size of 58, 25
    // for the window icon's 64.
    font.setPixelSize(size * 2 / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("ZOR"));
    return pixmap;
}

} // namespace

// Creates the widgets but leaves the position of the large ones to SizeControls; Qt layouts are
// used only inside pnlDriveData and txtTitle(2). It has to run before build_menus, which connects
// an action to pnlJobData. The parent given to each widget owns and deletes it.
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
    // QLabel has no clicked signal, so the click that moves on to the next printer is caught in
    // eventFilter.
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
    // The key serves twice, as the action's object name and as the string that
    // Toolbar1_ButtonClick compares. Changing one here without changing it there leaves the button
    // without effect.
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
        // The key is captured by value because the loop's variables are gone by the time a button
        // is pressed.
        connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    lblFileType = new QLabel(LoadResString(str::FileTypeLabel), pnlDriveData);
    lblFileType->setObjectName(QStringLiteral("lblFileType"));
    cboFileType = new QComboBox(pnlDriveData);
    cboFileType->setObjectName(QStringLiteral("cboFileType"));
    // A mnemonic in the label's text, if the string has one, moves the focus to the type filter.
    lblFileType->setBuddy(cboFileType);
    // These rows have to fit into drive_height: of its 68 pixels, margins of 4 and 2 and the
    // spacing of 4 leave 58 for both rows together.
    auto *drive_rows = new QVBoxLayout(pnlDriveData);
    drive_rows->setContentsMargins(6, 4, 6, 2);
    drive_rows->setSpacing(4);
    auto *first = new QHBoxLayout;
    // Stretch 1 gives the folder box the spare width, while the toolbar keeps its natural size.
    first->addWidget(CcXploreCombo1, 1);
    first->addWidget(Toolbar1);
    auto *second = new QHBoxLayout;
    second->addWidget(lblFileType);
    second->addWidget(cboFileType, 1);
    drive_rows->addLayout(first);
    drive_rows->addLayout(second);

    txtTitle[0] = title_box(QStringLiteral("txtTitle(0)"), pnlFiles);
    txtTitle[0]->setText(LoadResString(str::AllFolders));
    // This title starts empty; set_contents_title fills it with the folder being listed.
    txtTitle[1] = title_box(QStringLiteral("txtTitle(1)"), pnlFiles);
    txtTitle[2] = title_box(QStringLiteral("txtTitle(2)"), pnlFiles);
    txtTitle[2]->setText(LoadResString(str::SelectedFilesTitle));
    // The two count labels are children of the title box itself, so they move along with it when
    // SizeControls places the box.
    lblSelected = new QLabel(LoadResString(str::Selected), txtTitle[2]);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    lblSelectCount = new QLabel(QStringLiteral("0"), txtTitle[2]);
    lblSelectCount->setObjectName(QStringLiteral("lblSelectCount"));
    // A minimum width keeps the caption to the left from shifting while the count grows within
    // these 28 pixels.
    lblSelectCount->setMinimumWidth(28);
    lblSelectCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *count_row = new QHBoxLayout(txtTitle[2]);
    count_row->setContentsMargins(6, 0, 8, 0);
    // The stretch pushes the caption and the count to the right edge, clear of the title text on
    // the left.
    count_row->addStretch();
    count_row->addWidget(lblSelected);
    count_row->addWidget(lblSelectCount);

    lvContentsOf = new QTreeWidget(pnlFiles);
    lvContentsOf->setObjectName(QStringLiteral("lvContentsOf"));
    // The column order has to match the strings that show_contents hands to each item: name, size,
    // date. Column 0 also carries the check mark.
    lvContentsOf->setColumnCount(3);
    lvContentsOf->setHeaderLabels({LoadResString(str::ColumnName), LoadResString(str::ColumnSize),
                                   LoadResString(str::ColumnModified)});
    lvContentsOf->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lvContentsOf->setRootIsDecorated(false);
    lvContentsOf->setUniformRowHeights(true);
    lvContentsOf->setAlternatingRowColors(true);
    // Being chosen for a job is shown by the check mark, not by the list's selection. The single
    // selected row only tells contents_row which file a toggle applies to.
    lvContentsOf->setSelectionMode(QAbstractItemView::SingleSelection);
    lvContentsOf->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvContentsOf->setAllColumnsShowFocus(true);
    lvContentsOf->header()->setStretchLastSection(true);
    // Two filters are needed: key presses arrive at the tree widget, which has the focus, but
    // mouse events arrive at its viewport.
    lvContentsOf->installEventFilter(this);
    lvContentsOf->viewport()->installEventFilter(this);

    lstSelectedFiles = new SelectedFilesList(pnlFiles);
    lstSelectedFiles->setAlternatingRowColors(true);
    lstSelectedFiles->files_dropped = [this](const QStringList &paths) { lstSelectedFiles_OLEDragDrop(paths); };
    // mnuSort is created later, in build_menus. The lambda captures this and reads the member only
    // when it runs, so that order works.
    lstSelectedFiles->right_button_up = [this](const QPoint &global) { mnuSort->popup(global); };
    // A row the user picks becomes the current entry of selected_, the one that the Sort menu's
    // commands act on. show_selected blocks this signal while it refills the list.
    connect(lstSelectedFiles, &QListWidget::currentRowChanged, this, [this](int row) { selected_.set_current(row); });
    connect(lstSelectedFiles, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { lstSelectedFiles_DblClick(lstSelectedFiles->row(item)); });

    // Two widgets make up the splitter: imgSplitter stays in place and receives the mouse, while
    // picSplitter is the dark bar that follows the pointer during a drag. The lists are resized
    // only when the button is released.
    imgSplitter = new QWidget(pnlFiles);
    imgSplitter->setObjectName(QStringLiteral("imgSplitter"));
    imgSplitter->setCursor(Qt::SplitHCursor);
    imgSplitter->installEventFilter(this);
    picSplitter = new QWidget(pnlFiles);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setAutoFillBackground(true);
    QPalette bar = picSplitter->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Dark));
    picSplitter->setPalette(bar);
    // Without an explicit hide the bar would appear together with its parent;
    // imgSplitter_MouseDown shows it.
    picSplitter->hide();

    // The dialogs pointer is dereferenced here, so the context must hold one before the controls
    // are built.
    pnlJobData = new JobDataPanel(*context_.dialogs, central);
    pnlJobData->selected_count = [this] { return selected_.count(); };
    pnlJobData->exit_request = [this] { close(); };
    pnlJobData->adjustSize();
    // The panel's size is fixed once and SizeControls works the rest of the window around it. The
    // width is at least 380: a hint of 350 gives 380, a hint of 420 stays 420.
    pnlJobData->setFixedSize(std::max(pnlJobData->sizeHint().width(), 380), pnlJobData->sizeHint().height());

    pnlRollInfo = new QLabel(central);
    pnlRollInfo->setObjectName(QStringLiteral("pnlRollInfo"));
    pnlRollInfo->setFrameShape(QFrame::StyledPanel);
    pnlRollInfo->setFrameShadow(QFrame::Sunken);
    pnlRollInfo->setIndent(8);
    // The site file's notice has a field of its own beside the roll line, so
    // that the roll line's refresh every 5 s never hides it.
    pnlSiteFileNotice = new QLabel(central);
    pnlSiteFileNotice->setObjectName(QStringLiteral("pnlSiteFileNotice"));
    pnlSiteFileNotice->setFrameShape(QFrame::StyledPanel);
    pnlSiteFileNotice->setFrameShadow(QFrame::Sunken);
    pnlSiteFileNotice->setIndent(8);
    // SizeControls looks at this hidden state to decide whether the roll line gets the full width,
    // so it has to run again after the notice is shown or hidden.
    pnlSiteFileNotice->hide();

    // The timer gets its interval and its slot here but is not started in this function.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(5000);
    connect(Timer2, &QTimer::timeout, this, &frmMain::Timer2_Timer);

    // Tab goes as the eye does: the folder box and the type filter above,
    // then the tree, the contents, the selected files and the job data.
    setTabOrder(CcXploreCombo1, cboFileType);
    // Each call places its second widget right after its first, so the calls must stay in chain
    // order; swapping two of them can break links already made.
    setTabOrder(cboFileType, CcXploreTreeView1);
    setTabOrder(CcXploreTreeView1, lvContentsOf);
    setTabOrder(lvContentsOf, lstSelectedFiles);
    setTabOrder(lstSelectedFiles, pnlJobData->first_field());

    // This also fires when NewLoadList moves the tree itself; the loading_list_ flag keeps that
    // from starting a second load.
    connect(CcXploreTreeView1, &FolderTree::changed, this, &frmMain::CcXploreTreeView1_Change);
    // QComboBox emits activated only for a choice by the user, so filling the box or setting its
    // index from code does not reload the list. Choosing the same entry again does reload it.
    connect(cboFileType, &QComboBox::activated, this, &frmMain::cboFileType_Click);
}

// Needs build_controls to have run, because Submit is connected straight to pnlJobData.
// UpdateControls in turn needs the actions created here, since it enables and disables them
// without testing for null.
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
    // The separator is kept in a member so that it can be shown again together with the submenus
    // below it.
    convert_separator_ = mnuView->addSeparator();
    mnuConvertToType = sub_menu(mnuView, str::MenuConvertToType, "mnuConvertToType");
    mnuConvertToTypePWD = sub_menu(mnuView, str::MenuConvertToTypePWD, "mnuConvertToTypePWD");
    mnuConvertAllTo = sub_menu(mnuView, str::MenuConvertAllTo, "mnuConvertAllTo");
    mnuConvertAllToPWD = sub_menu(mnuView, str::MenuConvertAllToPWD, "mnuConvertAllToPWD");
    // The convert submenus are filled from OutputTypes once it is read.
    convert_separator_->setVisible(false);
    // An entry in the View menu is hidden through its menuAction; hiding the QMenu itself would
    // only close the pop-up.
    for (QMenu *menu : {mnuConvertToType, mnuConvertToTypePWD, mnuConvertAllTo, mnuConvertAllToPWD})
        menu->menuAction()->setVisible(false);
    connect(mnuRefresh, &QAction::triggered, this, &frmMain::mnuRefresh_Click);
    connect(mnuViewImages, &QAction::triggered, this, &frmMain::mnuViewImages_Click);
    connect(mnuViewAllImages, &QAction::triggered, this, &frmMain::mnuViewAllImages_Click);

    mnuOption = menuBar()->addMenu(LoadResString(str::MenuOption));
    mnuOption->setObjectName(QStringLiteral("mnuOption"));
    build_option_screens();
    build_job_menus();

    // The Sort menu is the selected-files list's pop-up only.
    mnuSort = new QMenu(LoadResString(str::MenuSort), this);
    // The menu is never added to the menu bar, so the window is its parent and deletes it.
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

// Strips the window down to the job data panel. The controls and menus must exist by now. It does
// not set scan_mode_ itself, and SizeControls reads that flag to drop the file side's width, so
// the flag has to be set before the window is sized.
void frmMain::apply_scan_mode()
{
    pnlDriveData->hide();
    pnlFiles->hide();
    mnuFile->menuAction()->setVisible(false);
    mnuView->menuAction()->setVisible(false);
    mnuOption->menuAction()->setVisible(false);
    // With the bar hidden, SizeControls counts a menu height of zero.
    menuBar()->hide();
    pnlJobData->set_scan_mode(true);
    // Sized to the job data frame by SizeControls, then centred on the screen.
    resize(1, 1);
}

// The margin depends on the running style, so it is asked for on each use. It is in pixels, and
// SizeControls converts it to twips.
int frmMain::job_margin() const
{
    return style()->pixelMetric(QStyle::PM_LayoutRightMargin);
}

// Centres the logo and title as one block. With a window of 800, a title measuring 300 and a
// margin of 10, wanted is 331 and room is 722, so nothing is cut; title_left is 58 + (800 - 389) /
// 2 = 263 and the logo starts at 205.
void frmMain::place_banner()
{
    const int window_width = centralWidget()->width();
    const QFontMetrics metrics(pnlAppTitle->font());
    const QString title = printer_.title();
    const QString request_folder = printer_.request_folder();
    // The measured width is raised by a tenth, plus one for the fraction lost in the cast, so that
    // the text has some slack inside its label.
    const int wanted = static_cast<int>(1.1 * metrics.horizontalAdvance(title)) + 1;
    // A long printer name is cut rather than pushing the logo off the
    // window; the tool tip keeps it whole.
    const int room = std::max(0, window_width - zor_size - 2 * job_margin());
    // Room is never negative, so in a window narrower than the logo and margins the title shrinks
    // to zero width instead of getting an invalid size.
    const bool cut = wanted > room;
    const int title_width = cut ? room : wanted;
    pnlAppTitle->setText(cut ? metrics.elidedText(title, Qt::ElideRight, title_width) : title);
    // The request folder is always in the tip; the full title is added above it only when the
    // label shows a shortened one.
    pnlAppTitle->setToolTip(cut ? title + u'\n' + request_folder : request_folder);
    const int title_left = zor_size + (window_width - (title_width + zor_size)) / 2;
    pnlTop->setGeometry(0, 0, window_width, top_height);
    pnlAppTitle->setGeometry(title_left, 6, title_width, 60);
    pnlZOR->move(title_left - zor_size, 7);
    // The label must take the width of its present text before it can be centred by that width. At
    // 68 with a height of 20 it ends at 88, within the banner's 92.
    lblVersionInfo->adjustSize();
    lblVersionInfo->setGeometry((window_width - lblVersionInfo->width()) / 2, 68, lblVersionInfo->width(), 20);
}

// The splitter argument goes in as the wished position in twips and comes back as the one the
// layout accepted, which is also kept in splitter_. Callers may pass splitter_ itself, as
// resizeEvent does, or a local copy, as the end of a drag does.
void frmMain::SizeControls(int &splitter)
{
    // Setting the minimum size or resizing the window below can bring resizeEvent back here;
    // sizing_ turns that inner call into a no-op.
    if (sizing_ || !centralWidget())
        return;
    sizing_ = true;
    // isVisibleTo tells whether the bar would show along with the window, so the height is right
    // even before the window is first shown.
    const int menu_height = menuBar()->isVisibleTo(this) ? menuBar()->sizeHint().height() : 0;
    // frameGeometry includes the window manager's frame and geometry does not. An outer size of
    // 816 by 639 around 800 by 600 gives 16 by 39.
    const QSize frame_extra = frameGeometry().size() - geometry().size();
    // The layout is computed in twips: tw converts pixels on the way in and px converts the
    // results back.
    LayoutInput in;
    in.inner_width = tw(width());
    // The menu bar takes its height from the top of the window, so it is subtracted to get the
    // area that the central widget can use.
    in.inner_height = tw(height() - menu_height);
    in.outer_width = tw(frameGeometry().width());
    in.outer_height = tw(frameGeometry().height());
    in.non_client_height = tw(menu_height + frame_extra.height());
    in.top_height = tw(top_height);
    in.roll_height = tw(roll_height);
    in.job_width = tw(pnlJobData->width());
    in.job_height = tw(pnlJobData->height());
    in.job_margin = tw(job_margin());
    in.version_height = tw(12);
    // In scan mode there is no file side, so the minimum width below comes down to the job panel
    // and its two margins.
    in.drive_width = scan_mode_ ? 0 : tw(drive_min_width);
    in.files_left = 0;
    in.files_top = tw(top_height);
    // The title boxes are children of pnlFiles, so this is measured from that panel's top: 68 + 4
    // = 72 pixels, just under the folder band.
    in.title0_top = tw(drive_height + 4);
    in.title0_height = tw(title_height);
    in.title2_height = tw(title_height);
    in.scan_mode = scan_mode_;
    const LayoutResult out = size_controls(in, splitter);
    splitter = out.splitter;
    splitter_ = out.splitter;

    // The window manager keeps the window at least this big from now on.
    setMinimumSize(px(in.job_width + 2 * in.job_margin + in.drive_width),
                   top_height + px(in.job_height + in.version_height + 2 * in.job_margin) + roll_height + menu_height);
    // resize takes a size without the frame, so the frame is subtracted: an outer width of 816
    // with 16 of frame asks for 800.
    if (out.resize_window)
        resize(px(out.outer_width) - frame_extra.width(), px(out.outer_height) - frame_extra.height());

    // The size is read again because the two calls above may have changed it, and it is held to
    // the minimum in case the window has not reached it yet. A height of 600 with a menu of 24
    // leaves 576.
    const int inner_width = std::max(width(), minimumWidth());
    const int inner_height = std::max(height(), minimumHeight()) - menu_height;
    // The panel is only moved; its size was fixed in build_controls.
    pnlJobData->move(px(out.job.left), px(out.job.top));
    pnlFiles->setGeometry(to_pixels(out.files));
    pnlDriveData->setGeometry(0, 0, px(out.files.width), drive_height);
    txtTitle[0]->setGeometry(to_pixels(out.title0));
    txtTitle[1]->setGeometry(to_pixels(out.title1));
    txtTitle[2]->setGeometry(to_pixels(out.title2));
    // In scan mode pnlFiles is hidden as a whole, so its lists are left where they are.
    if (!scan_mode_) {
        CcXploreTreeView1->setGeometry(to_pixels(out.tree));
        // The bar fills the gap between the tree and the lists.
        imgSplitter->setGeometry(px(out.splitter_bar.left), px(out.tree.top), px(70), px(out.tree.height));
        lvContentsOf->setGeometry(to_pixels(out.contents));
        lstSelectedFiles->setGeometry(to_pixels(out.selected));
    }
    // isHidden is true only when the notice itself was hidden, so the test also works before the
    // window is shown.
    if (pnlSiteFileNotice->isHidden()) {
        pnlRollInfo->setGeometry(0, inner_height - roll_height, inner_width, roll_height);
    } else {
        // The notice takes what is left after the division, so rounding leaves no gap: 1000 pixels
        // split into 333 and 667.
        const int roll_width = inner_width / 3;
        pnlRollInfo->setGeometry(0, inner_height - roll_height, roll_width, roll_height);
        pnlSiteFileNotice->setGeometry(roll_width, inner_height - roll_height, inner_width - roll_width, roll_height);
    }
    // This has to come before place_banner, which centres on the central widget's width and would
    // otherwise use the old one.
    centralWidget()->resize(inner_width, inner_height);
    place_banner();
    // The flag is cleared only here, so any return added above must clear it too, or the window
    // would stop laying itself out.
    sizing_ = false;
}

// Passes the stored splitter position, which SizeControls may correct to fit the new size.
void frmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    SizeControls(splitter_);
}

} // namespace sendix
