/*
 * Starts a program through run_child and turns the line it prints into a Run. The line comes back
 * through a pipe joined to the starter's standard output, is read to its end before the wait, and
 * counts only when the starter itself exits with 0.
 */
#include "bench/measured_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace bench {

Run run_measured(const std::string& run_child, const std::vector<std::string>& args)
{
    std::vector<char*> argv{const_cast<char*>(run_child.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe(report) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go, or the read loop would never see end of file.
    close(report[1]);
    // run_child prints one line: exit code, seconds, peak kilobytes.
    std::string text;
    char chunk[128];
    ssize_t got = 0;
    while (spawned == 0 && (got = read(report[0], chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<std::size_t>(got));
    close(report[0]);
    Run run;
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    int code = -1;
    long kilobytes = 0;
    // A line of "0 1.5 204800" gives ok, 1.5 seconds and 200 MB; a nonzero code keeps the figures
    // but leaves ok false.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        std::sscanf(text.c_str(), "%d %lf %ld", &code, &run.seconds, &kilobytes) == 3) {
        run.ok = code == 0;
        run.peak_rss_mb = static_cast<double>(kilobytes) / 1024.0;
    }
    return run;
}

double vipsthumbnail_one_thread(const std::string& run_child, const std::string& vipsthumbnail,
                                const std::string& image, int width, int height, const std::string& out)
{
    // run_measured passes environ on, so the setting reaches vipsthumbnail through run_child; it
    // is unset afterwards so that later runs do not inherit it.
    setenv("VIPS_CONCURRENCY", "1", 1);
    const Run run =
        run_measured(run_child, {vipsthumbnail, image, "-s", std::to_string(width) + "x" + std::to_string(height), "-o", out});
    unsetenv("VIPS_CONCURRENCY");
    std::remove(out.c_str());
    return run.ok ? run.seconds : -1;
}

}  // namespace bench
