// Child processes with a captured output, a time limit and death on the
// parent's death.
#include "tools/print-server/child_process.h"

#include "tools/print-server/fs_ops.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace spoold {

namespace {

// Runs a program through execv, waits for it under a time limit and returns its exit status with
// the tail of what it printed; it also finds the programs to run. run_child forks, lets the child
// write both output streams into an unlinked temporary file, polls for its end and then reads that
// file back. find_program looks beside own_executable, then at the configured path, then along
// PATH, and takes only regular files this process may execute.
bool is_executable_file(const std::string& path)
{
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

Child_Result run_child(const std::string& program, const std::vector<std::string>& arguments, int input_fd,
                       int time_limit_seconds, const std::vector<std::string>& environment)
{
    Child_Result result;
    // Output through a pipe, only its end kept: a child that writes without
    // end fills no disk.
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0)
        return result;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The server's environment, with `environment`'s variables replacing theirs.
    std::vector<std::string> variables(environment);
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        const std::string key = v.substr(0, v.find('=') + 1);
        bool replaced = false;
        for (const std::string& mine : environment)
            replaced = replaced || mine.compare(0, key.size(), key) == 0;
        if (!replaced)
            variables.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(output[0]);
        ::close(output[1]);
        return result;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec. A group of its
        // own: a Ctrl-C at the server's terminal stops the server after the
        // job in hand and must not fail that job's converter.
        ::setpgid(0, 0);
        // The worker threads block every signal and the server ignores
        // SIGPIPE; a converter starts with neither.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        // No more rights than the server: no set-user-id program gains any.
        ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, 0);
        ::dup2(output[1], 1);
        ::dup2(output[1], 2);
        if (input_fd >= 0) {
            if (input_fd == 3)
                ::fcntl(3, F_SETFD, 0);
            else
                ::dup2(input_fd, 3);
        } else {
            ::close(3);
        }
        // Nothing else of the server's (other printers' files) goes along.
        ::close_range(4, ~0u, 0);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(output[1]);
    result.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::max(0, time_limit_seconds));
    const auto ms_left = [&] {
        return static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                   .count()));
    };
    const auto kill_all = [&] {
        ::kill(-pid, SIGKILL);  // its own helpers (Ghostscript) too
        ::kill(pid, SIGKILL);
        result.timed_out = true;
    };
    // Keep the end: that is where a program says why it failed.
    constexpr std::size_t keep = 4096;
    std::string tail;
    char buffer[16384];
    for (bool open = true; open;) {
        const int wait_ms = ms_left();
        if (wait_ms == 0) {
            kill_all();
            break;
        }
        pollfd ready{output[0], POLLIN, 0};
        const int n = ::poll(&ready, 1, std::min(wait_ms, 60000));
        if (n < 0 && errno != EINTR)
            break;
        if (n <= 0)
            continue;
        const ssize_t got = ::read(output[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            open = false;
            continue;
        }
        tail.append(buffer, static_cast<std::size_t>(got));
        if (tail.size() > 2 * keep)
            tail.erase(0, tail.size() - keep);
    }
    ::close(output[0]);
    // The output is closed; the child ends now, or at the deadline.
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, result.timed_out ? 0 : WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (done == 0 && ms_left() == 0) {
            kill_all();
            continue;
        }
        if (done == 0) {
            const struct timespec pause {
                0, 10 * 1000 * 1000
            };
            ::nanosleep(&pause, nullptr);
        }
    }
    if (!result.timed_out && WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    if (result.exit_status == 127)
        result.started = false;
    if (tail.size() > keep)
        tail.erase(0, tail.size() - keep);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r'))
        tail.pop_back();
    result.output = std::move(tail);
    return result;
}

std::string own_executable()
{
    char path[4096];
    // readlink adds no terminator, so one byte is held back for it.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    path[n] = '\0';
    return path;
}

std::string find_program(const std::string& name, const std::string& configured)
{
    const std::string beside = join(parent_folder(own_executable()), name);
    if (is_executable_file(beside))
        return beside;
    if (is_executable_file(configured))
        return configured;
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
        // Empty and relative PATH entries are passed over, so the result does not depend on the
        // current folder.
        if (!folder.empty() && folder.front() == '/' && is_executable_file(join(folder, name)))
            return join(folder, name);
    }
    return {};
}

}  // namespace spoold
