// sendix: the requester program.
#include "app_context.h"
#include "config/cipher.h"
#include "config/user_settings.h"
#include "platform/dialogs.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "start_up.h"

#include <QApplication>
#include <QLabel>

#ifdef SENDIX_HAVE_MAIN_FORM
#include "main/frm_main.h"
#endif

// Sets up the Qt application, fills an AppContext with what the environment provides, and hands it
// to StartUp with the arguments. The event loop runs only when StartUp says so; otherwise its exit
// code ends the process.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(sendix::settings_organization));
    QApplication::setApplicationName(QString::fromLatin1(sendix::settings_application));

    sendix::QtDialogs dialogs;
    sendix::AppContext context;
    context.program_folder = sendix::ProgramFolder();
    context.dialogs = &dialogs;
    context.environment = sendix::environment_entries();
    context.cipher_key = sendix::cipher_key_setting();

    // The shell has already split the command line; the arguments are taken
    // as they come (the program's own name left out).
    QStringList arguments = QApplication::arguments();
    // With the program's name left in, parse_arguments could take it for the command file.
    arguments.removeFirst();

    auto make_main = [](sendix::AppContext &c) -> std::unique_ptr<QWidget> {
#ifdef SENDIX_HAVE_MAIN_FORM
        return std::make_unique<sendix::frmMain>(c);
#else
        if (!c.load_config())
            return nullptr;
        c.unload_splash();
        auto window = std::make_unique<QLabel>(c.ini_path());
        window->show();
        return window;
#endif
    };

    // The result owns the main window, so it must stay in scope until app.exec() returns.
    sendix::StartUpResult started = sendix::StartUp(context, arguments, make_main);
    if (!started.run)
        return started.exit_code;
    return app.exec();
}
