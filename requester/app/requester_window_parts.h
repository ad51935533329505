// What the main window's source files share: twips and pixels.
#pragma once

#include "config/user_settings.h"

namespace sendix::app {

inline int tw(int pixels)
{
    return config::pixels_to_twips(pixels);
}
inline int px(int twips)
{
    return config::twips_to_pixels(twips);
}

}  // namespace sendix::app
