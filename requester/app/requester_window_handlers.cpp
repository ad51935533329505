// The main window's event handlers: the browser, the contents and selected
// lists, the splitter, the printer title and the Sort menu.
#include "app/requester_window.h"

#include "app/requester_window_parts.h"
#include "app/size_controls.h"
#include "jobs/job_data_panel.h"
#include "jobs/job_name.h"
#include "widgets/busy_pointer.h"
#include "widgets/dialogs.h"
#include "startup/app_context.h"
#include "platform/string_table.h"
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

namespace sendix::app {

namespace {

// Turns mouse, key and menu events into changes of two models, the contents rows and the selected
// files, and redraws the widgets from them. A folder change runs through load_folder(), which
// fills contents_ and then calls show_contents(). A tag change alters contents_ and selected_
// together, then refresh_marks() and update_controls() bring the ticks, the selected list, the
// count and the enabled actions into line. Flags such as loading_list_, shift_click_ and dragging_
// carry state from one event to the next, so their set and clear points matter.
constexpr int key_role = Qt::UserRole;  // "Check" / "UnCheck"

// Marks the contents list busy while it is filled or a row toggled, so
// that a click arriving meanwhile (the busy pointer lets events through)
// does not toggle a row of a half-built list; every way out clears it.
class ListBusyGuard {
public:
    // The destructor sets the flag to false instead of restoring its former value, so guards on
    // the same flag must not be nested: the inner one would end the outer one's protection early.
    explicit ListBusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
    ~ListBusyGuard() { busy_ = false; }
    ListBusyGuard(const ListBusyGuard&) = delete;
    ListBusyGuard& operator=(const ListBusyGuard&) = delete;

private:
    bool& busy_;
};

}  // namespace

// Returning true ends the event here; returning false lets the watched widget handle it as well.
bool RequesterWindow::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == contents_list_->viewport() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = contents_list_->indexAt(mouse->position().toPoint());
        // A click below the last row has no valid index and becomes row -1, which the mouse
        // handlers treat as no row.
        const int row = index.isValid() ? index.row() : -1;
        const bool shift = mouse->modifiers() & Qt::ShiftModifier;
        if (type == QEvent::MouseButtonPress) {
            // This runs before the list has seen the press, so contents_row() still gives the old
            // current row, which serves as the anchor of a shift range.
            contents_mouse_down(mouse->button(), shift, row);
            return false;
        }
        // Let the list settle its selection first, then act on it.
        QTimer::singleShot(0, this,
                           [this, button = mouse->button(), shift, row, global = mouse->globalPosition().toPoint()] {
                               // The event object no longer exists when the timer fires, so
                               // button, row and position are captured by value. With the window
                               // as context object, the call is dropped if the window is destroyed
                               // first.
                               contents_mouse_up(button, shift, row, global);
                           });
        return false;
    }
    if (watched == contents_list_ && type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space) {
            contents_key_pressed(32);
            // The key ends here, so the tree widget's own handling of Space does not act on the
            // row as well.
            return true;
        }
        return false;
    }
    if (watched == title_ && type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            title_clicked();
        return true;
    }
    if (watched == splitter_bar_) {
        switch (type) {
        case QEvent::MouseButtonPress:
            splitter_pressed();
            return true;
        case QEvent::MouseMove:
            // The position is in pixels relative to the bar; splitter_moved() expects twips and
            // adds the bar's own position.
            splitter_moved(tw(static_cast<QMouseEvent*>(event)->position().toPoint().x()));
            return true;
        case QEvent::MouseButtonRelease:
            splitter_released();
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void RequesterWindow::keyPressEvent(QKeyEvent* event)
{
    // A box that has no use for Escape passes it up to the window.
    if (scan_mode_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        job_panel_->exit_clicked();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

QString RequesterWindow::tree_path() const
{
    return folder_tree_->path();
}

void RequesterWindow::folder_changed()
{
    // loading_list_ is set while load_folder() moves the tree itself, so a folder change reported
    // during that move does not start a second load inside the first.
    if (scan_mode_ || !loaded_ || loading_list_)
        return;
    QString folder = tree_path();
    load_folder(folder);
    first_show();
}

void RequesterWindow::set_contents_title(const QString& text)
{
    titles_[1]->setText(text);
    titles_[1]->setToolTip(text);
    // Paints at once, because the folder load that may follow does not return to the event loop
    // until it is done.
    titles_[1]->repaint();
}

// The caller's string is changed: after a successful load it ends in a slash, so "/data/plans"
// becomes "/data/plans/". A path that already ends in one, such as the root, is left alone. With
// no folder selected in the tree, or an empty path, both the rows and the widget are emptied and
// the string stays as it was.
void RequesterWindow::load_folder(QString& folder)
{
    if (!folder_tree_->is_folder()) {
        set_contents_title(platform::load_string(selection::str::InvalidSelection));
        contents_.clear();
        contents_list_->clear();
        return;
    }
    if (folder.isEmpty()) {
        set_contents_title(QString());
        contents_.clear();
        contents_list_->clear();
        return;
    }
    widgets::BusyPointer busy;
    // Both sides are cleaned before comparing, so "/data/plans/" and "/data/plans" count as the
    // same folder and the tree is not moved for nothing.
    if (QDir::cleanPath(tree_path()) != QDir::cleanPath(folder)) {
        loading_list_ = true;
        folder_tree_->set_path(folder);
        loading_list_ = false;
    }
    set_contents_title(platform::load_string(selection::str::ContentsOf) + QStringLiteral(" '") + folder + u'\'');
    contents_list_->clear();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    {
        // The inner block ends the guard before a notice can open below, so list_busy_ covers just
        // the load and not the time the message is on screen.
        const ListBusyGuard busy(list_busy_);
        contents_.load(folder, file_types_.patterns(), selected_);
    }
    if (const auto notice = contents_.unlisted_notice())
        context_.dialogs->show_message(*notice, platform::load_string(platform::str::ProgramName),
                                       widgets::Icon::Information);
    show_contents();
}

void RequesterWindow::show_contents()
{
    // Painting is held back until the rows and their ticks are both in place. Items are added in
    // the order of contents_.rows(), because the widget's row number is used as an index into
    // those rows elsewhere.
    contents_list_->setUpdatesEnabled(false);
    contents_list_->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(contents_.count());
    for (const selection::ContentsRow& row : contents_.rows()) {
        auto* item = new QTreeWidgetItem({row.name, row.size_text, row.date_text});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    contents_list_->addTopLevelItems(items);
    refresh_marks();
    contents_list_->setUpdatesEnabled(true);
}

void RequesterWindow::refresh_marks()
{
    const auto& rows = contents_.rows();
    // Both counts bound the loop, since the widget can be empty while contents_ still holds rows,
    // as it is early in load_folder().
    for (int i = 0; i < contents_list_->topLevelItemCount() && i < int(rows.size()); ++i) {
        QTreeWidgetItem* item = contents_list_->topLevelItem(i);
        item->setData(0, key_role, rows[i].checked ? selection::check_key : selection::uncheck_key);
        item->setIcon(0, selection::check_mark_icon(rows[i].checked));
    }
}

// The current item can exist without being selected; that counts as no row and gives -1, the same
// as having no current item.
int RequesterWindow::contents_row() const
{
    QTreeWidgetItem* item = contents_list_->currentItem();
    if (!item || !item->isSelected())
        return -1;
    return contents_list_->indexOfTopLevelItem(item);
}

void RequesterWindow::toggle_selection()
{
    const int row = contents_row();
    // A click that arrives while the list is being filled is dropped here, because its row number
    // might not fit the new rows.
    if (list_busy_ || row < 0)
        return;
    {
        const ListBusyGuard busy(list_busy_);
        contents_.toggle(row, selected_);
        refresh_marks();
    }
    update_controls();
}

void RequesterWindow::tag_all_files()
{
    widgets::BusyPointer busy;
    contents_.tag_all(selected_);
    refresh_marks();
    update_controls();
}

void RequesterWindow::untag_all_files()
{
    widgets::BusyPointer busy;
    contents_.untag_all(selected_);
    refresh_marks();
    update_controls();
}

void RequesterWindow::show_selected()
{
    // Clearing and refilling the list would otherwise emit the row and selection signals as if the
    // user had moved through it.
    const QSignalBlocker block(selected_list_);
    selected_list_->clear();
    selected_list_->addItems(selected_.entries());
    selected_list_->setCurrentRow(selected_.current());
    // A negative current() means that no entry is chosen, so no row may stay highlighted.
    if (selected_.current() < 0)
        selected_list_->clearSelection();
}

void RequesterWindow::update_controls()
{
    show_selected();
    selected_count_label_->setText(QString::number(selected_.count()));
    // These commands work on the selected files, so an empty list disables them all together.
    const bool any = !selected_.empty();
    for (QAction* action :
         {convert_tagged_menu_->menuAction(), convert_tagged_here_menu_->menuAction(), move_down_action_,
          move_up_action_, move_top_action_, remove_action_, reverse_action_, move_bottom_action_})
        action->setEnabled(any);
    view_all_action_->setEnabled(any);
}

void RequesterWindow::deselect_all()
{
    contents_.untag_all(selected_);
    refresh_marks();
    update_controls();
    take_new_job_name();
}

void RequesterWindow::file_type_chosen(int index)
{
    // choose() is tested last because it changes the file type: in scan mode or before loading is
    // complete it must not run. When it returns false the list is not read again.
    if (scan_mode_ || !loaded_ || !file_types_.choose(index))
        return;
    QString folder = tree_path();
    load_folder(folder);
}

void RequesterWindow::contents_key_pressed(int key_ascii)
{
    if (key_ascii == 32)
        toggle_selection();
}

// Handles just the shift range, on the press. With row 2 current, a shift press on row 5 calls
// tag_range(2, 5). Without a current row there is no anchor, and nothing is tagged.
void RequesterWindow::contents_mouse_down(Qt::MouseButton button, bool shift, int row)
{
    shift_click_ = false;
    if (button != Qt::LeftButton || !shift || row < 0)
        return;
    const int anchor = contents_row();
    if (anchor < 0)
        return;
    shift_click_ = true;
    contents_.tag_range(anchor, row, selected_);
    refresh_marks();
    update_controls();
}

void RequesterWindow::contents_mouse_up(Qt::MouseButton button, bool shift, int row, const QPoint& global)
{
    if (button == Qt::RightButton) {
        view_menu_->popup(global);
        return;
    }
    // The flag remembers a range tagged on the press. If Shift is let go before the mouse button,
    // the release arrives with shift false and would otherwise toggle the end row again.
    const bool after_shift_click = shift_click_;
    shift_click_ = false;
    if (button == Qt::LeftButton && !shift && !after_shift_click && row >= 0)
        toggle_selection();
}

void RequesterWindow::toolbar_clicked(const QString& key)
{
    if (key == QStringLiteral("UpOneLevel"))
        folder_tree_->up_one_level();
    else if (key == QStringLiteral("TagAll"))
        tag_all_files();
    else if (key == QStringLiteral("UnTagAll"))
        untag_all_files();
}

void RequesterWindow::refresh()
{
    if (scan_mode_)
        return;
    QString folder = tree_path();
    load_folder(folder);
    folder_tree_->refresh();
    folder_combo_->refresh_volumes();
}

void RequesterWindow::splitter_pressed()
{
    const QRect bar = splitter_bar_->geometry();
    // The ghost is half as wide as the bar but at least 2 pixels: a bar of 8 gives 4, a bar of 3
    // gives 2.
    splitter_ghost_->setGeometry(bar.left(), bar.top(), std::max(2, bar.width() / 2), bar.height() - px(20));
    splitter_ghost_->raise();
    splitter_ghost_->show();
    // Starting from the bar's own position means that a press and release without a move lays the
    // window out at the same place.
    drag_position_ = tw(bar.left());
    dragging_ = true;
}

void RequesterWindow::splitter_moved(int x_offset_twips)
{
    if (!dragging_)
        return;
    // The bar stays still during the drag and only the ghost moves, so the offset is measured from
    // a fixed point. With the bar at 3000 twips and the pointer 450 to its right, 3450 goes into
    // the clamp.
    drag_position_ = clamp_splitter_drag(tw(splitter_bar_->x()) + x_offset_twips, tw(width()));
    splitter_ghost_->move(px(drag_position_), splitter_ghost_->y());
}

void RequesterWindow::splitter_released()
{
    if (!dragging_)
        return;
    int position = drag_position_;
    // The controls are laid out once, at the end of the drag; until then the moves shift just the
    // ghost.
    lay_out_controls(position);
    splitter_ghost_->hide();
    dragging_ = false;
}

void RequesterWindow::select_printer(int index)
{
    printer_.select(index);
    place_banner();
    lay_out_controls(splitter_);
}

void RequesterWindow::show_roll_information()
{
    printer_.read_roll_line();
    roll_line_->setText(printer_.roll_line());
}

void RequesterWindow::title_clicked()
{
    select_printer(printer_.current() + 1);
    show_roll_information();
    // The name may be taken in the new printer's request folder.
    const QString name = job_panel_->collect().job_name;
    // Has to follow select_printer(), because request_folder() must be that of the printer just
    // chosen. The name box is touched only if the check gave a different name.
    const QString checked = jobs::job_name_for_folder(name, printer_.request_folder());
    if (checked != name)
        show_job_name(checked);
}

void RequesterWindow::roll_timer_fired()
{
    show_roll_information();
}

// Shows the entry in its folder: "/data/plans/a.plt" loads "/data/plans" and looks for "a.plt". An
// entry without a slash, or whose folder no longer exists, leaves the contents list as it is.
void RequesterWindow::selected_double_clicked(int row)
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
    load_folder(folder);
    const int found = contents_.find_name(name);
    // The folder is shown even if the file is not among its rows, for instance because it was
    // deleted after being tagged.
    if (found < 0)
        return;
    QTreeWidgetItem* item = contents_list_->topLevelItem(found);
    contents_list_->setCurrentItem(item);
    contents_list_->scrollToItem(item);
    contents_list_->setFocus(Qt::OtherFocusReason);
}

void RequesterWindow::files_dropped(const QStringList& paths)
{
    const QStringList& types = session_.config.ConvertTypes;
    // Folders and vanished files are no drawings, whatever their names say.
    selected_.add_dropped(paths, [&types](const QString& path) {
        // The type test comes first, so the disk is asked only about paths whose type can be
        // converted.
        return !selection::convert_kind(types, path).isEmpty() && QFileInfo(path).isFile();
    });
    update_controls();
    QString folder = tree_path();
    // Loading the folder again passes the enlarged selection to contents_, so that dropped files
    // lying in this folder can show their ticks.
    load_folder(folder);
}

void RequesterWindow::move_up_one()
{
    // Moving an entry changes only the order, so redrawing the selected list is enough here and in
    // the other move commands; ticks, count and enabled actions do not depend on it.
    selected_.move_up_one();
    show_selected();
}

void RequesterWindow::move_down_one()
{
    selected_.move_down_one();
    show_selected();
}

void RequesterWindow::move_to_top()
{
    selected_.move_to_top();
    show_selected();
}

void RequesterWindow::move_to_bottom()
{
    selected_.move_to_bottom();
    show_selected();
}

void RequesterWindow::reverse_order()
{
    selected_.reverse();
    show_selected();
}

void RequesterWindow::remove_file()
{
    const auto removed = selected_.remove_current();
    // No value comes back when nothing was removed; otherwise it is the path whose tick in the
    // contents list must go too.
    if (!removed)
        return;
    update_controls();
    contents_.uncheck_path(*removed);
    refresh_marks();
}

void RequesterWindow::exit_request()
{
    close();
}

}  // namespace sendix::app
