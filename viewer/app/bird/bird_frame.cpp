// The bird frame: its window kind, its size and place, and its one view.
#include "viewer/app/bird/bird_frame.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>

#include "viewer/app/bird/bird_sizing.h"
#include "viewer/app/bird/bird_view.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::bird {

CBirdFrame::CBirdFrame(views::CCorvinaView* image_view, QWidget* main_window)
    : QWidget(main_window, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CBirdFrame"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (image_view)
        setWindowTitle(QFileInfo(image_view->path()).fileName());
    view_ = new CCorvinaBirdView(image_view, this);
    connect(view_, &CCorvinaBirdView::size_wanted, this, &CBirdFrame::size_for);
    // Until the image is known: a quarter of the work area.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(work.x(), work.y(), work.width() / 4, work.height() / 4);
    view_->setGeometry(rect());
}

void CBirdFrame::size_for(display::Size oriented_image)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Before the window manager has framed the window its borders are 0.
    const QSize border = frameGeometry().size() - size();
    const Frame_Placement placement = place_bird_frame(oriented_image, {border.width(), border.height()},
                                                       {work.width(), work.height()}, {work.x(), work.y()});
    // move() places the outer corner; resize() sets the client area.
    move(placement.position.x, placement.position.y);
    resize(placement.client.width, placement.client.height);
    view_->setGeometry(rect());
    // A hidden frame gets its resize events only when shown: the view's
    // rule runs now all the same.
    view_->resize_to(width(), height());
}

void CBirdFrame::activate()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void CBirdFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    view_->setGeometry(rect());
}

}  // namespace corvina::bird
