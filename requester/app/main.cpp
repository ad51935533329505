// sendix: the requester program.
#include "app/requester_window.h"
#include "config/cipher.h"
#include "config/user_settings.h"
#include "widgets/dialogs.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "startup/app_context.h"
#include "startup/make_site.h"
#include "startup/start_up.h"

#include <QApplication>

#include <cstdio>

namespace sendix::app {
namespace {

int run(int argc, char* argv[])
{
    // Answered before the toolkit starts, so that they need no display.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    switch (startup::info_request(given)) {
    case startup::InfoRequest::Version:
        std::printf("%s\n", startup::version_line().toLocal8Bit().constData());
        return 0;
    case startup::InfoRequest::Help:
        std::printf("%s", startup::help_text().toLocal8Bit().constData());
        return 0;
    case startup::InfoRequest::MakeSite:
        return startup::make_site(given.mid(given.indexOf(QStringLiteral("--make-site")) + 1),
                                  platform::environment_entries(), QString::fromLatin1(config::default_cipher_key));
    case startup::InfoRequest::None:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(config::settings_organization));
    QApplication::setApplicationName(QString::fromLatin1(config::settings_application));

    widgets::QtDialogs dialogs;
    startup::AppContext context;
    context.program_folder = platform::program_folder();
    context.site_folder =
        startup::decide_site_folder(context.program_folder, qEnvironmentVariable(startup::site_variable));
    context.dialogs = &dialogs;
    context.environment = platform::environment_entries();
    context.cipher_key = config::cipher_key_setting();

    // The shell has already split the command line; the arguments are taken
    // as they come (the program's own name left out).
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();

    auto make_main = [](startup::AppContext& c) -> startup::MainForm {
        auto form = std::make_unique<RequesterWindow>(c);
        if (form->session().end_program)
            return {nullptr, form->session().exit_code};
        return {std::move(form), 0};
    };

    startup::StartUpResult started = startup::start_up(context, arguments, make_main);
    if (!started.run)
        return started.exit_code;
    return app.exec();
}

}  // namespace
}  // namespace sendix::app

int main(int argc, char* argv[])
{
    return sendix::app::run(argc, argv);
}
