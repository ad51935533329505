// The pull-down lists' click handling.
#include "prompts/pull_down_choice.h"

#include "config/sendix_config.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"
#include "prompts/master_password.h"
#include "prompts/prompt_dialogs.h"
#include "prompts/prompts_strings.h"
#include "prompts/pull_down_list.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace sendix::prompts {

// Turns a click in a combo box into an addition, a removal or a choice, and keeps the resulting
// text and row. set_list(), attach() and fill() have to come first; click() returns at once while
// the list, the entries or the master password is missing. Its branches report back only through
// the combo box's current row, from which click() then takes previous_ and chosen_.
PullDownChoice::PullDownChoice(widgets::Dialogs& dialogs, QString removal_dialog)
    : dialogs_(dialogs), removal_dialog_(std::move(removal_dialog))
{
}

void PullDownChoice::set_list(QComboBox* list)
{
    list_ = list;
}

void PullDownChoice::show(const QString& text)
{
    chosen_ = text;
    if (!list_)
        return;
    // The search stops at the entries, so the two fixed items cannot match. Item texts are padded,
    // so `text` must carry the same blanks to be found; of equal entries the last one is taken.
    int index = -1;
    for (int i = 0; entries_ && i < entries_->size(); ++i)
        if (list_->itemText(i) == text)
            index = i;
    list_->setCurrentIndex(index);
    previous_ = index;
}

void PullDownChoice::attach(PullDownList& entries, MasterPassword& master)
{
    entries_ = &entries;
    master_ = &master;
}

void PullDownChoice::fill()
{
    if (!list_)
        return;
    list_->clear();
    if (entries_)
        list_->addItems(entries_->items());
    list_->setCurrentIndex(-1);
    previous_ = -1;
}

void PullDownChoice::click(int index)
{
    if (running_ || !list_ || !entries_ || !master_)
        return;
    running_ = true;
    // With three entries, rows 0 to 2 are entries, 3 adds and 4 removes. Another index, such as
    // -1, runs none of the branches.
    if (index == entries_->add_item())
        add_entry();
    else if (index == entries_->remove_item())
        remove_entry();
    else if (index >= 0 && index < entries_->size())
        choose_entry(index);
    // Updated only after the branch has run, so back_to_previous() still finds the row chosen
    // before this click.
    previous_ = list_->currentIndex();
    chosen_ = previous_ >= 0 ? list_->currentText() : QString();
    running_ = false;
}

void PullDownChoice::back_to_previous()
{
    list_->setCurrentIndex(previous_);
}

void PullDownChoice::add_entry()
{
    if (master_->check(dialogs_) != MasterPassword::Check::Passed) {
        back_to_previous();
        return;
    }
    // Sendix.ini gives back only so many entries: one more would be lost
    // at the next start.
    if (entries_->size() >= config::max_pull_down_entries) {
        dialogs_.show_message(platform::load_string(str::PullDownFull),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::Exclamation);
        back_to_previous();
        return;
    }
    AddEntryDialog dialog(list_->window());
    const bool accepted = dialogs_.run_dialog(dialog) == QDialog::Accepted;
    // A cancelled form is turned into an empty entry, so one test covers both it and an OK with
    // nothing typed.
    const QString entry = accepted ? dialog.entry() : QString();
    if (entry.isEmpty()) {
        back_to_previous();
        return;
    }
    entries_->add(entry, dialog.password());
    list_->clear();
    list_->addItems(entries_->items());
    // The new entry stands last before the fixed items: added to three entries, it is row 3. It
    // becomes the choice without passing through choose_entry(), so its password is not asked for.
    list_->setCurrentIndex(entries_->size() - 1);
}

void PullDownChoice::remove_entry()
{
    if (master_->check(dialogs_) != MasterPassword::Check::Passed) {
        back_to_previous();
        return;
    }
    QStringList items = entries_->items();
    // items() ends with the two fixed items; the cut keeps them out of the removal form.
    items.resize(entries_->size());
    RemoveEntryDialog dialog(removal_dialog_, items, list_->window());
    if (dialogs_.run_dialog(dialog) == QDialog::Accepted) {
        const int chosen = dialog.chosen_row();
        entries_->remove(chosen);
        list_->clear();
        list_->addItems(entries_->items());
    }
    // Reached after OK and cancel alike, so the choice ends up empty either way.
    list_->setCurrentIndex(-1);
}

void PullDownChoice::choose_entry(int index)
{
    if (entries_->is_free(index))
        return;
    const auto typed = dialogs_.ask_password(platform::load_string(str::PasswordLabel),
                                             platform::load_string(str::SetPassword), config::pull_down_field_size);
    if (typed && entries_->password_fits(index, *typed))
        return;
    // The old row is put back before the message opens, so the refused entry is not left showing
    // behind it.
    back_to_previous();
    if (typed)
        dialogs_.show_message(platform::load_string(str::InvalidPassword),
                              platform::load_string(platform::str::ProgramName), widgets::Icon::None);
}

}  // namespace sendix::prompts
