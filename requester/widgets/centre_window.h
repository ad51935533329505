// Placing a form in the middle of a screen's usable area (what is left by
// panels and docks), as the set-up screens and scan mode's window open.
#pragma once

class QScreen;
class QWidget;

namespace sendix::widgets {

// Moves `window`, frame included, to the centre of `screen`'s available
// area; does nothing without a screen.
void centre_on_screen(QWidget& window, const QScreen* screen);

}  // namespace sendix::widgets
