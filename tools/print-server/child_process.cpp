// Child processes with a captured output, a time limit and death on the
// parent's death.
#include "tools/print-server/child_process.h"

#include "tools/print-server/fs_ops.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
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
                       int time_limit_seconds)
{
    Child_Result result;
    char capture_name[] = "/tmp/zor-spoold-child-XXXXXX";
    // A file rather than a pipe: the parent only polls and reads nothing meanwhile, so a talkative
    // child would block on a full pipe. O_CLOEXEC keeps this descriptor from the program, while
    // the copies on 1 and 2 stay open across exec.
    const int capture = ::mkostemp(capture_name, O_CLOEXEC);
    if (capture < 0)
        return result;
    ::unlink(capture_name);

    // Built before the fork because allocating memory is not async-signal-safe in the child. The
    // pointers borrow the callers' strings.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(capture);
        return result;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec. A group of its
        // own: a Ctrl-C at the server's terminal stops the server after the
        // job in hand and must not fail that job's converter.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl. If it died earlier, getppid
        // no longer gives the pid taken before the fork, and the child leaves by itself.
        if (::getppid() != parent)
            ::_exit(127);
        const int null = ::open("/dev/null", O_RDONLY);
        if (null >= 0)
            ::dup2(null, 0);
        ::dup2(capture, 1);
        ::dup2(capture, 2);
        // Descriptor 3 is touched last because capture may itself be 3 and has to be copied to 1
        // and 2 first.
        if (input_fd >= 0) {
            // dup2(3, 3) changes nothing and would leave a close-on-exec flag in place, so the
            // flag is cleared instead.
            if (input_fd == 3)
                ::fcntl(3, F_SETFD, 0);
            else
                ::dup2(input_fd, 3);
        } else {
            ::close(3);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    result.started = true;
    const time_t deadline = ::time(nullptr) + time_limit_seconds;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            break;
        // Whole seconds and a strict comparison let a child run up to about a second past its
        // limit: started at 100.9 with a limit of 5, it is stopped once the clock reads 106.
        if (::time(nullptr) > deadline) {
            ::kill(-pid, SIGKILL);  // its own helpers (Ghostscript) too
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        const struct timespec pause{0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    if (!result.timed_out && WIFEXITED(status))
        result.exit_status = WEXITSTATUS(status);
    // The child uses 127 when it gives up before exec or execv fails. A program that itself exits
    // with 127 is reported as not started too.
    if (result.exit_status == 127)
        result.started = false;
    // Keep the end: that is where a program says why it failed.
    const off_t size = ::lseek(capture, 0, SEEK_END);
    const off_t keep = size > 4096 ? 4096 : (size > 0 ? size : 0);
    result.output.resize(static_cast<std::size_t>(keep));
    // For 10000 captured bytes this reads 4096 from offset 5904.
    const ssize_t got = ::pread(capture, result.output.data(), result.output.size(), size - keep);
    result.output.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    while (!result.output.empty() && (result.output.back() == '\n' || result.output.back() == '\r'))
        result.output.pop_back();
    ::close(capture);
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
