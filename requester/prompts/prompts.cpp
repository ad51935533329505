// The prompt rules between Sendix.ini and the run, and the prompt set-up.
#include "prompts/prompts.h"

#include "widgets/dialogs.h"

namespace sendix::prompts {

// Moves the prompt settings between SendixConfig and the run's Prompts, and lets the user edit the
// flags. from_config() and to_config() mirror each other: a setting added to one has to be added
// to the other, or it is lost on the way. run_prompt_setup() changes the flags in memory only; a
// later to_config() carries them into the configuration.
Prompts Prompts::from_config(const config::SendixConfig& c)
{
    Prompts p;
    // Filled by position in the member order of PromptFlags. All four are bool, so a swapped pair
    // would still compile.
    p.flags = {c.RequesterRequired, c.DistributionRequired, c.RequesterPullDown, c.DistributionPullDown};
    p.master = MasterPassword(c.MasterPassword, c.has_master_password);
    p.requesters = PullDownList(c.PullDownRequester);
    p.distributions = PullDownList(c.PullDownDistribution);
    return p;
}

void Prompts::to_config(config::SendixConfig& c) const
{
    c.RequesterRequired = flags.RequesterRequired;
    c.DistributionRequired = flags.DistributionRequired;
    c.RequesterPullDown = flags.RequesterPullDown;
    c.DistributionPullDown = flags.DistributionPullDown;
    c.MasterPassword = master.text();
    c.has_master_password = master.configured();
    c.PullDownRequester = requesters.entries();
    c.PullDownDistribution = distributions.entries();
}

bool run_prompt_setup(Prompts& prompts, widgets::Dialogs& dialogs, const QString& requester_caption,
                      const QString& distribution_caption, QWidget* parent)
{
    if (prompts.master.check(dialogs) != MasterPassword::Check::Passed)
        return false;
    PromptSetupDialog setup(requester_caption, distribution_caption, parent);
    setup.show_flags(prompts.flags);
    if (dialogs.run_dialog(setup) != QDialog::Accepted)
        return false;
    prompts.flags = setup.flags();
    return true;
}

}  // namespace sendix::prompts
