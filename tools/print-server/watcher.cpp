// inotify watches over request and waiting job folders.
#include "tools/print-server/watcher.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <set>

namespace spoold {

Watcher::Watcher() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) { }

Watcher::~Watcher()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void Watcher::watch(const std::vector<std::string>& folders)
{
    if (fd_ < 0)
        return;
    const std::set<std::string> wanted(folders.begin(), folders.end());
    // Only the differences are applied: a folder wanted before and now keeps its watch, so its
    // queued events survive the call.
    for (auto it = watches_.begin(); it != watches_.end();) {
        if (!wanted.count(it->first)) {
            ::inotify_rm_watch(fd_, it->second);
            it = watches_.erase(it);
        } else {
            ++it;
        }
    }
    constexpr std::uint32_t events =
        IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE | IN_MOVED_FROM | IN_ONLYDIR | IN_DONT_FOLLOW;
    // A folder that cannot be watched, say because it has just gone, stays out of watches_ and is
    // tried again at the next call.
    for (const std::string& folder : wanted)
        if (!watches_.count(folder))
            if (const int wd = ::inotify_add_watch(fd_, folder.c_str(), events); wd >= 0)
                watches_[folder] = wd;
}

bool Watcher::wait(int timeout_ms, const sigset_t* during)
{
    const timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    // Without inotify this still sleeps, so a calling loop is paced by the timeout.
    if (fd_ < 0) {
        ::ppoll(nullptr, 0, &timeout, during);
        return false;
    }
    pollfd ready{fd_, POLLIN, 0};
    if (::ppoll(&ready, 1, &timeout, during) <= 0)
        return false;
    alignas(inotify_event) char buffer[16384];
    bool changed = false;
    // The descriptor does not block, so reading goes on until the queue is empty; a burst of
    // events yields a single true.
    while (::read(fd_, buffer, sizeof buffer) > 0)
        changed = true;
    return changed;
}

}  // namespace spoold
