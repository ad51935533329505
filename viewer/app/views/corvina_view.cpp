// Painting, scroll bars, wheel and keys of the image view.
#include "viewer/app/views/corvina_view.h"

#include "viewer/app/display/navigation.h"
#include "viewer/app/views/tile_painter.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace corvina::views {

// Joins the widget's events and the zoom, rotate and mirror commands to the view logic, which
// holds the display. A change usually takes one path: alter the logic or display, run update_step
// to set the bars' visibility, scroll or repaint the pixels and send the signals, and place the
// sliders from the logic's positions. The bars never move the picture themselves; their actions
// become scroll requests. The first display is made once, by whichever of resize, paint or
// show_document comes first. While a picture is held, painting and idle steps stop until
// show_document succeeds.
CCorvinaView::CCorvinaView(std::shared_ptr<document::Tlc_Document> document, QWidget* parent)
    : QAbstractScrollArea(parent), document_(std::move(document))
{
    setObjectName(QStringLiteral("CCorvinaView"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt then clears nothing before a paint, so paintEvent has to cover the whole exposed area
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        // The range stays the same at any zoom or window size; the logic gives its positions on
        // this fixed scale.
        bar->setRange(0, display::scroll_range_max);
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // actionTriggered reports what is done to the bar, before its value changes, so a scroll can
    // be carried out by the logic and the slider corrected in the same call.
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { on_scroll_action(true, action); });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int action) { on_scroll_action(false, action); });
    set_up_mouse();
    bar_timer_.setSingleShot(true);
    bar_timer_.setInterval(bar_interval_ms);
    connect(&bar_timer_, &QTimer::timeout, this, &CCorvinaView::on_bar_timer);
}

void CCorvinaView::ensure_initial_update()
{
    if (initial_done_)
        return;
    // Set before the work, because update_step can show a bar and so resize the viewport; the
    // nested resizeEvent must then take its ordinary path and not start a second first display.
    initial_done_ = true;
    const QSize size = viewport()->size();
    logic_.initial_update(document_, size.width(), size.height());
    set_scroll_positions();
    update_step();
    emit initial_update_done();
}

void CCorvinaView::set_visible_area(const display::Edges& image)
{
    if (!display())
        return;
    display()->set_visible_edges(image);
    update_step();
    set_scroll_positions();
}

void CCorvinaView::pan_visible_area(display::Point step)
{
    if (!display())
        return;
    display()->pan_by(step);
    update_step();
    set_scroll_positions_soon();
}

void CCorvinaView::update_step()
{
    logic_.update_scroll_bars();
    const auto policy = [](bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; };
    // A new policy lays the area out again and can resize the viewport, which runs resizeEvent and
    // this step once more. Comparing first leaves bars that already match alone, so the rounds
    // come to an end.
    if (horizontalScrollBarPolicy() != policy(logic_.horizontal_shown()))
        setHorizontalScrollBarPolicy(policy(logic_.horizontal_shown()));
    if (verticalScrollBarPolicy() != policy(logic_.vertical_shown()))
        setVerticalScrollBarPolicy(policy(logic_.vertical_shown()));
    // After a pan only the uncovered strips are painted; otherwise all, with
    // the wait cursor until the paint has finished.
    if (!scroll_shown_pixels()) {
        viewport()->setCursor(Qt::WaitCursor);
        viewport()->update();
    }
    emit visible_area_changed();
    emit readout_changed();
    emit idle_work_pending();
}

void CCorvinaView::set_scroll_positions_soon()
{
    // With the 40 ms interval, a pan at 0 ms moves the bars and starts the timer, pans at 10 and
    // 30 ms only mark them as pending, and the tick at 40 ms shows the newest position.
    if (bar_timer_.isActive()) {
        bars_pending_ = true;
        return;
    }
    set_scroll_positions();
    bar_timer_.start();
}

void CCorvinaView::on_bar_timer()
{
    // A tick with nothing pending does not restart the timer, so the next pan after a pause moves
    // the bars at once.
    if (!bars_pending_)
        return;
    set_scroll_positions();
    bar_timer_.start();
}

void CCorvinaView::set_scroll_positions()
{
    // The positions are read from the logic now, so a direct call also settles a waiting one and
    // no old position has to be stored.
    bars_pending_ = false;
    const display::Scroll_Positions positions = logic_.scroll_positions();
    for (auto [bar, value] :
         {std::pair{horizontalScrollBar(), positions.horizontal}, std::pair{verticalScrollBar(), positions.vertical}}) {
        // Blocked so that placing the slider does not come back as a scroll action.
        const QSignalBlocker block(bar);
        bar->setValue(value);
        bar->setSliderPosition(value);
    }
}

void CCorvinaView::on_scroll_action(bool horizontal, int action)
{
    // Actions not listed below go to the logic as this request with position 0.
    Scroll_Request request = Scroll_Request::other;
    int position = 0;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        request = Scroll_Request::line_back;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        request = Scroll_Request::line_forward;
        break;
    case QAbstractSlider::SliderPageStepSub:
        request = Scroll_Request::page_back;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        request = Scroll_Request::page_forward;
        break;
    case QAbstractSlider::SliderMove:
    case QAbstractSlider::SliderToMinimum:
    case QAbstractSlider::SliderToMaximum:
        request = Scroll_Request::thumb;
        // Qt has already moved the slider position when it reports the action, but not yet the
        // value, so value() would give the place before the drag.
        position = (horizontal ? horizontalScrollBar() : verticalScrollBar())->sliderPosition();
        break;
    default:
        break;
    }
    logic_.scroll(horizontal, request, position);
    // Qt moved the slider by its own step of 1 for a line or page; this puts it where the picture
    // really is, and Qt takes that position as the value when the handler returns.
    set_scroll_positions();
    update_step();
}

void CCorvinaView::on_zoom_1_1()
{
    if (!display())
        return;
    // A picture that fits the window in either direction gets the placement
    // frame, to choose which part comes to 1:1.
    if (!logic_.one_to_one()) {
        start_placement();
        return;
    }
    // A zoom chosen by hand ends the fit that a later size change would repeat; the other zoom
    // commands clear it for the same reason.
    fit_ = Fit_Kind::none;
    update_step();
    set_scroll_positions();
}

void CCorvinaView::on_zoom_screen_fit()
{
    apply_fit(Fit_Kind::screen);
    update_step();
    set_scroll_positions();
}

void CCorvinaView::on_zoom_in_2()
{
    logic_.in_by_2();
    fit_ = Fit_Kind::none;
    update_step();
    set_scroll_positions();
}

void CCorvinaView::on_zoom_out_2()
{
    logic_.out_by_2();
    fit_ = Fit_Kind::none;
    update_step();
    set_scroll_positions();
}

void CCorvinaView::on_zoom_miniview()
{
    logic_.miniview();
    fit_ = Fit_Kind::none;
    update_step();
    set_scroll_positions();
}

// The scroll positions follow a turn too: left alone they would show where
// the centre was before it.
void CCorvinaView::on_rotate()
{
    // fit_ is kept, so with refit on the next size change fits the turned picture in the same way.
    logic_.rotate();
    update_step();
    set_scroll_positions();
    emit orientation_changed();
}

void CCorvinaView::on_mirror()
{
    logic_.mirror();
    update_step();
    set_scroll_positions();
    emit orientation_changed();
}

// A held picture reads nothing from its file, in idle time neither.
bool CCorvinaView::idle_step()
{
    return !holding_ && logic_.idle_step();
}

bool CCorvinaView::has_idle_work() const
{
    // Must stay in step with idle_step: reporting work while a picture is held would keep a caller
    // asking for steps that do nothing.
    return !holding_ && logic_.has_idle_work();
}

void CCorvinaView::paintEvent(QPaintEvent* event)
{
    ensure_initial_update();
    // The frame's pixels are Qt's to compose over the paint; only a frame
    // that was double-clicked goes now.
    if (destroy_tracker_at_paint_)
        destroy_tracker();
    QPainter painter(viewport());
    if (display() && !displays_stopped())
        logic_.paint(painter, event->rect());
    else
        painter.fillRect(event->rect(), outside_gray());
    paint_measure(painter);
    // Over a tracker its own cursor shows: it covers the viewport.
    viewport()->setCursor(measuring() ? Qt::CrossCursor : Qt::ArrowCursor);
    // No check for a held picture is needed here, since hold_picture turns off the updates that
    // lead to a paint.
    if (logic_.has_idle_work())
        emit idle_work_pending();
}

void CCorvinaView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The frame lies over the viewport outside any layout, so it has to be fitted to the new size
    // by hand.
    if (tracker_)
        tracker_->cover(viewport()->width(), viewport()->height());
    // The first display is made at the new size already, so there is nothing left to resize or
    // refit.
    if (!initial_done_) {
        ensure_initial_update();
        return;
    }
    const QSize size = viewport()->size();
    logic_.resize(size.width(), size.height());
    if (refit_on_resize_)
        apply_fit(fit_);
    set_scroll_positions();
    update_step();
}

void CCorvinaView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // Qt gives 120 units for a usual notch: 240 makes 2 and -120 makes -1. A smaller delta such as
    // 60 makes 0, and the event is left for the parent widget.
    const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    if (notches == 0 || !display()) {
        event->ignore();
        return;
    }
    event->accept();
    if (event->modifiers() & Qt::ControlModifier) {
        const QPoint at = event->position().toPoint();
        for (int i = 0; i < std::abs(notches); ++i)
            logic_.zoom_about(notches > 0, at.x(), at.y());
        fit_ = Fit_Kind::none;
    } else {
        // Wheel up moves towards the top (or the left with Shift) by a tenth
        // of the client per notch, so that a notch means as much on any
        // drawing at any zoom.
        const bool sideways = (event->modifiers() & Qt::ShiftModifier) || delta.y() == 0;
        const std::int32_t step =
            display::wheel_step(sideways ? logic_.client_width() : logic_.client_height(), notches);
        display()->pan_by(sideways ? display::Point{step, 0} : display::Point{0, step});
        // Done here because the positions may be read on the next line, before update_step would
        // do it.
        logic_.update_scroll_bars();
    }
    set_scroll_positions_soon();
    update_step();
}

void CCorvinaView::keyPressEvent(QKeyEvent* event)
{
    struct Key_Step {
        int key;
        bool horizontal;
        Scroll_Request request;
    };
    static constexpr Key_Step steps[] = {
        {Qt::Key_Left, true, Scroll_Request::line_back},    {Qt::Key_Right, true, Scroll_Request::line_forward},
        {Qt::Key_Up, false, Scroll_Request::line_back},     {Qt::Key_Down, false, Scroll_Request::line_forward},
        {Qt::Key_PageUp, false, Scroll_Request::page_back}, {Qt::Key_PageDown, false, Scroll_Request::page_forward},
    };
    // Home and End go to a corner of the drawing and are no scroll requests, so they stay out of
    // the table.
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
        event->key() == Qt::Key_Home ? on_home() : on_end();
        event->accept();
        return;
    }
    for (const Key_Step& step : steps) {
        if (event->key() != step.key)
            continue;
        // Shift with the Page keys pages sideways.
        const bool horizontal = step.horizontal || ((event->modifiers() & Qt::ShiftModifier) &&
                                                    (step.key == Qt::Key_PageUp || step.key == Qt::Key_PageDown));
        logic_.scroll(horizontal, step.request);
        // Held keys repeat: the bars follow at their pace, as in a mouse pan.
        set_scroll_positions_soon();
        update_step();
        event->accept();
        return;
    }
    // Keys that neither the table nor the base class uses go on to the parent widget.
    QAbstractScrollArea::keyPressEvent(event);
}

bool CCorvinaView::show_document(std::shared_ptr<document::Tlc_Document> document)
{
    if (!document || !document->is_open())
        return false;
    ensure_initial_update();
    // The logic gets its own share and document_ is replaced only after it accepts, so a refusal
    // leaves the old document, and a held picture, in place.
    if (!logic_.show_document(document))
        return false;
    document_ = std::move(document);
    // Updates have to be on again before update_step, because Qt drops an update request while
    // they are off.
    if (holding_) {
        holding_ = false;
        viewport()->setUpdatesEnabled(true);
    }
    set_scroll_positions();
    update_step();
    return true;
}

void CCorvinaView::hold_picture()
{
    // The flag stops the idle steps and the next line stops the paints; both are needed, as either
    // could read the file.
    holding_ = true;
    viewport()->setUpdatesEnabled(false);
}

}  // namespace corvina::views
