// The folder tree over QFileSystemModel, kept from ever looking inside a
// file, and the drive and folder box.
#include "selection/folder_tree.h"

#include <QAbstractFileIconProvider>
#include <QDir>
#include <QFileInfo>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>

#include <QStorageInfo>

namespace sendix {
namespace {

// The model asks its icon provider for an icon and a type name for every
// entry of each folder it lists, files included, although the tree shows
// only folders; the stock provider guesses the type from the contents,
// reading each file (10 000 files took seconds, and /proc/kmsg blocks for
// good). This one answers from the entry's kind alone and reads nothing.
class FolderIcons : public QAbstractFileIconProvider {
public:
    FolderIcons()
    {
        setOptions(DontUseCustomDirectoryIcons);
        // Made here, in the window's thread: the model may ask from its own.
        const QFileIconProvider stock;
        folder_ = stock.icon(QAbstractFileIconProvider::Folder);
        drive_ = stock.icon(QAbstractFileIconProvider::Drive);
        file_ = stock.icon(QAbstractFileIconProvider::File);
    }
    QIcon icon(IconType type) const override
    {
        switch (type) {
        case Folder:
            return folder_;
        case Drive:
        case Computer:
            return drive_;
        default:
            return file_;
        }
    }
    QIcon icon(const QFileInfo &info) const override
    {
        if (info.isRoot())
            return drive_;
        return info.isDir() ? folder_ : file_;
    }
    QString type(const QFileInfo &info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }

private:
    QIcon folder_, drive_, file_;
};

} // namespace

FolderTree::FolderTree(QWidget *parent)
    : QTreeView(parent), icons_(std::make_unique<FolderIcons>()), model_(new QFileSystemModel(this))
{
    model_->setIconProvider(icons_.get());
    model_->setOption(QFileSystemModel::DontUseCustomDirectoryIcons);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setReadOnly(true);
    model_->setRootPath(QDir::rootPath());
    // Connected before setModel(), so that it runs before the selection
    // model picks a neighbour of the vanishing row as the new current one.
    connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this, &FolderTree::leave_vanishing_rows);
    setModel(model_);
    for (int column = 1; column < model_->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    // Long folder names scroll sideways instead of being cut short.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setUniformRowHeights(true);
    setAnimated(false);
    setExpandsOnDoubleClick(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The model reads folders in the background and inserts their rows
    // later: keep the chosen folder in view while they come in, until the
    // user moves the tree himself.
    connect(model_, &QFileSystemModel::directoryLoaded, this, &FolderTree::follow_current);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &FolderTree::follow_current);
    connect(verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] { following_ = false; });
    connect(horizontalScrollBar(), &QScrollBar::sliderPressed, this, [this] { following_ = false; });
}

FolderTree::~FolderTree()
{
    // The model's gatherer may still ask for icons: it goes before they do.
    setModel(nullptr);
    delete model_;
}

QString FolderTree::path() const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    return QDir::cleanPath(model_->filePath(current));
}

bool FolderTree::set_path(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty() || !QFileInfo(clean).isDir())
        return false;
    const QModelIndex index = model_->index(clean);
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

void FolderTree::mousePressEvent(QMouseEvent *event)
{
    following_ = false;
    QTreeView::mousePressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent *event)
{
    following_ = false;
    QTreeView::wheelEvent(event);
}

void FolderTree::keyPressEvent(QKeyEvent *event)
{
    following_ = false;
    QTreeView::keyPressEvent(event);
}

void FolderTree::bring_into_view()
{
    const QModelIndex current = currentIndex();
    scrollTo(current, QAbstractItemView::PositionAtCenter);
    // Sideways, show where the current folder's name begins rather than
    // centring its end.
    // Sideways, the beginning of every name stays in view, as in file
    // choosers: scrolling to the current folder's name would cut off the
    // names of the folders above it and leave their rows blank.
    horizontalScrollBar()->setValue(0);
}

void FolderTree::leave_vanishing_rows(const QModelIndex &parent, int first, int last)
{
    QModelIndex inside = currentIndex();
    while (inside.isValid() && inside.parent() != parent)
        inside = inside.parent();
    if (!inside.isValid() || inside.row() < first || inside.row() > last)
        return;
    // The current folder or one above it is going: move to the nearest
    // folder above it that still exists, never to a neighbour nobody chose.
    QModelIndex target = parent;
    while (target.isValid() && !QFileInfo(model_->filePath(target)).isDir())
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
    // The model watches the folders it has shown; asking for the root again
    // makes it look at the mounted volumes once more.
    model_->setRootPath(QDir::rootPath());
}

void FolderTree::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (current != previous)
        emit changed();
}

FolderCombo::FolderCombo(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("CcXploreCombo1"));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
}

void FolderCombo::link(FolderTree *tree)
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
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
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

void FolderCombo::show_folder(const QString &folder)
{
    if (count() == 0)
        refresh_volumes();
    setItemText(0, folder);
    setItemData(0, folder);
    setCurrentIndex(0);
    setToolTip(folder);
}

} // namespace sendix
