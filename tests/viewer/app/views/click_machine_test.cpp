// The click machine's whole table, state by event, and the cursor count of
// a press-and-hold under each pair of options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/app/views/click_machine.h"

namespace corvina::views::mouse {
namespace {

using enum Click_Step;
using E = Click_Event;
using S = Click_State;

// States are reached through events, as a user's mouse would do it, and the check at the end tells
// a wrong starting point from a wrong table row.
Click_Machine in_state(S state)
{
    Click_Machine m;
    switch (state) {
    case S::idle:
        break;
    case S::pressed:
        m.handle(E::down);
        break;
    case S::released:
        m.handle(E::down), m.handle(E::up);
        break;
    case S::panning:
        m.handle(E::down), m.handle(E::timer);
        break;
    }
    EXPECT_EQ(m.state(), state);
    return m;
}

TEST(ClickMachine, EveryStateAndEvent)
{
    struct Row {
        S from;
        E event;
        std::vector<Click_Step> steps;
        S to;
    };
    // All 16 pairs of four states and four events are here, so a new state or event needs its rows
    // too. The press starts a timer that the release does not stop: if it ends while still pressed
    // the hold begins, if after the release the click is carried out. A second press in the
    // released state first delivers the waiting click, so none is lost. A row without steps and
    // with the same state is an ignored event.
    const Row table[] = {
        {S::idle, E::down, {start_timer, remember_press}, S::pressed},
        {S::idle, E::up, {}, S::idle},
        {S::idle, E::timer, {}, S::idle},
        {S::idle, E::double_click, {}, S::idle},
        {S::pressed, E::down, {}, S::pressed},
        {S::pressed, E::up, {remember_press}, S::released},
        {S::pressed, E::timer, {enter_hold}, S::panning},
        {S::pressed, E::double_click, {}, S::pressed},
        {S::released, E::down, {click_action, start_timer, remember_press}, S::pressed},
        {S::released, E::up, {}, S::released},
        {S::released, E::timer, {click_action}, S::idle},
        {S::released, E::double_click, {stop_timer, double_click_action}, S::idle},
        {S::panning, E::down, {}, S::panning},
        {S::panning, E::up, {leave_hold}, S::idle},
        {S::panning, E::timer, {}, S::panning},
        {S::panning, E::double_click, {}, S::panning},
    };
    for (const Row& row : table) {
        Click_Machine m = in_state(row.from);
        const Click_Steps out = m.handle(row.event);
        // Vectors are compared, so the order of the steps counts as well.
        EXPECT_EQ(std::vector<Click_Step>(out.begin(), out.end()), row.steps)
            << "state " << int(row.from) << " event " << int(row.event);
        EXPECT_EQ(m.state(), row.to) << "state " << int(row.from) << " event " << int(row.event);
    }
}

TEST(ClickMachine, HoldCursorUnderEachPairOfOptions)
{
    struct Row {
        bool pan_when_pressed, pan_with_buttons_up;
        int during, after;  // the count in the hold and after it
        std::string hooks;  // 'h' hidden, 's' shown again
    };
    // With panning only while pressed, the cursor is hidden for the hold and shown after it. With
    // panning only with buttons up, it is hidden when the hold ends and stays so. Both or neither
    // leave it alone.
    const Row table[] = {
        {true, false, -1, 0, "hs"},
        {false, true, 0, -1, "h"},
        {true, true, 0, 0, ""},
        {false, false, 0, 0, ""},
    };
    for (const Row& row : table) {
        std::string hooks;
        // The hook appends a letter for each call, so the string records the order as well as the
        // number of calls.
        Cursor_Count count([&](bool shown) { hooks += shown ? 's' : 'h'; });
        start_hold_cursor(count, row.pan_when_pressed, row.pan_with_buttons_up);
        EXPECT_EQ(count.count(), row.during);
        end_hold_cursor(count, row.pan_when_pressed, row.pan_with_buttons_up);
        EXPECT_EQ(count.count(), row.after);
        EXPECT_EQ(hooks, row.hooks);
    }
}

// The hook reports changes of visibility and not calls: three hides give one report, and one
// show_fully brings the count back to 0.
TEST(ClickMachine, ShowingFullyUndoesEveryHide)
{
    int hides = 0, shows = 0;
    Cursor_Count count([&](bool shown) { ++(shown ? shows : hides); });
    count.hide();
    count.hide();
    count.hide();
    count.show_fully();
    EXPECT_EQ(count.count(), 0);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 1);
    // Showing a cursor that is already shown must not lift the count above 0, or the next hide
    // would not hide it.
    count.show_fully();
    EXPECT_EQ(count.count(), 0);
}

}  // namespace
}  // namespace corvina::views::mouse
