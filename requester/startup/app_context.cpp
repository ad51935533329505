// The start-up context's services for the main window.
#include "app_context.h"

#include "frm_splash.h"
#include "platform/dialogs.h"
#include "platform/string_table.h"

namespace sendix {

bool AppContext::load_config()
{
    const QString path = ini_path();
    auto loaded = read_sendix_ini(path, ini_context());
    if (!loaded) {
        // The splash stays on top of other windows; it must not cover the message.
        unload_splash();
        if (dialogs)
            report_missing_config(*dialogs, path);
        end_program = true;
        exit_code = 1;
        return false;
    }
    config = std::move(*loaded);
    multiple_requests_now = config.MultipleRequests;
    return true;
}

bool AppContext::save_config() const
{
    if (!config.SaveRequest)
        return true;
    return write_sendix_ini(ini_path(), config, ini_context());
}

void AppContext::set_splash_status(const QString &text)
{
    if (splash)
        splash->set_status(text);
}

void AppContext::set_splash_status(int string_id)
{
    set_splash_status(LoadResString(string_id));
}

void AppContext::unload_splash()
{
    // The splash deletes itself when closed.
    if (splash)
        splash->close();
    splash = nullptr;
}

} // namespace sendix
