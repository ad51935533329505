// The folder tree and the drive and folder box linked to it: the tree shows
// the folders of the file system, the box the current folder and the
// mounted volumes, and both always show the same folder.
#pragma once

#include <QComboBox>
#include <QTreeView>

namespace sendix::selection {

class FolderModel;

class FolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit FolderTree(QWidget* parent = nullptr);
    ~FolderTree() override;

    // The current folder, without a trailing "/" except for the root.
    QString path() const;
    // Selects that folder and raises changed() when it differs; false when
    // the folder does not exist. When the current folder is deleted, the
    // tree moves to the nearest folder above it that still exists.
    bool set_path(const QString& folder);
    // Whether the current node is a folder of the file system (it may have
    // vanished since it was chosen).
    bool is_folder() const;
    void up_one_level();
    void refresh();

signals:
    void changed();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow_current();
    void leave_vanishing_rows(const QModelIndex& parent, int first, int last);
    void bring_into_view();
    FolderModel* model_;
    bool following_ = false;
    bool follow_pending_ = false;
};

class FolderCombo : public QComboBox {
    Q_OBJECT
public:
    explicit FolderCombo(QWidget* parent = nullptr);
    // Follows the tree from now on, and moves it when an entry is chosen.
    void link(FolderTree* tree);
    // The volumes offered below the current folder.
    void refresh_volumes();

private:
    void show_folder(const QString& folder);
    FolderTree* tree_ = nullptr;
};

}  // namespace sendix::selection
