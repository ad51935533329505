// zor-spoold as a service, run as a process the way systemd runs it: a
// notification socket of the test's own (NOTIFY_SOCKET) gets READY=1,
// STATUS=, RELOADING=1 and STOPPING=1; standard error, named as the
// journal's stream (JOURNAL_STREAM), gets one line per message with its
// priority; SIGHUP reads the configuration again, and a broken one is
// refused while the server goes on.
#include <gtest/gtest.h>

#include "tests/tools/print-server/spool_site.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace {

using namespace spool_test;

class Notify_Socket {
public:
    explicit Notify_Socket(const fs::path& path) : path_(path.string())
    {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        bound_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Notify_Socket() { ::close(fd_); }
    bool bound() const { return bound_; }
    const std::string& path() const { return path_; }

    // Reads messages until one holds `text` (30 s at most); every message
    // read is kept.
    bool wait_for(const std::string& text)
    {
        for (int waited = 0; waited < 300; ++waited) {
            for (std::size_t i = seen_; i < messages.size(); ++i)
                if (messages[i].find(text) != std::string::npos) {
                    seen_ = i + 1;
                    return true;
                }
            seen_ = messages.size();
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, 100) == 1) {
                char buffer[4096];
                const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
                if (got > 0)
                    messages.emplace_back(buffer, static_cast<std::size_t>(got));
                seen_ = messages.size() - 1;
                --waited;
            }
        }
        return false;
    }

    std::vector<std::string> messages;

private:
    std::string path_;
    int fd_ = -1;
    bool bound_ = false;
    std::size_t seen_ = 0;
};

TEST(PrintServerService, TellsTheServiceManagerAndTheJournalAndReloadsOnHup)
{
    Spool_Site site("spool_service");
    Notify_Socket notify(site.scratch / "notify");
    ASSERT_TRUE(notify.bound());
    const fs::path config = site.scratch / "zor-spoold.conf";
    const std::string good = "[server]\nsendix-ini = " + (site.scratch / "Sendix.ini").string() + "\nrescan = 60\n";
    write_bytes(config, good);
    // The run's standard error is this file (opened again, not replaced),
    // so its identity can be the journal's stream.
    const fs::path err = site.scratch / ".stderr";
    write_bytes(err, "");
    struct stat info;
    ASSERT_EQ(::stat(err.c_str(), &info), 0);
    const std::string stream = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);

    const Run_Result r = run(server, {"--server-config", config.string()}, site.scratch.folder,
                             [&](pid_t pid) {
                                 EXPECT_TRUE(notify.wait_for("READY=1"));
                                 Spool_Site::make_tlc(site.job("NOTED") / "a.tlc", 200, 200);
                                 site.make_job("NOTED", {{"a.tlc"}});
                                 EXPECT_TRUE(notify.wait_for("1 printed, 0 rejected since start"));
                                 write_bytes(config, "[server]\nspeed = 3\n");
                                 ::kill(pid, SIGHUP);
                                 EXPECT_TRUE(notify.wait_for("RELOADING=1"));
                                 EXPECT_TRUE(notify.wait_for("READY=1"));
                                 write_bytes(config, good);
                                 ::kill(pid, SIGHUP);
                                 EXPECT_TRUE(notify.wait_for("RELOADING=1"));
                                 EXPECT_TRUE(notify.wait_for("READY=1"));
                                 ::kill(pid, SIGTERM);
                                 EXPECT_TRUE(notify.wait_for("STOPPING=1"));
                             },
                             {{"NOTIFY_SOCKET", notify.path()}, {"JOURNAL_STREAM", stream}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("<6>4650: NOTED printed\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("<3>the configuration was not reloaded: " + config.string() + ": line 2: unknown key"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("<5>configuration reloaded\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("zor-spoold: "), std::string::npos) << r.err;
    bool status_seen = false;
    for (const std::string& m : notify.messages)
        status_seen = status_seen || m.find("STATUS=serving 1 printer; 1 printed") != std::string::npos;
    EXPECT_TRUE(status_seen);
    EXPECT_TRUE(fs::exists(site.printed() / "NOTED"));
}

}  // namespace
