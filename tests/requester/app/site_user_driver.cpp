// One user of an installed site, for the two-user check: the real main
// window on the site SENDIX_SITE names, driven without a screen. Each round
// tags a plot, views it (imported by the real converter, ViewList.Dat
// written, the viewer's start recorded), converts it to TLC into the user's
// home and submits it. Ends 0 when every step worked and no message but the
// submission's success was shown; otherwise prints what went wrong, 1.
// Usage: site_user_driver PLOT ROUNDS
#include "app/requester_window.h"
#include "config/cipher.h"
#include "jobs/job_data_panel.h"
#include "platform/environment.h"
#include "widgets/scripted_dialogs.h"
#include "startup/app_context.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <memory>

namespace {

int fail(const QString& what)
{
    std::fprintf(stderr, "site_user_driver (uid %d): %s\n", static_cast<int>(::getuid()),
                 what.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3)
        return fail(QStringLiteral("usage: site_user_driver PLOT ROUNDS"));
    QApplication app(argc, argv);
    const QString plot = QString::fromLocal8Bit(argv[1]);
    const int rounds = std::atoi(argv[2]);
    const QString home = QDir::homePath();

    sendix::widgets::ScriptedDialogs dialogs;
    sendix::startup::AppContext context;
    context.site_folder = qEnvironmentVariable(sendix::startup::site_variable);
    context.program_folder = context.site_folder;
    context.dialogs = &dialogs;
    context.environment = sendix::platform::environment_entries();
    context.cipher_key = QString::fromLatin1(sendix::config::default_cipher_key);

    QStringList viewed;
    {
        sendix::app::RequesterWindow form(context);
        if (form.session().end_program)
            return fail(QStringLiteral("the site could not be loaded"));
        form.activate();
        form.conversion().start_viewer = [&](const QString&, const QStringList& arguments) {
            // What the viewer would open must be there when it starts.
            QFile list(arguments.value(1));
            if (list.open(QIODevice::ReadOnly))
                viewed << QString::fromUtf8(list.readAll());
            return true;
        };
        const QDir out(home + QStringLiteral("/converted"));
        QDir().mkpath(out.path());
        // The menus' own paths: View All Tagged Images, Convert All To
        // (the site's first output type, TLC) into the current folder, and
        // Submit.
        QDir::setCurrent(out.path());
        const QString converted = out.filePath(QFileInfo(plot).completeBaseName() + QStringLiteral(".TLC"));
        for (int round = 0; round < rounds; ++round) {
            form.append_selected(plot);
            form.update_controls();
            form.view_tagged_images();
            QFile::remove(converted);
            form.convert_tagged_here_to(0);
            if (!QFileInfo(converted).size()) {
                QStringList said;
                for (const auto& shown : dialogs.shown)
                    said << shown.text;
                return fail(
                    QStringLiteral("round %1: no converted TLC file; shown: %2").arg(round).arg(said.join(u'|')));
            }
            form.job_panel()->submit_clicked();
        }
        form.close();
    }
    if (viewed.size() != rounds)
        return fail(QStringLiteral("the viewer was started %1 times, not %2").arg(viewed.size()).arg(rounds));
    for (const QString& list : viewed)
        if (!list.contains(QStringLiteral(".001")))
            return fail(QStringLiteral("ViewList.Dat names no imported image: ") + list);
    int successes = 0;
    for (const auto& shown : dialogs.shown) {
        if (shown.text == QStringLiteral("Submit Completed Successfully"))
            ++successes;
        else
            return fail(QStringLiteral("shown: ") + shown.text);
    }
    if (successes != rounds)
        return fail(QStringLiteral("%1 submissions of %2 completed").arg(successes).arg(rounds));
    return 0;
}
