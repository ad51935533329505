// A server killed at any moment of a job, then started again, finishes the
// job exactly once: one log line, one Printed/ folder, one set of PDFs, the
// roll lowered once. Killed at named steps, and at random moments from outside.
#include "tests/tools/print-server/spool_site.h"

#include <csignal>
#include <thread>

namespace {

using namespace spool_test;

// Sets up a spool site with one four-page job, lets SIGKILL end the server part way through,
// starts the server again and checks what the two runs left together. The kill comes either from
// the server's own hook at a named step or from this process after a delay. The second run has no
// hook and uses --once, so it ends by itself after finishing the work. Folders, log and roll are
// read only after that second run, and each case has a site of its own.
void make_four_file_job(Spool_Site& site)
{
    // At the default density of 200, 2000 lines make a page 10 inches long. The roll check below
    // counts on that height.
    for (const char* name : {"a.tlc", "b.tlc", "c.tlc", "d.tlc"})
        Spool_Site::make_tlc(site.job("RIVODA") / name, 3000, 2000);
    site.make_job("RIVODA", {{"a.tlc"}, {"b.tlc"}, {"c.tlc"}, {"d.tlc"}});
}

// names() gives an empty list for a folder that doesn't exist and skips dot files, so the first
// two checks hold for an emptied folder and an absent one alike.
void expect_printed_once(Spool_Site& site, const std::string& when)
{
    EXPECT_TRUE(Spool_Site::names(site.request()).empty()) << when;
    EXPECT_TRUE(Spool_Site::names(site.printing()).empty()) << when;
    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"RIVODA"}) << when;
    EXPECT_EQ(Spool_Site::names(site.output()), std::vector<std::string>{"RIVODA"}) << when;
    EXPECT_EQ(Spool_Site::names(site.output() / "RIVODA").size(), 4u) << when;
    const auto lines = site.log_lines();
    // ASSERT returns here when the count is wrong, before lines[0] could be read from an empty
    // list.
    ASSERT_EQ(lines.size(), 1u) << when;
    EXPECT_NE(lines[0].find("\"outcome\":\"printed\""), std::string::npos) << when;
    // Four pages of 10 inches off 2544.
    EXPECT_NE(site.roll().find("length=2504.000"), std::string::npos) << when << "\n" << site.roll();
}

class PrintServerKilledAt : public ::testing::TestWithParam<const char*> { };

TEST_P(PrintServerKilledAt, StepFinishesJobOnceOnRestart)
{
    Spool_Site site(std::string("spool_kill_") + GetParam());
    make_four_file_job(site);
    const Run_Result killed = site.serve_killed_at(GetParam());
    // Without this check a step name that never triggers would let the first run finish the job,
    // and the restart would have nothing to prove.
    ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
    const Run_Result again = site.serve();
    ASSERT_EQ(again.status, 0) << again.err;
    expect_printed_once(site, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Steps, PrintServerKilledAt,
                         ::testing::Values("claimed", "page", "printed", "recorded", "output", "reason", "roll", "log",
                                           "moved"));

TEST(PrintServerKilled, RejectedJobKeepsOneReasonAndLogLine)
{
    for (const char* step : {"recorded", "output", "reason", "log", "moved"}) {
        Spool_Site site(std::string("spool_kill_reject_") + step);
        // No gone.tlc is ever made, so the job has a record without its file and must be rejected.
        site.make_job("KOLUPA", {{"gone.tlc"}});
        EXPECT_EQ(site.serve_killed_at(step).status, 128 + SIGKILL) << step;
        ASSERT_EQ(site.serve().status, 0) << step;
        EXPECT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"KOLUPA"}) << step;
        EXPECT_NE(file_bytes(site.rejected() / "KOLUPA" / "Reason.txt").find("missing"), std::string::npos) << step;
        EXPECT_EQ(site.log_lines().size(), 1u) << step;
    }
}

TEST(PrintServerKilled, AtRandomMomentsFromOutside)
{
    for (int delay_ms : {5, 40, 120, 300}) {
        Spool_Site site("spool_kill_outside_" + std::to_string(delay_ms));
        make_four_file_job(site);
        // These arguments replace the default --once, so the server stays up until the signal
        // instead of ending on its own before a long delay is over.
        const Run_Result killed = site.serve({"--rescan", "60"}, [&](pid_t server) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
            ::kill(server, SIGKILL);
        });
        EXPECT_EQ(killed.status, 128 + SIGKILL);
        const Run_Result again = site.serve();
        ASSERT_EQ(again.status, 0) << again.err;
        expect_printed_once(site, "killed after " + std::to_string(delay_ms) + " ms");
    }
}

}  // namespace
