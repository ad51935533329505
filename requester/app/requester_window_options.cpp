// The main window's set-up screens: the prompt set-up and the pen table
// screen of the Option menu, and the force-size screen and pen choice the
// job data panel opens.
#include "app/requester_window.h"

#include "jobs/job_data_panel.h"
#include "pens/pen_table_screen.h"
#include "pens/pens_strings.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "prompts/prompts.h"
#include "prompts/prompts_strings.h"
#include "platform/paths.h"
#include "schemes/force_size_screen.h"
#include "startup/app_context.h"

#include <QAction>
#include <QMenu>

namespace sendix::app {

void RequesterWindow::build_option_screens()
{
    prompt_setup_action_ = option_menu_->addAction(platform::load_string(prompts::str::MenuPromptSetup));
    prompt_setup_action_->setObjectName(QStringLiteral("mnuPromptSetup"));
    connect(prompt_setup_action_, &QAction::triggered, this, &RequesterWindow::prompt_setup);
    plot_file_setup_action_ = option_menu_->addAction(platform::load_string(pens::str::MenuPlotFileSetup));
    plot_file_setup_action_->setObjectName(QStringLiteral("mnuPlotFileSetup"));
    connect(plot_file_setup_action_, &QAction::triggered, this, &RequesterWindow::plot_file_setup);
    job_panel_->choose_pen_table = [this](const QString& path) { choose_pen_table(path); };
    job_panel_->show_force_size = [this] {
        // The screen shows the run's values (a recalled job's too) and keeps
        // what it holds when it closes, as a screen only hidden would.
        schemes::ForceSizeScreen& screen = force_size_screen();
        schemes::ForceSizeSettings& values = jobs_.force_size;
        screen.show_settings(values.scheme(), values.ignore_smaller());
        const int result = context_.dialogs->run_dialog(screen);
        values.set(screen.scheme(), screen.ignore_smaller());
        if (result != QDialog::Accepted)
            job_panel_->force_size_cancelled();
    };
}

schemes::ForceSizeScreen& RequesterWindow::force_size_screen()
{
    if (!force_size_screen_)
        force_size_screen_ =
            new schemes::ForceSizeScreen(context_.settings_folder(), session_.config.Units, *context_.dialogs, this);
    return *force_size_screen_;
}

void RequesterWindow::choose_pen_table(const QString& path)
{
    // A file that did not load leaves the choice where it was.
    if (!session_.pens.load(path, *context_.dialogs))
        fill_pen_tables();
}

void RequesterWindow::plot_file_setup()
{
    pens::PenTableScreen screen(session_.pens, session_.config.metric(), *context_.dialogs, this);
    context_.dialogs->run_dialog(screen);
    // Load and Save may have chosen a table in another folder.
    fill_pen_tables();
}

void RequesterWindow::prompt_setup()
{
    if (prompts::run_prompt_setup(session_.prompts, *context_.dialogs, job_panel_->requester_prompt(),
                                  job_panel_->distribution_prompt(), this))
        job_panel_->show_prompt_boxes();
}

}  // namespace sendix::app
