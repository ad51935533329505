// zor-spoold: the demo site's print server.
#include "tools/print-server/child_process.h"
#include "tools/print-server/fs_ops.h"
#include "tools/print-server/options.h"
#include "tools/print-server/page_render.h"
#include "tools/print-server/site.h"
#include "tools/print-server/spooler.h"
#include "tools/print-server/watcher.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

volatile std::sig_atomic_t stop_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

void note(const std::string& message)
{
    std::fprintf(stderr, "zor-spoold: %s\n", message.c_str());
}

// One server per printer: a lock held for the run on a file in Printing/.
bool lock_printer(const spoold::Spool_Printer& printer, std::vector<int>& locks)
{
    const std::string path = spoold::join(printer.printing, ".lock");
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    // A server that was just stopped may still be ending: give it 2 s.
    for (int tries = 0; ::flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries) {
        if (tries == 40) {
            ::close(fd);
            return false;
        }
        ::usleep(50 * 1000);
    }
    locks.push_back(fd);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    spoold::Options options;
    const std::string problem = spoold::parse_options(arguments, options);
    if (!problem.empty()) {
        std::fprintf(stderr, "zor-spoold: %s (see zor-spoold --help)\n", problem.c_str());
        return spoold::exit_usage;
    }
    if (options.render_page) {
        const auto& a = options.render_arguments;
        return spoold::render_page_main(a[0], a[1], std::strtod(a[2].c_str(), nullptr), a[3]);
    }
    if (options.help) {
        std::fputs(spoold::usage_text, stdout);
        return spoold::exit_ok;
    }
    if (options.version) {
        std::printf("zor-spoold %s\n", TREVALON_VERSION);
        return spoold::exit_ok;
    }

    spoold::Site site;
    std::string error;
    // The output folder defaults to one beside the configuration.
    std::string output = options.output;
    if (output.empty()) {
        spoold::Site probe;
        if (!spoold::load_site(options.config, "/", probe, error)) {
            note(error);
            return spoold::exit_failure;
        }
        output = spoold::join(probe.config_folder, "Output");
    }
    if (!spoold::load_site(options.config, output, site, error)) {
        note(error);
        return spoold::exit_failure;
    }
    std::vector<int> locks;
    for (const spoold::Spool_Printer& printer : site.printers) {
        if (!spoold::prepare_printer(printer, error)) {
            note(printer.name + ": " + error);
            return spoold::exit_failure;
        }
        if (!lock_printer(printer, locks)) {
            note(printer.name + ": another zor-spoold serves " + printer.request);
            return spoold::exit_busy;
        }
    }
    const std::string output_root = spoold::parent_folder(site.printers.front().output);

    struct sigaction action {};
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal_number, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    spoold::Spool_Settings settings;
    settings.log_path = options.log.empty() ? spoold::join(output_root, "zor-spoold.log") : options.log;
    settings.converters.vector2tlc = spoold::find_program("vector2tlc", site.vector2tlc);
    settings.converters.raster2tlc = spoold::find_program("raster2tlc", site.raster2tlc);
    settings.note = note;
    settings.stop = [] { return stop_requested != 0; };
    spoold::Spooler spooler(site, settings);
    spoold::Watcher watcher;
    if (!watcher.ok())
        note("cannot watch folders for changes; looking every " + std::to_string(options.rescan_seconds) + " s");

    for (;;) {
        // Watches first, pass second: whatever changes during the pass is
        // queued and ends the wait at once, so no job waits for the rescan.
        std::vector<std::string> folders;
        for (const spoold::Spool_Printer& printer : spooler.site().printers) {
            folders.push_back(printer.request);
            for (const std::string& waiting : spooler.waiting_folders(printer))
                folders.push_back(waiting);
        }
        watcher.watch(folders);
        const spoold::Pass_Result pass = spooler.run_pass();
        if (options.once)
            return pass.failed ? spoold::exit_failure : spoold::exit_ok;
        if (stop_requested)
            return spoold::exit_ok;
        watcher.wait(options.rescan_seconds * 1000);
        if (stop_requested)
            return spoold::exit_ok;
    }
}
