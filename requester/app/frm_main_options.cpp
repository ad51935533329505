// The main window's set-up screens: the prompt set-up and the pen table
// screen of the Option menu, and the force-size screen and pen choice the
// job data panel opens.
#include "app/frm_main.h"

#include "jobs/job_data_panel.h"
#include "pens/frm_pen_table_screen.h"
#include "pens/pens_strings.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "prompts/prompts.h"
#include "prompts/prompts_strings.h"
#include "platform/paths.h"
#include "schemes/frm_force_size.h"
#include "startup/app_context.h"

#include <QAction>
#include <QMenu>

namespace sendix {

void frmMain::build_option_screens()
{
    mnuPromptSetup = mnuOption->addAction(LoadResString(str::MenuPromptSetup));
    mnuPromptSetup->setObjectName(QStringLiteral("mnuPromptSetup"));
    connect(mnuPromptSetup, &QAction::triggered, this, &frmMain::mnuPromptSetup_Click);
    mnuPlotFileSetup = mnuOption->addAction(LoadResString(str::MenuPlotFileSetup));
    mnuPlotFileSetup->setObjectName(QStringLiteral("mnuPlotFileSetup"));
    connect(mnuPlotFileSetup, &QAction::triggered, this, &frmMain::mnuPlotFileSetup_Click);
    pnlJobData->choose_pen_table = [this](const QString &path) { choose_pen_table(path); };
    pnlJobData->show_force_size = [this] {
        if (context_.dialogs->run_dialog(force_size_screen()) != QDialog::Accepted)
            pnlJobData->force_size_cancelled();
    };
}

frmForceSize &frmMain::force_size_screen()
{
    if (!ForceSize)
        ForceSize = new frmForceSize(context_.settings_folder(), session_.config.Units, *context_.dialogs, this);
    return *ForceSize;
}

void frmMain::choose_pen_table(const QString &path)
{
    // A file that did not load leaves the choice where it was.
    if (!session_.pens.load(path, *context_.dialogs))
        fill_pen_tables();
}

void frmMain::mnuPlotFileSetup_Click()
{
    frmPenTableScreen screen(session_.pens, session_.config.metric(), *context_.dialogs, this);
    context_.dialogs->run_dialog(screen);
    // Load and Save may have chosen a table in another folder.
    fill_pen_tables();
}

void frmMain::mnuPromptSetup_Click()
{
    if (run_prompt_setup(session_.prompts, *context_.dialogs, pnlJobData->requester_prompt(),
                         pnlJobData->distribution_prompt(), this))
        pnlJobData->show_prompt_boxes();
}

} // namespace sendix
