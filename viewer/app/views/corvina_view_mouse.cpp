// The image view and the mouse: each button's clicks, double clicks and
// press-and-hold through its click machine and timer, the configured click
// actions, panning by moving the mouse, the frame tracker's commands, and
// the zoom to a double-clicked frame.
#include "viewer/app/views/corvina_view.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "viewer/app/settings/viewer_options.h"

namespace corvina::views {

// Feeds presses, releases, double clicks and timer ticks to each button's click machine, carries
// out the steps it returns, and pans the picture as the pointer moves. Measurement and Ctrl+left
// dragging get each mouse event first; what they decline goes on to the click machine or the pan.
// The zoom frames are made here too: a double click on one sets the visible area, and the frame
// goes at the next paint. All views share one pointer count, so each view keeps its own share of
// the hides in own_hides_.
mouse::Cursor_Count& pointer_count()
{
    static mouse::Cursor_Count count([](bool shown) {
        // Qt stacks override cursors, so each one set needs one restore. The count calls this only
        // on crossing between 0 and -1, which keeps them in pairs.
        if (shown)
            QGuiApplication::restoreOverrideCursor();
        else
            QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    });
    return count;
}

namespace {

bool on(int option)
{
    return option != 0;
}

}  // namespace

void CCorvinaView::set_up_mouse()
{
    // Moves without a button pan when pan-with-buttons-up is on.
    viewport()->setMouseTracking(true);
    for (auto [which, button] : {std::pair{Qt::LeftButton, &left_}, std::pair{Qt::RightButton, &right_}}) {
        button->timer.setObjectName(which == Qt::LeftButton ? QStringLiteral("1000") : QStringLiteral("1001"));
        // The tick decides between a click and a press-and-hold, and Qt's default coarse timer may
        // be some percent off the interval.
        button->timer.setTimerType(Qt::PreciseTimer);
        connect(&button->timer, &QTimer::timeout, this, [this, which = which] { on_click_timer(which); });
    }
}

CCorvinaView::~CCorvinaView()
{
    // With two hides of its own and a count of -3, two shows leave -1, which belongs to another
    // view. The loop also stops at 0, in case the pointer has been shown fully in the meantime.
    mouse::Cursor_Count& count = pointer_count();
    for (; own_hides_ > 0 && count.count() < 0; --own_hides_)
        count.show();
}

CCorvinaView::Button* CCorvinaView::button(Qt::MouseButton which)
{
    // Null for any other button; the mouse handlers use that to pass the event to the base class.
    return which == Qt::LeftButton ? &left_ : which == Qt::RightButton ? &right_ : nullptr;
}

mouse::Click_State CCorvinaView::click_state(Qt::MouseButton which) const
{
    // Any button but the left reads as the right one here, with no null to signal a wrong
    // argument.
    return (which == Qt::LeftButton ? left_ : right_).machine.state();
}

QTimer& CCorvinaView::click_timer(Qt::MouseButton which)
{
    return which == Qt::LeftButton ? left_.timer : right_.timer;
}

bool CCorvinaView::passes_activation()
{
    QWidget* top = window();
    if (top->isActiveWindow())
        return true;
    top->activateWindow();
    // The release of a dropped press still reaches the machine, where an up that finds it idle
    // does nothing.
    return false;
}

void CCorvinaView::mousePressEvent(QMouseEvent* event)
{
    if (!button(event->button()))
        return QAbstractScrollArea::mousePressEvent(event);
    event->accept();
    // The activation test comes first, so a click that only raises the window cannot pick a
    // measurement point or start a drag.
    if (passes_activation() && !navigation_press(event))
        click_event(event->button(), mouse::Click_Event::down, event);
}

void CCorvinaView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!button(event->button()))
        return QAbstractScrollArea::mouseReleaseEvent(event);
    event->accept();
    if (!navigation_release(event))
        click_event(event->button(), mouse::Click_Event::up, event);
}

// A quick pair arrives as press, release, double click, release. The machine goes to pressed,
// released and idle, and the last release finds it idle and has no effect.
void CCorvinaView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press.
    if (!button(event->button()))
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    event->accept();
    // In a measurement the second click of a quick pair is a point too.
    if (passes_activation() && !navigation_press(event))
        click_event(event->button(), mouse::Click_Event::double_click, event);
}

void CCorvinaView::on_click_timer(Qt::MouseButton which)
{
    // A tick has no mouse event, hence the null that remember_press checks for.
    click_event(which, mouse::Click_Event::timer, nullptr);
}

void CCorvinaView::click_event(Qt::MouseButton which, mouse::Click_Event event, const QMouseEvent* mouse)
{
    // Only the left and right buttons may come here, since button() gives null for others.
    Button& b = *button(which);
    const settings::Viewer_Options& options = settings::viewer_options();
    const bool left = which == Qt::LeftButton;
    const bool pan_when_pressed = on(left ? options.left_pan_when_pressed : options.right_pan_when_pressed);
    const bool pan_up = on(options.pan_with_buttons_up);
    // Kept to work out below how far these steps moved the shared count.
    const int before = pointer_count().count();
    for (const mouse::Click_Step step : b.machine.handle(event)) {
        switch (step) {
        case mouse::Click_Step::start_timer:
            // Starting a running timer restarts it, so a new press gets the full double-click
            // time.
            b.timer.start(QGuiApplication::styleHints()->mouseDoubleClickInterval());
            break;
        case mouse::Click_Step::stop_timer:
            b.timer.stop();
            break;
        case mouse::Click_Step::remember_press:
            if (mouse) {
                b.point = mouse->position().toPoint();
                b.flags = mouse->modifiers();
            }
            break;
        case mouse::Click_Step::click_action:
            perform_action(left ? options.left_click_action : options.right_click_action);
            break;
        case mouse::Click_Step::double_click_action:
            perform_action(left ? options.left_double_click_action : options.right_double_click_action);
            break;
        case mouse::Click_Step::enter_hold:
            mouse::start_hold_cursor(pointer_count(), pan_when_pressed, pan_up);
            break;
        case mouse::Click_Step::leave_hold:
            mouse::end_hold_cursor(pointer_count(), pan_when_pressed, pan_up);
            break;
        }
    }
    // One hide takes the count from 0 to -1 and adds 1. Showing fully from -2 to 0 subtracts 2,
    // which may include other views' hides, so the result is kept from going below 0.
    own_hides_ = std::max(0, own_hides_ + before - pointer_count().count());
}

void CCorvinaView::perform_action(int action)
{
    // Where the click was plays no part.
    switch (action) {
    case settings::zoom_in:
        if (!display())
            return;
        logic_.one_to_one_about_centre();
        fit_ = Fit_Kind::none;
        update_step();
        break;
    case settings::zoom_out:
        // This action is the Screen Fit command, not the step outwards of on_zoom_out_2.
        on_zoom_screen_fit();
        break;
    case settings::zoom_variable:
        on_zoom_variable();
        break;
    default:
        break;
    }
}

void CCorvinaView::mouseMoveEvent(QMouseEvent* event)
{
    if (!navigation_move(event))
        pan_with_mouse(event);
    event->accept();
}

void CCorvinaView::pan_with_mouse(const QMouseEvent* event)
{
    const settings::Viewer_Options& options = settings::viewer_options();
    const Qt::MouseButtons held = event->buttons();
    const QPoint at = event->position().toPoint();
    // Buttons-up panning needs both buttons released; a held button pans only by its own option.
    const bool applies = (on(options.pan_with_buttons_up) && !(held & (Qt::LeftButton | Qt::RightButton))) ||
                         (on(options.left_pan_when_pressed) && (held & Qt::LeftButton)) ||
                         (on(options.right_pan_when_pressed) && (held & Qt::RightButton));
    if (applies && display()) {
        const std::int32_t cw = logic_.client_width(), ch = logic_.client_height();
        const QPoint middle(cw / 2, ch / 2);
        // The pointer goes back to the middle after every step, so that it
        // never reaches the window's edge; the move that warp makes arrives
        // at the middle and pans nothing.
        if (!has_last_position_) {
            QCursor::setPos(viewport()->mapToGlobal(middle));
        } else if (at != middle) {
            QCursor::setPos(viewport()->mapToGlobal(middle));
            // With a client 800 wide and an extent 4000 wide, 20 pixels of movement pan by 20 *
            // 4000 / 800 = 100. The product is made in 64 bits because a large extent could
            // overflow 32.
            const display::Size extent = display()->extent();
            // A movement across the whole client pans across the whole extent.
            std::int64_t dx = std::int64_t{at.x() - last_position_.x()} * extent.width / cw;
            std::int64_t dy = std::int64_t{at.y() - last_position_.y()} * extent.height / ch;
            // This option reverses the direction in both axes.
            if (on(options.pan_mode)) {
                dx = -dx;
                dy = -dy;
            }
            display()->pan_by({static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)});
            set_scroll_positions_soon();
            update_step();
        }
    }
    // Kept even when nothing pans. After a warp the move it causes stores the middle here, so the
    // next real movement is measured from there.
    last_position_ = at;
    has_last_position_ = true;
}

Frame_Tracker* CCorvinaView::make_tracker(const Frame_Rect& rect)
{
    // The viewport is the parent and deletes a frame still open at its end. Callers remove the old
    // frame first, or it would stay on screen with nothing pointing to it.
    tracker_ = new Frame_Tracker(viewport(), *this);
    tracker_->set_rectangle(rect);
    return tracker_;
}

void CCorvinaView::destroy_tracker()
{
    if (tracker_) {
        // Deleted once the event that ends it has been handled: it may be
        // the tracker's own double click.
        tracker_->hide();
        tracker_->deleteLater();
        // Cleared at once, so that a new frame can be made before the old one is really deleted.
        tracker_ = nullptr;
    }
    // Reset here as well, or a removal still waiting for a paint would take the next frame with
    // it.
    destroy_tracker_at_paint_ = false;
}

void CCorvinaView::on_zoom_variable()
{
    if (!display())
        return;
    destroy_tracker();
    placement_ = false;
    const std::int32_t cw = logic_.client_width(), ch = logic_.client_height();
    // A client of 900 by 600 gets a frame from (300, 200) to (600, 400).
    make_tracker({cw / 3, ch / 3, 2 * cw / 3, 2 * ch / 3});
    update_step();
}

void CCorvinaView::start_placement()
{
    destroy_tracker();
    placement_ = true;
    const std::int32_t cw = logic_.client_width(), ch = logic_.client_height();
    // Needs a display; on_zoom_1_1 has checked for one before calling.
    const display::Size f = display()->footprint();
    // The frame has the footprint's size, centred: 200 by 150 in a client of 800 by 600 runs from
    // (300, 225) to (500, 375).
    make_tracker({(cw - f.width) / 2, (ch - f.height) / 2, (cw + f.width) / 2, (ch + f.height) / 2});
    update_step();
}

void CCorvinaView::on_cancel_zoom()
{
    destroy_tracker();
    if (measure_points_ >= 0) {
        // Ended before the signal, so that whoever rereads the readout sees no measurement.
        measure_points_ = -1;
        viewport()->setCursor(Qt::ArrowCursor);
        viewport()->update();
        emit readout_changed();
    }
}

void CCorvinaView::frame_moved(const Frame_Rect&, const Frame_Rect&, bool) { }

void CCorvinaView::frame_resized(const Frame_Rect&, const Frame_Rect&, bool) { }

void CCorvinaView::frame_double_clicked(const Frame_Rect& rect)
{
    if (!display())
        return;
    // Worked on as a copy in which the sides are put in order: left 400 and right 100 become 100
    // and 400.
    Frame_Rect r = rect;
    if (r.right < r.left)
        std::swap(r.left, r.right);
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    // A frame of no width or height still names one column or row.
    if (r.right - r.left == 0)
        r.right += 1;
    if (r.bottom - r.top == 0)
        r.bottom += 1;
    // The frame is converted at the zoom it was drawn over, so this has to come before the change
    // to 1:1.
    display()->set_visible_edges(display()->window_to_image_edges(r));
    if (placement_)
        display()->one_to_one();
    fit_ = Fit_Kind::none;
    // Only marked here, because the call comes from the frame's own double click; the next
    // paintEvent removes it.
    destroy_tracker_at_paint_ = true;
    update_step();
    set_scroll_positions();
}

}  // namespace corvina::views
