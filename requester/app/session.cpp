// Reading and writing back the run's configuration.
#include "app/session.h"

#include "config/sendix_ini.h"
#include "platform/string_table.h"
#include "widgets/dialogs.h"
#include "startup/app_context.h"

namespace sendix::app {

bool Session::load(startup::AppContext& context)
{
    const QString path = context.ini_path();
    auto loaded = read_sendix_ini(path, context.ini_context());
    if (!loaded) {
        // The splash stays on top of other windows; it must not cover the message.
        context.unload_splash();
        if (context.dialogs)
            context.dialogs->show_message(config::missing_config_message(path),
                                          platform::load_string(platform::str::ProgramName), widgets::Icon::Critical);
        end_program = true;
        exit_code = 1;
        return false;
    }
    config = std::move(*loaded);
    prompts = prompts::Prompts::from_config(config);
    pens.opaque_pens = pens::opaque_pen_numbers(config.OpaquePens);
    pens.chosen = config.LastPen;
    pens.in_use = config.LastPen;
    // The chosen table is in memory from the start, so that the first job
    // carries its resolution.
    if (config::has_usable_pen(config) && context.dialogs)
        pens.load(config.LastPen, *context.dialogs);
    multiple_requests_now = config.MultipleRequests;
    site_file_read_only = config.SaveRequest && !context.can_write_site_file(path);
    return true;
}

bool Session::save(const startup::AppContext& context) const
{
    if (!config.SaveRequest || site_file_read_only)
        return true;
    return write_sendix_ini(context.ini_path(), config, context.ini_context());
}

}  // namespace sendix::app
