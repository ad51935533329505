// The start-up context's splash services for the main window's load.
#include "app_context.h"

#include "splash_screen.h"
#include "platform/string_table.h"

namespace sendix::startup {

void AppContext::set_splash_status(const QString& text)
{
    if (splash)
        splash->set_status(text);
}

void AppContext::set_splash_status(int string_id)
{
    set_splash_status(platform::load_string(string_id));
}

void AppContext::unload_splash()
{
    // The splash deletes itself when closed.
    if (splash)
        splash->close();
    splash = nullptr;
}

}  // namespace sendix::startup
