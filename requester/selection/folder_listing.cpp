// Folder listings from the directory entries alone, and the lister's
// debounced watch.
#include "selection/folder_listing.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace sendix::selection {

FolderOrder::FolderOrder()
{
    collator_.setNumericMode(true);
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

bool FolderOrder::operator()(const QString& a, const QString& b) const
{
    const int order = collator_.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

FolderListing list_folders(const QString& folder)
{
    namespace fs = std::filesystem;
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator entries(QFile::encodeName(folder).toStdString(), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        std::error_code type_error;
        // The type comes with the entry; only a link is followed, by stat.
        if (!entries->is_directory(type_error))
            continue;
        const std::string native = entries->path().filename().native();
        const QByteArray raw(native.data(), static_cast<qsizetype>(native.size()));
        const QString name = QFile::decodeName(raw);
        if (QFile::encodeName(name) != raw)
            continue;
        listing.names << name;
    }
    listing.ok = !error;
    return listing;
}

void sort_folder_names(QStringList& names)
{
    std::sort(names.begin(), names.end(), FolderOrder());
}

void FolderLister::list(const QString& folder, bool whole)
{
    const qint64 started = clock_.isValid() ? clock_.elapsed() : 0;
    FolderListing listing = list_folders(folder);
    // Whether anything changed is told by the names in code-point order,
    // several times cheaper to sort than collating them: a busy folder of
    // thousands of folders is listed again and again with nothing new.
    QStringList plain = listing.names;
    std::sort(plain.begin(), plain.end());
    const qint64 cost = clock_.isValid() ? clock_.elapsed() - started : 0;
    const auto last = reported_.constFind(folder);
    if (!whole && listing.ok && last != reported_.cend() && *last == plain) {
        cost_ms_.insert(folder, cost);
        emit listed(folder, {}, true, true);
        return;
    }
    if (listing.ok && watcher_ && watcher_->directories().contains(folder)) {
        reported_.insert(folder, std::move(plain));
        cost_ms_.insert(folder, cost);
    } else {
        reported_.remove(folder);
        cost_ms_.remove(folder);
    }
    sort_folder_names(listing.names);
    emit listed(folder, listing.names, listing.ok, false);
}

void FolderLister::watch_and_list(const QString& folder)
{
    set_up();
    if (!watcher_->directories().contains(folder))
        watcher_->addPath(folder);
    // Asked for by the model, which may have no rows for it yet: in full.
    list(folder, true);
}

void FolderLister::set_up()
{
    if (watcher_)
        return;
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderLister::folder_changed);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &FolderLister::list_due);
    clock_.start();
}

void FolderLister::watch(const QStringList& folders)
{
    set_up();
    QSet<QString> wanted(folders.begin(), folders.end());
    QStringList stale;
    for (const QString& folder : watcher_->directories()) {
        if (!wanted.remove(folder))
            stale << folder;
    }
    if (!stale.isEmpty())
        watcher_->removePaths(stale);
    for (const QString& folder : stale) {
        due_.remove(folder);
        reported_.remove(folder);
        cost_ms_.remove(folder);
    }
    // A folder that vanished meanwhile is simply not watched; the listing
    // of the folder above it drops its row.
    if (!wanted.isEmpty())
        watcher_->addPaths(QStringList(wanted.begin(), wanted.end()));
}

void FolderLister::relist_watched()
{
    set_up();
    for (const QString& folder : watcher_->directories())
        schedule(folder, 0);
}

void FolderLister::folder_changed(const QString& folder)
{
    // Writers change files in bursts, and only folders count: one listing at
    // the end of the span answers the whole burst.
    const qint64 cost = cost_ms_.value(folder, 0);
    schedule(folder, static_cast<int>(std::clamp<qint64>(cost * relist_cost_factor, relist_spacing_ms, 10'000)));
}

void FolderLister::schedule(const QString& folder, int delay_ms)
{
    const qint64 due = clock_.elapsed() + delay_ms;
    const auto waiting = due_.constFind(folder);
    if (waiting != due_.cend() && *waiting <= due)
        return;
    due_.insert(folder, due);
    if (!timer_->isActive() || timer_->remainingTime() > delay_ms)
        timer_->start(delay_ms);
}

void FolderLister::list_due()
{
    const qint64 now = clock_.elapsed();
    qint64 next = std::numeric_limits<qint64>::max();
    QStringList ready;
    for (auto it = due_.begin(); it != due_.end();) {
        if (*it <= now) {
            ready << it.key();
            it = due_.erase(it);
        } else {
            next = std::min(next, *it);
            ++it;
        }
    }
    for (const QString& folder : ready)
        list(folder, false);
    if (next != std::numeric_limits<qint64>::max())
        timer_->start(static_cast<int>(std::max<qint64>(0, next - clock_.elapsed())));
}

}  // namespace sendix::selection
