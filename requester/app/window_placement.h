// Where the main window opens: the first run's size and a stored placement
// are kept on the screens the desktop has now.
#pragma once

#include <QRect>
#include <QSize>

namespace sendix::app {

// A first run: the wanted size, but no bigger than the available area, in
// the middle of it.
QRect first_window_placement(QSize wanted, const QRect& available);

// A stored placement moved (never resized) onto the available area: the
// monitor it was on may be gone, or the desktop smaller than in an earlier
// run. A window wider or taller than the area keeps its top-left corner on it.
QRect stored_window_placement(const QRect& stored, const QRect& available);

}  // namespace sendix::app
