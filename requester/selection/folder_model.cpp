// The folder model: nodes for the folders listed so far, listings taken in a
// worker thread, and watches kept to what the tree shows.
#include "selection/folder_model.h"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <functional>

namespace sendix::selection {

// A folder's rows are its children; `row` is its place among its parent's.
struct FolderModel::Node {
    QString name;
    Node* parent = nullptr;
    int row = 0;
    std::vector<std::unique_ptr<Node>> children;
    bool listed = false;    // children hold the folder's last listing
    bool listing = false;   // a listing is on its way from the worker
    bool again = false;     // asked for again while a listing was on its way
    bool expanded = false;  // the tree shows it open
    bool kept = false;      // asked for by path: shown even when hidden
};

namespace {

template <typename Children>
void renumber(Children& children, std::size_t from)
{
    for (std::size_t i = from; i < children.size(); ++i)
        children[i]->row = static_cast<int>(i);
}

bool is_hidden(const QString& name)
{
    return name.startsWith(u'.');
}

}  // namespace

FolderModel::FolderModel(QObject* parent)
    : QAbstractItemModel(parent), top_(std::make_unique<Node>()), thread_(new QThread), lister_(new FolderLister)
{
    top_->listed = true;
    auto root = std::make_unique<Node>();
    root->name = QDir::rootPath();
    root->parent = top_.get();
    top_->children.push_back(std::move(root));

    // The icons the entry's kind alone decides: nothing on disk is read for
    // them, and they are made here, once, in the window's thread.
    const QFileIconProvider stock;
    folder_icon_ = stock.icon(QAbstractFileIconProvider::Folder);
    drive_icon_ = stock.icon(QAbstractFileIconProvider::Drive);

    // A folder on a hung network mount holds its listing, never the window;
    // and the change notices of a busy folder wake the lister's thread, not
    // the window's.
    thread_->setObjectName(QStringLiteral("folder lister"));
    lister_->moveToThread(thread_);
    connect(lister_, &FolderLister::listed, this, &FolderModel::take_listing);
    connect(thread_, &QThread::finished, lister_, &QObject::deleteLater);
    thread_->start();

    watch_timer_.setSingleShot(true);
    watch_timer_.setInterval(0);
    connect(&watch_timer_, &QTimer::timeout, this, &FolderModel::update_watches);
}

FolderModel::~FolderModel()
{
    thread_->quit();
    // A listing stuck on a dead mount keeps its thread; the process is
    // ending then, and waiting for it would hang the window's close.
    if (thread_->wait(1000))
        delete thread_;
    else
        disconnect(lister_, nullptr, this, nullptr);
}

FolderModel::Node* FolderModel::node_of(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : top_.get();
}

QModelIndex FolderModel::index_of(const Node* node) const
{
    if (!node || node == top_.get())
        return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = node_of(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    return createIndex(row, 0, node->children[static_cast<std::size_t>(row)].get());
}

QModelIndex FolderModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return index_of(node_of(child)->parent);
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(node_of(parent)->children.size());
}

int FolderModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool FolderModel::hasChildren(const QModelIndex& parent) const
{
    // Until it is listed, a folder may hold folders: the tree offers to open
    // it, and opening it lists it.
    const Node* node = node_of(parent);
    return !node->listed || !node->children.empty();
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Node* node = node_of(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->name;
    case Qt::DecorationRole:
        return node->parent == top_.get() ? drive_icon_ : folder_icon_;
    default:
        return {};
    }
}

Qt::ItemFlags FolderModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool FolderModel::canFetchMore(const QModelIndex& parent) const
{
    const Node* node = node_of(parent);
    return !node->listed && !node->listing;
}

void FolderModel::fetchMore(const QModelIndex& parent)
{
    Node* node = node_of(parent);
    if (node != top_.get() && !node->listed && !node->listing)
        request_listing(node);
}

QString FolderModel::path_of(const Node* node) const
{
    if (!node || node == top_.get())
        return {};
    if (node->parent == top_.get())
        return node->name;
    const QString above = path_of(node->parent);
    return above.endsWith(u'/') ? above + node->name : above + u'/' + node->name;
}

QString FolderModel::path(const QModelIndex& index) const
{
    return path_of(index.isValid() ? node_of(index) : nullptr);
}

FolderModel::Node* FolderModel::node_at(const QString& folder) const
{
    const QString clean = QDir::cleanPath(folder);
    if (!clean.startsWith(u'/'))
        return nullptr;
    Node* node = top_->children.front().get();
    for (const QString& name : clean.split(u'/', Qt::SkipEmptyParts)) {
        const auto found = std::find_if(node->children.begin(), node->children.end(),
                                        [&](const std::unique_ptr<Node>& child) { return child->name == name; });
        if (found == node->children.end())
            return nullptr;
        node = found->get();
    }
    return node;
}

QModelIndex FolderModel::find_or_add(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    if (!QFileInfo(clean).isDir())
        return {};
    Node* node = top_->children.front().get();
    QString walked;
    for (const QString& name : clean.split(u'/', Qt::SkipEmptyParts)) {
        walked += u'/' + name;
        auto found = std::find_if(node->children.begin(), node->children.end(),
                                  [&](const std::unique_ptr<Node>& child) { return child->name == name; });
        if (found == node->children.end()) {
            if (!QFileInfo(walked).isDir())
                return {};
            // Its place among the folders known so far; the listing that
            // follows fills in the others around it.
            found = std::lower_bound(
                node->children.begin(), node->children.end(), name,
                [this](const std::unique_ptr<Node>& child, const QString& key) { return order_(child->name, key); });
            const int row = static_cast<int>(found - node->children.begin());
            auto made = std::make_unique<Node>();
            made->name = name;
            made->parent = node;
            beginInsertRows(index_of(node), row, row);
            found = node->children.insert(found, std::move(made));
            renumber(node->children, static_cast<std::size_t>(row));
            endInsertRows();
        }
        node = found->get();
        node->kept = true;
    }
    return index_of(node);
}

void FolderModel::request_listing(Node* node)
{
    if (node->listing) {
        node->again = true;
        return;
    }
    node->listing = true;
    const QString folder = path_of(node);
    FolderLister* lister = lister_;
    QMetaObject::invokeMethod(
        lister, [lister, folder] { lister->watch_and_list(folder); }, Qt::QueuedConnection);
}

void FolderModel::take_listing(const QString& folder, const QStringList& names, bool ok, bool unchanged)
{
    if (unchanged) {
        emit folder_listed(folder);
        return;
    }
    if (merging_) {
        // A handler of the rows' signals ran an event loop (a message box):
        // this listing waits until the one being merged is done.
        QMetaObject::invokeMethod(
            this, [this, folder, names, ok] { take_listing(folder, names, ok, false); }, Qt::QueuedConnection);
        return;
    }
    Node* node = node_at(folder);
    if (!node)
        return;  // gone from the tree while it was being listed
    node->listing = false;
    QHash<QString, const Node*> known;
    for (const auto& child : node->children)
        known.insert(child->name, child.get());
    QStringList wanted;
    if (ok) {
        for (const QString& name : names) {
            const Node* child = known.value(name);
            if (!is_hidden(name) || (child && child->kept))
                wanted << name;
        }
    }
    const bool was_listed = node->listed;
    merging_ = true;
    remove_gone(node, wanted);
    insert_new(node, wanted);
    merging_ = false;
    node->listed = true;
    if (!was_listed && node->children.empty()) {
        // It has nothing to open after all: the row loses its branch mark.
        const QModelIndex index = index_of(node);
        emit dataChanged(index, index);
    }
    if (node->again) {
        node->again = false;
        request_listing(node);
    }
    watch_timer_.start();
    emit folder_listed(folder);
}

void FolderModel::remove_gone(Node* node, const QStringList& wanted)
{
    const QSet<QString> keep(wanted.begin(), wanted.end());
    auto& children = node->children;
    // From the end, a run of vanished neighbours at a time, so that the rows
    // above a run keep their numbers while it goes.
    for (int j = static_cast<int>(children.size()) - 1; j >= 0;) {
        if (keep.contains(children[static_cast<std::size_t>(j)]->name)) {
            --j;
            continue;
        }
        const int last = j;
        while (j >= 0 && !keep.contains(children[static_cast<std::size_t>(j)]->name))
            --j;
        const int first = j + 1;
        beginRemoveRows(index_of(node), first, last);
        children.erase(children.begin() + first, children.begin() + last + 1);
        renumber(children, static_cast<std::size_t>(first));
        endRemoveRows();
    }
}

void FolderModel::insert_new(Node* node, const QStringList& wanted)
{
    auto& children = node->children;
    QSet<QString> existing;
    for (const auto& child : children)
        existing.insert(child->name);
    bool reordered = false;
    std::size_t j = 0;
    for (qsizetype i = 0; i < wanted.size();) {
        if (j < children.size() && children[j]->name == wanted[i]) {
            ++i;
            ++j;
            continue;
        }
        if (existing.contains(wanted[i])) {
            // The rows disagree with the listing's order (a name placed by a
            // path before its folder was listed): put them in its order once.
            if (reordered)
                return;
            reorder_like(node, wanted);
            reordered = true;
            i = 0;
            j = 0;
            continue;
        }
        qsizetype k = i;
        while (k < wanted.size() && !existing.contains(wanted[k]))
            ++k;
        const int first = static_cast<int>(j);
        beginInsertRows(index_of(node), first, first + static_cast<int>(k - i) - 1);
        std::vector<std::unique_ptr<Node>> made;
        for (qsizetype n = i; n < k; ++n) {
            auto child = std::make_unique<Node>();
            child->name = wanted[n];
            child->parent = node;
            made.push_back(std::move(child));
        }
        children.insert(children.begin() + first, std::make_move_iterator(made.begin()),
                        std::make_move_iterator(made.end()));
        renumber(children, j);
        endInsertRows();
        j += static_cast<std::size_t>(k - i);
        i = k;
    }
}

void FolderModel::reorder_like(Node* node, const QStringList& wanted)
{
    const QModelIndex parent = index_of(node);
    emit layoutAboutToBeChanged({QPersistentModelIndex(parent)}, QAbstractItemModel::VerticalSortHint);
    QHash<QString, qsizetype> place;
    for (qsizetype i = 0; i < wanted.size(); ++i)
        place.insert(wanted[i], i);
    std::stable_sort(node->children.begin(), node->children.end(),
                     [&](const std::unique_ptr<Node>& a, const std::unique_ptr<Node>& b) {
                         return place.value(a->name) < place.value(b->name);
                     });
    renumber(node->children, 0);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& index : before) {
        const Node* moved = node_of(index);
        after << (moved->parent == node ? createIndex(moved->row, index.column(), const_cast<Node*>(moved)) : index);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({QPersistentModelIndex(parent)}, QAbstractItemModel::VerticalSortHint);
}

void FolderModel::set_expanded(const QModelIndex& index, bool expanded)
{
    if (!index.isValid())
        return;
    Node* node = node_of(index);
    node->expanded = expanded;
    // Shut, it was not watched: what it shows may be old.
    if (expanded && node->listed && !watched_.contains(path_of(node)))
        request_listing(node);
    watch_timer_.start();
}

void FolderModel::set_current(const QModelIndex& index)
{
    current_ = path(index);
    watch_timer_.start();
}

void FolderModel::refresh()
{
    FolderLister* lister = lister_;
    QMetaObject::invokeMethod(
        lister, [lister] { lister->relist_watched(); }, Qt::QueuedConnection);
}

void FolderModel::update_watches()
{
    // Open folders whose rows are shown (every folder above them open too)
    // and which are listed or being listed, and the chain down to the
    // current folder, which must notice the current folder going.
    QSet<QString> wanted;
    const std::function<void(const Node*)> visit = [&](const Node* node) {
        if (!node->expanded)
            return;
        if (node->listed || node->listing)
            wanted.insert(path_of(node));
        for (const auto& child : node->children)
            visit(child.get());
    };
    visit(top_->children.front().get());
    for (const Node* node = current_.isEmpty() ? nullptr : node_at(current_); node && node != top_.get();
         node = node->parent)
        wanted.insert(path_of(node));

    // Sent even when it has not changed: it also ends the watches that
    // listings asked for on folders the tree no longer shows.
    QStringList folders(wanted.begin(), wanted.end());
    folders.sort();
    watched_ = folders;
    FolderLister* lister = lister_;
    QMetaObject::invokeMethod(
        lister, [lister, folders] { lister->watch(folders); }, Qt::QueuedConnection);
}

}  // namespace sendix::selection
