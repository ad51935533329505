// Waking the server when a request folder changes: inotify on each request
// folder (a job folder appears) and on each job folder still waiting for its
// Done.Zor (the marker appears inside it, which the request folder's watch
// does not see). The caller still rescans on a timer, in case an event is
// lost (a full queue, a network file system that sends none).
#pragma once

#include <signal.h>

#include <map>
#include <string>
#include <vector>

namespace spoold {

class Watcher {
public:
    Watcher();
    ~Watcher();
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    bool ok() const { return fd_ >= 0; }
    // Watches exactly these folders from now on.
    void watch(const std::vector<std::string>& folders);
    // Waits until something changed in a watched folder, timeout_ms passed,
    // or a signal came; true when something changed. `during`, when given,
    // is the signal mask while waiting: a caller that blocks its signals
    // outside the wait gets every one of them here, none lost between its
    // last look at a flag and the wait.
    bool wait(int timeout_ms, const sigset_t* during = nullptr);

private:
    int fd_ = -1;
    std::map<std::string, int> watches_;
};

}  // namespace spoold
