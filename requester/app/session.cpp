// Reading and writing back the run's configuration.
#include "app/session.h"

#include "config/sendix_ini.h"
#include "startup/app_context.h"

namespace sendix {

bool Session::load(AppContext &context)
{
    const QString path = context.ini_path();
    auto loaded = read_sendix_ini(path, context.ini_context());
    if (!loaded) {
        // The splash stays on top of other windows; it must not cover the message.
        context.unload_splash();
        if (context.dialogs)
            report_missing_config(*context.dialogs, path);
        end_program = true;
        exit_code = 1;
        return false;
    }
    config = std::move(*loaded);
    prompts = Prompts::from_config(config);
    multiple_requests_now = config.MultipleRequests;
    return true;
}

bool Session::save(const AppContext &context) const
{
    if (!config.SaveRequest)
        return true;
    return write_sendix_ini(context.ini_path(), config, context.ini_context());
}

} // namespace sendix
