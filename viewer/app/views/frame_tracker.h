// The frame rectangle that lies over a view: a transparent child widget
// covering the view's client area that draws only a 2-pixel magenta frame
// around its rectangle, and turns left and right drags on it into moves and
// resizes that it reports to its owner.
#pragma once

#include <QCursor>
#include <QWidget>

#include "viewer/app/display/display_types.h"

namespace corvina {

// Rectangles are in the view's client coordinates, edge form.
using Frame_Rect = display::Edges;

// Who hears of the tracker's drags, in the order the tracker calls them.
class Tracker_Owner {
public:
    // Every mouse step of a move drag; final is set on the button's release.
    virtual void frame_moved(const Frame_Rect& now, const Frame_Rect& before, bool final) = 0;
    // Every step of an edge or symmetric resize; final on the release.
    virtual void frame_resized(const Frame_Rect& now, const Frame_Rect& before, bool final) = 0;
    // A left double click on the tracker.
    virtual void frame_double_clicked(const Frame_Rect& rect) = 0;

protected:
    ~Tracker_Owner() = default;
};

class Frame_Tracker : public QWidget {
    Q_OBJECT
public:
    // A tracker over view (the widget whose client area it covers), sized to
    // cover it; the caller sets the rectangle next.
    Frame_Tracker(QWidget* view, Tracker_Owner& owner);

    Frame_Rect rectangle() const;
    void set_rectangle(const Frame_Rect& rect);
    // Keeps the tracker covering (0, 0, width, height) of its view.
    void cover(int width, int height);
};

}  // namespace corvina
