// zor-spoold's command line.
#pragma once

#include <string>
#include <vector>

namespace spoold {

// Exit statuses, as --help lists them.
inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;  // configuration or folders unusable, or (--once) a job left unfinished
inline constexpr int exit_usage = 2;
inline constexpr int exit_busy = 3;  // another zor-spoold serves one of the printers

struct Options {
    bool help = false;
    bool version = false;
    std::string config;
    std::string server_config;  // zor-spoold's own configuration file
    std::string output;         // default: Output/ beside the configuration
    std::string log;            // default: zor-spoold.log in the output folder
    bool once = false;
    int rescan_seconds = 5;
    int stale_hours = 24;  // 0: never move unmarked job folders aside
    bool stale_hours_given = false;
    std::vector<std::string> pointer_folders;  // empty: pointer files may lead anywhere the submitter may read
    bool rescan_given = false;
    // Internal: the child that renders one page.
    bool render_page = false;
    std::vector<std::string> render_arguments;
};

// Empty when the arguments are fine, else what is wrong.
std::string parse_options(const std::vector<std::string>& arguments, Options& options);

extern const char usage_text[];

}  // namespace spoold
