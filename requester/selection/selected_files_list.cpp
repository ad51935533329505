/*
 * Turns desktop drops and right-button releases into calls on two optional callbacks, and changes
 * no rows of its own here. A drag meets the same URL test on entering, moving and dropping, then
 * dropped_paths reduces its URLs to local paths for files_dropped.
 */
#include "selection/selected_files_list.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

namespace sendix::selection {

SelectedFilesList::SelectedFilesList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("lstSelectedFiles"));
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

QStringList dropped_paths(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        // Web and other remote URLs have no local path, so a drop made only of them still reaches
        // files_dropped, with an empty list.
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

void SelectedFilesList::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SelectedFilesList::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SelectedFilesList::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (files_dropped)
        files_dropped(dropped_paths(event->mimeData()->urls()));
}

void SelectedFilesList::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes its own release handling before the callback runs, which gets screen
    // coordinates.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && right_button_up)
        right_button_up(event->globalPosition().toPoint());
}

}  // namespace sendix::selection
