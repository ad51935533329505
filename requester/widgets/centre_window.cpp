// Centring a form on a screen (centre_window.h).
#include "widgets/centre_window.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace sendix::widgets {

void centre_on_screen(QWidget& window, const QScreen* screen)
{
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

}  // namespace sendix::widgets
