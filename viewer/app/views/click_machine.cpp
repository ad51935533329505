// The click machine's table and the cursor's show/hide count.
#include "viewer/app/views/click_machine.h"

#include <algorithm>
#include <initializer_list>

namespace corvina::views::mouse {

namespace {

// Decides what one mouse button's events mean and how deeply the pointer is hidden. A machine
// changes only its own state and returns the steps for its caller to carry out in order; it runs
// no timer and no action itself. The hold functions work on the count handed to them, and the
// count calls its hook only when the pointer's visibility changes.
Click_Steps steps(std::initializer_list<Click_Step> list)
{
    Click_Steps made;
    // The array holds three steps, as many as the longest list below (a press while a click
    // waits); a fourth would be written past its end.
    for (Click_Step step : list)
        made.steps[static_cast<std::size_t>(made.count++)] = step;
    return made;
}

}  // namespace

Click_Steps Click_Machine::handle(Click_Event event)
{
    using enum Click_Step;
    switch (state_) {
    case Click_State::idle:
        if (event == Click_Event::down) {
            state_ = Click_State::pressed;
            return steps({start_timer, remember_press});
        }
        return {};
    case Click_State::pressed:
        if (event == Click_Event::up) {
            state_ = Click_State::released;
            return steps({remember_press});
        }
        if (event == Click_Event::timer) {
            state_ = Click_State::panning;
            return steps({enter_hold});
        }
        return {};
    case Click_State::released:
        switch (event) {
        case Click_Event::down:
            // The pending click happens first; the new press starts afresh.
            state_ = Click_State::pressed;
            return steps({click_action, start_timer, remember_press});
        case Click_Event::timer:
            // The timer keeps running after this tick; the next one finds the machine idle and
            // gives no steps.
            state_ = Click_State::idle;
            return steps({click_action});
        // The waiting single click is dropped, so a quick pair runs only the double-click action.
        case Click_Event::double_click:
            state_ = Click_State::idle;
            return steps({stop_timer, double_click_action});
        case Click_Event::up:
            return {};
        }
        return {};
    case Click_State::panning:
        if (event == Click_Event::up) {
            state_ = Click_State::idle;
            return steps({leave_hold});
        }
        return {};
    }
    return {};
}

void Cursor_Count::hide()
{
    // Only the step from 0 to -1 calls the hook; a second hide, to -2, is just counted and needs
    // its own show.
    if (--count_ == -1 && hook_)
        hook_(false);
}

void Cursor_Count::show()
{
    if (++count_ == 0 && hook_)
        hook_(true);
}

void Cursor_Count::show_fully()
{
    while (count_ < 0)
        show();
}

void start_hold_cursor(Cursor_Count& cursor, bool pan_when_pressed, bool pan_with_buttons_up)
{
    if (pan_with_buttons_up && !pan_when_pressed)
        cursor.show_fully();
    else if (!pan_with_buttons_up && pan_when_pressed)
        cursor.hide();
}

void end_hold_cursor(Cursor_Count& cursor, bool pan_when_pressed, bool pan_with_buttons_up)
{
    if (pan_with_buttons_up && !pan_when_pressed)
        cursor.hide();
    else if (!pan_with_buttons_up && pan_when_pressed)
        cursor.show_fully();
}

}  // namespace corvina::views::mouse
