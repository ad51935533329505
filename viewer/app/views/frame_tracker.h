// The frame rectangle that lies over a view: a transparent child widget
// covering the view's client area that draws only a 2-pixel magenta frame
// around its rectangle, and turns left and right drags on it into moves and
// resizes that it reports to its owner.
#pragma once

#include <QCursor>
#include <QWidget>

#include "viewer/app/display/display_types.h"
#include "viewer/app/views/tracker_geometry.h"

namespace corvina::views {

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

// The frame is never drawn into the view: the widget is a non-opaque child,
// so Qt composes the view's own pixels under it, and a changed rectangle
// repaints only the strip pixels that differ. An owner may set the rectangle
// from inside its calls; the tracker keeps what the owner set.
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

    // The hit code of the running drag, plus 16 during a right-button drag;
    // 0 when none.
    int drag_code() const { return drag_code_; }
    // The frame's colour.
    static QColor frame_colour();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void drag_step(display::Point p, bool final);
    void show_cursor(tracker::Cursor_Shape shape);
    display::Size client() const { return {width(), height()}; }

    Tracker_Owner& owner_;
    Frame_Rect rect_;
    int drag_code_ = 0;
    display::Point last_point_;
    tracker::Cursor_Shape cursor_ = tracker::Cursor_Shape::arrow;
};

}  // namespace corvina::views
