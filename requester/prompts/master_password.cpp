// Checking and setting the master password.
#include "prompts/master_password.h"

#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "prompts/prompts_strings.h"
#include "prompts/pull_down_list.h"

namespace sendix::prompts {

// Keeps the last password given apart from the master password itself, so that check() can compare
// the two before it opens a dialog, and ask_new() can pass the next check by filling both.
// Comparison goes through same_password(), so the blanks that pad the stored text make no
// difference.
MasterPassword::MasterPassword(const QString& password, bool configured) : password_(password), configured_(configured)
{
}

bool MasterPassword::guards() const
{
    return !password_.trimmed().isEmpty();
}

MasterPassword::Check MasterPassword::check(widgets::Dialogs& dialogs)
{
    if (same_password(given_, password_))
        return Check::Passed;
    // The earlier answer no longer fits, so it is dropped first and a cancelled dialog leaves
    // nothing given.
    given_.clear();
    if (!guards())
        return Check::Passed;
    const auto typed = dialogs.ask_password(platform::load_string(str::PasswordLabel),
                                            platform::load_string(str::SetMasterPassword), master_password_size);
    if (!typed)
        return Check::Cancelled;
    given_ = *typed;
    if (same_password(given_, password_))
        return Check::Passed;
    dialogs.show_message(platform::load_string(str::InvalidPassword), platform::load_string(platform::str::ProgramName),
                         widgets::Icon::None);
    return Check::Refused;
}

void MasterPassword::ask_new(widgets::Dialogs& dialogs)
{
    const auto typed = dialogs.ask_password(platform::load_string(str::PasswordLabel),
                                            platform::load_string(str::SetMasterPassword), master_password_size);
    // left() does the cutting, since leftJustified() without its truncate argument keeps a longer
    // text whole. "abc" becomes three letters and seven blanks.
    password_ = typed.value_or(QString()).left(master_password_size).leftJustified(master_password_size, u' ');
    configured_ = true;
    // The one who set it need not give it again in this run.
    given_ = password_;
}

}  // namespace sendix::prompts
