// What start-up decides and hands to the main window: where the program
// lives, how it was started, the dialogs to use, the environment and the
// cipher key, and the splash window while it is shown.
#pragma once

#include "command_line.h"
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

    // The splash window while it lives; null in scan mode and once unloaded.
    QPointer<frmSplash> splash;

    // How Sendix.ini is found and read for this run.
    IniContext ini_context() const { return {program_folder, environment, cipher_key}; }
    QString ini_path() const { return sendix_ini_path(program_folder); }

    // Status text on the splash window, if it is shown.
    void set_splash_status(const QString &text);
    void set_splash_status(int string_id);
    void unload_splash();
};

} // namespace sendix
