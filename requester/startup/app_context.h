// What start-up decides and hands to the main window: where the program
// lives and where its site is, how it was started, the dialogs to use, the
// environment and the cipher key, and the splash window while it is shown.
#pragma once

#include "command_line.h"
#include "config/sendix_ini.h"
#include "platform/paths.h"
#include "site_folder.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::startup {

class SplashScreen;

struct AppContext {
    QString program_folder;
    // Sendix.ini, Pens/ and Settings/ (see decide_site_folder). A context
    // that names only program_folder (tests) takes that as its site.
    QString site_folder;
    // Whether the site's Sendix.ini can be written back; replaceable for
    // runs whose permissions do not bind (root may write any file).
    bool (*can_write_site_file)(const QString& ini_path) = site_file_writable;
    widgets::Dialogs* dialogs = nullptr;
    StartState start;
    QStringList environment;  // "NAME=value" entries for environment references
    QString cipher_key;

    // The splash window while it lives; null in scan mode and once unloaded.
    QPointer<SplashScreen> splash;

    QString site() const { return site_folder.isEmpty() ? program_folder : site_folder; }
    QString pens_folder() const { return platform::join_path(site(), QStringLiteral("Pens")); }
    QString settings_folder() const { return platform::join_path(site(), QStringLiteral("Settings")); }

    // How Sendix.ini is found and read for this run.
    config::IniContext ini_context() const { return {site(), environment, cipher_key}; }
    QString ini_path() const { return config::sendix_ini_path(site()); }

    // Status text on the splash window, if it is shown.
    void set_splash_status(const QString& text);
    void set_splash_status(int string_id);
    void unload_splash();
};

}  // namespace sendix::startup
