// The main window's event handlers: the browser, the contents and selected
// lists, the splitter, the printer title and the Sort menu.
#include "app/frm_main.h"

#include "app/frm_main_parts.h"
#include "app/size_controls.h"
#include "jobs/job_data_panel.h"
#include "jobs/job_name.h"
#include "widgets/dialogs.h"
#include "startup/app_context.h"
#include "platform/string_table.h"
#include "schemes/roll_info.h"
#include "schemes/schemes_strings.h"
#include "selection/check_marks.h"
#include "selection/folder_tree.h"
#include "selection/selected_files_list.h"
#include "selection/selection_strings.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

namespace sendix {

using namespace frm_main_parts;

namespace {

constexpr int key_role = Qt::UserRole;         // "Check" / "UnCheck"

// The busy pointer for as long as a scope runs.
class BusyPointer {
public:
    // Qt keeps override cursors on a stack, so nested scopes are fine as long as each one restores
    // its own; the destructor does so on early returns as well.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Marks the contents list busy while it is filled or a row toggled, so
// that a click arriving meanwhile (the busy pointer lets events through)
// does not toggle a row of a half-built list; every way out clears it.
class ListBusyGuard {
public:
    // Holds a reference, so the flag has to outlive the guard.
    explicit ListBusyGuard(bool &busy) : busy_(busy) { busy_ = true; }
    // Sets the flag to false rather than to its earlier value, so two guards on one flag must not
    // be nested: the inner one would clear it too soon.
    ~ListBusyGuard() { busy_ = false; }
    ListBusyGuard(const ListBusyGuard &) = delete;
    ListBusyGuard &operator=(const ListBusyGuard &) = delete;

private:
    bool &busy_;
};

} // namespace

// Returning true stops the event here; returning false lets the widget handle it as usual. The
// filters are installed in build_controls.
bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == lvContentsOf->viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = lvContentsOf->indexAt(mouse->position().toPoint());
        // A click below the last row gives no valid index and becomes -1, which the mouse handlers
        // take as no row.
        const int row = index.isValid() ? index.row() : -1;
        const bool shift = mouse->modifiers() & Qt::ShiftModifier;
        if (type == QEvent::MouseButtonPress) {
            // Runs before the list has seen the press, so contents_row still gives the previously
            // selected row, the anchor that a shift-click needs.
            lvContentsOf_MouseDown(mouse->button(), shift, row);
            return false;
        }
        // Let the list settle its selection first, then act on it.
        QTimer::singleShot(0, this, [this, button = mouse->button(), shift, row,
                                     global = mouse->globalPosition().toPoint()] {
            // The event object no longer exists when this runs, so the button, row and position
            // were copied into the lambda. With the window as context, the call is dropped if the
            // window is destroyed first.
            lvContentsOf_MouseUp(button, shift, row, global);
        });
        return false;
    }
    if (watched == lvContentsOf && type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            lvContentsOf_KeyPress(32);
            // Space is used up here so that the tree widget does not act on it as well; the other
            // keys go on to the list.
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
            // The position is relative to imgSplitter, which stays put during the drag. Qt keeps
            // sending moves to the widget that was pressed, even once the pointer has left it.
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

QString frmMain::tree_path() const
{
    return CcXploreTreeView1->path();
}

// loading_list_ is set while NewLoadList itself moves the tree; without that test the load would
// start again from inside itself.
void frmMain::CcXploreTreeView1_Change()
{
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
    // Painted at once, because the load that follows keeps the event loop from running and the new
    // title would otherwise appear only afterwards.
    txtTitle[1]->repaint();
}

// The argument is changed: it comes back with a trailing slash, which is why callers pass a local
// copy. "/home/a" is shown as it is in the title and becomes "/home/a/" in CurrentFolder, while
// "/" stays as it is.
void frmMain::NewLoadList(QString &folder)
{
    if (!CcXploreTreeView1->is_folder()) {
        set_contents_title(LoadResString(str::InvalidSelection));
        // The rows in contents_ and the items in the widget are matched by index, so they are
        // emptied together.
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
    // Both paths are cleaned before comparison, so that a trailing slash alone does not count as a
    // different folder and move the tree.
    if (QDir::cleanPath(tree_path()) != QDir::cleanPath(folder)) {
        loading_list_ = true;
        CcXploreTreeView1->set_path(folder);
        loading_list_ = false;
    }
    set_contents_title(LoadResString(str::ContentsOf) + QStringLiteral(" '") + folder + u'\'');
    // The old items go before the load, so none of them stays on screen while contents_ already
    // describes another folder.
    lvContentsOf->clear();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    CurrentFolder = folder;
    {
        // The block ends the guard right after the load, before any message is shown. This busy
        // hides the outer one of the same name, which keeps the wait pointer until the function
        // returns.
        const ListBusyGuard busy(list_busy_);
        contents_.load(folder, pattern_list(active_pattern_), selected_);
    }
    if (const auto notice = contents_.unlisted_notice())
        context_.dialogs->show_message(*notice, LoadResString(str::ProgramName), Icon::Information);
    show_contents();
}

// Builds one item per row in the order of contents_, so an item's index is also its row number
// there. Toggling, range tagging and the jump from the selected list all rely on this, so the
// widget must not sort by itself.
void frmMain::show_contents()
{
    // Painting is off while items and icons are set, so the list is drawn once instead of step by
    // step.
    lvContentsOf->setUpdatesEnabled(false);
    lvContentsOf->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(contents_.count());
    for (const ContentsRow &row : contents_.rows()) {
        auto *item = new QTreeWidgetItem({row.name, row.size_text, row.date_text});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    lvContentsOf->addTopLevelItems(items);
    refresh_marks();
    lvContentsOf->setUpdatesEnabled(true);
}

void frmMain::refresh_marks()
{
    const auto &rows = contents_.rows();
    // Bounded by both counts, because the widget can be empty while contents_ already has rows.
    for (int i = 0; i < lvContentsOf->topLevelItemCount() && i < int(rows.size()); ++i) {
        QTreeWidgetItem *item = lvContentsOf->topLevelItem(i);
        item->setData(0, key_role, rows[i].checked ? check_key : uncheck_key);
        item->setIcon(0, check_mark_icon(rows[i].checked));
    }
}

// The current item may be unselected, so both are checked; -1 means that there is no row to act
// on.
int frmMain::contents_row() const
{
    QTreeWidgetItem *item = lvContentsOf->currentItem();
    if (!item || !item->isSelected())
        return -1;
    return lvContentsOf->indexOfTopLevelItem(item);
}

void frmMain::ToggleSelection()
{
    const int row = contents_row();
    if (list_busy_ || row < 0)
        return;
    {
        // Ends before UpdateControls, so the list is marked busy only while the row changes.
        const ListBusyGuard busy(list_busy_);
        contents_.toggle(row, selected_);
        refresh_marks();
    }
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
    // Refilling would otherwise emit currentRowChanged, and its handler would overwrite the
    // current entry in selected_ before it is read two lines further down.
    const QSignalBlocker block(lstSelectedFiles);
    lstSelectedFiles->clear();
    lstSelectedFiles->addItems(selected_.entries());
    lstSelectedFiles->setCurrentRow(selected_.current());
    if (selected_.current() < 0)
        lstSelectedFiles->clearSelection();
}

// To be called after entries are added to or removed from selected_: it refills the list, then
// sets the count and the commands that need at least one file. A mere change of order needs only
// show_selected.
void frmMain::UpdateControls()
{
    show_selected();
    lblSelectCount->setText(QString::number(selected_.count()));
    const bool any = !selected_.empty();
    for (QAction *action : {mnuConvertAllTo->menuAction(), mnuConvertAllToPWD->menuAction(), mnuMoveDownOne,
                            mnuMoveUpOne, mnuMoveToTop, mnuRemoveFile, mnuReverseOrder, mnuMoveToBottom})
        action->setEnabled(any);
    mnuViewAllImages->setEnabled(any);
}

void frmMain::DeselectAll()
{
    contents_.untag_all(selected_);
    refresh_marks();
    UpdateControls();
    // Clearing the selection also brings a new job name, unlike UntagAllFiles.
    take_new_job_name();
}

void frmMain::cboFileType_Click(int index)
{
    // The index picks from FilePatterns directly, so the box's entries must be in the same order
    // as that list.
    if (scan_mode_ || !loaded_ || index < 0 || index >= FilePatterns.size())
        return;
    active_pattern_ = FilePatterns[index];
    QString folder = tree_path();
    NewLoadList(folder);
}

void frmMain::lvContentsOf_KeyPress(int key_ascii)
{
    if (key_ascii == 32)
        ToggleSelection();
}

// Shift with the left button tags from the selected row to the clicked one: with row 2 selected
// and a shift-click on row 5, tag_range gets 2 and 5. Without a selected row nothing is tagged.
void frmMain::lvContentsOf_MouseDown(Qt::MouseButton button, bool shift, int row)
{
    shift_click_ = false;
    if (button != Qt::LeftButton || !shift || row < 0)
        return;
    const int anchor = contents_row();
    if (anchor < 0)
        return;
    // Tells the release that follows not to toggle, which would undo the tag on the clicked row.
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
    // Shift may be let go before the button, so the modifier at release is not enough; the flag
    // remembers how the click began and is cleared for the next one.
    const bool after_shift_click = shift_click_;
    shift_click_ = false;
    // The row only shows that a file was hit; ToggleSelection takes the list's own selected row,
    // which is settled by now.
    if (button == Qt::LeftButton && !shift && !after_shift_click && row >= 0)
        ToggleSelection();
}

void frmMain::Toolbar1_ButtonClick(const QString &key)
{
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
    // The drag bar is half as wide as the handle but at least 2 pixels, so it stays visible on a
    // very thin handle.
    picSplitter->setGeometry(bar.left(), bar.top(), std::max(2, bar.width() / 2), bar.height() - px(20));
    picSplitter->raise();
    picSplitter->show();
    // Starts at the handle's present position, so a click without any movement gives SizeControls
    // the place it already has.
    drag_position_ = tw(bar.left());
    dragging_ = true;
}

void frmMain::imgSplitter_MouseMove(int x_offset_twips)
{
    if (!dragging_)
        return;
    // The handle's left edge plus the offset inside it gives the position in the window: a handle
    // at 200 pixels with the pointer 30 further right asks for about 230, in twips, before
    // clamping.
    drag_position_ = clamp_splitter_drag(tw(imgSplitter->x()) + x_offset_twips, tw(width()));
    picSplitter->move(px(drag_position_), picSplitter->y());
}

void frmMain::imgSplitter_MouseUp()
{
    if (!dragging_)
        return;
    int position = drag_position_;
    // SizeControls may correct the local copy and keeps the accepted value in splitter_. The drag
    // bar is hidden only after the real one has moved.
    SizeControls(position);
    picSplitter->hide();
    dragging_ = false;
}

void frmMain::select_printer(int index)
{
    printers_.select(index);
    // Read back through current() rather than index: pnlAppTitle_Click passes the current number
    // plus one unchecked, so select has to cope with a number past the last printer.
    const Printer printer = session_.config.printer(printers_.current());
    app_title_ = printer_title(printer.MachineType, LoadResString(str::RequestSuffix));
    request_dir_tip_ = printer.RequestDir.trimmed();
    place_banner();
    SizeControls(splitter_);
}

void frmMain::show_roll_information()
{
    const RollInfo info = read_roll_info(session_.config.printer(printers_.current()).StatusDir);
    switch (info.state) {
    case RollInfo::State::Found:
        pnlRollInfo->setText(info.line);
        break;
    case RollInfo::State::NotFound:
        pnlRollInfo->setText(LoadResString(str::RollInfoNotFound));
        break;
    case RollInfo::State::Unreadable:
        // The text already shown is left in place, so a failed read does not wipe the last known
        // roll line.
        break;
    }
}

void frmMain::pnlAppTitle_Click()
{
    select_printer(printers_.current() + 1);
    // Read at once for the new printer, instead of leaving the previous one's line until the next
    // timer tick.
    show_roll_information();
}

void frmMain::Timer2_Timer()
{
    show_roll_information();
}

// Opens the entry's folder and goes to the file there. "/jobs/a/plan.tif" has its last slash at 7,
// giving the folder "/jobs/a" and the name "plan.tif". It stops quietly if the entry has no slash,
// the folder is gone or the name is not in the loaded list.
void frmMain::lstSelectedFiles_DblClick(int row)
{
    if (row < 0 || row >= selected_.count())
        return;
    const QString entry = selected_.entries()[row];
    const qsizetype slash = entry.lastIndexOf(u'/');
    if (slash < 0)
        return;
    // The root keeps its separator.
    QString folder = slash == 0 ? QStringLiteral("/") : entry.left(slash);
    const QString name = entry.mid(slash + 1);
    if (!QFileInfo(folder).isDir())
        return;
    NewLoadList(folder);
    const int found = contents_.find_name(name);
    if (found < 0)
        return;
    QTreeWidgetItem *item = lvContentsOf->topLevelItem(found);
    // Making the item current also selects it, so with the focus set below, Space toggles this
    // file straight away.
    lvContentsOf->setCurrentItem(item);
    lvContentsOf->scrollToItem(item);
    lvContentsOf->setFocus(Qt::OtherFocusReason);
}

void frmMain::lstSelectedFiles_OLEDragDrop(const QStringList &paths)
{
    const QStringList &types = session_.config.ConvertTypes;
    // Folders and vanished files are no drawings, whatever their names say.
    selected_.add_dropped(paths, [&types](const QString &path) {
        // The type is tested first, so the disk is asked only about paths whose type can be
        // converted.
        return !convert_kind(types, path).isEmpty() && QFileInfo(path).isFile();
    });
    UpdateControls();
    QString folder = tree_path();
    // The open folder is loaded again, so that its check marks take account of the files just
    // added.
    NewLoadList(folder);
}

void frmMain::mnuMoveUpOne_Click()
{
    // Moving an entry changes neither the count nor the check marks, so refilling the selected
    // list is enough here and in the other reordering commands.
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
    // An empty result means that there was no current entry, and nothing on screen needs to
    // change.
    const auto removed = selected_.remove_current();
    if (!removed)
        return;
    UpdateControls();
    // The file is looked up by its path because the selected list can hold files from folders
    // other than the one shown.
    contents_.uncheck_path(*removed);
    refresh_marks();
}

void frmMain::mnuExitRequest_Click()
{
    close();
}

} // namespace sendix
