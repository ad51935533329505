// The size and place of a bird's-eye frame for an image: a quarter of the
// screen's work area, grown on its shorter side to the image's proportions,
// and never larger than the work area. Plain arithmetic, no window.
#pragma once

#include <cstdint>

#include "viewer/app/display/display_types.h"

namespace corvina::bird {

struct Frame_Placement {
    // The client area: the picture's room, 4 pixels more than the picture
    // itself each way so that the frame around the whole image still shows.
    display::Size client;
    // The outer size, borders included (client plus border).
    display::Size frame;
    // Where the frame's outer top-left corner goes on the screen.
    display::Point position;
};

// oriented: the image's size as shown (width and height exchanged after a
// quarter turn); border: the frame's width and height minus its client's;
// work_area: the screen's full-screen client size, its top-left corner at
// work_origin. An empty image or a screen too small for a frame still gives
// a client of at least one pixel each way.
Frame_Placement place_bird_frame(display::Size oriented, display::Size border, display::Size work_area,
                                 display::Point work_origin = {});

}  // namespace corvina::bird
