// Temporary files of the viewer and the registry that the signal handlers
// clean up from. The registry is a fixed table written with atomics only, so
// a handler may read it at any moment.
#include "viewer/app/display/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

namespace corvina::display {

namespace {

// Keeps the paths of temporary files in a fixed table that a signal handler can walk without locks
// or allocation. Creating or adopting a file first installs the handlers, then claims a slot and
// copies the path into it. Removing a file frees its slot before the file is deleted. On a signal,
// the handler deletes the files of the live slots and then hands over to the action that was in
// place before.
constexpr int slot_count = 64;
constexpr std::size_t slot_bytes = 1024;

// A slot goes from free to writing to live. The writing state marks it as claimed: the handler
// passes over a path that is still being copied, and no new path lands in a slot whose file is
// being deleted.
enum Slot_State : int { slot_free = 0, slot_writing = 1, slot_live = 2 };

struct Slot {
    std::atomic<int> state{slot_free};
    char path[slot_bytes];
};

std::array<Slot, slot_count> slots;

// Every catchable signal whose default action ends the process (SIGCHLD,
// SIGCONT, SIGURG, SIGWINCH and the stop signals do not). The real-time
// signals end it too; they are added at install time since their range is
// only known then.
constexpr int fixed_signals[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                                 SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                 SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
constexpr int max_signal = 65;
// The action each signal had before ours, by signal number; written before
// our handler is installed for that signal, read only by the handler.
std::array<struct sigaction, max_signal> earlier_actions;
std::once_flag install_once;

bool is_folder(const char* path)
{
    struct stat info { };
    return path && *path && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// Returns false when the table is full or the path too long: the file then
// still works and is still deleted by its owner, only not by a signal.
bool register_path(const std::string& path)
{
    // The terminating zero needs a byte too, so the longest path that fits has 1023 bytes.
    if (path.size() >= slot_bytes)
        return false;
    for (Slot& slot : slots) {
        int expected = slot_free;
        if (slot.state.compare_exchange_strong(expected, slot_writing)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            // Set to live only after the whole path is copied, since from here on a handler may
            // use it.
            slot.state.store(slot_live);
            return true;
        }
    }
    return false;
}

void unregister_path(const std::string& path)
{
    for (Slot& slot : slots) {
        // Only the first match is freed, so a path registered twice stays registered once.
        if (slot.state.load() == slot_live && path == slot.path) {
            slot.state.store(slot_free);
            return;
        }
    }
}

void remove_all_async_safe()
{
    for (Slot& slot : slots) {
        int expected = slot_live;
        if (slot.state.compare_exchange_strong(expected, slot_writing)) {
            ::unlink(slot.path);
            slot.state.store(slot_free);
        }
    }
}

void on_signal(int signal_number, siginfo_t* info, void* context)
{
    // Only async-signal-safe calls from here on: unlink, sigaction, raise.
    const int saved_errno = errno;
    remove_all_async_safe();
    if (signal_number > 0 && signal_number < max_signal) {
        const struct sigaction& earlier = earlier_actions[signal_number];
        if (earlier.sa_flags & SA_SIGINFO) {
            if (earlier.sa_sigaction) {
                earlier.sa_sigaction(signal_number, info, context);
                errno = saved_errno;
                return;
            }
        } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler != SIG_IGN && earlier.sa_handler) {
            earlier.sa_handler(signal_number);
            errno = saved_errno;
            return;
        }
    }
    // The default action ends the program with the signal's status: the
    // signal is blocked while its handler runs, so the raised one is taken
    // when the handler returns (a fault's instruction would fault again).
    struct sigaction fallback { };
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
    ::raise(signal_number);
    errno = saved_errno;
}

void install_one(int signal_number)
{
    if (signal_number <= 0 || signal_number >= max_signal)
        return;
    struct sigaction earlier { };
    if (::sigaction(signal_number, nullptr, &earlier) != 0)
        return;
    // An inherited "ignore" is the parent's choice (nohup, a shell's
    // background job): keep it, and the files are removed by their owners.
    if (!(earlier.sa_flags & SA_SIGINFO) && earlier.sa_handler == SIG_IGN)
        return;
    earlier_actions[signal_number] = earlier;
    struct sigaction action { };
    action.sa_sigaction = on_signal;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
}

bool all_digits(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to)
        return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

}  // namespace

std::string viewer_temp_folder()
{
    for (const char* name : {"TMP", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (is_folder(value))
            return value;
    }
    if (is_folder("/tmp"))
        return "/tmp";
    return ".";
}

void install_temp_file_cleanup()
{
    std::call_once(install_once, [] {
        for (const int signal_number : fixed_signals)
            install_one(signal_number);
        for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
            install_one(signal_number);
    });
}

std::string make_temp_file()
{
    install_temp_file_cleanup();
    std::string folder = viewer_temp_folder();
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // The name is registered before the file exists, so a signal at any
    // moment (on any thread: a mask would hold only this one's) finds it:
    // before the file is made its unlink removes nothing. The name carries
    // this process's id, so no other live process can own it; O_EXCL keeps
    // a stale file of a dead run of the same id from being reused.
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    const std::string stem = folder + "/@@v" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = stem;
        for (int i = 0; i < 6; ++i)
            path += letters[random() % (sizeof letters - 1)];
        // A full table: the file still works, only no signal removes it.
        const bool registered = register_path(path);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        const int code = errno;
        if (registered)
            unregister_path(path);
        if (code != EEXIST)
            return {};
    }
    return {};
}

bool adopt_temp_file(const std::string& path)
{
    install_temp_file_cleanup();
    return register_path(path);
}

void remove_temp_file(const std::string& path)
{
    if (path.empty())
        return;
    // Gone first, then forgotten: a signal in between removes a name that is
    // already gone, which is harmless; the other order could leave the file.
    ::unlink(path.c_str());
    unregister_path(path);
}

int live_temp_file_count()
{
    int count = 0;
    for (const Slot& slot : slots)
        count += slot.state.load() == slot_live ? 1 : 0;
    return count;
}

pid_t temp_file_owner(const std::string& name)
{
    // "@@v" digits "-" and the six characters mkstemp chose.
    const std::size_t dash = name.find('-');
    if (name.rfind("@@v", 0) != 0 || dash == std::string::npos || name.size() != dash + 7 ||
        !all_digits(name, 3, dash) || dash - 3 > 9)
        return -1;
    const long pid = std::stol(name.substr(3, dash - 3));
    return pid > 0 ? static_cast<pid_t>(pid) : -1;
}

int remove_orphaned_temp_files(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return 0;
    int removed = 0;
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        const pid_t owner = temp_file_owner(name);
        if (owner < 0 || owner == ::getpid())
            continue;
        // EPERM means the process exists under another user: not ours to judge.
        if (::kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        const std::string path = folder + "/" + name;
        struct stat info { };
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != user)
            continue;
        if (::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(listing);
    return removed;
}

}  // namespace corvina::display
