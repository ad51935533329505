// Reading and writing Sendix.ini, the site configuration beside the program.
#pragma once

#include "sendix_config.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sendix::config {

// What reading and writing need from outside the file.
struct IniContext {
    QString program_folder;   // the site folder: Pens/ and the fallbacks are found here
    QStringList environment;  // "NAME=value" entries, in order
    QString cipher_key;       // see cipher_key_setting()
};

// <program folder>/Sendix.ini
QString sendix_ini_path(const QString& program_folder);

// True when the first character is "Y", "T" or "1" (any case) or the value
// begins with "-1".
bool is_true(const QString& value);

// Parses the file; no value when it is missing, not a regular file (a FIFO,
// a device), unreadable, or longer than config_file_cap.
std::optional<SendixConfig> read_sendix_ini(const QString& path, const IniContext& context);
SendixConfig parse_sendix_ini(const QByteArray& contents, const IniContext& context);

// The whole file in the writer's order, CR LF line ends.
QByteArray format_sendix_ini(const SendixConfig& config, const IniContext& context);
// Writes through a temporary file in the same folder and a rename, so a
// failure leaves the old file whole. False when the file could not be written.
bool write_sendix_ini(const QString& path, const SendixConfig& config, const IniContext& context);

// The message for a missing file, shown with the error icon: the fixed text,
// a line break and the path.
QString missing_config_message(const QString& path);

// Start folder of the browser from LastDir: absent or shorter than 2
// characters (the root "/" aside): the program's folder; a folder that does not exist: the home
// folder, and if that is missing too, the program's folder.
QString start_folder(const SendixConfig& config, const QString& program_folder);

// TempDir resolved (environment reference, one trailing "/" dropped, the
// value's case kept); the user's own temporary folder (user_temp_folder)
// when absent, empty or unresolved.
QString temp_folder(const SendixConfig& config, const QStringList& environment);

// The folder of the user's recent and saved jobs. RecallDir as it is; but a
// RecallDir with the sticky bit (a folder that many users share, as an
// installed site's is) holds one folder per user, named by the login name
// and made on first use, readable by that user alone. Empty when that
// folder belongs to someone else.
QString recall_folder(const SendixConfig& config);

// Initial text of a box from a Default... value: no value when it is an
// environment reference that finds nothing (the box keeps its text).
std::optional<QString> default_text(const QString& raw, const QStringList& environment);

// Whether LastPen names an existing pen file.
bool has_usable_pen(const SendixConfig& config);

}  // namespace sendix::config
