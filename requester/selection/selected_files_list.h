// The list widget that shows the selected-files list and takes file drops
// from the desktop.
#pragma once

#include <QListWidget>

#include <functional>

namespace sendix::selection {

class SelectedFilesList : public QListWidget {
    Q_OBJECT
public:
    explicit SelectedFilesList(QWidget* parent = nullptr);

    // Receives the local paths of a drop, in the order the drop delivers them.
    std::function<void(const QStringList&)> files_dropped;
    // The right button was released over the list.
    std::function<void(const QPoint& global)> right_button_up;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The local file paths of a drop's URLs; other URLs are left out.
QStringList dropped_paths(const QList<QUrl>& urls);

}  // namespace sendix::selection
