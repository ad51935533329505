// The main frame's live files: the watcher over the open documents' files
// and folders, "&Reload", and reading a changed file again for every window
// on it; and the commands that depend on how the file is stored.
#include "viewer/app/frames/main_frame.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStatusBar>
#include <QTimer>

#include <set>

#include "viewer/app/bird/bird_window.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {

namespace {

// A file being written changes many times; it is read again once the
// changes have paused this long.
constexpr int change_pause_ms = 300;

}  // namespace

void CMainFrame::update_turning_commands()
{
    CChildFrame* child = active_child();
    const document::Tlc_Document* doc = child ? child->document().get() : nullptr;
    const bool turns = !doc || doc->can_turn();
    for (int id : {ID_ROTATE, ID_MIRROR}) {
        QAction* command = action(id);
        command->setEnabled(child != nullptr && turns);
        const QString usual = tool_tip(id).isEmpty() ? command->text().remove(QLatin1Char('&')) : tool_tip(id);
        if (turns) {
            command->setToolTip(usual);
            command->setStatusTip(status_prompt(id));
            continue;
        }
        const engine::Tlc_Store& image = *doc->image();
        const QString why = QStringLiteral("%1 needs a drawing stored in 512 x 512 tiles; this one has %2 x %3 tiles")
                                .arg(usual)
                                .arg(image.tile_width)
                                .arg(image.tile_height);
        command->setToolTip(why);
        command->setStatusTip(why);
    }
}

void CMainFrame::create_watcher()
{
    watcher_ = new QFileSystemWatcher(this);
    change_timer_ = new QTimer(this);
    change_timer_->setSingleShot(true);
    change_timer_->setInterval(change_pause_ms);
    connect(change_timer_, &QTimer::timeout, this, &CMainFrame::reload_changed_documents);
    const auto changed = [this] { change_timer_->start(); };
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, changed);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, changed);
}

void CMainFrame::refresh_watches()
{
    if (!watcher_)
        return;
    QStringList wanted;
    for (CChildFrame* child : children()) {
        const QString path = child->path();
        wanted << QFileInfo(path).absolutePath();
        // A file replaced by a rename drops out of the watch; it is watched
        // again here, and its folder tells of the replacement meanwhile.
        if (QFileInfo::exists(path))
            wanted << path;
    }
    wanted.removeDuplicates();
    const QStringList watched = watcher_->files() + watcher_->directories();
    QStringList gone;
    for (const QString& path : watched)
        if (!wanted.contains(path))
            gone << path;
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    QStringList added;
    for (const QString& path : wanted)
        if (!watched.contains(path))
            added << path;
    if (!added.isEmpty())
        watcher_->addPaths(added);
    // Forget the unreadable states of documents no window shows any more.
    for (auto it = unreadable_.begin(); it != unreadable_.end();) {
        bool shown = false;
        for (CChildFrame* child : children())
            shown = shown || child->document().get() == it.key();
        it = shown ? std::next(it) : unreadable_.erase(it);
    }
}

void CMainFrame::reload_changed_documents()
{
    std::set<std::shared_ptr<document::Tlc_Document>> changed;
    for (CChildFrame* child : children()) {
        const std::shared_ptr<document::Tlc_Document>& doc = child->document();
        const document::File_Identity now = document::identity_of(doc->path());
        if (now == doc->identity())
            continue;
        const auto unreadable = unreadable_.constFind(doc.get());
        if (unreadable != unreadable_.cend() && *unreadable == now)
            continue;
        changed.insert(doc);
    }
    for (const std::shared_ptr<document::Tlc_Document>& doc : changed)
        reload_document(doc, false);
    refresh_watches();
}

void CMainFrame::reload_document(const std::shared_ptr<document::Tlc_Document>& document, bool asked)
{
    if (!document)
        return;
    const std::shared_ptr<document::Tlc_Document> old = document;  // the windows' copies change below
    const QString name = QFileInfo(QString::fromStdString(old->path())).fileName();
    const document::File_Identity now = document::identity_of(old->path());
    std::shared_ptr<document::Tlc_Document> fresh = document::Tlc_Document::opened(old->path());
    QList<CChildFrame*> windows;
    for (CChildFrame* child : children())
        if (child->document() == old)
            windows << child;

    if (fresh->is_open()) {
        unreadable_.remove(old.get());
        for (CChildFrame* child : windows) {
            views::CCorvinaView* view = child->view();
            // The bird's-eye window is made again on the new document.
            QWidget* bird = view->bird_view() ? view->bird_view()->window() : nullptr;
            if (bird)
                bird->close();
            if (view->show_document(fresh))
                child->set_document(fresh);
            if (bird)
                bird::open_bird_window(*view, this);
        }
        statusBar()->showMessage(asked ? QStringLiteral("%1 was read again.").arg(name)
                                       : QStringLiteral("%1 changed on disk and was read again.").arg(name));
        update_commands();
        return;
    }

    // The windows keep the document read before. A file replaced by another
    // (or removed) leaves that one readable as it was; a file rewritten in
    // place does not, so the pictures stay as the screen shows them.
    unreadable_.insert(old.get(), now);
    const bool rewritten_in_place = now.same_inode(old->identity());
    if (rewritten_in_place)
        for (CChildFrame* child : windows)
            child->view()->hold_picture();
    const QString reason = QString::fromStdString(fresh->message());
    const QString text =
        QStringLiteral("%1 changed and cannot be read now: %2. The picture shown is the one read before.")
            .arg(name, reason);
    statusBar()->showMessage(text);
    if (asked)
        dialogs::dialogs().show_message(text, QString(), dialogs::Icon::Error);
}

}  // namespace corvina::frames
