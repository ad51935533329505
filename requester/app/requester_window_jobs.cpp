// The main window's job commands: Submit, scan mode's OK, and the Option
// menu's saved and recent jobs. The work is in jobs/ (the writer, the
// reader, Submission); this file gathers the window's state for it.
#include "app/requester_window.h"

#include "jobs/copy_progress_dialog.h"
#include "jobs/recall_dialog.h"
#include "jobs/save_job_dialog.h"
#include "jobs/paper_size_dialog.h"
#include "jobs/job_data_panel.h"
#include "jobfile/job_file.h"
#include "jobs/job_name.h"
#include "jobs/job_request.h"
#include "jobs/submission.h"
#include "jobs/submission_strings.h"
#include "widgets/dialogs.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "selection/folder_tree.h"
#include "startup/app_context.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <memory>

namespace sendix::app {

// Carries a job between the window and its files. For submitting, saving and scan output,
// job_write_input() gathers the panel's data, the selected files, the force-size values and the
// pen file, and a Submission from job_submission() writes them. Recall goes the other way:
// load_job_file() reads a job file and puts its contents into the panel, the selected list, the
// folder view and the pens. Each command makes its own Submission, while the writer in jobs_ and
// the paper size dialog are shared between them.
void RequesterWindow::build_job_menus()
{
    auto add = [this](int id, const char* name) {
        QAction* action = option_menu_->addAction(platform::load_string(id));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    save_job_action_ = add(jobs::str::SaveRecallMenu, "mnuSaveCurrentJob");
    recall_saved_action_ = add(jobs::str::RecallSavedMenu, "mnuRecallSavedJob");
    recall_recent_action_ = add(jobs::str::RecallRecentMenu, "mnuRecallRecentJob");
    connect(save_job_action_, &QAction::triggered, this, &RequesterWindow::save_current_job);
    connect(recall_saved_action_, &QAction::triggered, this, &RequesterWindow::recall_saved_job);
    connect(recall_recent_action_, &QAction::triggered, this, &RequesterWindow::recall_recent_job);
    option_menu_->menuAction()->setVisible(!scan_mode_);
    job_panel_->submit_job = [this] { submit_job(); };
    job_panel_->finish_scan = [this] { finish_scan(); };
}

// The pen table shown in the panel is only the starting point; session_.pens decides which file a
// job really takes.
QString RequesterWindow::pen_file_in_use() const
{
    return session_.pens.file_for_job(job_panel_->collect().pen_table);
}

jobs::JobWriteInput RequesterWindow::job_write_input()
{
    return jobs::job_write_input(job_panel_->collect(), selected_.entries(), jobs_.force_size, session_.config,
                                 pen_file_in_use());
}

jobs::Submission RequesterWindow::job_submission()
{
    jobs::Submission submission(*context_.dialogs, jobs_.writer);
    // The size dialog keeps its lists once made.
    if (!paper_size_dialog_)
        paper_size_dialog_ = new jobs::PaperSizeDialog(session_.config.Units, this);
    // The callback captures the window, so a Submission must not outlive it; the commands here
    // keep theirs as local variables.
    submission.ask_size = [this](jobfile::SizeGroup group, const std::string& name, const jobfile::SizeAnswer& shown) {
        return ask_paper_size(*context_.dialogs, *paper_size_dialog_, group, name, shown);
    };
    return submission;
}

void RequesterWindow::submit_job()
{
    // Submitting processes events while it runs, so a second Submit can arrive before the first
    // has returned; the flag turns it away.
    if (submitting_)
        return;
    submitting_ = true;
    // Clears the flag on each way out of the function. Being declared before the submission and
    // the progress dialog, it is destroyed after them, so a new submit cannot start until both are
    // gone.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{submitting_};
    jobs::Submission submission = job_submission();
    jobs::CopyProgressDialog progress(this);
    submission.feedback = &progress;
    submission.process_events = [] { QApplication::processEvents(); };
    submission.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    jobs::SubmitInput input;
    input.request_dir = printer_.printer().RequestDir;
    input.recall_dir = recall_folder_;
    input.pen_file = pen_file_in_use();
    input.job = job_write_input();
    // Date and time are copied from the job gathered above instead of being collected from the
    // panel again, so the request and its job carry the same values.
    input.request_date = input.job.job.request_date;
    input.request_time = input.job.job.request_time;
    input.time_typed = input.job.job.time_typed;
    input.multiple_requests = session_.multiple_requests_now;

    switch (submission.submit_job(input)) {
    case jobs::SubmitEnd::NotSubmitted:
        // Selection, job name and pens stay as they are, so the user can change something and
        // submit again.
        return;
    case jobs::SubmitEnd::Continue:
        // Also gives the panel a new job name, ready for the next job.
        deselect_all();
        break;
    case jobs::SubmitEnd::EndProgram:
        close();
        return;
    }
    // The chosen pen table is the one in use, and in memory, again.
    session_.pens.back_to_chosen(*context_.dialogs);
}

void RequesterWindow::finish_scan()
{
    jobs::Submission submission = job_submission();
    // A scan file that could not be written keeps the window, so that the
    // user can try again or cancel; the message has said why.
    if (submission.write_scan_file(context_.start.ScanFile, job_write_input()))
        close();
}

// Nothing in the window changes until the file has been read without error, so a failed recall
// leaves the present job intact and returns false.
bool RequesterWindow::load_job_file(const QString& path)
{
    const jobfile::JobFileRead read = jobfile::read_job_file(path.toStdString());
    if (!read.ok) {
        context_.dialogs->show_message(platform::load_string(jobs::str::JobFileUnreadable) + u'\n' +
                                           QString::fromStdString(read.error),
                                       platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
        return false;
    }
    const config::SendixConfig& config = session_.config;
    const jobfile::JobReadBack back = read_back_job(read.records, config.units_per_inch(), [](const std::string& file) {
        return QFileInfo(QString::fromStdString(file)).isFile();
    });

    job_panel_->show(
        jobs::job_from_read_back(job_panel_->collect(), back, job_panel_->media_types(), jobs_.force_size, config));

    // The ticks of the listed folder are taken off first; clear() then makes sure that no earlier
    // choice, from whatever folder, stays among the recalled job's files.
    contents_.untag_all(selected_);
    selected_.clear();
    for (const std::string& file : back.files)
        append_selected(QString::fromStdString(file));
    refresh_marks();
    update_controls();
    if (!back.files.empty()) {
        // The last file decides the folder: with "/a/x.plt" and "/b/y.plt" the view goes to /b.
        session_.config.LastDir = platform::folder_part(QString::fromStdString(back.files.back()));
        session_.config.has_last_dir = true;
        // The order of the tests matters, as set_path() moves the tree: it runs only outside scan
        // mode and once the window has been shown, and the folder is loaded only if the move
        // succeeded.
        if (!scan_mode_ && shown_ && folder_tree_->set_path(session_.config.LastDir)) {
            QString folder = tree_path();
            load_folder(folder);
        }
    }

    // The pen file's path is derived from the job's path, but its case on disk may differ, so the
    // folder is searched ignoring case. If none is found, the pens are left alone and the recall
    // still counts as successful.
    const QString pen_path = QString::fromStdString(jobfile::job_pen_file_path(path.toStdString()));
    const QString pen =
        platform::find_ignoring_case(platform::folder_part(pen_path), pen_path.mid(pen_path.lastIndexOf(u'/') + 1));
    if (!pen.isEmpty())
        session_.pens.load_job_pens(pen, *context_.dialogs);
    return true;
}

void RequesterWindow::save_current_job()
{
    if (selected_.empty()) {
        context_.dialogs->show_message(platform::load_string(jobs::str::NothingSelectedToSave),
                                       platform::load_string(jobs::str::NothingToSave), widgets::Icon::None);
        return;
    }
    jobs::SaveJobDialog form(*context_.dialogs, recall_folder_, job_panel_->collect().job_name, this);
    // The job is gathered when the dialog calls back to save, not when it opens, and the result
    // tells the dialog whether the save worked.
    form.save_job = [this](const QString& job_file, const QString& pen_file) {
        jobs::Submission writer = job_submission();
        return writer.save_job(job_file, pen_file, pen_file_in_use(), job_write_input());
    };
    context_.dialogs->run_dialog(form);
}

void RequesterWindow::show_recall(bool recent)
{
    // One dialog serves both saved and recent jobs. The callback is set once, while the list and
    // its rows are renewed before each run.
    if (!recall_form_) {
        recall_form_ = new jobs::RecallDialog(this);
        recall_form_->load_job = [this](const QString& path) {
            // A new name is taken only after a successful load, and after it, because loading
            // fills the panel from the recalled job.
            if (load_job_file(path))
                take_new_job_name();
        };
    }
    recall_form_->set_list(recall_folder_, recent);
    recall_form_->refresh_rows();
    context_.dialogs->run_dialog(*recall_form_);
}

void RequesterWindow::recall_saved_job()
{
    show_recall(false);
}

void RequesterWindow::recall_recent_job()
{
    show_recall(true);
}

}  // namespace sendix::app
