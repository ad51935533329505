// The folder tree's model: the folders of the file system from "/" down,
// listed when a folder is opened, watched only where the tree shows them,
// and brought up to date by inserting and removing rows, never by a reset.
#pragma once

#include "selection/folder_listing.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QTimer>

#include <memory>
#include <vector>

class QThread;

namespace sendix::selection {

class FolderModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit FolderModel(QObject* parent = nullptr);
    ~FolderModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The folder a row stands for: "/" or a path without a trailing "/".
    QString path(const QModelIndex& index) const;
    // The row of an existing folder, made now with the rows above it when
    // their folders have not been listed yet (hidden ones too: they stay
    // once asked for). Invalid when `folder` is not a folder.
    QModelIndex find_or_add(const QString& folder);

    // What the tree shows, which decides what is watched: the folders
    // expanded in it and the chain of folders down to the current one.
    void set_expanded(const QModelIndex& index, bool expanded);
    void set_current(const QModelIndex& index);
    // Lists every watched folder again now.
    void refresh();
    // The folders the model has the lister watch, for tests.
    QStringList watched_folders() const { return watched_; }

signals:
    // A listing of `folder` has been taken into the rows (each listing,
    // also one that changed nothing).
    void folder_listed(const QString& folder);

private:
    struct Node;
    Node* node_of(const QModelIndex& index) const;
    QModelIndex index_of(const Node* node) const;
    Node* node_at(const QString& folder) const;
    QString path_of(const Node* node) const;
    void request_listing(Node* node);
    void take_listing(const QString& folder, const QStringList& names, bool ok, bool unchanged);
    void remove_gone(Node* node, const QStringList& wanted);
    void insert_new(Node* node, const QStringList& wanted);
    void reorder_like(Node* node, const QStringList& wanted);
    void update_watches();

    std::unique_ptr<Node> top_;  // invisible; its one child is "/"
    FolderOrder order_;
    QIcon folder_icon_, drive_icon_;
    QString current_;
    bool merging_ = false;  // a listing is going into the rows
    QThread* thread_;
    FolderLister* lister_;  // lives in thread_
    QStringList watched_;
    QTimer watch_timer_;  // coalesces watch updates
};

}  // namespace sendix::selection
