// The viewer's command line: list mode ("-m" or "/m", before or after the
// list file's name), one file or several, the print hooks, the embedding flags, and
// --help / --version. Unknown flags are ignored.
#pragma once

#include <string>
#include <vector>

namespace corvina::settings {

enum class Shell_Command { New, Open, Print, PrintTo, Dde };

struct Command_Line {
    bool list_mode = false;
    bool embedding = false;  // "Embedding" or "Automation": stay hidden
    bool help = false;
    bool version = false;
    Shell_Command command = Shell_Command::New;
    std::string file;  // the first argument that is not a flag
    // Further files to open, as a file manager passes several at once
    // (never in list mode, where only the list file counts).
    std::vector<std::string> more_files;
    // After "pt": printer, driver and port, as given.
    std::vector<std::string> printer;
    // A hidden test hook: commands run after start-up ("fit,in,pan").
    std::string script;
    // Why the line cannot be carried out ("" when it can): a print flag
    // without its file, or "pt" without a printer.
    std::string usage_error;
};

// args without the program name.
Command_Line parse_command_line(const std::vector<std::string>& args);

const char* usage_text();

}  // namespace corvina::settings
