// Building and running the main window.
#include "viewer/app/frames/main_frame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <utility>

#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/settings/vornell_ini.h"
#include "viewer/app/display/temp_files.h"
#include "viewer/app/bird/bird_window.h"
#include "viewer/app/dialogs/configure_dialog.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/dialogs/file_info_dialog.h"
#include "viewer/app/dialogs/help_window.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/document/tlc_document.h"
#include "viewer/app/frames/lock_keys.h"
#include "viewer/app/frames/toolbar_icons.h"
#include "viewer/app/import/import_dialog.h"
#include "viewer/app/import/import_source.h"
#include "viewer/app/printing/print_commands.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {

namespace {

// Commands that need an active image window.
constexpr int need_view[] = {ID_FILE_CLOSE,         ID_ROTATE,           ID_ZOOM_1_1,
                             ID_ZOOM_SCREEN_FIT,    ID_ZOOM_IN_2,        ID_ZOOM_OUT_2,
                             ID_ZOOM_MINIVIEW,      ID_ZOOM_VARIABLE,    ID_CANCEL_ZOOM,
                             ID_VIEW_INFO,          ID_MIRROR,           ID_WINDOW_NEW,
                             ID_ZOOM_FIT_WIDTH,     ID_ZOOM_FIT_HEIGHT,  ID_MEASURE,
                             ID_WINDOW_CASCADE,     ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE,
                             ID_FILE_SEND_MAIL,     ID_FILE_PRINT,       ID_FILE_PRINT_CURRENT,
                             ID_FILE_PRINT_PREVIEW, ID_WINDOW_BIRD,      ID_VIEW_RELOAD};

// The constructor reads the list under this key and add_recent_file writes it, so both must use
// the same text; changing it loses the list users already have.
const char* recent_key = "Recent File List/Files";

// The search path is looked through at each call, so a mail tool installed or removed while the
// viewer runs is noticed at the next update_commands or send_mail.
bool xdg_email_installed()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

}  // namespace

// The order of the steps matters: the menus, the toolbar and the status bar look up actions, so
// create_actions comes before them, and the recent list fills action slots made there.
// update_commands comes last because it touches all of these.
CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(string_text(TEXT_MAIN_TITLE));
    setWindowIcon(program_icon());
    setAcceptDrops(true);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("mdiClient"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    idle_timer_ = new QTimer(this);
    // An interval of 0 fires whenever the event loop has no other events waiting, so background
    // work goes in small steps between user input. The timer stops itself once idle_step reports
    // nothing left, and start_idle sets it going again.
    idle_timer_->setInterval(0);
    connect(idle_timer_, &QTimer::timeout, this, [this] {
        if (!idle_step())
            idle_timer_->stop();
    });
    create_actions();
    create_menus();
    create_watcher();
    create_toolbar();
    create_status_bar();
    QSettings settings;
    set_recent_files(settings.value(QLatin1String(recent_key)).toStringList());
    // Another window becoming active changes which commands apply, and its view may have idle work
    // that was left while a different view was active.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
        update_commands();
        start_idle();
    });
    // With no image window yet no activation signal has come, so the first state of the commands
    // and the title is set by hand.
    update_commands();
}

CMainFrame::~CMainFrame()
{
    // The image windows go while the actions and lists they update still
    // exist: the base class would delete them after this class's members.
    idle_timer_->stop();
    // Deleting the area could still signal an activation change, and update_commands would then
    // ask a null mdi_ for its active window.
    disconnect(mdi_, nullptr, this, nullptr);
    for (CChildFrame* child : children()) {
        child->disconnect(this);
        child->view()->disconnect(this);
    }
    // The windows going change the title; nothing is asked of the area then.
    delete std::exchange(mdi_, nullptr);
}

// Makes three groups of actions: the real commands, which lead to run_command; the inert
// accelerators; and the recent-file slots. The first and third go into actions_ by id, which the
// menus, the toolbar and update_commands rely on.
void CMainFrame::create_actions()
{
    for (const Command& command : commands()) {
        auto* action = new QAction(this);
        const QString text = QString::fromUtf8(command.menu_text);
        // The accelerator's name after the tab is cut off because Qt menus show the action's
        // shortcut themselves: "&Open...\tCtrl+O" becomes "&Open...".
        action->setText(text.section(QLatin1Char('\t'), 0, 0));
        action->setData(command.id);
        action->setObjectName(QStringLiteral("cmd%1").arg(command.id));
        action->setStatusTip(status_prompt(command.id));
        action->setToolTip(tool_tip(command.id).isEmpty() ? action->text().remove(QLatin1Char('&'))
                                                          : tool_tip(command.id));
        // Tests the first character, so "" leaves the action without a shortcut; the pointer
        // itself must not be null.
        if (*command.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
        action->setShortcutContext(Qt::ApplicationShortcut);
        action->setIcon(command_icon(command.id));
        // Hides the icon in menus only; the toolbar, which uses the same action, still shows it.
        action->setIconVisibleInMenu(false);
        // The id is captured by value because the loop's reference to the command is gone when the
        // action fires.
        connect(action, &QAction::triggered, this, [this, id = command.id] { run_command(id); });
        actions_.insert(command.id, action);
        addAction(action);  // accelerators work in every window
    }
    // These actions are left out of actions_, since ids repeat here and a second entry would
    // replace the first. With no triggered connection, the key is taken and nothing follows.
    for (const Inert_Accelerator& accelerator : inert_accelerators()) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("cmd%1").arg(accelerator.id));
        action->setData(accelerator.id);
        action->setShortcut(QKeySequence(QString::fromLatin1(accelerator.shortcut)));
        action->setShortcutContext(Qt::ApplicationShortcut);
        addAction(action);
    }
    for (int i = 0; i < recent_file_count; ++i) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("cmd%1").arg(ID_FILE_MRU_FILE1 + i));
        action->setData(ID_FILE_MRU_FILE1 + i);
        action->setStatusTip(status_prompt(ID_FILE_MRU_FILE1 + i));
        action->setVisible(false);
        // The slot keeps its position, not a path, so it opens whatever file stands there when it
        // is chosen. The range test covers a slot the list no longer fills.
        connect(action, &QAction::triggered, this, [this, i] {
            if (i < recent_.size())
                open_document(recent_.at(i));
        });
        recent_actions_.append(action);
        actions_.insert(ID_FILE_MRU_FILE1 + i, action);
    }
    // A checkable action flips its state before it signals triggered, so run_command reads the new
    // state. The toolbar and status bar actions work through their toggled signal instead, and
    // start checked because both bars start visible.
    action(ID_VIEW_TOOLBAR)->setCheckable(true);
    action(ID_VIEW_TOOLBAR)->setChecked(true);
    action(ID_VIEW_STATUS_BAR)->setCheckable(true);
    action(ID_VIEW_STATUS_BAR)->setChecked(true);
    action(ID_ZOOM_REFIT_ON_RESIZE)->setCheckable(true);
    action(ID_VIEW_FULL_SCREEN)->setCheckable(true);
}

// Both sets of menus are built once and kept for the window's life; show_menu merely swaps which
// set is on the bar.
void CMainFrame::create_menus()
{
    // A command that stands alone on the menu bar shows its text, never the
    // toolbar's icon: the bar gets a twin of the action without one.
    auto bar_item = [this](int id) {
        QAction* command = action(id);
        auto* twin = new QAction(command->text(), this);
        twin->setData(id);
        twin->setObjectName(QStringLiteral("bar%1").arg(id));
        twin->setStatusTip(command->statusTip());
        twin->setEnabled(command->isEnabled());
        // The twin passes clicks to the real action and follows its enabled state, so code
        // elsewhere deals with the action alone. Text and status tip are copied once here, and a
        // later change to them would not reach the twin.
        connect(twin, &QAction::triggered, command, &QAction::trigger);
        connect(command, &QAction::enabledChanged, twin, &QAction::setEnabled);
        return twin;
    };
    // In the id list 0 stands for a separator and ID_FILE_MRU_FILE1 for the whole group of
    // recent-file slots. The menu belongs to the main window, so it outlives being taken off the
    // bar.
    auto menu = [this](const QString& title, std::initializer_list<int> ids, bool with_recent = false) {
        auto* m = new QMenu(title, this);
        for (int id : ids) {
            if (id == 0) {
                m->addSeparator();
            } else if (id == ID_FILE_MRU_FILE1) {
                if (with_recent)
                    m->addActions(recent_actions_);
            } else {
                m->addAction(action(id));
            }
        }
        return m->menuAction();
    };
    // While no image window is open.
    menus_without_image_ = {
        menu(QStringLiteral("&File"), {ID_FILE_OPEN, ID_FILE_PRINT_SETUP, 0, ID_FILE_MRU_FILE1, 0, ID_APP_EXIT}, true),
        bar_item(ID_CONFIGURE),
        menu(QStringLiteral("&View"), {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_FULL_SCREEN}),
        menu(QStringLiteral("&Help"), {ID_HELP_FINDER, 0, ID_APP_ABOUT}),
    };
    // While an image window is active.
    QAction* file =
        menu(QStringLiteral("&File"),
             {ID_FILE_OPEN, ID_FILE_CLOSE, 0, ID_FILE_PRINT, ID_FILE_PRINT_CURRENT, ID_FILE_PRINT_PREVIEW,
              ID_FILE_PRINT_SETUP, 0, ID_ZOR_REQUESTOR, ID_FILE_SEND_MAIL, 0, ID_FILE_MRU_FILE1, 0, ID_APP_EXIT},
             true);
    // The command depends on a settings file that can change while the viewer runs, so it is
    // checked again just before the menu shows.
    connect(file->menu(), &QMenu::aboutToShow, this, &CMainFrame::update_requester_command);
    QAction* window = menu(QStringLiteral("&Window"),
                           {ID_WINDOW_NEW, ID_WINDOW_BIRD, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE});
    window_menu_ = window->menu();
    // The window entries are made afresh at each opening, so they needn't be updated when windows
    // open, close or change title. The "windowEntry" property marks the ones to take away next
    // time and spares the fixed commands.
    connect(window_menu_, &QMenu::aboutToShow, this, [this] {
        // The open windows after the fixed items, the active one checked.
        for (QAction* a : window_menu_->actions())
            if (a->property("windowEntry").toBool())
                window_menu_->removeAction(a), a->deleteLater();
        const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
        if (!windows.isEmpty()) {
            QAction* separator = window_menu_->addSeparator();
            separator->setProperty("windowEntry", true);
        }
        for (int i = 0; i < windows.size(); ++i) {
            QMdiSubWindow* w = windows.at(i);
            // The number is filled in first and the title last, so a title that contains "%1" is
            // not taken for a placeholder. The second window, showing plan.tlc, becomes "&2
            // plan.tlc".
            QAction* a = window_menu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(w->windowTitle()));
            a->setProperty("windowEntry", true);
            a->setCheckable(true);
            a->setChecked(w == mdi_->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, w] { mdi_->setActiveSubWindow(w); });
        }
    });
    menus_with_image_ = {
        file,
        bar_item(ID_ROTATE),
        menu(QStringLiteral("&Zoom"),
             {ID_ZOOM_1_1, ID_ZOOM_SCREEN_FIT, ID_ZOOM_FIT_WIDTH, ID_ZOOM_FIT_HEIGHT, ID_ZOOM_IN_2, ID_ZOOM_OUT_2,
              ID_ZOOM_VARIABLE, ID_ZOOM_MINIVIEW, 0, ID_ZOOM_REFIT_ON_RESIZE, 0, ID_CANCEL_ZOOM}),
        menu(QStringLiteral("&View"), {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, ID_VIEW_FULL_SCREEN, 0, ID_VIEW_INFO,
                                       ID_MIRROR, ID_MEASURE, 0, ID_VIEW_RELOAD}),
        bar_item(ID_CONFIGURE),
        window,
        menu(QStringLiteral("&Help"), {ID_HELP_FINDER, 0, ID_APP_ABOUT}),
    };
    show_menu(Menu_Set::without_image);
}

// Called on each update_commands, so it returns early when the right set is already shown and the
// bar isn't rebuilt. Clearing a menu bar removes the actions without deleting them, which lets a
// set come back later.
void CMainFrame::show_menu(Menu_Set menu)
{
    if (menu == current_menu_)
        return;
    current_menu_ = menu;
    menuBar()->clear();
    for (QAction* a : menu == Menu_Set::without_image ? menus_without_image_ : menus_with_image_)
        menuBar()->addAction(a);
}

void CMainFrame::create_toolbar()
{
    toolbar_ = addToolBar(QStringLiteral("Toolbar"));
    toolbar_->setObjectName(QStringLiteral("toolbar128"));
    toolbar_->setIconSize(QSize(16, 15));
    toolbar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolbar_->setFloatable(true);
    toolbar_->setMovable(true);
    for (int id : toolbar_layout()) {
        if (id == 0)
            toolbar_->addSeparator();
        else
            toolbar_->addAction(action(id));
    }
    // The two connections keep the check mark and the toolbar in step whichever of them changes
    // first. They don't chase each other, because setChecked signals toggled only when the state
    // really changes.
    connect(action(ID_VIEW_TOOLBAR), &QAction::toggled, toolbar_, &QWidget::setVisible);
    connect(toolbar_, &QToolBar::visibilityChanged, action(ID_VIEW_TOOLBAR), &QAction::setChecked);
}

// The message pane sits in the stretching part on the left and the lock indicators in the
// permanent part on the right, where a temporary message doesn't cover them.
void CMainFrame::create_status_bar()
{
    message_pane_ = new QLabel(string_text(TEXT_READY_PROMPT), this);
    message_pane_->setObjectName(QStringLiteral("paneMessage"));
    statusBar()->addWidget(message_pane_, 1);
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        // The idle prompt returns when a fly-by prompt ends.
        message_pane_->setVisible(text.isEmpty());
    });
    create_readout();
    const int ids[3] = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    for (int i = 0; i < 3; ++i) {
        indicators_[i] = new QLabel(string_text(ids[i]), this);
        indicators_[i]->setObjectName(QStringLiteral("indicator%1").arg(ids[i]));
        indicators_[i]->setFrameShape(QFrame::Panel);
        indicators_[i]->setFrameShadow(QFrame::Sunken);
        // The three indicators get the same minimum width, measured on a text one letter longer
        // than the longest label, so "CAP" and "NUM" line up with "SCRL" in the current font.
        indicators_[i]->setMinimumWidth(indicators_[i]->fontMetrics().horizontalAdvance(QStringLiteral("SCRLW")));
        indicators_[i]->setAlignment(Qt::AlignCenter);
        statusBar()->addPermanentWidget(indicators_[i]);
    }
    connect(action(ID_VIEW_STATUS_BAR), &QAction::toggled, statusBar(), &QWidget::setVisible);
    update_indicators();
}

// An indicator shows its key's state by being enabled or greyed, so the labels keep their place.
// The order of the array must match the ids in create_status_bar.
void CMainFrame::update_indicators()
{
    const Lock_Keys keys = lock_keys();
    const bool on[3] = {keys.caps, keys.num, keys.scroll};
    for (int i = 0; i < 3; ++i)
        indicators_[i]->setEnabled(on[i]);
}

bool CMainFrame::event(QEvent* event)
{
    // The lock state is asked again after a key is released, and when the window becomes active,
    // since the keys may have been pressed while another program had the focus.
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::WindowActivate)
        update_indicators();
    // A maximized MDI child adds " - [its title]" to the main window's title,
    // which already names it: the title stays the frame's own.
    if (event->type() == QEvent::WindowTitleChange && !setting_title_ && windowTitle() != main_title()) {
        // Setting the title sends another WindowTitleChange to this same method; the flag keeps
        // that inner event from setting it again.
        setting_title_ = true;
        setWindowTitle(main_title());
        setting_title_ = false;
    }
    return QMainWindow::event(event);
}

// Gives "Corvina - plan.tlc" while an image window is active, otherwise "Corvina". The test of
// mdi_ is for the destructor, which clears it before the windows go. Both parts are filled in by
// one arg call, so a "%2" inside a title stays as it is.
QString CMainFrame::main_title() const
{
    CChildFrame* child = mdi_ ? active_child() : nullptr;
    return child ? QStringLiteral("%1 - %2").arg(string_text(TEXT_MAIN_TITLE), child->windowTitle())
                 : string_text(TEXT_MAIN_TITLE);
}

// While a temporary message is up the idle prompt's label is hidden, so the message is what the
// user sees and comes first here.
QString CMainFrame::status_message() const
{
    const QString shown = statusBar()->currentMessage();
    return shown.isEmpty() ? message_pane_->text() : shown;
}

// Brings the menu bar, commands, readout, file watches and title into line with the active window.
// Code that opens, activates, retitles or closes a window must lead here, or the frame goes on
// showing the former state.
void CMainFrame::update_commands()
{
    CChildFrame* child = active_child();
    show_menu(child ? Menu_Set::with_image : Menu_Set::without_image);
    for (int id : need_view)
        action(id)->setEnabled(child != nullptr);
    update_turning_commands();
    // This has to follow the loop over need_view, which enables mailing for any active window;
    // here the mail tool is required as well.
    action(ID_FILE_SEND_MAIL)->setEnabled(child != nullptr && xdg_email_installed());
    update_requester_command();
    update_readout();
    refresh_watches();
    setWindowTitle(main_title());
}

// The command needs three things: an active image, no hand-off under way, and a requester path in
// the settings file, which is read anew at each call.
void CMainFrame::update_requester_command()
{
    action(ID_ZOR_REQUESTOR)
        ->setEnabled(active_child() != nullptr && !handoff_.running() &&
                     !settings::read_requestor_path(settings::vornell_ini_path()).empty());
}

void CMainFrame::hand_off()
{
    views::CCorvinaView* view = active_view();
    if (!view)
        return;
    const QString requester =
        QString::fromLocal8Bit(settings::read_requestor_path(settings::vornell_ini_path()).c_str());
    // The path is copied before the run, and the view isn't used after it.
    const QString path = view->path();
    action(ID_ZOR_REQUESTOR)->setEnabled(false);
    const handoff::Handoff_Result result = handoff_.run(requester, path, display::viewer_temp_folder());
    handoff::report(result);
    // The conditions are worked out again rather than the action simply enabled, since the active
    // window or the settings may have changed during the run.
    update_requester_command();
}

// A running hand-off keeps the main window open; the user can close it once that has ended. The
// Exit command goes through close(), so it is held back here too.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (handoff_.running()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Drops empty and repeated names, keeping the first of each, and stops at four: a, "", b, a, c, d,
// e becomes a, b, c, d. Don't pass recent_ itself, because it is cleared before the argument is
// read.
void CMainFrame::set_recent_files(const QStringList& files)
{
    recent_.clear();
    for (const QString& file : files)
        if (!file.isEmpty() && !recent_.contains(file) && recent_.size() < recent_file_count)
            recent_.append(file);
    update_recent_menu();
}

void CMainFrame::update_recent_menu()
{
    // The slots are fixed, so those beyond the list's end are hidden rather than removed. The
    // first file gets "&1" before its path, which makes the digit its menu key.
    for (int i = 0; i < recent_actions_.size(); ++i) {
        QAction* a = recent_actions_.at(i);
        a->setVisible(i < recent_.size());
        if (i < recent_.size())
            a->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(recent_.at(i))));
    }
}

// Moves the path to the front or adds it there: with a, b, c, d, adding c gives c, a, b, d, and
// adding e gives e, a, b, c. Names are compared as exact text. What is saved is recent_, after the
// cut to four, not the longer local list.
void CMainFrame::add_recent_file(const QString& path)
{
    QStringList files = recent_;
    files.removeAll(path);
    files.prepend(path);
    set_recent_files(files);
    QSettings().setValue(QLatin1String(recent_key), recent_);
}

// Returns a list of its own, so a caller can close windows while walking it. It needs mdi_, so it
// must not be called once the destructor has given the area up.
QList<CChildFrame*> CMainFrame::children() const
{
    QList<CChildFrame*> list;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(w))
            list.append(child);
    return list;
}

CChildFrame* CMainFrame::active_child() const
{
    if (auto* child = qobject_cast<CChildFrame*>(mdi_->activeSubWindow()))
        return child;
    // Off screen the MDI area may have no active window yet: the newest is.
    const QList<QMdiSubWindow*> list = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    // In activation history order the last window is the one activated most recently.
    return list.isEmpty() ? nullptr : qobject_cast<CChildFrame*>(list.last());
}

views::CCorvinaView* CMainFrame::active_view() const
{
    CChildFrame* child = active_child();
    return child ? child->view() : nullptr;
}

// Opens one more window on a document that is already open; the windows share it through the
// pointer. The area takes ownership of the frame, which deletes itself when closed.
CChildFrame* CMainFrame::new_window(const std::shared_ptr<document::Tlc_Document>& document)
{
    auto* child = new CChildFrame(document);
    mdi_->addSubWindow(child);
    connect(child->view(), &views::CCorvinaView::idle_work_pending, this, &CMainFrame::start_idle);
    // A view that isn't active may report changes too; they are ignored so that the status bar
    // speaks for the active one.
    connect(child->view(), &views::CCorvinaView::readout_changed, this, [this, view = child->view()] {
        if (view == active_view())
            update_readout();
    });
    // A new view takes on the current refit setting, since the command was carried out before this
    // view existed.
    child->view()->set_refit_on_resize(action(ID_ZOOM_REFIT_ON_RESIZE)->isChecked());
    bird::open_bird_on_first_update(*child->view(), this);
    // The signal comes while the frame is still being destroyed, so the update waits for the next
    // turn of the event loop, when the area no longer lists it. The main window is the timer's
    // context, so nothing runs if it has gone by then.
    connect(child, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { update_commands(); }); });
    if (settings::viewer_options().maximize_images_on_open != 0)
        child->showMaximized();
    else
        child->show();
    mdi_->setActiveSubWindow(child);
    update_commands();
    return child;
}

// The path is made absolute first, so that a file given once by relative and once by full name is
// found as already open. Links aren't resolved, so a link and its target count as two files. Kinds
// other than scan and plot go to open_tlc, whose open decides whether the file can be read.
bool CMainFrame::open_document(const QString& given, bool report)
{
    const QString path = QFileInfo(given).absoluteFilePath();
    const import::Source_Kind kind = import::source_kind(path.toStdString());
    if (kind == import::Source_Kind::scan || kind == import::Source_Kind::plot)
        return open_converted(path, report);
    return open_tlc(path, report, true);
}

bool CMainFrame::open_converted(const QString& path, bool report)
{
    QString error;
    const QStringList pages = import::pages_for_view(this, path, &error);
    // No pages with an empty error text means there is nothing to tell the user, so it ends
    // quietly with false.
    if (pages.isEmpty()) {
        if (report && !error.isEmpty())
            dialogs::dialogs().show_message(
                QStringLiteral("\"%1\" could not be converted for viewing: %2.").arg(path, error), QString(),
                dialogs::Icon::Error);
        return false;
    }
    // Every page a window of its own, titled by the source (the cache's
    // name means nothing to the user); the recent list names the source.
    bool opened = false;
    for (int i = 0; i < pages.size(); ++i) {
        // A page that fails is skipped and the rest still open; one opened page is enough for
        // success. The last argument keeps the page's own path out of the recent list.
        if (!open_tlc(pages.at(i), report, false))
            continue;
        opened = true;
        // Relies on open_tlc leaving the page's window active, whether it was just made or was
        // already open.
        if (CChildFrame* child = active_child()) {
            const QString name = QFileInfo(path).fileName();
            // The page number comes from the position in the list, so if page 2 of plan.pdf fails,
            // the next window is still "plan.pdf (page 3)". A source with a single page gets the
            // bare name.
            child->setWindowTitle(pages.size() > 1 ? QStringLiteral("%1 (page %2)").arg(name).arg(i + 1) : name);
        }
    }
    if (opened) {
        add_recent_file(path);
        // The windows were given their titles after new_window had already set the main title, so
        // it is worked out again.
        update_commands();
    }
    return opened;
}

// Opens one TLC file, or brings its window forward if it has one. In that case the file isn't read
// again and the recent list stays as it is, but the result is still true.
bool CMainFrame::open_tlc(const QString& path, bool report, bool remember)
{
    for (CChildFrame* child : children()) {
        if (child->path() == path) {
            mdi_->setActiveSubWindow(child);
            child->raise();
            update_commands();
            return true;
        }
    }
    // The one open of the file: every window on it and printing borrow it.
    std::shared_ptr<document::Tlc_Document> document = document::Tlc_Document::opened(path.toStdString());
    // The document object exists even when the open failed, and carries the reason in its message.
    // With report off the caller learns of it from the result alone.
    if (!document->is_open()) {
        if (report)
            dialogs::dialogs().show_message(QString::fromStdString(document->message()), QString(),
                                            dialogs::Icon::Error);
        return false;
    }
    new_window(document);
    if (remember)
        add_recent_file(path);
    return true;
}

// Opens a list of names without burying the user in messages: the first failures are each
// reported, the later ones only counted. Were the limit 3 and 5 names failed, three messages would
// appear and then one saying "2 more".
void CMainFrame::open_list(const QStringList& names)
{
    int failures = 0;
    for (const QString& name : names)
        if (!open_document(name, failures < list_reported_failures))
            ++failures;
    if (failures > list_reported_failures)
        dialogs::dialogs().show_message(
            QStringLiteral("%1 more names in the list could not be opened.").arg(failures - list_reported_failures),
            QString(), dialogs::Icon::Error);
}

void CMainFrame::file_open()
{
    const QStringList files = dialogs::dialogs().open_file_names(
        this, QStringLiteral("Open"),
        QStringLiteral(
            "Drawings (*.tlc *.TLC *.tif *.tiff *.TIF *.png *.pbm *.pgm *.ppm *.plt *.hpgl *.hgl *.pdf *.ps *.eps);;"
            "TLC Files (*.tlc *.TLC);;All Files (*)"));
    // Each file is opened on its own, so one that fails doesn't stop the others; an empty choice
    // does nothing.
    for (const QString& file : files)
        open_document(file);
}

void CMainFrame::file_close()
{
    // Closing a document closes every window on it.
    CChildFrame* child = active_child();
    if (!child)
        return;
    // The pointer is copied, not referenced, because the frame it comes from is among those closed
    // below. Windows are matched by the document object, which the New Window command shares.
    const std::shared_ptr<document::Tlc_Document> document = child->document();
    for (CChildFrame* other : children())
        if (other->document() == document)
            other->close();
}

void CMainFrame::send_mail()
{
    CChildFrame* child = active_child();
    if (!child || !xdg_email_installed())
        return;
    // The path goes as an argument of its own with no shell between, so blanks in it need no
    // quoting. The message covers a program that couldn't be started; what it does afterwards
    // isn't followed.
    if (!QProcess::startDetached(QStringLiteral("xdg-email"), {QStringLiteral("--attach"), child->path()}))
        dialogs::dialogs().show_message(QStringLiteral("The mail program could not be started."), QString(),
                                        dialogs::Icon::Error);
}

// One help window is made at first use and shown again after that, without reloading the guide. It
// is kept only once the guide has loaded, so after a failure the next call tries afresh.
void CMainFrame::help_topics()
{
    const QString guide = dialogs::user_guide_path();
    if (guide.isEmpty()) {
        dialogs::dialogs().show_message(QStringLiteral("The user documentation is not installed."), QString(),
                                        dialogs::Icon::Information);
        return;
    }
    if (!help_window_) {
        auto* window = new dialogs::Help_Window(this);
        if (!window->show_guide(guide)) {
            delete window;
            dialogs::dialogs().show_message(QStringLiteral("The help file %1 could not be shown.").arg(guide),
                                            QString(), dialogs::Icon::Information);
            return;
        }
        help_window_ = window;
    }
    // All three calls are needed for a window that may be closed, hidden behind others, or visible
    // without the focus.
    help_window_->show();
    help_window_->raise();
    help_window_->activateWindow();
}

// Carries out a command by its id. The outer switch holds the commands that work without an image
// or check for one themselves; the inner one is reached only with an active view. An id with no
// case, such as ID_VIEW_TOOLBAR, does nothing here.
void CMainFrame::run_command(int id)
{
    views::CCorvinaView* view = active_view();
    switch (id) {
    case ID_FILE_OPEN:
        file_open();
        break;
    case ID_FILE_CLOSE:
        file_close();
        break;
    case ID_FILE_SEND_MAIL:
        send_mail();
        break;
    case ID_ZOR_REQUESTOR:
        hand_off();
        break;
    case ID_APP_EXIT:
        // This sends a close event, so a running hand-off can still refuse the exit.
        close();
        break;
    case ID_CONFIGURE:
        dialogs::run_configure(this);
        break;
    case ID_APP_ABOUT:
        dialogs::run_about(this);
        break;
    case ID_HELP_FINDER:
    case ID_HELP:
        help_topics();
        break;
    case ID_VIEW_FULL_SCREEN:
        toggle_full_screen();
        break;
    case ID_VIEW_RELOAD:
        if (CChildFrame* child = active_child())
            reload_document(child->document(), true);
        break;
    case ID_ZOOM_REFIT_ON_RESIZE:
        set_refit_on_resize(action(ID_ZOOM_REFIT_ON_RESIZE)->isChecked());
        break;
    case ID_WINDOW_NEW:
        if (CChildFrame* child = active_child())
            new_window(child->document());
        break;
    case ID_WINDOW_CASCADE:
        mdi_->cascadeSubWindows();
        break;
    case ID_WINDOW_TILE_HORZ:
        mdi_->tileSubWindows();
        break;
    case ID_WINDOW_ARRANGE:
        // Minimized windows line up at the bottom as the area places them.
        for (QMdiSubWindow* w : mdi_->subWindowList())
            if (w->isMinimized())
                w->showMinimized();
        break;
    case ID_VIEW_INFO:
        if (view)
            dialogs::run_file_info(view->path(), view->display(), this);
        break;
    case ID_FILE_PRINT_SETUP:
        printing::report_outcome(print_commands().setup(this));
        break;
    case ID_FILE_PRINT:
        if (view)
            printing::report_outcome(print_commands().print(this, *view->document()));
        break;
    case ID_FILE_PRINT_CURRENT:
        if (view && view->display()) {
            const display::Edges shown = view->display()->visible_edges(true);
            // The edges are turned into a corner and a size: left 100, top 50, right 500 and
            // bottom 350 give a part at 100, 50 that is 400 wide and 300 high.
            const engine::Print_Part part{shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
            printing::report_outcome(print_commands().print_current(this, *view->document(), part));
        }
        break;
    case ID_FILE_PRINT_PREVIEW:
        if (view)
            printing::report_outcome(print_commands().preview(this, *view->document()));
        break;
    default:
        // The disabled state of the actions normally prevents this, but the ids below call
        // straight into the view, so a missing one must end here.
        if (!view)
            break;
        switch (id) {
        case ID_ZOOM_1_1:
            view->on_zoom_1_1();
            break;
        case ID_ZOOM_VARIABLE:
            view->on_zoom_variable();
            break;
        case ID_CANCEL_ZOOM:
            view->on_cancel_zoom();
            break;
        case ID_ZOOM_SCREEN_FIT:
            view->on_zoom_screen_fit();
            break;
        case ID_ZOOM_FIT_WIDTH:
            view->on_fit_width();
            break;
        case ID_ZOOM_FIT_HEIGHT:
            view->on_fit_height();
            break;
        case ID_MEASURE:
            view->on_measure();
            break;
        case ID_ZOOM_IN_2:
            view->on_zoom_in_2();
            break;
        case ID_ZOOM_OUT_2:
            view->on_zoom_out_2();
            break;
        case ID_ZOOM_MINIVIEW:
            view->on_zoom_miniview();
            break;
        case ID_ROTATE:
            view->on_rotate();
            break;
        case ID_MIRROR:
            view->on_mirror();
            break;
        case ID_WINDOW_BIRD:
            bird::open_bird_window(*view, this);
            break;
        default:
            break;
        }
    }
}

printing::Print_Commands& CMainFrame::print_commands()
{
    // Made at first use: the printer it keeps asks the print system.
    if (!print_commands_)
        print_commands_ = std::make_unique<printing::Print_Commands>();
    return *print_commands_;
}

// Does one piece of the active view's work, its bird window's included, and returns whether to go
// on. With no active view it returns false, which stops the timer.
bool CMainFrame::idle_step()
{
    views::CCorvinaView* view = active_view();
    return view && bird::idle_step_with_bird(*view);
}

bool CMainFrame::idle_running() const
{
    return idle_timer_->isActive();
}

// Starts the timer only when there is work, so an idle viewer doesn't keep the event loop
// spinning. It can be called at any time and as often as wanted, since a running timer is left
// alone.
void CMainFrame::start_idle()
{
    views::CCorvinaView* view = active_view();
    if (view && bird::has_idle_work_with_bird(*view) && !idle_timer_->isActive())
        idle_timer_->start();
}

// Accepts any drag that carries URLs; whether they name local files is sorted out at the drop.
void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // URLs that aren't local files are passed over, so a mixed drop still opens the local ones.
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            open_document(url.toLocalFile());
}

}  // namespace corvina::frames
