// zor-spoold: the demo site's print server.
#include "tools/print-server/child_process.h"
#include "tools/print-server/cups_output.h"
#include "tools/print-server/fs_ops.h"
#include "tools/print-server/options.h"
#include "tools/print-server/page_render.h"
#include "tools/print-server/safe_text.h"
#include "tools/print-server/server_config.h"
#include "tools/print-server/service.h"
#include "tools/print-server/site.h"
#include "tools/print-server/spooler.h"
#include "tools/print-server/watcher.h"
#include "tools/print-server/workers.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t reload_requested = 0;

void request_stop(int)
{
    stop_requested = 1;
}

void request_reload(int)
{
    reload_requested = 1;
}

void note(const std::string& message)
{
    // Names in messages come from users: no control character or broken
    // UTF-8 reaches the terminal or the journal.
    spoold::log_message(spoold::Priority::error, spoold::safe_text(message));
}

// One server per printer: a lock held for the run on a file in Printing/.
// Locks already held (a reload) are kept.
bool lock_printer(const spoold::Spool_Printer& printer, std::map<std::string, int>& locks)
{
    const std::string path = spoold::join(printer.printing, ".lock");
    if (locks.count(path))
        return true;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
    locks[path] = fd;
    return true;
}

// Everything the configuration decides, made anew at start and on SIGHUP.
struct Setup {
    spoold::Site site;
    spoold::Spool_Settings settings;
    std::unique_ptr<spoold::Cups_Output> cups;
    int rescan_seconds = 5;
    int queues = 0;
};

// The server configuration and Sendix.ini read, the printers' folders made
// and locked. An exit status on failure (error set), 0 on success.
int load_setup(const spoold::Options& options, Setup& setup, std::map<std::string, int>& locks, std::string& error)
{
    spoold::Server_Config server;
    if (!options.server_config.empty() && !spoold::read_server_config(options.server_config, server, error))
        return spoold::exit_failure;
    const std::string config = !options.config.empty() ? options.config : server.sendix_ini;
    if (config.empty()) {
        error = "no Sendix.ini: give --config or sendix-ini in " + options.server_config;
        return spoold::exit_usage;
    }
    // The output folder defaults to one beside the configuration.
    std::string output = !options.output.empty() ? options.output : server.output;
    if (output.empty()) {
        spoold::Site probe;
        if (!spoold::load_site(config, "/", probe, error))
            return spoold::exit_failure;
        output = spoold::join(probe.config_folder, "Output");
    }
    if (!spoold::load_site(config, output, setup.site, error))
        return spoold::exit_failure;
    for (const spoold::Spool_Printer& printer : setup.site.printers) {
        if (!spoold::prepare_printer(printer, error)) {
            error = printer.name + ": " + error;
            return spoold::exit_failure;
        }
        if (!lock_printer(printer, locks)) {
            error = printer.name + ": another zor-spoold serves " + printer.request;
            return spoold::exit_busy;
        }
    }
    for (const auto& [machine_type, queue] : server.queues) {
        const bool known = std::any_of(setup.site.printers.begin(), setup.site.printers.end(),
                                       [&](const spoold::Spool_Printer& p) { return p.machine_type == machine_type; });
        if (!known)
            spoold::log_message(spoold::Priority::warning, "the server configuration binds \"" + machine_type +
                                                               "\", which is no printer of " + config);
        else
            ++setup.queues;
    }
    const std::string output_root = spoold::parent_folder(setup.site.printers.front().output);
    spoold::Spool_Settings& settings = setup.settings;
    settings.log_path = !options.log.empty()  ? options.log
                        : !server.log.empty() ? server.log
                                              : spoold::join(output_root, "zor-spoold.log");
    settings.converters.vector2tlc = spoold::find_program("vector2tlc", setup.site.vector2tlc);
    settings.converters.raster2tlc = spoold::find_program("raster2tlc", setup.site.raster2tlc);
    settings.converters.add_hpgl_cmd = setup.site.add_hpgl_cmd;
    settings.stop = [] { return stop_requested != 0; };
    const int stale_hours =
        options.stale_hours_given || server.stale_hours < 0 ? options.stale_hours : server.stale_hours;
    settings.stale_after_seconds = static_cast<std::int64_t>(stale_hours) * 3600;
    settings.pointer_folders = !options.pointer_folders.empty() ? options.pointer_folders : server.pointer_folders;
    if (!server.queues.empty()) {
        setup.cups = std::make_unique<spoold::Cups_Output>(server.queues, server.cups_server);
        settings.delivery = setup.cups.get();
    }
    setup.rescan_seconds =
        options.rescan_given || server.rescan_seconds == 0 ? options.rescan_seconds : server.rescan_seconds;
    return spoold::exit_ok;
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

    // Outputs and logs are for the site, not for every user of the machine;
    // the files the requester reads are given their mode where written.
    ::umask(027);
    std::map<std::string, int> locks;
    auto setup = std::make_unique<Setup>();
    std::string error;
    if (const int status = load_setup(options, *setup, locks, error); status != spoold::exit_ok) {
        note(error);
        return status;
    }

    struct sigaction action { };
    action.sa_handler = request_stop;
    sigemptyset(&action.sa_mask);
    for (int signal_number : {SIGTERM, SIGINT})
        ::sigaction(signal_number, &action, nullptr);
    action.sa_handler = request_reload;
    ::sigaction(SIGHUP, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    // What the service manager shows: the printers, the totals, the last
    // message. The printers' workers report to it, one at a time.
    std::mutex status_lock;
    int printed = 0;
    int rejected = 0;
    std::string last;
    auto status_text = [&]() {
        std::string text = "STATUS=serving " + std::to_string(setup->site.printers.size()) + " printer" +
                           (setup->site.printers.size() == 1 ? "" : "s");
        if (setup->queues > 0)
            text += " (" + std::to_string(setup->queues) + " on CUPS queues)";
        text += "; " + std::to_string(printed) + " printed, " + std::to_string(rejected) + " rejected since start";
        if (!last.empty())
            text += "; last: " + last.substr(0, 200);
        return text;
    };
    auto make_spooler = [&]() {
        setup->settings.note = [&](const std::string& message) {
            const std::string shown = spoold::safe_text(message);
            spoold::log_message(spoold::priority_of_note(message), shown);
            const std::lock_guard<std::mutex> hold(status_lock);
            last = shown;
            spoold::notify_service(status_text());
        };
        return std::make_unique<spoold::Spooler>(setup->site, setup->settings);
    };
    const auto after_pass = [&](const spoold::Pass_Result& pass) {
        const std::lock_guard<std::mutex> hold(status_lock);
        printed += pass.printed;
        rejected += pass.rejected;
        spoold::notify_service(status_text());
    };
    auto spooler = make_spooler();
    spoold::Watcher watcher;
    if (!watcher.ok())
        spoold::log_message(spoold::Priority::warning, "cannot watch folders for changes; looking every " +
                                                           std::to_string(setup->rescan_seconds) + " s");
    // Watches first, passes second: whatever changes during a pass is
    // queued and ends the wait at once, so no job waits for the rescan.
    auto watch_all = [&] {
        std::vector<std::string> folders;
        for (const spoold::Spool_Printer& printer : spooler->site().printers) {
            folders.push_back(printer.request);
            for (const std::string& waiting : spooler->waiting_folders(printer))
                folders.push_back(waiting);
        }
        watcher.watch(folders);
    };
    watch_all();
    {
        const std::lock_guard<std::mutex> hold(status_lock);
        spoold::notify_service("READY=1\n" + status_text());
    }
    auto workers = std::make_unique<spoold::Printer_Workers>(*spooler, options.once, after_pass);
    if (options.once) {
        workers->join();
        return workers->failed() > 0 ? spoold::exit_failure : spoold::exit_ok;
    }
    // From here the stop and reload signals arrive only inside the wait, so
    // one sent while a reload or a rescan is in hand is never left waiting
    // for the next rescan.
    sigset_t served, while_waiting;
    sigemptyset(&served);
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&served, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &served, &while_waiting);
    while (!stop_requested) {
        if (!reload_requested)
            watcher.wait(setup->rescan_seconds * 1000, &while_waiting);
        if (stop_requested)
            break;
        if (reload_requested) {
            reload_requested = 0;
            spoold::notify_service("RELOADING=1");
            // The jobs in hand are finished first.
            workers->stop_and_join();
            workers.reset();
            auto fresh = std::make_unique<Setup>();
            if (load_setup(options, *fresh, locks, error) != spoold::exit_ok) {
                spoold::log_message(spoold::Priority::error, "the configuration was not reloaded: " + error);
            } else {
                // Printers no longer served let go of their locks.
                for (auto at = locks.begin(); at != locks.end();) {
                    const bool kept = std::any_of(
                        fresh->site.printers.begin(), fresh->site.printers.end(),
                        [&](const spoold::Spool_Printer& p) { return spoold::join(p.printing, ".lock") == at->first; });
                    if (!kept) {
                        ::close(at->second);
                        at = locks.erase(at);
                    } else {
                        ++at;
                    }
                }
                spooler.reset();
                setup = std::move(fresh);
                spooler = make_spooler();
                spoold::log_message(spoold::Priority::notice, "configuration reloaded");
            }
            workers = std::make_unique<spoold::Printer_Workers>(*spooler, false, after_pass);
            const std::lock_guard<std::mutex> hold(status_lock);
            spoold::notify_service("READY=1\n" + status_text());
        }
        watch_all();
        workers->wake_all();
    }
    // The jobs in hand are finished, not abandoned.
    spoold::notify_service("STOPPING=1");
    workers->stop_and_join();
    return spoold::exit_ok;
}
