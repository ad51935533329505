/*
 * Starts child processes, waits for them and turns exit status and output into plain results.
 * run_output spawns a program with its standard output on a pipe; run_measured puts run_child in
 * front of the command and parses the line it prints, and vipsthumbnail_one_thread builds on that.
 * in_child stands apart: it forks and runs a callable.
 */
#include "bench/measured_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace bench {

Output run_output(const std::vector<std::string>& args)
{
    Output output;
    if (args.empty())
        return output;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return output;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // read reports end of file only once no write end is open, so the parent must drop its own
    // before the loop.
    close(pipe_ends[1]);
    char chunk[256];
    ssize_t got = 0;
    // The pipe is drained before waitpid, since a child blocked on a full pipe would never exit.
    while (spawned == 0 && (got = read(pipe_ends[0], chunk, sizeof chunk)) > 0)
        output.text.append(chunk, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    output.ok = spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return output;
}

Run run_measured(const std::string& run_child, const std::vector<std::string>& args)
{
    std::vector<std::string> command{run_child};
    command.insert(command.end(), args.begin(), args.end());
    const Output output = run_output(command);
    // run_child prints one line: exit code, seconds, peak kilobytes.
    Run run;
    int code = -1;
    long kilobytes = 0;
    // output.ok speaks for run_child, code for the measured program. "0 1.5 2048" gives ok, 1.5
    // seconds and 2 MB.
    if (output.ok && std::sscanf(output.text.c_str(), "%d %lf %ld", &code, &run.seconds, &kilobytes) == 3) {
        run.ok = code == 0;
        run.peak_rss_mb = static_cast<double>(kilobytes) / 1024.0;
    }
    return run;
}

bool in_child(const std::function<bool()>& work)
{
    const pid_t child = fork();
    // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
    // otherwise run or be flushed twice.
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double vipsthumbnail_one_thread(const std::string& run_child, const std::string& vipsthumbnail,
                                const std::string& image, int width, int height, const std::string& out)
{
    // The variable reaches vipsthumbnail by inheritance, through run_child.
    setenv("VIPS_CONCURRENCY", "1", 1);
    const Run run = run_measured(
        run_child, {vipsthumbnail, image, "-s", std::to_string(width) + "x" + std::to_string(height), "-o", out});
    unsetenv("VIPS_CONCURRENCY");
    std::remove(out.c_str());
    return run.ok ? run.seconds : -1;
}

}  // namespace bench
