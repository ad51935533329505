// The bird's-eye view: first display, its sizing rule, painting, idle steps
// and the tracker's owner operations that pan and zoom the image view.
#include "viewer/app/bird/bird_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

#include "viewer/app/views/corvina_view.h"
#include "viewer/app/views/tile_painter.h"

namespace corvina::bird {

namespace {

std::int32_t middle(std::int32_t low, std::int32_t high)
{
    return low + (high - low) / 2;
}

// A shift that keeps the picture (in window pixels) covering the window
// along one axis, when it does now; a picture narrower than the window is
// left to the display's own clamping.
std::int32_t keep_covering(std::int32_t shift, std::int32_t low, std::int32_t high, std::int32_t window)
{
    if (low > 0 || high < window)
        return shift;
    return std::clamp(shift, low, high - window);
}

}  // namespace

CCorvinaBirdView::CCorvinaBirdView(views::CCorvinaView* image_view, QWidget* parent)
    : QWidget(parent), image_view_(image_view)
{
    setObjectName(QStringLiteral("CCorvinaBirdView"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    if (image_view_)
        image_view_->set_bird_view(this);
}

CCorvinaBirdView::~CCorvinaBirdView()
{
    if (image_view_ && image_view_->bird_view() == this)
        image_view_->set_bird_view(nullptr);
    // The tracker calls its owner, so it goes before the rest of the view;
    // the display goes with logic_ after it.
    delete tracker_;
    tracker_ = nullptr;
}

bool CCorvinaBirdView::initial_update()
{
    if (initial_done_)
        return display() != nullptr;
    initial_done_ = true;
    if (!image_view_ || !logic_.initial_update(image_view_->document(), width(), height())) {
        update();
        return false;
    }
    display::Screen_Display& bird = *display();
    if (const display::Screen_Display* main = image_view_->display())
        bird.set_orientation(main->orientation());
    const display::Size image = bird.image_size();
    bird.set_visible_edges({0, 0, image.width, image.height});
    // The frame takes its size now; the size change runs resize_to.
    emit size_wanted(bird.oriented_size());
    bird.set_anchor_point({width() / 2, height() / 2});
    const display::Size extent = bird.extent();
    bird.set_centre_point({extent.width / 2, extent.height / 2});
    tracker_ = new views::Frame_Tracker(this, *this);
    tracker_->cover(width(), height());
    tracker_->show();
    views::Frame_Rect shown;
    if (image_area_in_window(&shown))
        tracker_->set_rectangle(shown);
    update();
    emit idle_work_pending();
    return true;
}

void CCorvinaBirdView::resize_to(int width, int height)
{
    display::Screen_Display* bird = display();
    if (!bird)
        return;
    width = std::max(1, width);
    height = std::max(1, height);
    bird->set_window(0, 0, width, height);
    const display::Size image = bird->image_size();
    bird->set_visible_edges({0, 0, image.width, image.height});
    bird->set_anchor_point({width / 2, height / 2});
    const display::Size extent = bird->extent();
    bird->set_centre_point({extent.width / 2, extent.height / 2});
    if (tracker_) {
        views::Frame_Rect shown;
        if (image_area_in_window(&shown))
            tracker_->set_rectangle(shown);
    }
    update();
    if (tracker_)
        tracker_->cover(width, height);
    emit idle_work_pending();
}

void CCorvinaBirdView::follow_image_view()
{
    views::Frame_Rect shown;
    if (!tracker_ || !image_area_in_window(&shown))
        return;
    tracker_->set_rectangle(shown);
    update();
}

void CCorvinaBirdView::follow_orientation()
{
    display::Screen_Display* bird = display();
    if (!bird || !image_view_ || !image_view_->display())
        return;
    // Taking the image view's code, rather than turning by the same step,
    // keeps the two from ever parting.
    bird->set_orientation(image_view_->display()->orientation());
    emit size_wanted(bird->oriented_size());
    resize_to(width(), height());
}

bool CCorvinaBirdView::image_area_in_window(views::Frame_Rect* rect) const
{
    const display::Screen_Display* bird = display();
    const display::Screen_Display* main = image_view_ ? image_view_->display() : nullptr;
    if (!bird || !main)
        return false;
    *rect = bird->image_to_window_edges(main->visible_edges(false));
    return true;
}

void CCorvinaBirdView::frame_moved(const views::Frame_Rect& now, const views::Frame_Rect& before, bool)
{
    views::CCorvinaView* view = image_view_;
    display::Screen_Display* bird = display();
    display::Screen_Display* main = view ? view->display() : nullptr;
    if (!bird || !main)
        return;
    // A move pans and keeps the zoom: the image view moves as far as the
    // frame did, measured in its own window pixels. Zooming to the mapped
    // rectangle at every step would change the zoom as the frame's size
    // rounds to whole pixels of the small picture.
    const display::Edges from = main->image_to_window_edges(bird->window_to_image_edges(before));
    const display::Edges to = main->image_to_window_edges(bird->window_to_image_edges(now));
    display::Point shift{middle(to.left, to.right) - middle(from.left, from.right),
                         middle(to.top, to.bottom) - middle(from.top, from.bottom)};
    // Past the image's edge the frame stops: the view shows that edge.
    const display::Size image = main->image_size();
    const display::Edges picture = main->image_to_window_edges({0, 0, image.width, image.height});
    const display::Size window = main->window_size();
    shift.x = keep_covering(shift.x, picture.left, picture.right, window.width);
    shift.y = keep_covering(shift.y, picture.top, picture.bottom, window.height);
    if (shift.x != 0 || shift.y != 0)
        view->pan_visible_area(shift);
    follow_image_view();
}

void CCorvinaBirdView::frame_resized(const views::Frame_Rect& now, const views::Frame_Rect&, bool final)
{
    // Intermediate steps only move the frame on the screen.
    if (!final)
        return;
    views::CCorvinaView* view = image_view_;
    display::Screen_Display* bird = display();
    if (!bird || !view || !view->display())
        return;
    view->set_visible_area(bird->window_to_image_edges(now));
    follow_image_view();
}

void CCorvinaBirdView::frame_double_clicked(const views::Frame_Rect&) { }

bool CCorvinaBirdView::idle_step()
{
    display::Screen_Display* bird = display();
    if (views::displays_stopped())
        return false;
    // The small picture first: it is what the user looks at to steer.
    const bool did = bird && bird->idle_step() != 0;
    if (!did && image_view_)
        image_view_->idle_step();
    return has_idle_work();
}

bool CCorvinaBirdView::has_idle_work() const
{
    return logic_.has_idle_work() || (image_view_ && image_view_->has_idle_work());
}

void CCorvinaBirdView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (display() && !views::displays_stopped())
        logic_.paint(painter, event->rect());
    else
        painter.fillRect(event->rect(), views::outside_gray());
    if (logic_.has_idle_work())
        emit idle_work_pending();
}

void CCorvinaBirdView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    resize_to(event->size().width(), event->size().height());
}

}  // namespace corvina::bird
