// Parsing zor-spoold's options.
#include "tools/print-server/options.h"

#include <cstdlib>

namespace spoold {

// Raw string, so line breaks and indentation reach the reader exactly as typed. The ranges and
// defaults quoted here are repeated by hand from parse_options and Options (rescan 1 to 3600,
// default 5; stale hours 0 to 8760, default 24), so a change to one must be made in the other.
// --render-page is accepted by the parser but left out here, being internal.
const char usage_text[] = R"(NAME
    zor-spoold - the print server for Sendix's request folders

SYNOPSIS
    zor-spoold --config SENDIX.INI [--output DIR] [--log FILE] [--once] [--rescan SECONDS]
               [--stale-hours HOURS] [--pointer-folder DIR]...
    zor-spoold --server-config FILE [--config SENDIX.INI] [OPTIONS]
    zor-spoold --help | --version

DESCRIPTION
    Watches the request folder of every printer in the configuration's
    [MultiplePrinters] table. A job folder is taken once its Done.Zor
    exists: its job file is read, every file its records name is checked,
    and each is printed as one page laid out as the job asks: its scale or
    force size (sheet, scale, margins, placement, ignore-smaller), mirror,
    invert, and the size answers of CGM, PDF, EPS and PS files (TLC files
    directly; plots through vector2tlc with the job's pen file at the
    record's resolution, raster files through raster2tlc, found beside
    zor-spoold, then as Sendix.ini names them, then on PATH). The job folder then moves to Printed/ or, with a Reason.txt,
    to Rejected/ beside the request folder, one JSON line goes to the log,
    and the roll length in the printer's RollInfo.Dat is lowered by the
    paper used. A job is printed exactly once, even when the server is
    killed at any moment and started again. Each printer has its own
    worker, so a slow job on one never delays another's.

    A pointer file's target must be readable by the job's submitter (the
    owner of the job folder). A job folder that has no Done.Zor and has not
    changed for --stale-hours is moved to Stale/ beside the request folder
    (never deleted), with a log line.

    A printer bound to a CUPS queue in the server configuration gets each
    job's pages through IPP, with the job's copies, collation, media size
    and name; the job is finished once CUPS has completed it (or rejected
    when CUPS cancelled or aborted it). While the queue is stopped or
    missing, its jobs wait. Other printers keep the PDF output.

OPTIONS
    --config PATH     the site's Sendix.ini (required unless the server
                      configuration names it)
    --server-config FILE
                      zor-spoold's own settings: the site, output, log,
                      rescan, the CUPS server and each printer's queue
                      (an INI file, usually /etc/trevalon/zor-spoold.conf);
                      the command line's options come first
    --output DIR      the PDFs go to DIR/<printer>/<job>/ (default: Output
                      beside the configuration)
    --log FILE        the job log (default: DIR/zor-spoold.log)
    --once            print what is waiting, then end
    --rescan SECONDS  look again this often even without a change event
                      (1 to 3600, default 5)
    --stale-hours N   move job folders left without Done.Zor for N hours
                      to Stale/ (0 to 8760, default 24; 0: never)
    --pointer-folder DIR
                      pointer files may only lead into DIR (may be given
                      more than once; default: anywhere the submitter may read)

EXIT STATUS
    0   ended normally (--once: every job waiting was finished; or stopped
        by SIGTERM or SIGINT)
    1   the configuration or a printer's folders cannot be used, or with
        --once a job could not be finished
    2   the command line is wrong
    3   another zor-spoold serves one of the printers

SIGNALS
    SIGTERM, SIGINT   stop after the job in hand
    SIGHUP            read the configuration files again; when they cannot
                      be used, the server goes on as it was and says why
)";

// Walks the arguments once and writes each into options as it is met, over whatever options
// already holds. The first problem ends the walk, so after a non-empty result options is only
// partly filled and should not be used. A repeated option overwrites its earlier value, except
// --pointer-folder, which adds to a list.
std::string parse_options(const std::vector<std::string>& arguments, Options& options)
{
    // Render mode counts only as the very first argument; anywhere later the same word is an
    // unknown argument. It returns before the loop, so the child needs no --config and its
    // settings text is never taken for an option.
    if (!arguments.empty() && arguments[0] == "--render-page") {
        options.render_page = true;
        options.render_arguments.assign(arguments.begin() + 1, arguments.end());
        // The four are what render_page passes after the flag, in its order: input, PDF, roll
        // width, settings. The two places must change together.
        return options.render_arguments.size() == 4 ? std::string()
                                                    : "--render-page takes INPUT PDF ROLL-INCHES SETTINGS";
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Takes the argument after the current one and moves i onto it, so the loop's own ++i then
        // lands on the next option. The word is taken as it stands, even when it begins with a
        // dash.
        auto value = [&](std::string& into) -> std::string {
            // An empty value counts as a missing one, so --config "" gives "--config needs a
            // value", and into keeps what it had.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return a + " needs a value";
            into = arguments[++i];
            return {};
        };
        std::string problem;
        // --help and --version do not end the walk: an unknown argument after them is still
        // reported.
        if (a == "--help" || a == "-h")
            options.help = true;
        else if (a == "--version")
            options.version = true;
        else if (a == "--once")
            options.once = true;
        else if (a == "--config")
            problem = value(options.config);
        else if (a == "--server-config")
            problem = value(options.server_config);
        else if (a == "--output")
            problem = value(options.output);
        else if (a == "--log")
            problem = value(options.log);
        else if (a == "--rescan") {
            std::string text;
            problem = value(text);
            char* end = nullptr;
            const long seconds = std::strtol(text.c_str(), &end, 10);
            // The empty-problem test comes first so that "needs a value" is not replaced by the
            // range message. Then no digits at all ("abc"), something after the digits ("5s") and
            // numbers out of range are refused. strtol saturates on overflow, so a huge number
            // fails the range test as well.
            if (problem.empty() && (end == text.c_str() || *end || seconds < 1 || seconds > 3600))
                problem = "--rescan wants 1 to 3600 seconds, not \"" + text + "\"";
            options.rescan_seconds = static_cast<int>(seconds);
            // Without this flag an explicit --rescan 5 could not be told from the default 5.
            options.rescan_given = true;
        } else if (a == "--stale-hours") {
            std::string text;
            problem = value(text);
            char* end = nullptr;
            const long hours = std::strtol(text.c_str(), &end, 10);
            // Checked like --rescan, but 0 is allowed here because it means that job folders are
            // never moved aside.
            if (problem.empty() && (end == text.c_str() || *end || hours < 0 || hours > 8760))
                problem = "--stale-hours wants 0 to 8760 hours, not \"" + text + "\"";
            options.stale_hours = static_cast<int>(hours);
            options.stale_hours_given = true;
        } else if (a == "--pointer-folder") {
            std::string folder;
            problem = value(folder);
            // front() needs a non-empty string; the test of problem before it guarantees one,
            // since value() refuses empty text.
            if (problem.empty() && folder.front() != '/')
                problem = "--pointer-folder wants an absolute folder, not \"" + folder + "\"";
            // "/srv/plots//" is stored as "/srv/plots", while "/" keeps its only character and
            // stays the root.
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            options.pointer_folders.push_back(folder);
        } else
            problem = "unknown argument \"" + a + "\"";
        // A value stored on the way here may be a refused one, so this return must come before
        // anything uses options.
        if (!problem.empty())
            return problem;
    }
    // Either file is enough at this point, because the server configuration may name the
    // Sendix.ini itself; whether it does is not checked here.
    if (!options.help && !options.version && options.config.empty() && options.server_config.empty())
        return "--config SENDIX.INI is required";
    return {};
}

}  // namespace spoold
