// RequesterWindow's convert and view menus: which files each command takes and
// where their results go; the work itself is in conversion/.
#include "app/requester_window.h"

#include "conversion/destination_dialog.h"
#include "conversion/progress_window.h"
#include "conversion/conversion_setup.h"
#include "jobs/job_data_panel.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "startup/app_context.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTreeWidget>

namespace sendix::app {

// Fills four conversion menus from the configured output types and runs the chosen conversion, or
// the viewer, on either the current contents row or the tagged list. Each menu action carries an
// index into output_types_, so the menu entries and that list must keep the same order. The
// handlers find the source paths and a target folder and pass them to convert(), which renews the
// converters' setup, runs the conversion and reloads the contents list.
void RequesterWindow::build_convert_menus()
{
    progress_window_ = new conversion::ProgressWindow(this);
    conversion_ = std::make_unique<conversion::Conversion>(*context_.dialogs, *progress_window_);
    // Qt stacks override cursors, so each call with true needs exactly one matching call with
    // false, or the wait cursor stays on.
    conversion_->busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    output_types_ = conversion::output_types(session_.config.OutputTypes, config::max_output_types);
    const bool any = !output_types_.empty();
    convert_separator_->setVisible(any);
    struct Menu {
        QMenu* menu;
        bool asks;  // the destination dialog follows: the caption says so
        void (RequesterWindow::*handler)(int);
    };
    const Menu menus[] = {
        {convert_selected_menu_, true, &RequesterWindow::convert_selected_to},
        {convert_selected_here_menu_, false, &RequesterWindow::convert_selected_here_to},
        {convert_tagged_menu_, true, &RequesterWindow::convert_tagged_to},
        {convert_tagged_here_menu_, false, &RequesterWindow::convert_tagged_here_to},
    };
    for (const Menu& m : menus) {
        m.menu->menuAction()->setVisible(any);
        for (int item = 0; item < int(output_types_.size()); ++item) {
            const QString caption = output_types_[item].caption + (m.asks ? QStringLiteral("...") : QString());
            QAction* action = m.menu->addAction(caption);
            action->setObjectName(m.menu->objectName() + QString::number(item));
            // Handler and index are captured by value, because the loop variables are gone by the
            // time the action fires.
            connect(action, &QAction::triggered, this, [this, handler = m.handler, item] { (this->*handler)(item); });
        }
    }
}

conversion::ConversionSetup RequesterWindow::conversion_setup() const
{
    return conversion::conversion_setup(session_.config, temp_folder_, job_panel_->chosen_pen_table());
}

QString RequesterWindow::contents_selected_path() const
{
    const int row = contents_row();
    // contents_row() gives -1 when nothing is selected, and the upper bound covers a widget row
    // that has no entry in contents_. Both give an empty path, which the callers take as nothing
    // to do.
    if (row < 0 || row >= contents_.count())
        return {};
    return selection::row_path(contents_.folder(), contents_.rows()[row].name);
}

bool RequesterWindow::ask_destination(QString& folder)
{
    if (!destination_dialog_)
        destination_dialog_ = new conversion::DestinationDialog(session_.config.LastDir, this);
    // The dialog object is kept between runs, so a tag left from an earlier OK would make a later
    // cancel look like consent.
    destination_dialog_->reset_tag();
    context_.dialogs->run_dialog(*destination_dialog_);
    if (destination_dialog_->tag() != QLatin1String("OK"))
        return false;
    folder = destination_dialog_->result_folder();
    return true;
}

void RequesterWindow::convert(const QStringList& files, int item, const QString& folder)
{
    if (!conversion_ || item < 0 || item >= int(output_types_.size()))
        return;
    // Built again for each run, since the pen table chosen in the job panel may have changed since
    // the last one.
    conversion_->converters.setup = conversion_setup();
    conversion_->convert_files(files, output_types_[item], folder);
    // New files show in the contents list.
    QString current = tree_path();
    // load_folder() takes the path by reference and may append a slash to it, hence the local
    // copy.
    load_folder(current);
}

void RequesterWindow::convert_selected_to(int item)
{
    const QString path = contents_selected_path();
    QString folder;
    // The path is tested first, so the user is not asked for a destination when there is nothing
    // to convert.
    if (path.isEmpty() || !ask_destination(folder))
        return;
    convert({path}, item, folder);
}

void RequesterWindow::convert_selected_here_to(int item)
{
    const QString path = contents_selected_path();
    if (!path.isEmpty())
        convert({path}, item, tree_path());
}

void RequesterWindow::convert_tagged_to(int item)
{
    QString folder;
    if (selected_.empty() || !ask_destination(folder))
        return;
    convert(selected_.entries(), item, folder);
}

void RequesterWindow::convert_tagged_here_to(int item)
{
    if (!selected_.empty())
        convert(selected_.entries(), item, QDir::currentPath());
}

void RequesterWindow::view_selected_image()
{
    const QString path = contents_selected_path();
    if (path.isEmpty() || !conversion_)
        return;
    conversion_->converters.setup = conversion_setup();
    conversion_->view_exe = session_.config.ViewExe;
    conversion_->view_selected({path});
}

void RequesterWindow::view_tagged_images()
{
    if (selected_.empty() || !conversion_)
        return;
    conversion_->converters.setup = conversion_setup();
    conversion_->view_exe = session_.config.ViewExe;
    conversion_->view_selected(selected_.entries());
}

}  // namespace sendix::app
