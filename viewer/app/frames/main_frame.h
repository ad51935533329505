// The main window: the image windows in an MDI area, the commands as actions
// in menus 128 (no image window) and 129 (an image window active), the
// toolbar, the status bar, recent files, drops and the idle steps.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <memory>

#include "viewer/app/document/tlc_document.h"
#include "viewer/app/handoff/requester_handoff.h"

class QFileSystemWatcher;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace corvina::views {
class CCorvinaView;
}

namespace corvina::printing {
class Print_Commands;
}

namespace corvina::frames {

class CChildFrame;

// The menu bar shown: the short one while no image window is open, the full
// one while an image window is active.
enum class Menu_Set { none, without_image, with_image };

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* action(int id) const { return actions_.value(id); }
    // The print commands and the printer they keep between prints.
    printing::Print_Commands& print_commands();
    QToolBar* tool_bar() const { return toolbar_; }
    // The menus shown now: with or without an image window.
    Menu_Set current_menu() const { return current_menu_; }

    // Opens path as File Open does: a new image window, or the one that
    // already shows the file activated. False when it could not be opened.
    bool open_document(const QString& path, bool report = true);
    // Every name in order; a failure is reported and the next name opened.
    // After list_reported_failures messages the rest are counted and told
    // in one message at the end, so a list full of junk is not a box per line.
    void open_list(const QStringList& names);
    static constexpr int list_reported_failures = 5;

    CChildFrame* active_child() const;
    views::CCorvinaView* active_view() const;
    QList<CChildFrame*> children() const;

    QStringList recent_files() const { return recent_; }
    void set_recent_files(const QStringList& files);
    QString status_message() const;

    // One idle step of the active view; true while it has more to do.
    bool idle_step();
    bool idle_running() const;

    // Commands by number, as the menus and toolbar trigger them.
    void run_command(int id);

    // The status bar's zoom and pointer readouts (main_frame_readout.cpp).
    QLabel* zoom_pane() const { return zoom_pane_; }
    QLabel* position_pane() const { return position_pane_; }
    // The help window while it is open.
    QWidget* help_window() const { return help_window_; }

    // Reads document's file again (main_frame_reload.cpp): every window on it
    // then shows the new document, keeping what CTLCView::show_document
    // keeps, and the status bar says so. A file that cannot be read now
    // leaves the old document and says why (in a message box too when the
    // user asked, by "&Reload"); a file rewritten in place has its windows'
    // pictures held as the screen shows them.
    void reload_document(const std::shared_ptr<document::Tlc_Document>& document, bool asked);
    // Reads again every open file whose path names another file, or the
    // same file changed, since it was read (the watcher calls it).
    void reload_changed_documents();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    // "Corvina - <the active window's title>", or "Corvina" without one.
    QString main_title() const;
    // Refused while a hand-off waits for the requester.
    void closeEvent(QCloseEvent* event) override;

private:
    void create_actions();
    void create_menus();
    void create_toolbar();
    void create_status_bar();
    void show_menu(Menu_Set menu);
    void update_commands();
    // "&ZOR Requestor": enabled when VORNELL.INI names a requester, read
    // again at every update.
    void update_requester_command();
    // Rotate and Mirror need a file stored in 512 x 512 tiles; for any other
    // they are off and their tool tips say why (main_frame_reload.cpp).
    void update_turning_commands();
    void hand_off();
    void update_recent_menu();
    void add_recent_file(const QString& path);
    CChildFrame* new_window(const std::shared_ptr<document::Tlc_Document>& document);
    void file_open();
    // A scan or plot: converted (or found in the cache), each page opened.
    bool open_converted(const QString& path, bool report);
    // A TLC file; remember puts it on the recent files.
    bool open_tlc(const QString& path, bool report, bool remember);
    void file_close();
    void send_mail();
    void help_topics();
    void start_idle();
    void update_indicators();
    // The readouts of the active view (and a measurement in the message
    // pane); the refit option handed to every view; Full Screen.
    void create_readout();
    void update_readout();
    void set_refit_on_resize(bool on);
    void toggle_full_screen();
    // The watcher follows the open documents' files and their folders (a
    // file replaced by a rename is seen through its folder).
    void create_watcher();
    void refresh_watches();

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QTimer* idle_timer_;
    QHash<int, QAction*> actions_;
    QList<QAction*> recent_actions_;
    QList<QAction*> menus_without_image_;
    QList<QAction*> menus_with_image_;
    QMenu* window_menu_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    // Changes come in bursts while a file is written: they are taken
    // together once the burst has paused.
    QTimer* change_timer_ = nullptr;
    // A changed file that could not be read, so that the same state is not
    // tried (and told) again at every change in its folder.
    QHash<const document::Tlc_Document*, document::File_Identity> unreadable_;
    Menu_Set current_menu_ = Menu_Set::none;
    bool setting_title_ = false;
    QStringList recent_;
    QLabel* message_pane_ = nullptr;
    QLabel* indicators_[3] = {};
    QLabel* zoom_pane_ = nullptr;
    QLabel* position_pane_ = nullptr;
    QPointer<QWidget> help_window_;
    bool maximized_before_full_screen_ = false;
    std::unique_ptr<printing::Print_Commands> print_commands_;
    handoff::Requester_Handoff handoff_;
};

}  // namespace corvina::frames
