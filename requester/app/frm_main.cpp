// The main window's load and unload: the configuration and the per-user
// settings read into the window, and written back when it closes.
#include "app/frm_main.h"

#include "app/frm_main_parts.h"
#include "app/window_placement.h"
#include "jobs/job_data_panel.h"
#include "jobs/job_name.h"
#include "widgets/dialogs.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "widgets/centre_window.h"
#include "selection/file_types.h"
#include "selection/folder_tree.h"
#include "selection/selection_strings.h"
#include "startup/app_context.h"
#include "startup/command_file.h"
#include "startup/frm_splash.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>

namespace sendix {

using namespace frm_main_parts;

namespace {

// Window size (pixels) and splitter (twips) of a first run.
constexpr int first_window_width = 1120;
constexpr int first_window_height = 760;
constexpr int first_splitter = 3300;
// Column widths (twips) of a first run.
constexpr int first_name_width = 2700;
constexpr int first_size_width = 1000;
constexpr int first_date_width = 2500;
// The contents list is always in report view, which the settings store as 3.
constexpr int report_view_mode = 3;

} // namespace

frmMain::frmMain(AppContext &context) : context_(context)
{
    setObjectName(QStringLiteral("frmMain"));
    scan_mode_ = context_.start.ScanMode;

    // Window state, placement and splitter from the per-user settings.
    const std::unique_ptr<QSettings> store = open_user_settings();
    settings_ = read_user_settings(*store);
    splitter_ = settings_.SplitterLeft;
    if (!scan_mode_) {
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (store->contains(QStringLiteral("Settings/MainWidth")) || !screen) {
            const QRect stored(px(settings_.MainLeft), px(settings_.MainTop), px(settings_.MainWidth),
                               px(settings_.MainHeight));
            setGeometry(screen ? stored_window_placement(stored, screen->availableVirtualGeometry()) : stored);
        } else {
            // A first run gets a roomy window in the middle of the screen; the
            // stored defaults suit screens of another age.
            setGeometry(first_window_placement(QSize(first_window_width, first_window_height),
                                               screen->availableGeometry()));
            splitter_ = first_splitter;
        }
    }

    // Captions come from the string table as the controls are made.
    build_controls();
    build_menus();
    if (scan_mode_)
        apply_scan_mode();

    // Column widths and the version label. Before any width was stored the
    // columns get room for a long name and a full date.
    if (!store->contains(QStringLiteral("Settings/ListViewHeaderWidth1"))) {
        settings_.ListViewHeaderWidth1 = first_name_width;
        settings_.ListViewHeaderWidth2 = first_size_width;
        settings_.ListViewHeaderWidth3 = first_date_width;
    }
    lvContentsOf->setColumnWidth(0, px(settings_.ListViewHeaderWidth1));
    lvContentsOf->setColumnWidth(1, px(settings_.ListViewHeaderWidth2));
    lvContentsOf->setColumnWidth(2, px(settings_.ListViewHeaderWidth3));
    lblVersionInfo->setText(LoadResString(str::Version) + u' ' + version_text());

    // Empty job data, one copy.
    pnlJobData->show(JobData{});

    if (!session_.load(context_)) {
        // The message has been shown; StartUp ends the program.
        unloaded_ = true;
        return;
    }
    last_dir_read_ = session_.config.LastDir;
    has_last_dir_read_ = session_.config.has_last_dir;
    apply_config();

    pnlJobData->fill_date_and_time();
    fill_pen_tables();
    take_new_job_name();
    apply_command_file();
    show_roll_information();
    // Said once, at load: the write back at exit is left out without a word.
    if (session_.site_file_read_only)
        pnlRollInfo->setText(LoadResString(str::ConfigReadOnly) + u' ' + context_.ini_path());
    temp_folder_ = temp_folder(session_.config, context_.environment);
    build_convert_menus();
    if (session_.config.ViewExe.trimmed().isEmpty())
        mnuViewImages->setEnabled(false);

    pnlJobData->start_clock();
    Timer2->start();
    loaded_ = true;
    UpdateControls();

    if (scan_mode_) {
        SizeControls(splitter_);
        first_show();
    } else {
        context_.set_splash_status(str::ReadingDriveInfo);
        CcXploreCombo1->link(CcXploreTreeView1);
        // The tree's first folder shows the window (see CcXploreTreeView1_Change).
        const QString start = start_folder(session_.config, context_.program_folder);
        if (!CcXploreTreeView1->set_path(start))
            CcXploreTreeView1->set_path(QDir::rootPath());
    }
}

frmMain::~frmMain() = default;

void frmMain::show_job_name(const QString &name)
{
    JobData job = pnlJobData->collect();
    job.job_name = name;
    pnlJobData->show(job);
}

void frmMain::take_new_job_name()
{
    show_job_name(MakeJobName(session_.config.printer(printers_.current()).RequestDir.trimmed()));
}

void frmMain::apply_config()
{
    SendixConfig &config = session_.config;
    pnlJobData->apply_prompts(config, session_.prompts);
    JobData job = pnlJobData->collect();
    if (const auto text = default_text(config.DefaultRequester, context_.environment))
        job.requester = *text;
    if (const auto text = default_text(config.DefaultDistribution, context_.environment))
        job.distribution = *text;
    if (const auto text = default_text(config.DefaultDescription, context_.environment))
        job.description = *text;
    pnlJobData->show(job);
    pnlJobData->set_media_types(config.PaperTypes);

    file_types_ = file_type_entries(config.ConvertTypes, LoadResString(str::AllTypes));
    cboFileType->clear();
    FilePatterns.clear();
    for (const FileTypeEntry &entry : file_types_) {
        cboFileType->addItem(entry.text);
        FilePatterns << entry.pattern;
    }
    cboFileType->setCurrentIndex(cboFileType->count() - 1);
    active_pattern_ = FilePatterns.last();

    printers_.set_count(config.printer_count());
    select_printer(0);
}

void frmMain::fill_pen_tables()
{
    const QString chosen = session_.pens.chosen;
    const QString folder = chosen.isEmpty() ? context_.pens_folder() : folder_part(chosen);
    pnlJobData->set_pen_tables(pen_files(folder), chosen);
}

void frmMain::apply_command_file()
{
    const CommandFileAction action = read_command_file(context_.start.CommandFile);
    switch (action.kind) {
    case CommandFileAction::Kind::None:
        return;
    case CommandFileAction::Kind::SavedJob:
        ReadJobFile(action.job_path);
        show_job_name(action.job_name);
        // The run ends after this job's submission.
        session_.multiple_requests_now = false;
        return;
    case CommandFileAction::Kind::ListFile:
        if (!scan_mode_)
            context_.set_splash_status(str::LoadingRequestInfo);
        break;
    case CommandFileAction::Kind::SingleFile:
        break;
    }
    for (const QString &path : action.files)
        append_selected(path);
    JobData job = pnlJobData->collect();
    if (action.num_copies)
        job.copies = *action.num_copies;
    if (action.description)
        job.description = *action.description;
    pnlJobData->show(job);
    UpdateControls();
    if (action.last_dir) {
        session_.config.LastDir = *action.last_dir;
        session_.config.has_last_dir = true;
    }
}

void frmMain::append_selected(const QString &path)
{
    selected_.append(path);
}

void frmMain::first_show()
{
    if (shown_)
        return;
    shown_ = true;
    if (scan_mode_)
        centre_on_screen(*this, QGuiApplication::primaryScreen());
    if (settings_.MainWindowState == 2)
        showMaximized();
    else if (settings_.MainWindowState == 1)
        showMinimized();
    else
        show();
    // From now on the boxes are the main window's: modal to it, and the
    // focus comes back to the field they are about.
    context_.dialogs->set_parent(this);
    // Some window managers never report the activation; the first load must
    // not wait for it.
    QTimer::singleShot(0, this, &frmMain::Form_Activate);
}

void frmMain::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void frmMain::Form_Activate()
{
    if (activated_ || !loaded_ || unloaded_)
        return;
    activated_ = true;
    if (scan_mode_)
        return;
    QString start = start_folder(session_.config, context_.program_folder);
    loading_list_ = true;
    CcXploreTreeView1->set_path(start);
    loading_list_ = false;
    QString folder = tree_path();
    NewLoadList(folder);
    context_.unload_splash();
    // A site without a master password is asked for one, once.
    if (!session_.prompts.master.configured())
        session_.prompts.master.ask_new(*context_.dialogs);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    pnlJobData->stop_clock();
    Timer2->stop();

    SendixConfig &config = session_.config;
    if (scan_mode_) {
        config.LastDir = last_dir_read_;
        config.has_last_dir = has_last_dir_read_;
    } else if (!tree_path().isEmpty()) {
        config.LastDir = tree_path();
        config.has_last_dir = true;
    }
    if (!session_.pens.chosen.isEmpty())
        config.LastPen = session_.pens.chosen;
    config.Prompt = pnlJobData->distribution_prompt();
    config.RequesterPrompt = pnlJobData->requester_prompt();
    config.PaperTypes = pnlJobData->media_types();
    session_.prompts.to_config(config);
    if (!session_.save(context_))
        context_.dialogs->show_message(LoadResString(str::ConfigNotWritten) + u'\n' + context_.ini_path(),
                                       LoadResString(str::ProgramName), Icon::Critical);

    settings_.MainWindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    const QRect placement = geometry();
    settings_.MainLeft = tw(placement.left());
    settings_.MainTop = tw(placement.top());
    settings_.MainWidth = tw(placement.width());
    settings_.MainHeight = tw(placement.height());
    settings_.SplitterLeft = splitter_;
    settings_.ListViewHeaderWidth1 = tw(lvContentsOf->columnWidth(0));
    settings_.ListViewHeaderWidth2 = tw(lvContentsOf->columnWidth(1));
    settings_.ListViewHeaderWidth3 = tw(lvContentsOf->columnWidth(2));
    settings_.ViewMode = report_view_mode;
    write_user_settings(*open_user_settings(), settings_, scan_mode_);
    context_.unload_splash();
}

} // namespace sendix
