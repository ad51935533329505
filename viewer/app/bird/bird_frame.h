// The bird's-eye window: a top-level tool window without a menu that stays
// above the main window, holding one bird view over its whole client area.
#pragma once

#include <QWidget>

#include "viewer/app/display/display_types.h"

namespace corvina::views {
class CCorvinaView;
}

namespace corvina::bird {

class CCorvinaBirdView;

class CBirdFrame : public QWidget {
    Q_OBJECT
public:
    // A hidden frame with a bird view of image_view, owned by main_window
    // (so it stays above it and goes with it); it deletes itself when closed.
    CBirdFrame(views::CCorvinaView* image_view, QWidget* main_window);

    CCorvinaBirdView* view() const { return view_; }

    // Places the frame at the work area's top-left corner with the size the
    // sizing rule gives for the oriented image size, without activating it;
    // the bird view then runs its own sizing rule.
    void size_for(display::Size oriented_image);
    // Shows it, restored when minimised, on top and active.
    void activate();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CCorvinaBirdView* view_;
};

}  // namespace corvina::bird
