// The image view commands and scroll rules over the view's display object.
#include "viewer/app/views/tlc_view.h"

#include <algorithm>

#include "viewer/engine/orientation.h"

namespace corvina {

namespace {
bool stopped = false;
}

void stop_displays() { stopped = true; }
bool displays_stopped() { return stopped; }

bool CTLCView::initial_update(const std::string& path, std::int32_t client_width, std::int32_t client_height)
{
    return initial_update(make_view_display(path), client_width, client_height);
}

bool CTLCView::initial_update(std::unique_ptr<View_Display> display, std::int32_t client_width, std::int32_t client_height)
{
    display_ = std::move(display);
    if (!display_ || !display_->has_image()) {
        display_.reset();
        return false;
    }
    client_width_ = std::max(1, client_width);
    client_height_ = std::max(1, client_height);
    display_->set_window({0, 0, client_width_, client_height_});
    display_->miniview();
    display_->set_anchor(client_width_ / 2, client_height_ / 2);
    set_centre_to_middle();
    update_scroll_bars();
    return true;
}

void CTLCView::set_centre_to_middle()
{
    const Display_Size extent = display_->extent();
    display_->set_centre(extent.width / 2, extent.height / 2);
}

bool CTLCView::one_to_one()
{
    if (!display_)
        return true;
    const Display_Size extent = display_->extent();
    const bool larger = client_width_ < extent.width && client_height_ < extent.height;
    display_->one_to_one();
    update_scroll_bars();
    return larger;
}

void CTLCView::screen_fit()
{
    if (!display_)
        return;
    const Display_Size size = display_->image_size();
    display_->set_visible_area({0, 0, size.width, size.height});
    set_centre_to_middle();
    update_scroll_bars();
}

void CTLCView::in_by_2()
{
    if (!display_)
        return;
    const Display_Rect v = display_->visible_area(false);
    const std::int64_t L = v.left, T0 = v.top, R = v.right, B = v.bottom;
    display_->set_visible_area({static_cast<std::int32_t>((R + 3 * L) / 4), static_cast<std::int32_t>((B + 3 * T0) / 4),
                                static_cast<std::int32_t>((L + 3 * R) / 4), static_cast<std::int32_t>((T0 + 3 * B) / 4)});
    update_scroll_bars();
}

void CTLCView::out_by_2()
{
    if (!display_)
        return;
    const Display_Rect v = display_->visible_area(false);
    const std::int64_t L = v.left, T0 = v.top, R = v.right, B = v.bottom;
    std::int64_t left = (3 * L - R) / 2, top = (3 * T0 - B) / 2, right = (3 * R - L) / 2, bottom = (3 * B - T0) / 2;
    if (left < 0) {
        right += -left;
        left = 0;
    }
    if (top < 0) {
        bottom += -top;
        top = 0;
    }
    const Display_Size size = display_->image_size();
    right = std::min<std::int64_t>(right, size.width);
    bottom = std::min<std::int64_t>(bottom, size.height);
    display_->set_visible_area({static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                                static_cast<std::int32_t>(right), static_cast<std::int32_t>(bottom)});
    update_scroll_bars();
}

void CTLCView::miniview()
{
    if (!display_)
        return;
    display_->miniview();
    update_scroll_bars();
}

void CTLCView::rotate()
{
    if (!display_)
        return;
    display_->turn(engine::orientation_turn_clockwise);
    update_scroll_bars();
}

void CTLCView::mirror()
{
    if (!display_)
        return;
    display_->turn(engine::orientation_mirror_vertical);
    update_scroll_bars();
}

void CTLCView::zoom_about(bool in, std::int32_t x, std::int32_t y)
{
    if (!display_)
        return;
    // Bring the pointer's point to the middle, zoom about the middle, then
    // move it back under the pointer: window pixels are source pixels.
    const std::int32_t dx = std::clamp(x, 0, client_width_ - 1) - client_width_ / 2;
    const std::int32_t dy = std::clamp(y, 0, client_height_ - 1) - client_height_ / 2;
    Display_Point centre = display_->centre();
    display_->set_centre(std::max(0, centre.x + dx), std::max(0, centre.y + dy));
    if (in)
        in_by_2();
    else
        out_by_2();
    centre = display_->centre();
    display_->set_centre(std::max(0, centre.x - dx), std::max(0, centre.y - dy));
    update_scroll_bars();
}

void CTLCView::scroll(bool horizontal, Scroll_Request request, std::int32_t position)
{
    if (!display_)
        return;
    const std::int32_t page = horizontal ? client_width_ : client_height_;
    std::int32_t step = 0;
    switch (request) {
    case Scroll_Request::LineBack: step = -scroll_line_step; break;
    case Scroll_Request::LineForward: step = scroll_line_step; break;
    case Scroll_Request::PageBack: step = -page; break;
    case Scroll_Request::PageForward: step = page; break;
    case Scroll_Request::Thumb: {
        const Display_Size extent = display_->extent();
        const Display_Point centre = display_->centre();
        position = std::clamp(position, 0, scroll_range);
        if (horizontal)
            display_->set_centre(static_cast<std::int32_t>((std::int64_t{position} * extent.width) >> 12), centre.y);
        else
            display_->set_centre(centre.x, static_cast<std::int32_t>((std::int64_t{position} * extent.height) >> 12));
        break;
    }
    case Scroll_Request::Other: break;
    }
    if (step != 0)
        display_->pan(horizontal ? step : 0, horizontal ? 0 : step);
    update_scroll_bars();
}

void CTLCView::resize(std::int32_t width, std::int32_t height)
{
    client_width_ = std::max(1, width);
    client_height_ = std::max(1, height);
    if (!display_)
        return;
    display_->set_window({0, 0, client_width_, client_height_});
    const Display_Size extent = display_->extent();
    if (extent.width < client_width_ && extent.height < client_height_) {
        // A small picture stays centred.
        display_->set_anchor(client_width_ / 2, client_height_ / 2);
        set_centre_to_middle();
    }
    update_scroll_bars();
}

std::int32_t CTLCView::horizontal_position() const
{
    if (!display_)
        return 0;
    const std::int64_t extent = std::max(1, display_->extent().width);
    return static_cast<std::int32_t>(std::min<std::int64_t>(scroll_range, std::int64_t{display_->centre().x} * 4097 / extent));
}

std::int32_t CTLCView::vertical_position() const
{
    if (!display_)
        return 0;
    const std::int64_t extent = std::max(1, display_->extent().height);
    return static_cast<std::int32_t>(std::min<std::int64_t>(scroll_range, std::int64_t{display_->centre().y} * 4097 / extent));
}

bool CTLCView::update_scroll_bars()
{
    const bool was_h = horizontal_shown_, was_v = vertical_shown_;
    if (display_) {
        const Display_Size extent = display_->extent();
        horizontal_shown_ = extent.width >= client_width_;
        vertical_shown_ = extent.height >= client_height_;
    } else {
        horizontal_shown_ = vertical_shown_ = false;
    }
    return was_h != horizontal_shown_ || was_v != vertical_shown_;
}

}  // namespace corvina
