// What one mouse button's presses, releases, double clicks and timer ticks
// mean on the image view: a small state machine per button that says which
// steps the view takes (timer, click or double-click action, the cursor of
// a press-and-hold), and the cursor's show/hide count. No window needed.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace corvina::views::mouse {

enum class Click_State : std::uint8_t {
    idle = 0,
    pressed = 1,   // down and still held, the double-click time not yet over
    released = 2,  // a click waits for the double-click time or a double click
    panning = 3,   // held longer than the double-click time
};

enum class Click_Event : std::uint8_t { down, up, timer, double_click };

// The view's steps, in the order it takes them.
enum class Click_Step : std::uint8_t {
    start_timer,  // (re)start the button's timer at the double-click time
    stop_timer,
    remember_press,       // keep the event's point and key flags
    click_action,         // the button's click action
    double_click_action,  // the button's double-click action
    enter_hold,           // the cursor on entering a press-and-hold
    leave_hold,           // the cursor on leaving it
};

struct Click_Steps {
    std::array<Click_Step, 3> steps{};
    int count = 0;
    const Click_Step* begin() const { return steps.data(); }
    const Click_Step* end() const { return steps.data() + count; }
    bool operator==(const Click_Steps& other) const
    {
        return count == other.count && std::equal(begin(), end(), other.begin());
    }
};

// One button's machine. The timer is periodic and only a double click stops
// it: ticks in the idle and panning states are ignored.
class Click_Machine {
public:
    Click_State state() const { return state_; }
    Click_Steps handle(Click_Event event);

private:
    Click_State state_ = Click_State::idle;
};

// The pointer's show/hide count, shared by every view of the program: the
// pointer shows while the count is at least 0. The hook is called with false
// when the count drops below 0 and with true when it comes back to 0.
class Cursor_Count {
public:
    explicit Cursor_Count(std::function<void(bool shown)> hook) : hook_(std::move(hook)) { }
    int count() const { return count_; }
    void hide();
    void show();
    // Raises the count until the pointer shows.
    void show_fully();

private:
    std::function<void(bool)> hook_;
    int count_ = 0;
};

// The cursor on entering and leaving a press-and-hold, from the button's own
// pan-when-pressed option and pan-with-buttons-up: shown all the way or
// hidden once, and the opposite on leaving; nothing when both are on or off.
void start_hold_cursor(Cursor_Count& cursor, bool pan_when_pressed, bool pan_with_buttons_up);
void end_hold_cursor(Cursor_Count& cursor, bool pan_when_pressed, bool pan_with_buttons_up);

}  // namespace corvina::views::mouse
