// The folder tree over our folder model, and the drive and folder box.
#include "selection/folder_tree.h"

#include "selection/folder_model.h"

#include <QDir>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <QStorageInfo>

namespace sendix::selection {

FolderTree::FolderTree(QWidget* parent) : QTreeView(parent), model_(new FolderModel(this))
{
    // Connected before setModel(), so that it runs before the selection
    // model picks a neighbour of the vanishing row as the new current one.
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FolderTree::leave_vanishing_rows);
    setModel(model_);
    header()->hide();
    // Long folder names scroll sideways instead of being cut short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setUniformRowHeights(true);
    setAnimated(false);
    setExpandsOnDoubleClick(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // What the tree shows open decides what the model watches.
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) { model_->set_expanded(index, true); });
    connect(this, &QTreeView::collapsed, this,
            [this](const QModelIndex& index) { model_->set_expanded(index, false); });
    // The model lists folders in the background and inserts their rows
    // later: keep the chosen folder in view while they come in, until the
    // user moves the tree himself.
    connect(model_, &FolderModel::folder_listed, this, &FolderTree::follow_current);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &FolderTree::follow_current);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { following_ = false; });
    connect(horizontalScrollBar(), &QScrollBar::sliderPressed, this, [this] { following_ = false; });
}

FolderTree::~FolderTree()
{
    // The view lets go of the model before the model's rows go.
    setModel(nullptr);
    delete model_;
}

QString FolderTree::path() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    return QDir::cleanPath(model_->path(current));
}

bool FolderTree::set_path(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty() || !QFileInfo(clean).isDir())
        return false;
    const QModelIndex index = model_->find_or_add(clean);
    if (!index.isValid())
        return false;
    for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
        expand(parent);
    setCurrentIndex(index);
    following_ = true;
    bring_into_view();
    return true;
}

void FolderTree::follow_current()
{
    if (!following_ || follow_pending_)
        return;
    follow_pending_ = true;
    QTimer::singleShot(50, this, [this] {
        follow_pending_ = false;
        if (following_)
            bring_into_view();
    });
}

void FolderTree::mousePressEvent(QMouseEvent* event)
{
    following_ = false;
    QTreeView::mousePressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event)
{
    following_ = false;
    QTreeView::wheelEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent* event)
{
    following_ = false;
    QTreeView::keyPressEvent(event);
}

void FolderTree::bring_into_view()
{
    const QModelIndex current = currentIndex();
    scrollTo(current, QAbstractItemView::PositionAtCenter);
    // Sideways, the beginning of every name stays in view, as in file
    // choosers: scrolling to the current folder's name would cut off the
    // names of the folders above it and leave their rows blank.
    horizontalScrollBar()->setValue(0);
}

void FolderTree::leave_vanishing_rows(const QModelIndex& parent, int first, int last)
{
    QModelIndex inside = currentIndex();
    while (inside.isValid() && inside.parent() != parent)
        inside = inside.parent();
    if (!inside.isValid() || inside.row() < first || inside.row() > last)
        return;
    // The current folder or one above it is going: move to the nearest
    // folder above it that still exists, never to a neighbour nobody chose.
    QModelIndex target = parent;
    while (target.isValid() && !QFileInfo(model_->path(target)).isDir())
        target = target.parent();
    if (target.isValid())
        setCurrentIndex(target);
    else
        set_path(QDir::rootPath());
}

bool FolderTree::is_folder() const
{
    const QString current = path();
    return !current.isEmpty() && QFileInfo(current).isDir();
}

void FolderTree::up_one_level()
{
    const QModelIndex parent = currentIndex().parent();
    if (parent.isValid())
        setCurrentIndex(parent);
}

void FolderTree::refresh()
{
    model_->refresh();
}

void FolderTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    model_->set_current(current);
    if (current != previous)
        emit changed();
}

FolderCombo::FolderCombo(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("CcXploreCombo1"));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
}

void FolderCombo::link(FolderTree* tree)
{
    tree_ = tree;
    refresh_volumes();
    show_folder(tree_->path());
    connect(tree_, &FolderTree::changed, this, [this] { show_folder(tree_->path()); });
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QString folder = itemData(index).toString();
        if (index > 0 && !folder.isEmpty())
            tree_->set_path(folder);
        show_folder(tree_->path());
    });
}

void FolderCombo::refresh_volumes()
{
    const QString current = count() > 0 ? itemData(0).toString() : QString();
    clear();
    QFileIconProvider icons;
    addItem(icons.icon(QFileIconProvider::Folder), current, current);
    insertSeparator(1);
    addItem(icons.icon(QFileIconProvider::Folder), QDir::homePath(), QDir::homePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        // Bind mounts of single files show up as volumes too.
        if (!QFileInfo(root).isDir() || findData(root) >= 0)
            continue;
        const QString name = volume.name().isEmpty() ? root : root + QStringLiteral("  (") + volume.name() + u')';
        addItem(icons.icon(QFileIconProvider::Drive), name, root);
    }
}

void FolderCombo::show_folder(const QString& folder)
{
    if (count() == 0)
        refresh_volumes();
    setItemText(0, folder);
    setItemData(0, folder);
    setCurrentIndex(0);
    setToolTip(folder);
}

}  // namespace sendix::selection
