// zor-spoold's own configuration file (by default
// /etc/trevalon/zor-spoold.conf), an INI file:
//
//   [server]
//   sendix-ini = /etc/trevalon/Sendix.ini   the site (--config overrides)
//   output = /srv/trevalon/Output           PDFs and the log (--output)
//   log = /srv/trevalon/Output/zor-spoold.log                   (--log)
//   rescan = 5                              seconds (--rescan)
//   cups-server = /run/cups/cups.sock       a socket or host[:port]; default: the system's
//   stale-hours = 24                        unmarked job folders go to Stale/ after this (0: never; --stale-hours)
//   pointer-folders = /srv/plans:/srv/scans pointer files lead only into these (--pointer-folder)
//
//   [printer 4650]                          a printer of Sendix.ini, by its MachineType
//   queue = plotter-a                       the CUPS queue its jobs go to
//
// Lines starting with "#" or ";" are comments; keys and section names are
// compared ignoring case; blanks around "=" and values are dropped. A
// printer without a queue keeps the PDF output.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace spoold {

inline constexpr const char* default_server_config = "/etc/trevalon/zor-spoold.conf";

struct Server_Config {
    std::string sendix_ini;
    std::string output;
    std::string log;
    int rescan_seconds = 0;  // 0: not set
    std::string cups_server;
    std::map<std::string, std::string> queues;  // machine type -> CUPS queue
    int stale_hours = -1;                       // -1: not set
    std::vector<std::string> pointer_folders;   // empty: anywhere the submitter may read
};

// Fails (error names the line) on a line that is not a section, a key or a
// comment, an unknown section or key, or a value out of range.
bool parse_server_config(const std::string& text, Server_Config& config, std::string& error);
bool read_server_config(const std::string& path, Server_Config& config, std::string& error);

}  // namespace spoold
