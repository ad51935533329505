// Opening, activating and linking bird windows, and their idle order.
#include "viewer/app/bird/bird_window.h"

#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/bird/bird_frame.h"
#include "viewer/app/bird/bird_view.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::bird {

namespace {

CCorvinaBirdView* bird_of(const views::CCorvinaView& view)
{
    return qobject_cast<CCorvinaBirdView*>(view.bird_view());
}

}  // namespace

CBirdFrame* open_bird_window(views::CCorvinaView& view, QWidget* main_window)
{
    if (CCorvinaBirdView* bird = bird_of(view)) {
        auto* frame = qobject_cast<CBirdFrame*>(bird->window());
        if (frame)
            frame->activate();
        return frame;
    }
    auto* frame = new CBirdFrame(&view, main_window);
    CCorvinaBirdView* bird = frame->view();
    QObject::connect(&view, &views::CCorvinaView::visible_area_changed, bird, &CCorvinaBirdView::follow_image_view);
    QObject::connect(&view, &views::CCorvinaView::orientation_changed, bird, &CCorvinaBirdView::follow_orientation);
    // The main frame's idle timer listens to the image view.
    QObject::connect(bird, &CCorvinaBirdView::idle_work_pending, &view, &views::CCorvinaView::idle_work_pending);
    // An image view that goes takes its bird window with it, once the
    // events under way are done.
    QObject::connect(&view, &QObject::destroyed, frame, &QWidget::close, Qt::QueuedConnection);
    bird->initial_update();
    frame->activate();
    return frame;
}

void open_bird_on_first_update(views::CCorvinaView& view, QWidget* main_window)
{
    // The first display is made by the view's first paint or resize: the
    // bird's window is made, sized and shown once that event is over, and
    // not at all when the view has gone meanwhile.
    QObject::connect(
        &view, &views::CCorvinaView::initial_update_done, &view,
        [&view, main_window] {
            if (settings::viewer_options().start_bird_on_open != 0 && view.display())
                open_bird_window(view, main_window);
        },
        Qt::QueuedConnection);
}

bool idle_step_with_bird(views::CCorvinaView& view)
{
    if (CCorvinaBirdView* bird = bird_of(view))
        return bird->idle_step();
    return view.idle_step();
}

bool has_idle_work_with_bird(const views::CCorvinaView& view)
{
    if (const CCorvinaBirdView* bird = bird_of(view))
        return bird->has_idle_work();
    return view.has_idle_work();
}

}  // namespace corvina::bird
