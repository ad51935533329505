// Where the main window opens on the screens the desktop has now.
#include "app/window_placement.h"

#include <algorithm>

namespace sendix::app {

namespace {

// The max keeps the upper bound from falling below the lower, which std::clamp requires. In an
// area from 0 to 1000, length 300 moves start 900 to 700; length 1200 gives 0, so the near edge
// stays visible.
int kept_between(int start, int length, int area_start, int area_length)
{
    const int last_start = std::max(area_start, area_start + area_length - length);
    return std::clamp(start, area_start, last_start);
}

}  // namespace

QRect first_window_placement(QSize wanted, const QRect& available)
{
    if (available.isEmpty())
        return QRect(QPoint(0, 0), wanted);
    QRect window(QPoint(0, 0), wanted.boundedTo(available.size()));
    window.moveCenter(available.center());
    return window;
}

QRect stored_window_placement(const QRect& stored, const QRect& available)
{
    if (available.isEmpty())
        return stored;
    QRect window = stored;
    window.moveTo(kept_between(stored.x(), stored.width(), available.x(), available.width()),
                  kept_between(stored.y(), stored.height(), available.y(), available.height()));
    return window;
}

}  // namespace sendix::app
