// Child frames: the view, the title, closing with the window.
#include "viewer/app/frames/child_frame.h"

#include <QFileInfo>

#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {

CChildFrame::CChildFrame(std::shared_ptr<document::Tlc_Document> document, QWidget* parent)
    : QMdiSubWindow(parent), document_(std::move(document))
{
    setObjectName(QStringLiteral("CChildFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    view_ = new views::CCorvinaView(document_, this);
    setWidget(view_);
    setWindowTitle(QFileInfo(path()).fileName());
    setWindowFilePath(path());
}

}  // namespace corvina::frames
