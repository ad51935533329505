// The main window: the image windows in an MDI area, the commands as actions
// in menus 128 (no image window) and 129 (an image window active), the
// toolbar, the status bar, recent files, drops and the idle steps.
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QStringList>

#include <memory>

#include "viewer/app/handoff/requester_handoff.h"

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace document {
class Tlc_Document;
}

namespace printing {
class Print_Commands;
}

namespace corvina {

class CChildFrame;
class CCorvinaView;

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
    QMdiArea* mdi_area() const { return mdi_; }
    QToolBar* tool_bar() const { return toolbar_; }
    // 128 or 129, the menu shown now.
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
    CCorvinaView* active_view() const;
    QList<CChildFrame*> children() const;

    QStringList recent_files() const { return recent_; }
    void set_recent_files(const QStringList& files);
    QString status_message() const;

    // One idle step of the active view; true while it has more to do.
    bool idle_step();
    bool idle_running() const;

    // Commands by number, as the menus and toolbar trigger them.
    void run_command(int id);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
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
    void hand_off();
    void update_recent_menu();
    void add_recent_file(const QString& path);
    CChildFrame* new_window(const std::shared_ptr<document::Tlc_Document>& document);
    void file_open();
    void file_close();
    void send_mail();
    void help_topics();
    void start_idle();
    void update_indicators();

    QMdiArea* mdi_;
    QToolBar* toolbar_ = nullptr;
    QTimer* idle_timer_;
    QHash<int, QAction*> actions_;
    QList<QAction*> recent_actions_;
    QList<QAction*> menus_without_image_;
    QList<QAction*> menus_with_image_;
    QMenu* window_menu_ = nullptr;
    Menu_Set current_menu_ = Menu_Set::none;
    QStringList recent_;
    QLabel* message_pane_ = nullptr;
    QLabel* indicators_[3] = {};
    std::unique_ptr<printing::Print_Commands> print_commands_;
    handoff::Requester_Handoff handoff_;
};

}  // namespace corvina
