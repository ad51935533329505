// Temporary files of the viewer and the registry that the signal handlers
// clean up from. The registry is a fixed table written with atomics only, so
// a handler may read it at any moment.
#include "viewer/app/display/temp_files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace display {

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

constexpr std::array<int, 3> cleanup_signals = {SIGINT, SIGTERM, SIGHUP};
// Runs parallel to cleanup_signals: entry i holds the action that signal i had before.
std::array<struct sigaction, 3> earlier_actions;
std::once_flag install_once;

bool is_folder(const char* path)
{
    struct stat info {};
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
    remove_all_async_safe();
    for (std::size_t i = 0; i < cleanup_signals.size(); ++i) {
        if (cleanup_signals[i] != signal_number)
            continue;
        const struct sigaction& earlier = earlier_actions[i];
        // The flag tells which of the two handler members is the valid one, so it must be tested
        // before either is read.
        if (earlier.sa_flags & SA_SIGINFO) {
            if (earlier.sa_sigaction) {
                earlier.sa_sigaction(signal_number, info, context);
                return;
            }
        } else if (earlier.sa_handler == SIG_IGN) {
            // A signal that was ignored before stays ignored, and the program runs on.
            return;
        } else if (earlier.sa_handler != SIG_DFL && earlier.sa_handler) {
            earlier.sa_handler(signal_number);
            return;
        }
    }
    // The default action ends the program with the signal's status.
    struct sigaction fallback {};
    // The signal is blocked while its own handler runs, so the one raised below takes effect when
    // this handler returns.
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal_number, &fallback, nullptr);
    ::raise(signal_number);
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
    // A second installation would record on_signal as the earlier action, and the handler would
    // then call itself without end.
    std::call_once(install_once, [] {
        for (std::size_t i = 0; i < cleanup_signals.size(); ++i) {
            struct sigaction action {};
            action.sa_sigaction = on_signal;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            ::sigaction(cleanup_signals[i], &action, &earlier_actions[i]);
        }
    });
}

std::string make_temp_file()
{
    install_temp_file_cleanup();
    std::string folder = viewer_temp_folder();
    // Both "/tmp" and "/tmp/" lead to "/tmp/@@vXXXXXX"; the root folder becomes empty and still
    // gives a path that starts with one slash.
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    std::string pattern = folder + "/@@vXXXXXX";
    // mkstemp writes the unique name over the X characters, so it needs a writable,
    // zero-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return {};
    ::close(fd);
    std::string path(name.data());
    register_path(path);
    return path;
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
    // Forgotten before it is deleted: in the reverse order, a signal in between could delete a new
    // file that had just taken the name.
    unregister_path(path);
    ::unlink(path.c_str());
}

int live_temp_file_count()
{
    int count = 0;
    for (const Slot& slot : slots)
        count += slot.state.load() == slot_live ? 1 : 0;
    return count;
}

void remove_live_temp_files_now() { remove_all_async_safe(); }

}  // namespace display
