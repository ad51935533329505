// The site folder: where this run's Sendix.ini, Pens/ and Settings/ are,
// decided once at start-up, and whether its Sendix.ini can be written back.
#pragma once

#include <QString>

namespace sendix::startup {

// The folder an installed requester takes its site from; an administrator
// manages it.
inline constexpr char system_site_folder[] = "/etc/trevalon";

// The environment variable that names another site folder (tests, several
// sites on one machine).
inline constexpr char site_variable[] = "SENDIX_SITE";

// site_setting (the variable's value) when it is not empty; else the
// program folder when a Sendix.ini lies in it, as in a portable site such
// as the demo's; else system_folder. A trailing "/" is dropped (the root
// keeps its own).
QString decide_site_folder(const QString& program_folder, const QString& site_setting,
                           const QString& system_folder = QString::fromLatin1(system_site_folder));

// Whether the file at ini_path can be replaced: it is written through a
// temporary file in its folder and a rename, so both the file and the
// folder must be writable.
bool site_file_writable(const QString& ini_path);

namespace str {
inline constexpr int ConfigReadOnly = 9251;  // "The configuration file cannot be written; changes are not saved:"
}  // namespace str

}  // namespace sendix::startup
