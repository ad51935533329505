// The main window's load and unload: the configuration and the per-user
// settings read into the window, and written back when it closes.
#include "app/requester_window.h"

#include "app/requester_window_parts.h"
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
#include "startup/splash_screen.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QTreeWidget>

namespace sendix::app {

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

}  // namespace

RequesterWindow::RequesterWindow(startup::AppContext& context) : context_(context)
{
    setObjectName(QStringLiteral("frmMain"));
    scan_mode_ = context_.start.ScanMode;

    // Window state, placement and splitter from the per-user settings.
    const std::unique_ptr<QSettings> store = config::open_user_settings();
    settings_ = config::read_user_settings(*store);
    splitter_ = settings_.SplitterLeft;
    if (!scan_mode_) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (store->contains(QStringLiteral("Settings/MainWidth")) || !screen) {
            const QRect stored(px(settings_.MainLeft), px(settings_.MainTop), px(settings_.MainWidth),
                               px(settings_.MainHeight));
            setGeometry(screen ? stored_window_placement(stored, screen->availableVirtualGeometry()) : stored);
        } else {
            // A first run gets a roomy window in the middle of the screen; the
            // stored defaults suit screens of another age.
            setGeometry(
                first_window_placement(QSize(first_window_width, first_window_height), screen->availableGeometry()));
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
    contents_list_->setColumnWidth(0, px(settings_.ListViewHeaderWidth1));
    contents_list_->setColumnWidth(1, px(settings_.ListViewHeaderWidth2));
    contents_list_->setColumnWidth(2, px(settings_.ListViewHeaderWidth3));
    version_label_->setText(platform::load_string(platform::str::Version) + u' ' + startup::version_text());

    // Empty job data, one copy.
    job_panel_->show(jobs::JobData{});

    if (!session_.load(context_)) {
        // The message has been shown; start_up ends the program.
        unloaded_ = true;
        return;
    }
    last_dir_read_ = session_.config.LastDir;
    has_last_dir_read_ = session_.config.has_last_dir;
    apply_config();

    job_panel_->fill_date_and_time();
    fill_pen_tables();
    take_new_job_name();
    apply_command_file();
    show_roll_information();
    // Shown for the whole run in a field of its own: the write back at exit
    // is left out without a word.
    if (session_.site_file_read_only) {
        site_file_notice_->setText(platform::load_string(startup::str::ConfigReadOnly) + u' ' + context_.ini_path());
        site_file_notice_->setToolTip(site_file_notice_->text());
        site_file_notice_->show();
    }
    temp_folder_ = config::temp_folder(session_.config, context_.environment);
    temp_run_ = std::make_unique<platform::TempRun>(temp_folder_);
    recall_folder_ = config::recall_folder(session_.config);
    build_convert_menus();
    if (session_.config.ViewExe.trimmed().isEmpty())
        view_action_->setEnabled(false);

    job_panel_->start_clock();
    roll_timer_->start();
    loaded_ = true;
    update_controls();

    if (scan_mode_) {
        lay_out_controls(splitter_);
        first_show();
    } else {
        context_.set_splash_status(platform::str::ReadingDriveInfo);
        folder_combo_->link(folder_tree_);
        // The tree's first folder shows the window (see folder_changed).
        const QString start = config::start_folder(session_.config, context_.program_folder);
        if (!folder_tree_->set_path(start))
            folder_tree_->set_path(QDir::rootPath());
    }
}

RequesterWindow::~RequesterWindow() = default;

void RequesterWindow::show_job_name(const QString& name)
{
    jobs::JobData job = job_panel_->collect();
    job.job_name = name;
    job_panel_->show(job);
}

void RequesterWindow::take_new_job_name()
{
    show_job_name(jobs::new_job_name(printer_.request_folder()));
}

void RequesterWindow::apply_config()
{
    config::SendixConfig& config = session_.config;
    job_panel_->apply_prompts(config, session_.prompts);
    jobs::JobData job = job_panel_->collect();
    if (const auto text = config::default_text(config.DefaultRequester, context_.environment))
        job.requester = *text;
    if (const auto text = config::default_text(config.DefaultDistribution, context_.environment))
        job.distribution = *text;
    if (const auto text = config::default_text(config.DefaultDescription, context_.environment))
        job.description = *text;
    job_panel_->show(job);
    job_panel_->set_media_types(config.PaperTypes);

    file_types_.set_types(config.ConvertTypes, platform::load_string(selection::str::AllTypes));
    file_type_box_->clear();
    for (const selection::FileTypeEntry& entry : file_types_.entries())
        file_type_box_->addItem(entry.text);
    file_type_box_->setCurrentIndex(file_types_.chosen());

    jobs_.force_size = schemes::ForceSizeSettings(context_.settings_folder(), config.Units);

    printer_.set_printers(config.printers);
    select_printer(0);
}

void RequesterWindow::fill_pen_tables()
{
    const QString chosen = session_.pens.chosen;
    const QString folder = chosen.isEmpty() ? context_.pens_folder() : platform::folder_part(chosen);
    const QStringList files = pens::pen_files(folder);
    session_.pens.keep_to_shown(files);
    // A table dropped so is not written back as the last one either.
    if (session_.pens.chosen.isEmpty() && !chosen.isEmpty())
        session_.config.LastPen.clear();
    job_panel_->set_pen_tables(files, session_.pens.chosen);
}

void RequesterWindow::apply_command_file()
{
    const startup::CommandFileAction action = startup::read_command_file(context_.start.CommandFile);
    switch (action.kind) {
    case startup::CommandFileAction::Kind::None:
        return;
    case startup::CommandFileAction::Kind::SavedJob:
        load_job_file(action.job_path);
        show_job_name(action.job_name);
        // The run ends after this job's submission.
        session_.multiple_requests_now = false;
        return;
    case startup::CommandFileAction::Kind::ListFile:
        if (!scan_mode_)
            context_.set_splash_status(platform::str::LoadingRequestInfo);
        break;
    case startup::CommandFileAction::Kind::SingleFile:
        break;
    }
    for (const QString& path : action.files)
        append_selected(path);
    jobs::JobData job = job_panel_->collect();
    if (action.num_copies)
        job.copies = *action.num_copies;
    if (action.description)
        job.description = *action.description;
    job_panel_->show(job);
    update_controls();
    if (action.last_dir) {
        session_.config.LastDir = *action.last_dir;
        session_.config.has_last_dir = true;
    }
}

void RequesterWindow::append_selected(const QString& path)
{
    selected_.append(path);
}

void RequesterWindow::first_show()
{
    if (shown_)
        return;
    shown_ = true;
    if (scan_mode_)
        widgets::centre_on_screen(*this, QGuiApplication::primaryScreen());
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
    QTimer::singleShot(0, this, &RequesterWindow::activate);
}

void RequesterWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        activate();
}

void RequesterWindow::activate()
{
    if (activated_ || !loaded_ || unloaded_)
        return;
    activated_ = true;
    if (scan_mode_)
        return;
    QString start = config::start_folder(session_.config, context_.program_folder);
    loading_list_ = true;
    folder_tree_->set_path(start);
    loading_list_ = false;
    QString folder = tree_path();
    load_folder(folder);
    context_.unload_splash();
    // A site without a master password is asked for one, once.
    if (!session_.prompts.master.configured())
        session_.prompts.master.ask_new(*context_.dialogs);
}

void RequesterWindow::closeEvent(QCloseEvent* event)
{
    unload();
    event->accept();
}

void RequesterWindow::unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    job_panel_->stop_clock();
    roll_timer_->stop();

    config::SendixConfig& config = session_.config;
    if (scan_mode_) {
        config.LastDir = last_dir_read_;
        config.has_last_dir = has_last_dir_read_;
    } else if (!tree_path().isEmpty()) {
        config.LastDir = tree_path();
        config.has_last_dir = true;
    }
    if (!session_.pens.chosen.isEmpty())
        config.LastPen = session_.pens.chosen;
    config.Prompt = job_panel_->distribution_prompt();
    config.RequesterPrompt = job_panel_->requester_prompt();
    config.PaperTypes = job_panel_->media_types();
    session_.prompts.to_config(config);
    if (!session_.save(context_))
        context_.dialogs->show_message(platform::load_string(selection::str::ConfigNotWritten) + u'\n' +
                                           context_.ini_path(),
                                       platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);

    settings_.MainWindowState = isMinimized() ? 1 : (isMaximized() ? 2 : 0);
    const QRect placement = geometry();
    settings_.MainLeft = tw(placement.left());
    settings_.MainTop = tw(placement.top());
    settings_.MainWidth = tw(placement.width());
    settings_.MainHeight = tw(placement.height());
    settings_.SplitterLeft = splitter_;
    settings_.ListViewHeaderWidth1 = tw(contents_list_->columnWidth(0));
    settings_.ListViewHeaderWidth2 = tw(contents_list_->columnWidth(1));
    settings_.ListViewHeaderWidth3 = tw(contents_list_->columnWidth(2));
    settings_.ViewMode = report_view_mode;
    config::write_user_settings(*config::open_user_settings(), settings_, scan_mode_);
    context_.unload_splash();
}

}  // namespace sendix::app
