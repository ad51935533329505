// Printers bound to CUPS queues: zor-spoold run as a process against a
// private cupsd of the test's own (on a socket in a temp folder), whose
// queue keeps every document it receives with the backend's arguments.
#include <gtest/gtest.h>

#include "tests/tools/print-server/spool_site.h"
#include "tests/viewer/app/printing/private_cups.h"
#include "tools/print-server/cups_output.h"
#include "tools/print-server/server_config.h"

#include <signal.h>

#include <chrono>
#include <thread>

namespace {

using namespace spool_test;
using corvina::printing::test::Private_Cups;

// The documents a collecting queue kept, in arrival order: <job>-<n>.pdf.
std::vector<fs::path> documents(const Private_Cups& cups, const std::string& queue)
{
    // Keyed by the two numbers and not by the file name, because as text 10-1.pdf would sort
    // before 9-1.pdf.
    std::vector<std::pair<std::pair<int, int>, fs::path>> found;
    for (const auto& entry : fs::directory_iterator(cups.collected(queue))) {
        const std::string name = entry.path().filename().string();
        int job = 0, n = 0;
        // sscanf gives 2 as soon as both numbers are read, whether or not ".pdf" follows, so the
        // extension is checked separately. That keeps out the .args files, whose names begin with
        // the same numbers.
        if (entry.path().extension() == ".pdf" && std::sscanf(name.c_str(), "%d-%d.pdf", &job, &n) == 2)
            found.push_back({{job, n}, entry.path()});
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> paths;
    for (const auto& [key, path] : found)
        paths.push_back(path);
    return paths;
}

std::string args_of(const fs::path& pdf)
{
    // The arguments lie beside the document under the same stem: 12-1.pdf has 12-1.args. The path
    // is copied because replace_extension changes it in place.
    fs::path args = pdf;
    return file_bytes(args.replace_extension(".args"));
}

// Each test gets its own cupsd and an empty collecting queue named plotter. Where cupsd cannot
// run, the skip in SetUp returns before the queue is added and the test body is not run.
class CupsOutput : public testing::Test {
protected:
    void SetUp() override
    {
        if (!cups.running())
            GTEST_SKIP() << cups.why_not();
        ASSERT_TRUE(cups.add_collecting_queue("plotter"));
    }
    // Binds the site's printer (machine type 4650) to `queue`.
    std::string server_config(Spool_Site& site, const std::string& queue)
    {
        // Written again for each run of the server, so one test can bind the same site to another
        // queue between runs.
        const fs::path path = site.scratch / "zor-spoold.conf";
        write_bytes(path, "# test site\n[server]\nsendix-ini = " + (site.scratch / "Sendix.ini").string() +
                              "\ncups-server = " + cups.socket() + "\n\n[printer 4650]\nqueue = " + queue + "\n");
        return path.string();
    }
    // Runs the server to its end and gives its exit status and output. `during` is called with the
    // process id, for a test that has to act while the server runs. Passing `extra` replaces
    // --once instead of adding to it.
    Run_Result serve(Spool_Site& site, const std::string& queue, const std::function<void(pid_t)>& during = {},
                     std::vector<std::string> extra = {"--once"})
    {
        std::vector<std::string> arguments{"--server-config", server_config(site, queue)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return run(server, arguments, site.scratch.folder, during);
    }

    Private_Cups cups;
};

TEST_F(CupsOutput, SendsEveryPageWithCopiesCollationMediaAndName)
{
    Spool_Site site("cups_sends");
    Spool_Site::make_tlc(site.job("PLANSET") / "a.tlc", 600, 1200, 200);
    Spool_Site::make_tlc(site.job("PLANSET") / "b.tlc", 400, 300, 200);
    // Two pages, three collated copies, and a tab in the description to see what becomes of a
    // control character in the job's title: it arrives as "?".
    site.make_job("PLANSET", {{"a.tlc"}, {"b.tlc"}}, true, 3, "", [](sendix::jobfile::JobRecord& r) {
        r.Collate = 1;
        r.Description = "Site\tplans";
    });
    const Run_Result r = serve(site, "plotter");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"PLANSET"});

    // One CUPS job, one document of both pages as the PDF output has them:
    // the printer makes the copies.
    const std::vector<fs::path> got = documents(cups, "plotter");
    ASSERT_EQ(got.size(), 1u);
    const auto pages = pdf_images(got[0], site.scratch.folder);
    ASSERT_EQ(pages.size(), 2u);
    // Both pages are as wide as the roll, not as their own images: 36 inches at 200 dots an inch
    // is 7200, while the sources are 600 and 400 wide. The heights stay those of the sources.
    EXPECT_EQ(pages[0].width, 7200);
    EXPECT_EQ(pages[0].height, 1200);
    EXPECT_EQ(pages[1].width, 7200);
    EXPECT_EQ(pages[1].height, 300);
    // Whole images, pixel for pixel those of the page PDFs.
    const auto sent = decoded_images(got[0], site.scratch.folder);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0] == decoded_images(site.output() / "PLANSET" / "01-a.tlc.pdf", site.scratch.folder).at(0));
    EXPECT_TRUE(sent[1] == decoded_images(site.output() / "PLANSET" / "02-b.tlc.pdf", site.scratch.folder).at(0));
    // The same sizes in points, 72 to the inch: 7200 / 200 * 72 = 2592 wide, 1200 / 200 * 72 = 432
    // and 300 / 200 * 72 = 108 high.
    const Run_Result sizes = run("/usr/bin/pdfinfo", {"-f", "1", "-l", "2", got[0].string()}, site.scratch.folder);
    EXPECT_NE(sizes.out.find("Page    1 size:  2592 x 432 pts"), std::string::npos) << sizes.out;
    EXPECT_NE(sizes.out.find("Page    2 size:  2592 x 108 pts"), std::string::npos) << sizes.out;
    const std::string args = args_of(got[0]);
    EXPECT_NE(args.find("title=PLANSET Site?plans\n"), std::string::npos) << args;
    EXPECT_NE(args.find("copies=3\n"), std::string::npos) << args;
    EXPECT_NE(args.find("collate"), std::string::npos) << args;
    // The roll's width by the longest page: 36 in by 6 in.
    EXPECT_NE(args.find("media=Custom.36.00x6.00in"), std::string::npos) << args;
    EXPECT_NE(args.find("multiple-document-handling=separate-documents-collated-copies"), std::string::npos) << args;
    // Nothing is kept for a restart once the job is committed.
    EXPECT_FALSE(fs::exists(site.output() / ".cups-PLANSET"));
    ASSERT_EQ(site.log_lines().size(), 1u);
    EXPECT_NE(site.log_lines()[0].find("\"outcome\":\"printed\""), std::string::npos);
}

TEST_F(CupsOutput, StoppedOrMissingQueueHoldsTheJobUntilItTakesJobs)
{
    // The three runs below share this site and its one job, so each depends on the one before
    // having left the job where it was.
    Spool_Site site("cups_held");
    Spool_Site::make_tlc(site.job("WAITING") / "a.tlc", 300, 300, 200);
    site.make_job("WAITING", {{"a.tlc"}});

    const Run_Result missing = serve(site, "nosuchqueue");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("the CUPS queue nosuchqueue does not exist"), std::string::npos) << missing.err;

    ASSERT_TRUE(cups.stop_queue("plotter"));
    const Run_Result stopped = serve(site, "plotter");
    EXPECT_EQ(stopped.status, 1);
    EXPECT_NE(stopped.err.find("the CUPS queue plotter is stopped"), std::string::npos) << stopped.err;
    // Held, not taken and not refused.
    EXPECT_TRUE(fs::exists(site.job("WAITING")));
    EXPECT_TRUE(Spool_Site::names(site.rejected()).empty());
    // Holding a job writes no log line; otherwise every further try at a stopped queue would add
    // one.
    EXPECT_FALSE(fs::exists(site.log()));

    ASSERT_TRUE(cups.start_queue("plotter"));
    const Run_Result started = serve(site, "plotter");
    ASSERT_EQ(started.status, 0) << started.err;
    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"WAITING"});
    // One document after three runs: the two failed tries sent nothing to the queue.
    EXPECT_EQ(documents(cups, "plotter").size(), 1u);
}

TEST_F(CupsOutput, JobCancelledByThePrinterIsRejectedWithTheReason)
{
    Spool_Site site("cups_cancel");
    Spool_Site::make_tlc(site.job("REFUSED") / "a.tlc", 300, 300, 200);
    site.make_job("REFUSED", {{"a.tlc"}});
    // The marker has to be in the queue's folder before the server starts, since the job is sent
    // and cancelled within the single run below.
    write_bytes(fs::path(cups.collected("plotter")) / "cancel", "");
    const Run_Result r = serve(site, "plotter");
    // A rejected job still counts as dealt with, so the server ends with 0, unlike the held job
    // above, which ends it with 1.
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"REFUSED"});
    EXPECT_NE(file_bytes(site.rejected() / "REFUSED" / "Reason.txt").find("the CUPS queue plotter cancelled the job"),
              std::string::npos);
    fs::remove(fs::path(cups.collected("plotter")) / "cancel");
}

TEST_F(CupsOutput, KilledWhileCupsPrintsTheJobIsNotSentTwice)
{
    Spool_Site site("cups_restart");
    Spool_Site::make_tlc(site.job("ONCE") / "a.tlc", 300, 300, 200);
    site.make_job("ONCE", {{"a.tlc"}});
    // Put in place before the first server starts, so that the job cannot finish before the kill.
    const fs::path hold = fs::path(cups.collected("plotter")) / "hold";
    write_bytes(hold, "");
    // The first server sends the job and follows it; killed while the
    // printer still holds it.
    const Run_Result killed = serve(site, "plotter", [&](pid_t server) {
        // Polls for at most 30 seconds (600 times 50 ms) for the file the server keeps about a job
        // it has sent. Killing it earlier could catch the job before it was sent, and the restart
        // would then have nothing to pick up.
        for (int i = 0; i < 600 && !fs::exists(site.output() / ".cups-ONCE"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Half a second more, so the kill falls while the server follows the job and not just as
        // the file appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(server, SIGKILL);
    });
    // A process ended by a signal is reported as a shell does it: 128 + 9 = 137 here.
    EXPECT_EQ(killed.status, 128 + SIGKILL);
    // Released before the restart, so that the job already in CUPS can finish while the second
    // server runs.
    fs::remove(hold);
    const Run_Result again = serve(site, "plotter");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"ONCE"});
    // A second sending would show as a second document here, even though the job is printed and
    // logged just once.
    EXPECT_EQ(documents(cups, "plotter").size(), 1u);
    EXPECT_EQ(site.log_lines().size(), 1u);
}

// A plain TEST without the fixture, so the parser is checked even where no cupsd can run.
TEST(ServerConfig, ReadsBindingsAndRefusesWhatItDoesNotKnow)
{
    spoold::Server_Config config;
    std::string error;
    // The text mixes line ends, letter case in section and key names, and spacing around "=", all
    // of which have to read alike.
    ASSERT_TRUE(spoold::parse_server_config("; comment\r\n[Server]\r\nSendix-INI = /etc/trevalon/Sendix.ini\r\n"
                                            "rescan=10\ncups-server = /run/cups/cups.sock\nstale-hours = 0\n"
                                            "pointer-folders = /srv/a/:/srv/b\n[printer 4650]\n"
                                            "queue = plotter-a\n[printer Big Plotter]\nqueue=\n",
                                            config, error))
        << error;
    EXPECT_EQ(config.sendix_ini, "/etc/trevalon/Sendix.ini");
    EXPECT_EQ(config.rescan_seconds, 10);
    EXPECT_EQ(config.cups_server, "/run/cups/cups.sock");
    // The printer with an empty queue gets no entry at all, so the map holds one binding and not
    // two.
    EXPECT_EQ(config.queues, (std::map<std::string, std::string>{{"4650", "plotter-a"}}));
    // Zero is accepted here, whereas a rescan of 0 is refused in the table below.
    EXPECT_EQ(config.stale_hours, 0);
    // The list is split at colons and the slash ending the first folder is dropped.
    EXPECT_EQ(config.pointer_folders, (std::vector<std::string>{"/srv/a", "/srv/b"}));
    const struct {
        const char* text;
        const char* error;
    } bad[] = {
        {"queue = x\n", "line 1: a key before any section"},
        {"[server]\nspeed = 3\n", "line 2: unknown key \"speed\""},
        {"[servers]\n", "line 1: unknown section [servers]"},
        {"[printer 4650]\nqueue = a/b\n", "line 2: \"a/b\" is not a CUPS queue name"},
        {"[server]\nrescan = 0\n", "rescan is a whole number of seconds"},
        {"[server]\nstale-hours = -1\n", "stale-hours is a whole number of hours"},
        {"[server]\npointer-folders = /srv/a:relative\n", "pointer-folders are absolute folders"},
        {"[server\n", "ends with \"]\""},
        {"[server]\njust words\n", "expected key = value"},
    };
    // Each error is looked for as a part of the message, so the table can leave out the line
    // number where it does not matter.
    for (const auto& b : bad) {
        EXPECT_FALSE(spoold::parse_server_config(b.text, config, error)) << b.text;
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
    // Sizes are rounded to hundredths of an inch, so 48.004 becomes 48.00.
    EXPECT_EQ(spoold::cups_media(36, 48.004), "Custom.36.00x48.00in");
    // Names are cut to 255 bytes; this one has 303.
    EXPECT_EQ(spoold::cups_job_name("A\x01\x7f" + std::string(300, 'x')).size(), 255u);
    // The last character takes two bytes, making 256 in all. A cut at 255 would leave half of it,
    // so the whole character goes and 254 bytes remain.
    EXPECT_EQ(spoold::cups_job_name(std::string(254, 'x') + "\xc3\xa9"), std::string(254, 'x'));
}

}  // namespace
