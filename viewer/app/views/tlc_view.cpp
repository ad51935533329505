// The image view's logic over its display object: the commands and scroll
// rules are the display's own (view_commands.h); this adds the wheel zoom,
// the scroll-bar state and the stop after an engine error.
#include "viewer/app/views/tlc_view.h"

#include <algorithm>

#include "viewer/app/views/tile_painter.h"

namespace corvina::views {

namespace {
// One flag for all views of the process. Only stop_displays sets it and nothing clears it.
bool stopped = false;
}

// From here on no view paints or does idle work; commands and scrolling still change the display's
// state.
void stop_displays()
{
    stopped = true;
}
bool displays_stopped()
{
    return stopped;
}

bool CTLCView::initial_update(const std::string& path, std::int32_t client_width, std::int32_t client_height)
{
    return initial_update(document::Tlc_Document::opened(path), client_width, client_height);
}

// On failure the view is left without a display, which the other methods accept. The client size
// is stored before the open, so a later show_document can still use it.
bool CTLCView::initial_update(std::shared_ptr<document::Tlc_Document> document, std::int32_t client_width,
                              std::int32_t client_height)
{
    // At least one pixel each way, since zoom_about clamps to 0 .. width - 1 and std::clamp needs
    // an upper bound that is not below the lower one.
    client_ = {std::max(1, client_width), std::max(1, client_height)};
    display_ = std::make_unique<display::Screen_Display>();
    if (display_->open_document(std::move(document)) != 0 || !display_->has_main_reader()) {
        display_.reset();
        update_scroll_bars();
        return false;
    }
    display::first_display(*display_, client_);
    // Taken right after the first display, as the state that showing_first_display compares with.
    first_state_ = picture_state();
    update_scroll_bars();
    return true;
}

// The new display is built beside the old one, so a document that fails to open leaves the current
// picture in place. If the user had changed the picture, orientation, zoom and position are
// carried over.
bool CTLCView::show_document(std::shared_ptr<document::Tlc_Document> document)
{
    if (!display_)
        return initial_update(std::move(document), client_.width, client_.height);
    auto next = std::make_unique<display::Screen_Display>();
    if (next->open_document(std::move(document)) != 0)
        return false;
    const bool first = showing_first_display();
    const Picture_State before = picture_state();
    const display::Size old_size = display_->image_size();
    display::first_display(*next, client_);
    if (!first) {
        // Set before the sizes are compared, so that both are taken in the same orientation.
        next->set_orientation(before.orientation);
        if (next->image_size() == old_size) {
            if (before.source == display::Source_Kind::main_image)
                next->one_to_one();
            else if (before.source == display::Source_Kind::miniview)
                next->miniview();
            else
                next->set_zoom(before.per_tile);
            // Anchor and centre name places in the picture, so they are carried over only for an
            // equal image size, and after the zoom has been chosen. Any other size gets a screen
            // fit.
            next->set_anchor_point(before.anchor);
            next->set_centre_point(before.centre);
        } else {
            display::command_screen_fit(*next);
        }
    }
    // The old display goes now, and with it its temporary files.
    display_ = std::move(next);
    // An untouched picture stays untouched in this sense and is laid out afresh at the next
    // resize; a carried-over one must not be.
    if (first)
        first_state_ = picture_state();
    else
        first_state_.reset();
    update_scroll_bars();
    return true;
}

// Needs a display: callers check display_ first or have just set it.
CTLCView::Picture_State CTLCView::picture_state() const
{
    return Picture_State{display_->per_tile_size(), display_->centre(), display_->anchor(), display_->orientation(),
                         display_->source_kind()};
}

// Compares states instead of noting commands, so a picture brought back to exactly its first state
// counts as untouched again.
bool CTLCView::showing_first_display() const
{
    return display_ && first_state_ && picture_state() == *first_state_;
}

bool CTLCView::one_to_one()
{
    if (!display_)
        return true;
    const bool at_once = display::command_one_to_one(*display_, client_);
    update_scroll_bars();
    return at_once;
}

void CTLCView::one_to_one_about_centre()
{
    if (display_)
        display_->one_to_one();
    update_scroll_bars();
}

// As in the commands below, the bars are refreshed even without a display, which gives the default
// state.
void CTLCView::screen_fit()
{
    if (display_)
        display::command_screen_fit(*display_);
    update_scroll_bars();
}

void CTLCView::in_by_2()
{
    if (display_)
        display::command_zoom_in(*display_);
    update_scroll_bars();
}

void CTLCView::out_by_2()
{
    if (display_)
        display::command_zoom_out(*display_);
    update_scroll_bars();
}

void CTLCView::miniview()
{
    if (display_)
        display::command_miniview(*display_);
    update_scroll_bars();
}

void CTLCView::rotate()
{
    if (display_)
        display::command_rotate(*display_);
    update_scroll_bars();
}

void CTLCView::mirror()
{
    if (display_)
        display::command_mirror(*display_);
    update_scroll_bars();
}

// In a client 800 wide, a pointer at x = 500 gives dx = 100: a centre at 1000 moves to 1100, the
// zoom runs about that, and 100 is taken off the new centre.
void CTLCView::zoom_about(bool in, std::int32_t x, std::int32_t y)
{
    if (!display_)
        return;
    // Bring the pointer's point to the middle, zoom about the middle, then
    // move it back under the pointer: window pixels are source pixels.
    const std::int32_t dx = std::clamp(x, 0, client_.width - 1) - client_.width / 2;
    const std::int32_t dy = std::clamp(y, 0, client_.height - 1) - client_.height / 2;
    display::Point centre = display_->centre();
    // Near the picture's start the sum can go negative, for example 30 - 100, and is held at 0.
    display_->set_centre_point({std::max(0, centre.x + dx), std::max(0, centre.y + dy)});
    if (in)
        display::command_zoom_in(*display_);
    else
        display::command_zoom_out(*display_);
    // Read again, because the zoom may have changed the centre's coordinates; the old value would
    // put the picture elsewhere.
    centre = display_->centre();
    display_->set_centre_point({std::max(0, centre.x - dx), std::max(0, centre.y - dy)});
    update_scroll_bars();
}

void CTLCView::scroll(bool horizontal, Scroll_Request request, std::int32_t position)
{
    if (display_)
        display::scroll(*display_, horizontal ? display::Scroll_Axis::horizontal : display::Scroll_Axis::vertical,
                        request, position, client_);
    update_scroll_bars();
}

void CTLCView::resize(std::int32_t width, std::int32_t height)
{
    client_ = {std::max(1, width), std::max(1, height)};
    // An untouched picture is laid out anew for the new size and its state recorded again, so that
    // the next resize still recognises it.
    if (showing_first_display()) {
        display::first_display(*display_, client_);
        first_state_ = picture_state();
    } else {
        // Forgotten for good, so a later return to the old state is not taken for the first
        // display.
        first_state_.reset();
        if (display_)
            display::resize(*display_, client_);
    }
    update_scroll_bars();
}

display::Scroll_Positions CTLCView::scroll_positions() const
{
    return display_ ? display::scroll_positions(*display_) : display::Scroll_Positions{};
}

// Returns whether the bars differ from the last call. The commands here drop that answer.
bool CTLCView::update_scroll_bars()
{
    const display::Scroll_Bars before = bars_;
    bars_ = display_ ? display::scroll_bars_shown(*display_, client_) : display::Scroll_Bars{};
    return !(before == bars_);
}

void CTLCView::paint(QPainter& painter, const QRect& dirty)
{
    // The qualifier is needed: a plain paint would find this member instead of the free function.
    if (display_ && !stopped)
        views::paint(*display_, painter, dirty);
}

// Does one step for each call and returns true while more work is left, so the caller can stop at
// false.
bool CTLCView::idle_step()
{
    if (!display_ || stopped)
        return false;
    display_->idle_step();
    return display_->idle_work_left();
}

bool CTLCView::has_idle_work() const
{
    return display_ && !stopped && display_->idle_work_left();
}

}  // namespace corvina::views
