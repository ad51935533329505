// The keyboard's lock indicators through XKB; the toolkit does not say.
#include "viewer/app/frames/lock_keys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace corvina::frames {

Lock_Keys lock_keys()
{
    Lock_Keys keys;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    unsigned int state = 0;
    if (!display || XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success)
        return keys;
    // The core keyboard's usual indicator order: Caps, Num, Scroll.
    keys.caps = (state & 1u) != 0;
    keys.num = (state & 2u) != 0;
    keys.scroll = (state & 4u) != 0;
    return keys;
}

}  // namespace corvina::frames
