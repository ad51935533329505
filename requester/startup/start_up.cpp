// From the command line to the main window.
#include "start_up.h"

#include "app_context.h"
#include "frm_splash.h"
#include "platform/dialogs.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QCursor>

namespace sendix {

StartUpResult StartUp(AppContext &context, const QStringList &arguments,
                      const MainFormFactory &make_main)
{
    StartUpResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;

    context.start = parse_arguments(arguments);
    if (context.start.usage_error) {
        if (context.dialogs)
            context.dialogs->show_message(usage_message(LoadResString(str::MustSupplyScanFile)),
                                          usage_title(), Icon::Critical);
        result.exit_code = 2;
        return result;
    }

    if (!context.start.ScanMode) {
        auto *splash = new frmSplash;
        context.splash = splash;
        splash->show();
        QApplication::processEvents();
    }

    result.main_form = make_main ? make_main(context) : nullptr;
    if (context.end_program || !result.main_form) {
        result.main_form.reset();
        context.unload_splash();
        result.exit_code = context.end_program ? context.exit_code : 1;
        return result;
    }
    result.run = true;
    return result;
}

} // namespace sendix
