// Pull-down entries and their passwords.
#include "prompts/pull_down_list.h"

#include "platform/string_table.h"

namespace sendix::prompts {

// Keeps each entry and its password together in one vector, so a single index serves for the list
// row, the text and the password. items() puts the fixed items after the entries, which is why
// their indexes follow from size(). An index out of range is tolerated: is_free() and
// password_fits() give false, and remove() does nothing.
bool same_password(const QString& typed, const QString& password)
{
    return typed.trimmed().compare(password.trimmed(), Qt::CaseInsensitive) == 0;
}

PullDownList::PullDownList(std::vector<config::PullDownEntry> entries) : entries_(std::move(entries)) { }

QStringList PullDownList::items() const
{
    QStringList items;
    // The last argument also cuts longer texts, so entries from the configuration get the same
    // width as added ones.
    for (const config::PullDownEntry& e : entries_)
        items << e.entry.leftJustified(config::pull_down_field_size, u' ', true);
    items << platform::load_string(platform::str::AddEntry) << platform::load_string(platform::str::RemoveEntry);
    return items;
}

bool PullDownList::is_free(int index) const
{
    return index >= 0 && index < size() && entries_[static_cast<std::size_t>(index)].password.trimmed().isEmpty();
}

bool PullDownList::password_fits(int index, const QString& typed) const
{
    return index >= 0 && index < size() && same_password(typed, entries_[static_cast<std::size_t>(index)].password);
}

void PullDownList::add(const QString& entry, const QString& password)
{
    entries_.push_back({entry.left(config::pull_down_field_size), password.left(config::pull_down_field_size)});
}

void PullDownList::remove(int index)
{
    if (index >= 0 && index < size())
        entries_.erase(entries_.begin() + index);
}

}  // namespace sendix::prompts
