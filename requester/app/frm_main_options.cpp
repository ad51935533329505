// The main window's set-up screens: the prompt set-up of the Option menu,
// and the job data panel's hooks into them.
#include "app/frm_main.h"

#include "jobs/job_data_panel.h"
#include "platform/string_table.h"
#include "prompts/prompts.h"
#include "prompts/prompts_strings.h"
#include "startup/app_context.h"

#include <QAction>
#include <QMenu>

namespace sendix {

void frmMain::build_option_screens()
{
    mnuPromptSetup = mnuOption->addAction(LoadResString(str::MenuPromptSetup));
    mnuPromptSetup->setObjectName(QStringLiteral("mnuPromptSetup"));
    connect(mnuPromptSetup, &QAction::triggered, this, &frmMain::mnuPromptSetup_Click);
}

void frmMain::mnuPromptSetup_Click()
{
    if (run_prompt_setup(session_.prompts, *context_.dialogs, pnlJobData->requester_prompt(),
                         pnlJobData->distribution_prompt(), this))
        pnlJobData->show_prompt_boxes();
}

} // namespace sendix
