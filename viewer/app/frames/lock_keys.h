// Whether Caps Lock, Num Lock and Scroll Lock are on, for the status bar's
// indicators: asked of the X server when there is one, all off otherwise.
#pragma once

namespace corvina::frames {

struct Lock_Keys {
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

Lock_Keys lock_keys();

}  // namespace corvina::frames
