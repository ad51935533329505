// The image view's navigation: Fit Width and Fit Height and the refit at a
// size change, Home and End, Measure, the zoom to a rectangle dragged with
// Ctrl held, the status bar's readout, and the scroll of the pixels already
// shown after a pan.
#include "viewer/app/views/corvina_view.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cstdlib>

#include "viewer/app/display/navigation.h"

namespace corvina::views {

namespace {

// Only a locale on the metric system gets millimetres; the US and UK imperial systems both fall
// through to inches.
display::Length_Unit user_unit()
{
    return QLocale::system().measurementSystem() == QLocale::MetricSystem ? display::Length_Unit::millimetres
                                                                          : display::Length_Unit::inches;
}

}  // namespace

// Runs one fit and remembers its kind in fit_, so that a size change can run the same fit again.
// Passing none returns before anything is touched: fit_ and the scroll bar state both stay as they
// were.
void CCorvinaView::apply_fit(Fit_Kind kind)
{
    display::Screen_Display* d = display();
    if (!d)
        return;
    switch (kind) {
    case Fit_Kind::screen:
        logic_.screen_fit();
        break;
    case Fit_Kind::width:
        display::command_fit_width(*d);
        break;
    case Fit_Kind::height:
        display::command_fit_height(*d);
        break;
    case Fit_Kind::none:
        return;
    }
    // The width and height commands act on the display directly, so the bar state has to be
    // refreshed here. After a screen fit logic_ has already done it, and the second call finds
    // nothing new.
    logic_.update_scroll_bars();
    fit_ = kind;
}

void CCorvinaView::on_fit_width()
{
    apply_fit(Fit_Kind::width);
    update_step();
    // Positions go last: update_step can make scroll bars come or go, which changes the client
    // size.
    set_scroll_positions();
}

void CCorvinaView::on_fit_height()
{
    apply_fit(Fit_Kind::height);
    update_step();
    set_scroll_positions();
}

void CCorvinaView::on_home()
{
    if (!display())
        return;
    display::command_home(*display(), {logic_.client_width(), logic_.client_height()});
    update_step();
    set_scroll_positions();
}

void CCorvinaView::on_end()
{
    if (!display())
        return;
    display::command_end(*display(), {logic_.client_width(), logic_.client_height()});
    update_step();
    set_scroll_positions();
}

// Starts a measurement, or starts over and drops the points of an earlier one. The tracker has to
// go first, because it covers the client area and would take the clicks meant for the view.
void CCorvinaView::on_measure()
{
    if (!display())
        return;
    destroy_tracker();
    // Negative means not measuring, 0 waits for the first point, 1 for the second, and 2 has both.
    measure_points_ = 0;
    viewport()->setCursor(Qt::CrossCursor);
    viewport()->update();
    emit readout_changed();
}

QString CCorvinaView::measure_text() const
{
    if (!display() || measure_points_ < 0)
        return {};
    if (measure_points_ < 2)
        return measure_points_ == 0 ? QStringLiteral("Measure: click the first point")
                                    : QStringLiteral("Measure: click the second point");
    // Both points are kept in image pixels, so zooming or panning after the clicks does not change
    // the measured text.
    return QString::fromStdString(
        display::measure_text(measure_from_, measure_to_, display()->inches_per_pixel(), user_unit()));
}

QString CCorvinaView::zoom_readout() const
{
    return display() ? QString::fromStdString(display::zoom_text(display::zoom_percent(*display()))) : QString();
}

QString CCorvinaView::pointer_readout() const
{
    const display::Screen_Display* d = display();
    // The client range is half open: at a width of 800, x = 799 still gives a readout and x = 800
    // gives none.
    if (!d || pointer_.x() < 0 || pointer_.y() < 0 || pointer_.x() >= logic_.client_width() ||
        pointer_.y() >= logic_.client_height())
        return {};
    const display::Point at = display::image_point_at(*d, pointer_.x(), pointer_.y());
    const display::Size image = d->image_size();
    // The pointer can be inside the window yet over the gray beside the picture, so the image
    // point needs its own range check.
    if (at.x < 0 || at.y < 0 || at.x >= image.width || at.y >= image.height)
        return {};
    return QString::fromStdString(display::position_text(at, d->inches_per_pixel(), user_unit()));
}

// Returns true when the press was used here. Measuring is tested before Ctrl, so a Ctrl click
// during a measurement sets a point and opens no band.
bool CCorvinaView::navigation_press(const QMouseEvent* event)
{
    if (!display() || event->button() != Qt::LeftButton)
        return false;
    const QPoint at = event->position().toPoint();
    if (measure_points_ >= 0) {
        const display::Point image = display::image_point_at(*display(), at.x(), at.y());
        // At 0 or 2 the click begins a new line, so a third click replaces the finished
        // measurement. Both ends get the same point, which keeps measure_to_ valid for painting
        // until the second click.
        if (measure_points_ != 1) {
            measure_from_ = image;
            measure_to_ = image;
            measure_points_ = 1;
        } else {
            measure_to_ = image;
            measure_points_ = 2;
        }
        viewport()->update();
        emit readout_changed();
        return true;
    }
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    // The band is made once, owned by the viewport and then reused. Whether it is visible is what
    // tells the move and release handlers that a zoom drag is running.
    if (!band_)
        band_ = new QRubberBand(QRubberBand::Rectangle, viewport());
    band_origin_ = at;
    band_->setGeometry(QRect(at, QSize(1, 1)));
    band_->show();
    return true;
}

bool CCorvinaView::navigation_move(const QMouseEvent* event)
{
    // The pointer is stored and announced before any decision, so the readout follows moves that
    // this method does not claim too.
    pointer_ = event->position().toPoint();
    emit readout_changed();
    if (band_ && band_->isVisible()) {
        // Dragging up or to the left puts the second corner before the first; normalized() swaps
        // them into a proper rectangle.
        band_->setGeometry(QRect(band_origin_, pointer_).normalized());
        return true;
    }
    return measure_points_ >= 0;
}

bool CCorvinaView::navigation_release(const QMouseEvent* event)
{
    // The press already set the point, so its release is only swallowed here and cannot end a
    // band.
    if (measure_points_ >= 0 && event->button() == Qt::LeftButton)
        return true;
    if (!band_ || !band_->isVisible() || event->button() != Qt::LeftButton)
        return false;
    const QRect r = QRect(band_origin_, event->position().toPoint()).normalized();
    band_->hide();
    if (display()) {
        // QRect::right() is the last pixel inside, while edges are exclusive, hence the + 1: a
        // drag from x = 10 to x = 19 gives edges 10 and 20, ten pixels wide. The area is kept in
        // image coordinates so that it stays usable after the client size changes.
        const display::Edges image =
            display()->window_to_image_edges({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
        display::command_zoom_to_image_area(*display(), image);
        // A dragged zoom replaces any fit; a remembered kind would undo it at the next size
        // change.
        fit_ = Fit_Kind::none;
        const QSize before = viewport()->size();
        update_step();
        // Scroll bars that came or went changed the client: zoom for the new one.
        if (viewport()->size() != before) {
            display::command_zoom_to_image_area(*display(), image);
            update_step();
        }
        set_scroll_positions();
    }
    return true;
}

void CCorvinaView::paint_measure(QPainter& painter)
{
    if (measure_points_ < 1 || !display())
        return;
    // Takes the middle of the window box that the image pixel covers: edges 40 and 44 give 42. The
    // points are converted at each paint, so the line follows zoom and pan.
    const auto window_point = [this](display::Point image) {
        const display::Edges w = display()->image_to_window_edges({image.x, image.y, image.x + 1, image.y + 1});
        return QPointF((w.left + w.right) / 2.0, (w.top + w.bottom) / 2.0);
    };
    const QPointF from = window_point(measure_from_);
    const QPointF to = window_point(measure_to_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(220, 0, 0), 2));
    painter.drawLine(from, to);
    for (const QPointF& p : {from, to})
        painter.drawEllipse(p, 4, 4);
}

// Returns true when the pixels on screen are already right or have been shifted into place, and
// false when the caller must repaint everything. The shown state is stored in both cases, so the
// next call compares with this one.
bool CCorvinaView::scroll_shown_pixels()
{
    const display::Screen_Display* d = display();
    Shown_State now;
    if (d) {
        now = Shown_State{d->per_tile_size(), d->orientation(),   d->centre(), d->anchor(),
                          d->extent(),        viewport()->size(), true};
    }
    const Shown_State before = shown_;
    shown_ = now;
    // A frame or a measurement's line is drawn over the picture: paint all.
    if (!now.valid || !before.valid || tracker_ || measure_points_ >= 1 || before.per_tile != now.per_tile ||
        before.orientation != now.orientation || before.anchor != now.anchor || before.extent != now.extent ||
        before.client != now.client)
        return false;
    // Window pixels are source pixels: the window moves as the centre does.
    const int dx = before.centre.x - now.centre.x;
    const int dy = before.centre.y - now.centre.y;
    // A shift of a full client width or height leaves no shown pixel to reuse.
    if (std::abs(dx) >= now.client.width() || std::abs(dy) >= now.client.height())
        return false;
    // A centre going from x = 500 to 510 gives dx = -10: the picture moves ten pixels left, and Qt
    // asks for a repaint of just the uncovered strip.
    if (dx != 0 || dy != 0)
        viewport()->scroll(dx, dy);
    return true;
}

}  // namespace corvina::views
