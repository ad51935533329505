// The run's prompt rules: the four flags, the master password and the two
// pull-down lists with their passwords. Filled from Sendix.ini at load,
// changed by the prompt set-up and the lists' Add and Remove, and handed
// back to the configuration writer at exit.
#pragma once

#include "config/sendix_config.h"
#include "prompts/master_password.h"
#include "prompts/prompt_dialogs.h"
#include "prompts/pull_down_list.h"

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::prompts {

struct Prompts {
    PromptFlags flags;
    MasterPassword master;
    PullDownList requesters;
    PullDownList distributions;

    static Prompts from_config(const config::SendixConfig& config);
    void to_config(config::SendixConfig& config) const;
};

// Prompt set-up: the master-password check, then PromptSetupDialog; OK takes
// its boxes into the flags. True when the flags may have changed.
bool run_prompt_setup(Prompts& prompts, widgets::Dialogs& dialogs, const QString& requester_caption,
                      const QString& distribution_caption, QWidget* parent = nullptr);

}  // namespace sendix::prompts
