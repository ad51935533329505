// FIFOs, devices and other files that are not regular, for the tests that
// make sure nothing in the requester blocks on or reads without end from them.
#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::test_files {

// A FIFO nobody writes. Should a reader block on it anyway, a watchdog
// opens and closes the writing end after a few seconds, so the reader sees
// an empty file and the test fails instead of hanging; released() tells.
class FifoNobodyWrites {
public:
    explicit FifoNobodyWrites(const QString& path) : path_(QFile::encodeName(path))
    {
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (made_)
            watchdog_ = std::thread([this] { watch(); });
    }
    ~FifoNobodyWrites()
    {
        done_ = true;
        if (watchdog_.joinable())
            watchdog_.join();
    }
    FifoNobodyWrites(const FifoNobodyWrites&) = delete;
    FifoNobodyWrites& operator=(const FifoNobodyWrites&) = delete;

    bool made() const { return made_; }
    // Whether somebody holds the reading end open, or waits in opening it;
    // lets such a reader go at once.
    bool reader_waiting()
    {
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    // True when a reader was found waiting on the FIFO and had to be let go.
    bool released() const { return released_; }

private:
    void watch()
    {
        using namespace std::chrono_literals;
        for (auto waited = 0ms; waited < 3000ms; waited += 20ms) {
            if (done_)
                return;
            std::this_thread::sleep_for(20ms);
        }
        // Succeeds only while somebody has the reading end open or waits to.
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            released_ = true;
            ::close(fd);
        }
    }

    QByteArray path_;
    bool made_ = false;
    std::atomic<bool> done_{false};
    std::atomic<bool> released_{false};
    std::thread watchdog_;
};

// A symbolic link at `link` to `target` (/dev/zero: endless, /dev/null: empty device).
inline bool make_link(const QString& target, const QString& link)
{
    return QFile::link(target, link);
}

}  // namespace sendix::test_files
