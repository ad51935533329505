// Parsing the command line as the shell and the requester give it.
#include "viewer/app/settings/command_line.h"

namespace corvina::settings {

Command_Line parse_command_line(const std::vector<std::string>& args)
{
    Command_Line line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        if (arg == "--version") {
            line.version = true;
            continue;
        }
        if (arg.rfind("--script=", 0) == 0) {
            line.script = arg.substr(9);
            continue;
        }
        const std::string flag = arg.size() > 1 ? arg.substr(1) : std::string();
        const bool known =
            flag == "m" || flag == "p" || flag == "pt" || flag == "dde" || flag == "Embedding" || flag == "Automation";
        // "/" also starts every absolute path: only the flags we know are
        // flags there; with "-" any other flag is ignored.
        if ((!arg.empty() && arg[0] == '-') || (known && arg[0] == '/')) {
            if (flag == "m") {
                line.list_mode = true;
            } else if (flag == "p") {
                line.command = Shell_Command::Print;
            } else if (flag == "pt") {
                line.command = Shell_Command::PrintTo;
                // The file comes first, then printer, driver and port.
                if (i + 1 < args.size() && line.file.empty())
                    line.file = args[++i];
                for (int k = 0; k < 3 && i + 1 < args.size(); ++k)
                    line.printer.push_back(args[++i]);
            } else if (flag == "dde") {
                line.command = Shell_Command::Dde;
            } else if (flag == "Embedding" || flag == "Automation") {
                line.embedding = true;
            }
            continue;
        }
        if (line.file.empty()) {
            line.file = arg;
            if (line.command == Shell_Command::New)
                line.command = Shell_Command::Open;
        } else {
            line.more_files.push_back(arg);
        }
    }
    if (line.list_mode || line.command != Shell_Command::Open)
        line.more_files.clear();
    // Printing never guesses: no file, or no printer for "pt" (which would
    // otherwise be the default queue, silently), is a usage error.
    if ((line.command == Shell_Command::Print || line.command == Shell_Command::PrintTo) && line.file.empty())
        line.usage_error = "no file to print";
    else if (line.command == Shell_Command::PrintTo && (line.printer.empty() || line.printer.front().empty()))
        line.usage_error = "-pt needs a printer after the file";
    return line;
}

const char* usage_text()
{
    return "Usage: corvina [FILE.tlc ...]\n"
           "       corvina -m LISTFILE   (or LISTFILE -m; \"/m\" also works)\n"
           "Shows TLC drawings. With -m, opens every name in LISTFILE: names are\n"
           "separated by blanks, tabs or line ends; a name in double quotes may hold\n"
           "blanks.\n"
           "  -p FILE            print FILE and end\n"
           "  -pt FILE PRINTER [DRIVER PORT]   print FILE to PRINTER and end\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

}  // namespace corvina::settings
