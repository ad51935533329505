// From the command line to the main window.
#include "start_up.h"

#include "app_context.h"
#include "splash_screen.h"
#include "widgets/busy_pointer.h"
#include "widgets/dialogs.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QCursor>

namespace sendix::startup {

StartUpResult start_up(AppContext& context, const QStringList& arguments, const MainFormFactory& make_main)
{
    StartUpResult result;
    widgets::BusyPointer busy;

    context.start = parse_arguments(arguments);
    if (context.start.usage_error) {
        if (context.dialogs)
            context.dialogs->show_message(usage_message(platform::load_string(platform::str::MustSupplyScanFile)),
                                          usage_title(), widgets::Icon::Critical);
        result.exit_code = 2;
        return result;
    }

    if (!context.start.ScanMode) {
        auto* splash = new SplashScreen;
        context.splash = splash;
        splash->show();
        if (context.dialogs)
            context.dialogs->set_parent(splash);
        QApplication::processEvents();
    }

    MainForm made = make_main ? make_main(context) : MainForm{};
    if (!made.window) {
        context.unload_splash();
        result.exit_code = made.exit_code;
        return result;
    }
    result.main_form = std::move(made.window);
    result.run = true;
    return result;
}

}  // namespace sendix::startup
