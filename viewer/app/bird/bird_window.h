// What the main frame does with bird's-eye windows: "&Bird Window" opens one
// for an image view or activates the one it has, the option
// start_bird_on_open opens one at every image view's first update, and idle
// steps go to the bird's display before the image view's.
#pragma once

class QWidget;

namespace corvina::views {
class CCorvinaView;
}

namespace corvina::bird {

class CBirdFrame;

// The image view's bird window, made and shown (first update run, at the
// work area's top-left) or, when it has one, activated.
CBirdFrame* open_bird_window(views::CCorvinaView& view, QWidget* main_window);

// Opens the bird window when the view's first display is made, if the
// option start_bird_on_open is on then and the file could be shown.
void open_bird_on_first_update(views::CCorvinaView& view, QWidget* main_window);

// One idle step for view: its bird's display first, then its own; true
// while either has more to do.
bool idle_step_with_bird(views::CCorvinaView& view);
bool has_idle_work_with_bird(const views::CCorvinaView& view);

}  // namespace corvina::bird
