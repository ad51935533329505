// The main window's job commands: Submit, scan mode's OK, and the Option
// menu's saved and recent jobs. The work is in jobs/ (the writer, the
// reader, Submission); this file gathers the window's state for it.
#include "app/frm_main.h"

#include "jobs/copy_progress_dialog.h"
#include "jobs/frm_recall_jb.h"
#include "jobs/frm_save_job.h"
#include "jobs/frm_select_paper_size.h"
#include "jobs/job_data_panel.h"
#include "jobfile/job_file.h"
#include "jobs/job_name.h"
#include "jobs/submission.h"
#include "jobs/submission_strings.h"
#include "pens/pen_file.h"
#include "widgets/dialogs.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "schemes/frm_force_size.h"
#include "selection/folder_tree.h"
#include "startup/app_context.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>

#include <memory>

namespace sendix {

namespace {

std::vector<std::string> utf8_list(const QStringList &list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

std::vector<int> opaque_pen_numbers(const SendixConfig &config)
{
    std::vector<int> pens;
    for (const double pen : config.OpaquePens)
        pens.push_back(static_cast<int>(pen));
    return pens;
}

} // namespace

// mnuOption and pnlJobData must already exist, since both are used here without a check. The
// panel's Submit and scan OK reach this window only through the two callbacks set at the end.
void frmMain::build_job_menus()
{
    auto add = [this](int id, const char *name) {
        QAction *action = mnuOption->addAction(LoadResString(id));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnuSaveCurrentJob = add(str::SaveRecallMenu, "mnuSaveCurrentJob");
    mnuRecallSavedJob = add(str::RecallSavedMenu, "mnuRecallSavedJob");
    mnuRecallRecentJob = add(str::RecallRecentMenu, "mnuRecallRecentJob");
    connect(mnuSaveCurrentJob, &QAction::triggered, this, &frmMain::mnuSaveCurrentJob_Click);
    connect(mnuRecallSavedJob, &QAction::triggered, this, &frmMain::mnuRecallSavedJob_Click);
    connect(mnuRecallRecentJob, &QAction::triggered, this, &frmMain::mnuRecallRecentJob_Click);
    // In scan mode the whole Option menu is hidden, so the set-up entries that
    // build_option_screens adds to it go out of sight too.
    mnuOption->menuAction()->setVisible(!scan_mode_);
    pnlJobData->submit_job = [this] { SubmitJob(); };
    pnlJobData->finish_scan = [this] { FinishScan(); };
}

QString frmMain::pen_file_in_use() const
{
    // A saved or recent job's own pen file, else the table chosen in the panel.
    return session_.pens.job_pens_in_use() ? session_.pens.in_use : pnlJobData->collect().pen_table;
}

// Takes a fresh snapshot of the panel, the selection and the configuration on each call, for
// submitting, scanning and saving alike. For a force-sized job it may create the force-size
// screen, because force_size_screen() makes it on first use.
JobWriteInput frmMain::job_write_input()
{
    const SendixConfig &config = session_.config;
    JobWriteInput input;
    input.job = pnlJobData->collect();
    input.entries = selected_.entries();
    // A force-sized job is written with what the force-size screen holds: the
    // user's choice there, or the values a loaded job put into it.
    input.force_size = input.job.force_size
                           ? force_size_screen().values()
                           : force_size_values(jobs_.force_size, jobs_.ignore_smaller, config.units_per_inch());
    input.settings.units = config.Units.toStdString();
    input.settings.text_size = config.TextSize.toStdString();
    input.settings.text_pos = config.TextPos.toStdString();
    input.settings.input_types = utf8_list(config.ConvertTypes);
    input.settings.local_request = config.LocalRequest;
    // The resolution of the pen table in use, read from its file.
    const QString pen = pen_file_in_use();
    if (!pen.isEmpty()) {
        const std::vector<int> opaque = opaque_pen_numbers(config);
        // The file is read into a table of its own, so the pen table in memory stays untouched. A
        // file that was cut short still supplies its resolution; with no pen file, or any other
        // load status, plot_dpi keeps its default.
        const PenFileLoad loaded = load_pen_file(pen.toStdString(), PenTable{}, opaque);
        if (loaded.status == PenFileStatus::Loaded || loaded.status == PenFileStatus::CutShort)
            input.plot_dpi = loaded.table.PlotFileDPI;
    }
    return input;
}

// Builds a new Submission for each command but shares one paper size dialog between them. The
// callback dereferences frmSelectPaperSize_ when a size is asked for, so the dialog has to be made
// first.
Submission frmMain::job_submission()
{
    Submission submission(*context_.dialogs, jobs_.writer);
    // The size dialog keeps its lists once made.
    if (!frmSelectPaperSize_)
        frmSelectPaperSize_ = new frmSelectPaperSize(session_.config.Units, this);
    submission.ask_size = [this](SizeGroup group, const std::string &name, const SizeAnswer &shown) {
        return ask_paper_size(*context_.dialogs, *frmSelectPaperSize_, group, name, shown);
    };
    return submission;
}

void frmMain::SubmitJob()
{
    // process_events below lets the window handle clicks while a job is still being submitted, so
    // Submit can be pressed again in the middle of a run. Such a second call ends here.
    if (submitting_)
        return;
    submitting_ = true;
    // Clears submitting_ when the function is left by any path, including the early returns and an
    // exception. Without it, one job that was not submitted would block Submit for the rest of the
    // run.
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{submitting_};
    Submission submission = job_submission();
    CopyProgressDialog progress(this);
    submission.feedback = &progress;
    submission.process_events = [] { QApplication::processEvents(); };
    // Qt keeps override cursors on a stack, so each busy(true) needs its own busy(false) before
    // the normal cursor comes back.
    submission.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // Everything is gathered before the submission starts, so events handled while it runs cannot
    // alter this input. Date, time and time_typed are copied from the one collected job, which
    // keeps the two sets of values the same.
    SubmitInput input;
    input.request_dir = session_.config.printer(printers_.current()).RequestDir;
    input.recall_dir = session_.config.RecallDir;
    input.pen_file = pen_file_in_use();
    input.job = job_write_input();
    input.request_date = input.job.job.request_date;
    input.request_time = input.job.job.request_time;
    input.time_typed = input.job.job.time_typed;
    input.multiple_requests = session_.multiple_requests_now;

    // NotSubmitted returns with the selection and the pen file in use as they were, ready for
    // another try. Continue clears the selection and goes on to the pen reset below; EndProgram
    // closes the window and skips that reset.
    switch (submission.SubmitJob(input)) {
    case SubmitEnd::NotSubmitted:
        return;
    case SubmitEnd::Continue:
        DeselectAll();
        break;
    case SubmitEnd::EndProgram:
        close();
        return;
    }
    // The chosen pen table is the one in use, and in memory, again.
    session_.pens.back_to_chosen(*context_.dialogs);
}

void frmMain::FinishScan()
{
    Submission submission = job_submission();
    // A scan file that could not be written keeps the window, so that the
    // user can try again or cancel; the message has said why.
    if (submission.WriteScanFile(context_.start.ScanFile, job_write_input()))
        close();
}

// Loads a job file into the panel, the selection, the folder view and the pens. An unreadable file
// is reported and returns false before anything in the window has changed. After that point the
// result is true, even when the job brings no files or no pen file of its own.
bool frmMain::ReadJobFile(const QString &path)
{
    const JobFileRead read = read_job_file(path.toStdString());
    if (!read.ok) {
        context_.dialogs->show_message(LoadResString(str::JobFileUnreadable) + u'\n' + QString::fromStdString(read.error),
                                       LoadResString(str::ProgramName), Icon::Critical);
        return false;
    }
    const SendixConfig &config = session_.config;
    const JobReadBack back = read_back_job(read.records, config.units_per_inch(), [](const std::string &file) {
        return QFileInfo(QString::fromStdString(file)).isFile();
    });

    // Starting from what the panel holds now means that fields not assigned below, such as the job
    // name, keep their present values when the job is shown.
    JobData job = pnlJobData->collect();
    job.requester = QString::fromStdString(back.requester);
    job.distribution = QString::fromStdString(back.distribution);
    const QStringList media = pnlJobData->media_types();
    const std::vector<std::string> entries = utf8_list(media);
    // An index equal to the list's size means no entry matched, and the panel's media type is then
    // left alone.
    const std::size_t chosen = first_entry_containing(entries, back.media_type);
    if (chosen < entries.size())
        job.media_type = media[static_cast<qsizetype>(chosen)];
    job.force_size = back.force_size;
    job.force_size_suppressed = true;
    if (!back.force_size)
        job.scale = QString::fromStdString(back.print_scale);
    else {
        // The values go into the force-size screen as well as jobs_.force_size, because
        // job_write_input reads a force-sized job's values from that screen. The print scale is
        // taken over only for a job that is not force-sized.
        jobs_.force_size = scheme_from_read_back(back, jobs_.force_size, config.unit_suffix(),
                                                 config.metric() ? 0 : 2);
        force_size_screen().show_scheme(jobs_.force_size);
    }
    job.copies = QString::number(back.copies);
    job.collate = back.collate;
    job.mirror = back.mirror;
    job.invert = back.invert;
    job.fold_set = back.fold_set;
    job.description = QString::fromStdString(back.description);
    pnlJobData->show(job);

    // untag_all is handed the old selection, so it has to run before clear() empties it.
    contents_.untag_all(selected_);
    selected_.clear();
    for (const std::string &file : back.files)
        append_selected(QString::fromStdString(file));
    refresh_marks();
    UpdateControls();
    if (!back.files.empty()) {
        // The last file's folder becomes the starting folder. The tree follows only outside scan
        // mode and once the window has been shown, and the file list is reloaded only if the tree
        // accepted the path.
        session_.config.LastDir = folder_part(QString::fromStdString(back.files.back()));
        session_.config.has_last_dir = true;
        if (!scan_mode_ && shown_ && CcXploreTreeView1->set_path(session_.config.LastDir)) {
            QString folder = tree_path();
            NewLoadList(folder);
        }
    }

    const QString pen_path = QString::fromStdString(job_pen_file_path(path.toStdString()));
    // The pen file is looked up by name in its folder without regard to case. For a path with no
    // slash lastIndexOf gives -1, so mid(0) takes the whole path as the name.
    const QString pen = find_ignoring_case(folder_part(pen_path), pen_path.mid(pen_path.lastIndexOf(u'/') + 1));
    if (!pen.isEmpty())
        session_.pens.load_job_pens(pen, *context_.dialogs);
    return true;
}

void frmMain::mnuSaveCurrentJob_Click()
{
    if (selected_.empty()) {
        context_.dialogs->show_message(LoadResString(str::NothingSelectedToSave), LoadResString(str::NothingToSave),
                                       Icon::None);
        return;
    }
    frmSaveJob form(*context_.dialogs, session_.config.RecallDir, pnlJobData->collect().job_name, this);
    // The job is collected when the dialog calls back, not when it opens. The pen file in use is
    // passed as the source beside the dialog's target pen_file.
    form.save_job = [this](const QString &job_file, const QString &pen_file) {
        Submission writer = job_submission();
        return writer.SaveJob(job_file, pen_file, pen_file_in_use(), job_write_input());
    };
    context_.dialogs->run_dialog(form);
}

// The dialog is made once and reused for both menu entries, so its folder and mode must be set
// again before every run. Form_Activate comes after them so that it sees the new values.
void frmMain::show_recall(bool recent)
{
    if (!RecallJb_) {
        RecallJb_ = new RecallJb(this);
        RecallJb_->load_job = [this](const QString &path) {
            // The new job name is taken only after a successful read; a failed one leaves the
            // current name in place.
            if (ReadJobFile(path))
                take_new_job_name();
        };
    }
    RecallJb_->recall_dir = session_.config.RecallDir;
    RecallJb_->bRecallMode = recent;
    RecallJb_->Form_Activate();
    context_.dialogs->run_dialog(*RecallJb_);
}

void frmMain::mnuRecallSavedJob_Click()
{
    show_recall(false);
}

void frmMain::mnuRecallRecentJob_Click()
{
    show_recall(true);
}

} // namespace sendix
