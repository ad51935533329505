// Listing the folders inside one folder, the order the folder tree shows
// them in, and the worker that lists and watches folders for the model.
#pragma once

#include <QCollator>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

namespace sendix::selection {

// The order of folder names in the tree: natural and ignoring case, as file
// choosers sort; names that compare equal so fall back to their code points,
// so that every listing of a folder comes out in the same order.
class FolderOrder {
public:
    FolderOrder();
    bool operator()(const QString& a, const QString& b) const;

private:
    QCollator collator_;
};

struct FolderListing {
    bool ok = false;    // the folder could be read to its end
    QStringList names;  // its folders, hidden ones included, as the directory gives them
};

// The folders in `folder`: entries that are folders or links to folders,
// told from the directory entry's type, with a stat only for links and
// entries of unknown type. Nothing is opened but the folder itself, so a
// FIFO or a device inside costs nothing. Names that do not survive the
// toolkit's decoding are left out: no path to them could be handed on.
FolderListing list_folders(const QString& folder);
// Puts names into FolderOrder.
void sort_folder_names(QStringList& names);

// Lists folders one at a time in the thread it lives in and reports each
// listing; watches the folders it is given and lists a changed one again,
// at most once per span however often it changes, so that a folder whose
// files are written all the time costs a listing per span and nothing in
// between. Every call is made in its thread.
class FolderLister : public QObject {
    Q_OBJECT
public:
    static constexpr int relist_spacing_ms = 250;
    // A folder whose listing is slow (tens of thousands of entries, a network
    // mount) waits this many times its last listing's time instead, so that
    // its re-listings never take more than a small share of a core.
    static constexpr int relist_cost_factor = 10;

    // Watches `folder`, then lists it: a change made meanwhile is caught by
    // the watch, not lost between the listing and the watch. The folder stays
    // watched until the next watch() leaves it out.
    void watch_and_list(const QString& folder);
    // Exactly these folders are watched from now on.
    void watch(const QStringList& folders);
    // Lists every watched folder again, now.
    void relist_watched();

signals:
    // `unchanged`: listed again on a change notice and found as last
    // reported, so `names` is left empty; the window's thread has nothing
    // to merge (a busy /tmp holds thousands of folders).
    void listed(const QString& folder, const QStringList& names, bool ok, bool unchanged);

private:
    void list(const QString& folder, bool whole);
    void set_up();
    void folder_changed(const QString& folder);
    void schedule(const QString& folder, int delay_ms);
    void list_due();

    // Made in the lister's thread, whose event loop serves them.
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* timer_ = nullptr;
    QHash<QString, qint64> due_;            // folder -> when to list it again
    QHash<QString, QStringList> reported_;  // watched folder -> last names sent, code-point order
    QHash<QString, qint64> cost_ms_;        // watched folder -> its last listing's time
    QElapsedTimer clock_;
};

}  // namespace sendix::selection
