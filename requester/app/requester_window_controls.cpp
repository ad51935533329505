// The main window's controls and menus, and their placement as the window
// is sized.
#include "app/requester_window.h"

#include "app/requester_window_parts.h"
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

namespace sendix::app {

namespace {

// Fixed heights of the bands of the window, in pixels.
constexpr int top_height = 92;        // banner_: logo, title, version
constexpr int roll_height = 26;       // roll_line_
constexpr int drive_height = 68;      // drive_panel_: folder box, toolbar, type filter
constexpr int title_height = 24;      // titles_(0..2)
constexpr int drive_min_width = 520;  // drive_panel_: the narrowest the file side may get
// Both the fixed size of logo_ and the amount place_banner reserves beside the title, so the logo
// and the centring change together.
constexpr int zor_size = 58;

// The layout is calculated in twips while Qt places widgets in pixels. Left, top, width and height
// are converted one by one, so the right and bottom edges follow from the rounded values.
QRect to_pixels(const TwipsRect& r)
{
    return QRect(px(r.left), px(r.top), px(r.width), px(r.height));
}

// Makes one heading of the file side. A child label normally lets its parent's background show
// through, so the Window colour set in the palette appears only because autoFillBackground is on.
QLabel* title_box(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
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

// The action belongs to the menu, which deletes it; callers keep the pointer only to connect it or
// change its state later.
QAction* menu_action(QMenu* menu, int id, const char* name)
{
    QAction* action = menu->addAction(platform::load_string(id));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// A submenu's entry in its parent menu is a separate QAction, so the name is set on both objects.
// It is also that action, not the QMenu, that has to be hidden to take the entry out of the menu.
QMenu* sub_menu(QMenu* menu, int id, const char* name)
{
    QMenu* sub = menu->addMenu(platform::load_string(id));
    sub->setObjectName(QString::fromLatin1(name));
    sub->menuAction()->setObjectName(QString::fromLatin1(name));
    return sub;
}

// The "ZOR" badge beside the printer title.
QPixmap zor_badge(int size, const QFont& base)
{
    // The lettering scales with the badge in whole pixels: size 58 gives 58 * 2 / 5 = 23, size 64
    // gives 25. The rounded square stays one pixel inside the pixmap so that its smoothed edge is
    // not cut off.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1f, 0x4e, 0x8c));
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 10, 10);
    QFont font = base;
    font.setBold(true);
    font.setPixelSize(size * 2 / 5);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("ZOR"));
    return pixmap;
}

}  // namespace

// Creates the widgets without placing most of them: outside the toolbar row and the count labels
// there are no layouts, and the geometry comes from lay_out_controls. It must run before
// build_menus, which connects to job_panel_, and before apply_scan_mode, which uses the panels
// made here. Qt's parent ownership deletes the widgets, so the members are plain pointers.
void RequesterWindow::build_controls()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);
    setWindowTitle(platform::load_string(platform::str::ProgramName));
    setWindowIcon(QIcon(zor_badge(64, font())));

    // Banner: logo and printer title side by side, the version below.
    banner_ = new QWidget(central);
    banner_->setObjectName(QStringLiteral("pnlTop"));
    logo_ = new QLabel(banner_);
    logo_->setObjectName(QStringLiteral("pnlZOR"));
    logo_->setPixmap(zor_badge(zor_size, font()));
    logo_->setFixedSize(zor_size, zor_size);
    title_ = new QLabel(banner_);
    title_->setObjectName(QStringLiteral("pnlAppTitle"));
    QFont title_font = font();
    title_font.setPointSize(26);
    title_font.setBold(true);
    title_font.setItalic(true);
    title_->setFont(title_font);
    title_->setAlignment(Qt::AlignCenter);
    title_->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the mouse events on the title reach the window through its
    // eventFilter.
    title_->installEventFilter(this);
    version_label_ = new QLabel(banner_);
    version_label_->setObjectName(QStringLiteral("lblVersionInfo"));
    version_label_->setAlignment(Qt::AlignCenter);

    // The file side.
    files_panel_ = new QWidget(central);
    files_panel_->setObjectName(QStringLiteral("pnlFiles"));
    drive_panel_ = new QWidget(files_panel_);
    drive_panel_->setObjectName(QStringLiteral("pnlDriveData"));
    folder_tree_ = new selection::FolderTree(files_panel_);
    folder_tree_->setObjectName(QStringLiteral("CcXploreTreeView1"));
    folder_combo_ = new selection::FolderCombo(drive_panel_);
    toolbar_ = new QToolBar(drive_panel_);
    toolbar_->setObjectName(QStringLiteral("Toolbar1"));
    toolbar_->setIconSize(QSize(20, 20));
    struct Button {
        const char* key;
        int tip;
        QIcon icon;
    } buttons[] = {
        {"UpOneLevel", selection::str::UpOneLevelTip, style()->standardIcon(QStyle::SP_FileDialogToParent)},
        {"TagAll", selection::str::TagAllTip, selection::check_mark_icon(true)},
        {"UnTagAll", selection::str::UntagAllTip, selection::check_mark_icon(false)},
    };
    // The array lives only as long as this function, so each handler captures its own QString copy
    // of the key rather than a reference to the entry. That key is also the action's object name
    // and what toolbar_clicked receives.
    for (const Button& b : buttons) {
        QAction* action = toolbar_->addAction(b.icon, platform::load_string(b.tip));
        const QString key = QString::fromLatin1(b.key);
        action->setObjectName(key);
        action->setToolTip(platform::load_string(b.tip));
        connect(action, &QAction::triggered, this, [this, key] { toolbar_clicked(key); });
    }
    file_type_label_ = new QLabel(platform::load_string(selection::str::FileTypeLabel), drive_panel_);
    file_type_label_->setObjectName(QStringLiteral("lblFileType"));
    file_type_box_ = new QComboBox(drive_panel_);
    file_type_box_->setObjectName(QStringLiteral("cboFileType"));
    file_type_label_->setBuddy(file_type_box_);
    auto* drive_rows = new QVBoxLayout(drive_panel_);
    drive_rows->setContentsMargins(6, 4, 6, 2);
    drive_rows->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->addWidget(folder_combo_, 1);
    first->addWidget(toolbar_);
    auto* second = new QHBoxLayout;
    second->addWidget(file_type_label_);
    second->addWidget(file_type_box_, 1);
    drive_rows->addLayout(first);
    drive_rows->addLayout(second);

    titles_[0] = title_box(QStringLiteral("txtTitle(0)"), files_panel_);
    titles_[0]->setText(platform::load_string(selection::str::AllFolders));
    titles_[1] = title_box(QStringLiteral("txtTitle(1)"), files_panel_);
    titles_[2] = title_box(QStringLiteral("txtTitle(2)"), files_panel_);
    titles_[2]->setText(platform::load_string(selection::str::SelectedFilesTitle));
    selected_label_ = new QLabel(platform::load_string(selection::str::Selected), titles_[2]);
    selected_label_->setObjectName(QStringLiteral("lblSelected"));
    selected_count_label_ = new QLabel(QStringLiteral("0"), titles_[2]);
    selected_count_label_->setObjectName(QStringLiteral("lblSelectCount"));
    selected_count_label_->setMinimumWidth(28);
    selected_count_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The third title is a label and a container at once: its own text is drawn at the left, while
    // this layout keeps the word and the count at the right end. The stretch takes up the space
    // between, so the count stays at the edge as the title is widened.
    auto* count_row = new QHBoxLayout(titles_[2]);
    count_row->setContentsMargins(6, 0, 8, 0);
    count_row->addStretch();
    count_row->addWidget(selected_label_);
    count_row->addWidget(selected_count_label_);

    contents_list_ = new QTreeWidget(files_panel_);
    contents_list_->setObjectName(QStringLiteral("lvContentsOf"));
    contents_list_->setColumnCount(3);
    contents_list_->setHeaderLabels({platform::load_string(selection::str::ColumnName),
                                     platform::load_string(selection::str::ColumnSize),
                                     platform::load_string(selection::str::ColumnModified)});
    contents_list_->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    contents_list_->setRootIsDecorated(false);
    // Lets the view measure one row and use that height for all of them, which keeps long folders
    // quick. It holds only while no row is made taller than the others.
    contents_list_->setUniformRowHeights(true);
    contents_list_->setAlternatingRowColors(true);
    contents_list_->setSelectionMode(QAbstractItemView::SingleSelection);
    contents_list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    contents_list_->setAllColumnsShowFocus(true);
    contents_list_->header()->setStretchLastSection(true);
    // The filter goes on two objects because a scroll area splits its input: key presses arrive at
    // the list itself, mouse events at its viewport. With only one of them, either the keyboard or
    // the mouse would go unseen by eventFilter.
    contents_list_->installEventFilter(this);
    contents_list_->viewport()->installEventFilter(this);

    selected_list_ = new selection::SelectedFilesList(files_panel_);
    selected_list_->setAlternatingRowColors(true);
    selected_list_->files_dropped = [this](const QStringList& paths) { files_dropped(paths); };
    // sort_menu_ is still null here, as build_menus creates it. The handler reads the member at
    // the moment of the click, so the menus have to be built before the window takes input.
    selected_list_->right_button_up = [this](const QPoint& global) { sort_menu_->popup(global); };
    // Keeps the current row of selected_ in step with the list on screen. Qt reports -1 when no
    // row is current, for example after the list is emptied, so set_current gets that value too.
    connect(selected_list_, &QListWidget::currentRowChanged, this, [this](int row) { selected_.set_current(row); });
    connect(selected_list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { selected_double_clicked(selected_list_->row(item)); });

    // The bar and then the ghost are created after the tree and the lists. Later siblings are
    // stacked above earlier ones, so the ghost is drawn over the lists when it is shown.
    splitter_bar_ = new QWidget(files_panel_);
    splitter_bar_->setObjectName(QStringLiteral("imgSplitter"));
    splitter_bar_->setCursor(Qt::SplitHCursor);
    splitter_bar_->installEventFilter(this);
    splitter_ghost_ = new QWidget(files_panel_);
    splitter_ghost_->setObjectName(QStringLiteral("picSplitter"));
    splitter_ghost_->setAutoFillBackground(true);
    QPalette bar = splitter_ghost_->palette();
    bar.setColor(QPalette::Window, bar.color(QPalette::Dark));
    splitter_ghost_->setPalette(bar);
    // An explicit hide is needed: a child that was never hidden appears together with its parent.
    splitter_ghost_->hide();

    job_panel_ = new jobs::JobDataPanel(*context_.dialogs, central);
    // The panel asks for the count through this callback each time it needs it, so it keeps no
    // copy that could fall behind selected_. Its exit goes through close(), and so through
    // closeEvent like the window's own close button.
    job_panel_->selected_count = [this] { return selected_.count(); };
    job_panel_->exit_request = [this] { close(); };
    job_panel_->adjustSize();
    // The frame's size is fixed because lay_out_controls works from its actual width and height
    // and only moves it. The width is the panel's own hint but at least 380 pixels: a hint of 350
    // gives 380, a hint of 420 stays 420.
    job_panel_->setFixedSize(std::max(job_panel_->sizeHint().width(), 380), job_panel_->sizeHint().height());

    roll_line_ = new QLabel(central);
    roll_line_->setObjectName(QStringLiteral("pnlRollInfo"));
    roll_line_->setFrameShape(QFrame::StyledPanel);
    roll_line_->setFrameShadow(QFrame::Sunken);
    roll_line_->setIndent(8);
    // The site file's notice has a field of its own beside the roll line, so
    // that the roll line's refresh every 5 s never hides it.
    site_file_notice_ = new QLabel(central);
    site_file_notice_->setObjectName(QStringLiteral("pnlSiteFileNotice"));
    site_file_notice_->setFrameShape(QFrame::StyledPanel);
    site_file_notice_->setFrameShadow(QFrame::Sunken);
    site_file_notice_->setIndent(8);
    // lay_out_controls tests this explicit hidden state and gives the roll line the full width
    // while it holds. After showing or hiding the notice, the layout has to run again to share out
    // the bottom line.
    site_file_notice_->hide();

    roll_timer_ = new QTimer(this);
    roll_timer_->setObjectName(QStringLiteral("Timer2"));
    // Only the interval is set here; the timer does not run until it is started elsewhere.
    roll_timer_->setInterval(5000);
    connect(roll_timer_, &QTimer::timeout, this, &RequesterWindow::roll_timer_fired);

    // Tab goes as the eye does: the folder box and the type filter above,
    // then the tree, the contents, the selected files and the job data.
    setTabOrder(folder_combo_, file_type_box_);
    // Each call places its second widget straight after its first, so the pairs form a chain and
    // their order matters. To put a new control between two others, replace their pair with two
    // pairs.
    setTabOrder(file_type_box_, folder_tree_);
    setTabOrder(folder_tree_, contents_list_);
    setTabOrder(contents_list_, selected_list_);
    setTabOrder(selected_list_, job_panel_->first_field());

    connect(folder_tree_, &selection::FolderTree::changed, this, &RequesterWindow::folder_changed);
    // activated is sent only when the user picks an entry, not when code fills the box or sets its
    // index, so filling the filter does not call file_type_chosen.
    connect(file_type_box_, &QComboBox::activated, this, &RequesterWindow::file_type_chosen);
}

// Needs build_controls first, since the Submit entry is connected straight to job_panel_. The
// entry calls the panel's submit_clicked, not submit_job of the window.
void RequesterWindow::build_menus()
{
    file_menu_ = menuBar()->addMenu(platform::load_string(selection::str::MenuFile));
    file_menu_->setObjectName(QStringLiteral("mnuFile"));
    submit_action_ = menu_action(file_menu_, selection::str::MenuSubmitJob, "mnuSubmitJob");
    file_menu_->addSeparator();
    exit_action_ = menu_action(file_menu_, selection::str::MenuExitRequest, "mnuExitRequest");
    connect(submit_action_, &QAction::triggered, job_panel_, &jobs::JobDataPanel::submit_clicked);
    connect(exit_action_, &QAction::triggered, this, &RequesterWindow::exit_request);

    view_menu_ = menuBar()->addMenu(platform::load_string(selection::str::MenuView));
    view_menu_->setObjectName(QStringLiteral("mnuView"));
    refresh_action_ = menu_action(view_menu_, selection::str::MenuRefresh, "mnuRefresh");
    refresh_action_->setShortcut(QKeySequence(Qt::Key_F5));
    view_action_ = menu_action(view_menu_, selection::str::MenuViewImage, "mnuViewImages");
    view_all_action_ = menu_action(view_menu_, selection::str::MenuViewAllImages, "mnuViewAllImages");
    view_all_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    convert_separator_ = view_menu_->addSeparator();
    convert_selected_menu_ = sub_menu(view_menu_, selection::str::MenuConvertToType, "mnuConvertToType");
    convert_selected_here_menu_ = sub_menu(view_menu_, selection::str::MenuConvertToTypePWD, "mnuConvertToTypePWD");
    convert_tagged_menu_ = sub_menu(view_menu_, selection::str::MenuConvertAllTo, "mnuConvertAllTo");
    convert_tagged_here_menu_ = sub_menu(view_menu_, selection::str::MenuConvertAllToPWD, "mnuConvertAllToPWD");
    // The convert submenus are filled from OutputTypes once it is read.
    convert_separator_->setVisible(false);
    for (QMenu* menu :
         {convert_selected_menu_, convert_selected_here_menu_, convert_tagged_menu_, convert_tagged_here_menu_})
        menu->menuAction()->setVisible(false);
    connect(refresh_action_, &QAction::triggered, this, &RequesterWindow::refresh);
    connect(view_action_, &QAction::triggered, this, &RequesterWindow::view_selected_image);
    connect(view_all_action_, &QAction::triggered, this, &RequesterWindow::view_tagged_images);

    option_menu_ = menuBar()->addMenu(platform::load_string(selection::str::MenuOption));
    option_menu_->setObjectName(QStringLiteral("mnuOption"));
    // By now the File, View and Option menus exist but sort_menu_ is still null, so neither of
    // these two calls may rely on it.
    build_option_screens();
    build_job_menus();

    // The Sort menu is the selected-files list's pop-up only.
    sort_menu_ = new QMenu(platform::load_string(selection::str::MenuSort), this);
    sort_menu_->setObjectName(QStringLiteral("mnuSort"));
    move_up_action_ = menu_action(sort_menu_, selection::str::MenuMoveUpOne, "mnuMoveUpOne");
    move_down_action_ = menu_action(sort_menu_, selection::str::MenuMoveDownOne, "mnuMoveDownOne");
    sort_menu_->addSeparator();
    move_top_action_ = menu_action(sort_menu_, selection::str::MenuMoveToTop, "mnuMoveToTop");
    move_bottom_action_ = menu_action(sort_menu_, selection::str::MenuMoveToBottom, "mnuMoveToBottom");
    sort_menu_->addSeparator();
    reverse_action_ = menu_action(sort_menu_, selection::str::MenuReverseOrder, "mnuReverseOrder");
    sort_menu_->addSeparator();
    remove_action_ = menu_action(sort_menu_, selection::str::MenuRemoveFile, "mnuRemoveFile");
    connect(move_up_action_, &QAction::triggered, this, &RequesterWindow::move_up_one);
    connect(move_down_action_, &QAction::triggered, this, &RequesterWindow::move_down_one);
    connect(move_top_action_, &QAction::triggered, this, &RequesterWindow::move_to_top);
    connect(move_bottom_action_, &QAction::triggered, this, &RequesterWindow::move_to_bottom);
    connect(reverse_action_, &QAction::triggered, this, &RequesterWindow::reverse_order);
    connect(remove_action_, &QAction::triggered, this, &RequesterWindow::remove_file);
}

// Leaves only the banner, the job data frame and the bottom line. It does not set scan_mode_
// itself: lay_out_controls reads that flag to drop the file side from the minimum size, so the
// flag has to be true as well. The controls and menus must already exist.
void RequesterWindow::apply_scan_mode()
{
    drive_panel_->hide();
    files_panel_->hide();
    file_menu_->menuAction()->setVisible(false);
    view_menu_->menuAction()->setVisible(false);
    option_menu_->menuAction()->setVisible(false);
    // A hidden menu bar also counts as zero height in lay_out_controls, which moves the space it
    // took to the content.
    menuBar()->hide();
    job_panel_->set_scan_mode(true);
    // Sized to the job data frame by lay_out_controls, then centred on the screen.
    resize(1, 1);
}

int RequesterWindow::job_margin() const
{
    // Asked of the style at each call rather than stored, so a change of style takes effect at the
    // next layout.
    return style()->pixelMetric(QStyle::PM_LayoutRightMargin);
}

// Centres logo and title as one group. With a window of 1000 pixels and a title text of 300,
// wanted is 331, the group is 331 + 58 = 389 wide, the logo starts at 305 and the title at 363. It
// reads the central widget's width, so that widget must have its new size first.
void RequesterWindow::place_banner()
{
    const int window_width = centralWidget()->width();
    const QFontMetrics metrics(title_->font());
    const QString title = printer_.title();
    const QString request_folder = printer_.request_folder();
    // One tenth more than the measured text, plus a pixel, so the slanted bold letters have some
    // room at the ends.
    const int wanted = static_cast<int>(1.1 * metrics.horizontalAdvance(title)) + 1;
    // A long printer name is cut rather than pushing the logo off the
    // window; the tool tip keeps it whole.
    const int room = std::max(0, window_width - zor_size - 2 * job_margin());
    const bool cut = wanted > room;
    const int title_width = cut ? room : wanted;
    title_->setText(cut ? metrics.elidedText(title, Qt::ElideRight, title_width) : title);
    title_->setToolTip(cut ? title + u'\n' + request_folder : request_folder);
    const int title_left = zor_size + (window_width - (title_width + zor_size)) / 2;
    banner_->setGeometry(0, 0, window_width, top_height);
    title_->setGeometry(title_left, 6, title_width, 60);
    logo_->move(title_left - zor_size, 7);
    // Fits the label to its present text first, because the next line centres it by its width.
    version_label_->adjustSize();
    version_label_->setGeometry((window_width - version_label_->width()) / 2, 68, version_label_->width(), 20);
}

// Measures the window in twips, lets size_controls work out the rectangles and applies them in
// pixels. The splitter goes in as the wanted position and comes back as the accepted one; it may
// be splitter_ itself, as in resizeEvent. On the early return it is left unchanged.
void RequesterWindow::lay_out_controls(int& splitter)
{
    if (sizing_ || !centralWidget())
        return;
    // Setting the minimum size and resizing below can both raise resizeEvent, which calls this
    // method again. The flag makes that inner call return at once and the outer pass finish the
    // placement. A new return added further down must clear it, or the layout would never run
    // again.
    sizing_ = true;
    // isVisibleTo tells whether the bar would show once the window does. Plain isVisible is false
    // before the first show and would leave the menu's height out.
    const int menu_height = menuBar()->isVisibleTo(this) ? menuBar()->sizeHint().height() : 0;
    const QSize frame_extra = frameGeometry().size() - geometry().size();
    LayoutInput in;
    in.inner_width = tw(width());
    // Inner height excludes the menu bar, and non-client height is the menu plus the frame, so the
    // two add up to the outer height. For a height of 700, a menu of 22 and a frame of 39: 678 +
    // 61 = 739.
    in.inner_height = tw(height() - menu_height);
    in.outer_width = tw(frameGeometry().width());
    in.outer_height = tw(frameGeometry().height());
    in.non_client_height = tw(menu_height + frame_extra.height());
    in.top_height = tw(top_height);
    in.roll_height = tw(roll_height);
    in.job_width = tw(job_panel_->width());
    in.job_height = tw(job_panel_->height());
    in.job_margin = tw(job_margin());
    in.version_height = tw(12);
    // Scan mode hides the file side, so it must not widen the window. With a panel of 380 and a
    // margin of 9, the minimum width is about 380 + 18 + 520 = 918 pixels normally and 398 in scan
    // mode.
    in.drive_width = scan_mode_ ? 0 : tw(drive_min_width);
    in.files_left = 0;
    in.files_top = tw(top_height);
    // Measured from the top of files_panel_, the parent of the titles and lists, not from the
    // window: 68 + 4 = 72 pixels down. The job and files rectangles are relative to the central
    // widget instead.
    in.title0_top = tw(drive_height + 4);
    in.title0_height = tw(title_height);
    in.title2_height = tw(title_height);
    in.scan_mode = scan_mode_;
    const LayoutResult out = size_controls(in, splitter);
    splitter = out.splitter;
    // Stored as well as returned, so the next resize starts from the accepted position even when
    // the caller passed a variable of its own.
    splitter_ = out.splitter;

    // The window manager keeps the window at least this big from now on.
    setMinimumSize(px(in.job_width + 2 * in.job_margin + in.drive_width),
                   top_height + px(in.job_height + in.version_height + 2 * in.job_margin) + roll_height + menu_height);
    if (out.resize_window)
        resize(px(out.outer_width) - frame_extra.width(), px(out.outer_height) - frame_extra.height());

    // Read again because the window may just have been resized. Taking the larger of size and
    // minimum keeps the bottom line and banner from being laid out for a window smaller than
    // allowed.
    const int inner_width = std::max(width(), minimumWidth());
    const int inner_height = std::max(height(), minimumHeight()) - menu_height;
    job_panel_->move(px(out.job.left), px(out.job.top));
    files_panel_->setGeometry(to_pixels(out.files));
    drive_panel_->setGeometry(0, 0, px(out.files.width), drive_height);
    titles_[0]->setGeometry(to_pixels(out.title0));
    titles_[1]->setGeometry(to_pixels(out.title1));
    titles_[2]->setGeometry(to_pixels(out.title2));
    if (!scan_mode_) {
        folder_tree_->setGeometry(to_pixels(out.tree));
        // The bar fills the gap between the tree and the lists.
        splitter_bar_->setGeometry(px(out.splitter_bar.left), px(out.tree.top), px(70), px(out.tree.height));
        contents_list_->setGeometry(to_pixels(out.contents));
        selected_list_->setGeometry(to_pixels(out.selected));
    }
    if (site_file_notice_->isHidden()) {
        roll_line_->setGeometry(0, inner_height - roll_height, inner_width, roll_height);
    } else {
        // The roll line gets a third and the notice the remainder, so integer division leaves no
        // gap: 1000 pixels split into 333 and 667.
        const int roll_width = inner_width / 3;
        roll_line_->setGeometry(0, inner_height - roll_height, roll_width, roll_height);
        site_file_notice_->setGeometry(roll_width, inner_height - roll_height, inner_width - roll_width, roll_height);
    }
    // Must come before place_banner, which centres by the central widget's width and would
    // otherwise use the old one.
    centralWidget()->resize(inner_width, inner_height);
    place_banner();
    sizing_ = false;
}

void RequesterWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Passing the member itself means a position corrected for the new size is kept for the next
    // one.
    lay_out_controls(splitter_);
}

}  // namespace sendix::app
