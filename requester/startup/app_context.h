// What StartUp hands to the main window: where the program lives, how it
// was started, the dialogs to use, and the configuration once loaded.
#pragma once

#include "command_line.h"
#include "config/sendix_config.h"
#include "config/sendix_ini.h"

#include <QPointer>
#include <QString>
#include <QStringList>

namespace sendix {

class Dialogs;
class frmSplash;

struct AppContext {
    QString program_folder;
    Dialogs *dialogs = nullptr;
    StartState start;
    QStringList environment;   // "NAME=value" entries for environment references
    QString cipher_key;

    // Filled by the main window's load (load_config below).
    SendixConfig config;
    // MultipleRequests for this run: a saved job on the command line turns
    // it off while config keeps the configured value for the writer.
    bool multiple_requests_now = false;

    // The splash window while it lives; null in scan mode and once unloaded.
    QPointer<frmSplash> splash;

    // Set by the main window's load when the program must end at once (the
    // configuration file is missing); StartUp then ends with exit_code.
    bool end_program = false;
    int exit_code = 0;

    IniContext ini_context() const { return {program_folder, environment, cipher_key}; }
    QString ini_path() const { return sendix_ini_path(program_folder); }

    // Reads Sendix.ini into config. When it is missing: the message box,
    // end_program set, false returned.
    bool load_config();
    // Writes Sendix.ini back when SaveRequest is on (config must hold the
    // values at exit); false only when a write was due and failed.
    bool save_config() const;

    // Status text on the splash window, if it is shown.
    void set_splash_status(const QString &text);
    void set_splash_status(int string_id);
    void unload_splash();
};

} // namespace sendix
