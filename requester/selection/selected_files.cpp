#include "selection/selected_files.h"

#include <algorithm>

namespace sendix::selection {

bool SelectedFiles::remove_path(const QString& path)
{
    // The exact entry first, so that untagging B.plt leaves b.plt listed.
    qsizetype found = entries_.indexOf(path);
    for (qsizetype i = 0; found < 0 && i < entries_.size(); ++i) {
        if (entries_[i].compare(path, Qt::CaseInsensitive) == 0)
            found = i;
    }
    if (found < 0)
        return false;
    entries_.removeAt(found);
    // The selection stays on the entry it was on.
    if (found == current_)
        current_ = -1;
    else if (found < current_)
        --current_;
    return true;
}

// Both indexes must lie inside the list and `from` must be the selected entry, since `to` becomes
// the selection unchecked.
void SelectedFiles::move(int from, int to)
{
    entries_.move(from, to);
    current_ = to;
}

void SelectedFiles::move_up_one()
{
    if (current_ <= 0)
        return;
    move(current_, current_ - 1);
}

void SelectedFiles::move_down_one()
{
    if (current_ < 0 || current_ >= count() - 1)
        return;
    move(current_, current_ + 1);
}

void SelectedFiles::move_to_top()
{
    if (current_ <= 0)
        return;
    move(current_, 0);
}

void SelectedFiles::move_to_bottom()
{
    if (current_ < 0 || current_ >= count() - 1)
        return;
    move(current_, count() - 1);
}

void SelectedFiles::reverse()
{
    if (count() < 2)
        return;
    std::reverse(entries_.begin(), entries_.end());
    // The selected entry is taken out and put back on the way, so none is
    // selected afterwards.
    current_ = -1;
}

std::optional<QString> SelectedFiles::remove_current()
{
    if (current_ < 0)
        return std::nullopt;
    const QString removed = entries_.takeAt(current_);
    // The following entry has slid into the freed index and is now selected. Taking index 2 of
    // three moves the selection to 1; taking the sole entry gives -1.
    if (current_ >= count())
        current_ = count() - 1;
    return removed;
}

int SelectedFiles::add_dropped(const QStringList& paths, const std::function<bool(const QString&)>& listed_type)
{
    int added = 0;
    for (const QString& path : paths) {
        if (!listed_type(path) || entries_.contains(path, Qt::CaseSensitive))
            continue;
        entries_.append(path);
        ++added;
    }
    return added;
}

}  // namespace sendix::selection
