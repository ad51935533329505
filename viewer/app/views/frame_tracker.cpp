// The frame tracker widget: its strips painted over the view, and the mouse
// rules that turn presses and drags on it into owner calls.
#include "viewer/app/views/frame_tracker.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

namespace corvina::views {

namespace {

using tracker::Cursor_Shape;

QRegion strips_region(const Frame_Rect& rect)
{
    QRegion region;
    for (const display::Rect& s : tracker::frame_strips(rect))
        if (s.width > 0 && s.height > 0)
            region += QRect(s.x, s.y, s.width, s.height);
    return region;
}

Qt::CursorShape qt_shape(Cursor_Shape shape)
{
    switch (shape) {
    case Cursor_Shape::move:
        return Qt::SizeAllCursor;
    case Cursor_Shape::size_we:
        return Qt::SizeHorCursor;
    case Cursor_Shape::size_ns:
        return Qt::SizeVerCursor;
    case Cursor_Shape::size_nwse:
        return Qt::SizeFDiagCursor;
    case Cursor_Shape::size_nesw:
        return Qt::SizeBDiagCursor;
    case Cursor_Shape::arrow:
        break;
    }
    return Qt::ArrowCursor;
}

display::Point point_of(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

}  // namespace

Frame_Tracker::Frame_Tracker(QWidget* view, Tracker_Owner& owner) : QWidget(view), owner_(owner)
{
    setObjectName(QStringLiteral("Transparent"));
    setWindowTitle(QStringLiteral("Transparent"));
    // Not opaque and no background: what lies under the strips' neighbours
    // is the view's own paint.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    // Moves without a button show the cursor of the place under the pointer.
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    cover(view->width(), view->height());
    show();
}

QColor Frame_Tracker::frame_colour()
{
    return QColor(255, 0, 255);
}

Frame_Rect Frame_Tracker::rectangle() const
{
    return rect_;
}

void Frame_Tracker::set_rectangle(const Frame_Rect& rect)
{
    if (rect == rect_)
        return;
    // Only the pixels that change between the old and the new frame.
    const QRegion changed = strips_region(rect_).xored(strips_region(rect));
    rect_ = rect;
    update(changed);
}

void Frame_Tracker::cover(int width, int height)
{
    setGeometry(0, 0, width, height);
}

void Frame_Tracker::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion frame = strips_region(rect_) & event->region();
    for (const QRect& r : frame)
        painter.fillRect(r, frame_colour());
}

void Frame_Tracker::show_cursor(Cursor_Shape shape)
{
    if (shape == cursor_)
        return;
    cursor_ = shape;
    setCursor(qt_shape(shape));
}

void Frame_Tracker::mousePressEvent(QMouseEvent* event)
{
    const display::Point p = point_of(event);
    if (event->button() == Qt::LeftButton) {
        last_point_ = p;
        drag_code_ = tracker::hit_code(rect_, p);
        if (drag_code_ != 0)
            show_cursor(tracker::cursor_for(drag_code_));
    } else if (event->button() == Qt::RightButton) {
        // Along the axes of the drag that ran before the press: normally none.
        set_rectangle(tracker::resize_symmetrically(rect_, drag_code_, p, client()));
        const int hit = tracker::hit_code(rect_, p);
        show_cursor(tracker::cursor_for(hit));
        drag_code_ = (hit & ~tracker::hit_inside) + tracker::right_drag;
    }
    event->accept();
}

void Frame_Tracker::mouseMoveEvent(QMouseEvent* event)
{
    const Qt::MouseButtons held = event->buttons();
    const bool left_drag = drag_code_ != 0 && drag_code_ != tracker::right_drag && (held & Qt::LeftButton);
    const bool right_drag = (drag_code_ & tracker::right_drag) && (held & Qt::RightButton);
    if (!left_drag && !right_drag)
        drag_code_ = 0;
    drag_step(point_of(event), false);
    event->accept();
}

void Frame_Tracker::mouseReleaseEvent(QMouseEvent* event)
{
    const Qt::MouseButton button = event->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return;
    const bool runs = button == Qt::LeftButton ? drag_code_ != 0 : (drag_code_ & tracker::right_drag) != 0;
    if (runs)
        drag_step(point_of(event), true);
    drag_code_ = 0;
    show_cursor(Cursor_Shape::arrow);
    event->accept();
}

void Frame_Tracker::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is this event alone: it starts no drag.
    if (event->button() == Qt::LeftButton)
        owner_.frame_double_clicked(rect_);
    event->accept();
}

void Frame_Tracker::drag_step(display::Point p, bool final)
{
    // Qt keeps sending moves outside while a button is held: a drag that
    // leaves the client area ends there, without an owner call.
    if (p.x < 0 || p.y < 0 || p.x >= width() || p.y >= height()) {
        drag_code_ = 0;
        show_cursor(Cursor_Shape::arrow);
        return;
    }
    const Frame_Rect before = rect_;
    if (drag_code_ & tracker::hit_inside) {
        const Frame_Rect moved{before.left + p.x - last_point_.x, before.top + p.y - last_point_.y,
                               before.right + p.x - last_point_.x, before.bottom + p.y - last_point_.y};
        last_point_ = p;
        set_rectangle(moved);
        owner_.frame_moved(moved, before, final);
        return;
    }
    if (drag_code_ & tracker::right_drag) {
        const Frame_Rect resized = tracker::resize_symmetrically(before, drag_code_, p, client());
        set_rectangle(resized);
        owner_.frame_resized(resized, before, final);
        // The inside never turns a right drag into a move: the drag only
        // picks up the edges the pointer comes to.
        const int hit = tracker::hit_code(rect_, p);
        drag_code_ = (hit & ~tracker::hit_inside) + tracker::right_drag;
        show_cursor(tracker::cursor_for(hit));
        return;
    }
    if (drag_code_ != 0) {
        const Frame_Rect resized = tracker::move_edges(before, drag_code_, p);
        set_rectangle(resized);
        owner_.frame_resized(resized, before, final);
        drag_code_ = tracker::hit_code(rect_, p);
        show_cursor(tracker::cursor_for(drag_code_));
        return;
    }
    show_cursor(tracker::cursor_for(tracker::hit_code(rect_, p)));
}

}  // namespace corvina::views
