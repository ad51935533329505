// The requester's command line: "Sendix [Options] [<file>]".
#pragma once

#include <QString>
#include <QStringList>

namespace sendix::startup {

inline constexpr int max_arguments = 20;

// Start-up state, set once and never changed afterwards.
struct StartState {
    QStringList CommandArgs;  // at most max_arguments
    int ArgCount = 0;
    bool ScanMode = false;
    QString ScanFile;
    QString CommandFile;
    // /S came without a scan file: the usage message must be shown.
    bool usage_error = false;
};

// Splits a command-line text: a double quote toggles a quoted stretch and is
// dropped; outside quotes blanks and tabs separate; at most max_arguments.
QStringList split_command_line(const QString& text);

// Reads the options and the command file from arguments already split (the
// first max_arguments are looked at).
StartState parse_arguments(const QStringList& arguments);

// "--version" and "--help" anywhere on the command line ask for an answer
// on standard output instead of a window, and "--make-site" first makes a
// site's folders (startup/make_site.h); the first one found counts.
enum class InfoRequest { None, Version, Help, MakeSite };
InfoRequest info_request(const QStringList& arguments);
// "sendix 2.1.7": the program's name and the build's version.
QString version_line();
// The usage lines, as the usage message shows them after its error line.
QString usage_text();
// What `sendix --help` prints: the usage lines with the program's installed
// name, and the options answered without a window.
QString help_text();

// The usage message's text for `error` ("Command line error: ..." and the
// usage lines), and its title.
QString usage_message(const QString& error);
QString usage_title();

}  // namespace sendix::startup
