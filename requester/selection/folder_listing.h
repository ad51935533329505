// Listing the folders inside one folder, and the order the folder tree shows
// them in. The listing runs in the folder model's worker thread.
#pragma once

#include <QCollator>
#include <QObject>
#include <QString>
#include <QStringList>

namespace sendix {

// The order of folder names in the tree: natural and ignoring case, as file
// choosers sort; names that compare equal so fall back to their code points,
// so that every listing of a folder comes out in the same order.
class FolderOrder {
public:
    FolderOrder();
    bool operator()(const QString &a, const QString &b) const;

private:
    QCollator collator_;
};

struct FolderListing {
    bool ok = false;      // the folder could be read to its end
    QStringList names;    // its folders, hidden ones included, in FolderOrder
};

// The folders in `folder`: entries that are folders or links to folders,
// told from the directory entry's type, with a stat only for links and
// entries of unknown type. Nothing is opened but the folder itself, so a
// FIFO or a device inside costs nothing. Names that do not survive the
// toolkit's decoding are left out: no path to them could be handed on.
FolderListing list_folders(const QString &folder);

// Lists folders one at a time in the thread it lives in and reports each.
class FolderLister : public QObject {
    Q_OBJECT
public:
    void list(const QString &folder);

signals:
    void listed(const QString &folder, const QStringList &names, bool ok);
};

} // namespace sendix
