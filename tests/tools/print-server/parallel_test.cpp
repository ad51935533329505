// Each printer has its own worker: a job that takes long on one printer
// never holds the jobs of another. A stand-in converter on printer 0 waits
// until the test lets it go; printer 1's job must be finished meanwhile.
#include "tests/tools/print-server/spool_site.h"

#include <csignal>
#include <thread>

namespace {

using namespace spool_test;

bool wait_for(const std::function<bool()>& done)
{
    // Generous: a loaded machine may be slow, but never this slow.
    for (int i = 0; i < 1200; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(PrintServerParallel, ASlowJobOnOnePrinterHoldsNoOtherPrinter)
{
    Spool_Site site("spool_parallel", 2);
    const fs::path release = site.scratch / "release";
    const fs::path started = site.scratch / "started";
    fs::create_directories(site.scratch / "bin");
    write_bytes(site.scratch / "bin" / "vector2tlc",
                "#!/bin/sh\n[ \"$1\" = -o ] || exit 2\nout=$2\neval src=\\${$#}\n: >'" + started.string() +
                    "'\nwhile [ ! -e '" + release.string() + "' ]; do sleep 0.05; done\ncat \"$src\" >\"$out\"\n");
    fs::permissions(site.scratch / "bin" / "vector2tlc", fs::perms::owner_all);
    Spool_Site::make_tlc(site.job("SLOW") / "site.plt", 500, 400);
    site.make_job("SLOW", {{"site.plt", "V"}});
    site.in_use = 1;
    Spool_Site::make_tlc(site.job("QUICK") / "a.tlc", 500, 400);
    site.make_job("QUICK", {{"a.tlc"}});
    const fs::path quick_done = site.printed() / "QUICK";
    site.in_use = 0;

    ::setenv("PATH", ((site.scratch / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    bool quick_while_slow = false;
    const Run_Result run = site.serve({"--rescan", "60"}, [&](pid_t server) {
        EXPECT_TRUE(wait_for([&] { return fs::exists(started); }));
        quick_while_slow = wait_for([&] { return fs::exists(quick_done); }) && !fs::exists(site.printed() / "SLOW");
        write_bytes(release, "");
        EXPECT_TRUE(wait_for([&] { return fs::exists(site.printed() / "SLOW"); }));
        ::kill(server, SIGTERM);
    });
    ::setenv("PATH", "/usr/bin:/bin", 1);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(quick_while_slow) << run.err;
    EXPECT_EQ(site.log_lines().size(), 2u);
}

}  // namespace
