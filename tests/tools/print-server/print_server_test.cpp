// zor-spoold run on a throw-away site: a complete job is printed once into
// Printed/ with PDFs and a log line and lowers the roll; bad jobs land in
// Rejected/ with their reason; incomplete jobs and links are left alone.
#include "tests/tools/print-server/spool_site.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

using namespace spool_test;

// One run over three pages that each take a different way onto the roll, then a second run over
// the same site to show that the job is not taken twice. ASSERT is used where a later line would
// index into a list of the wrong size.
TEST(PrintServer, PrintsJobOnceIntoPrintedWithPdfAndLogLine)
{
    Spool_Site site("spool_prints");
    // 36" at 200 dpi is 7200 pixels: the first fits across, the second only
    // turned, the third must be reduced.
    Spool_Site::make_tlc(site.job("BAKODEMU") / "small.tlc", 800, 600);
    // 9000 pixels are too wide for 7200, but the 1024 of the other side fit. Turned, the page
    // takes 9000 lines of paper.
    Spool_Site::make_tlc(site.job("BAKODEMU") / "long.tlc", 9000, 1024);
    // Neither 14400 nor 8000 fits into 7200, so the page shrinks by 7200 / 14400 to half: 8000
    // lines become 4000.
    Spool_Site::make_tlc(site.job("BAKODEMU") / "huge.tlc", 14400, 8000);
    site.make_job("BAKODEMU", {{"small.tlc"}, {"long.tlc"}, {"huge.tlc"}}, true, 2);

    const Run_Result first = site.serve();
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(Spool_Site::names(site.request()).empty());
    EXPECT_EQ(Spool_Site::names(site.printing()), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(site.printed() / "BAKODEMU" / "Done.Zor"));
    EXPECT_TRUE(fs::exists(site.printed() / "BAKODEMU" / "BAKODEMU.ZOR"));

    const std::vector<std::string> pdfs{"01-small.tlc.pdf", "02-long.tlc.pdf", "03-huge.tlc.pdf"};
    std::vector<std::string> stored = pdfs;
    stored.push_back("job.pdf");  // the two copies as delivered
    // The whole list is compared, so a stray file in the output folder fails the test just as a
    // lacking one does.
    ASSERT_EQ(Spool_Site::names(site.output() / "BAKODEMU"), stored);
    const struct {
        int height;
    } expected[] = {{600}, {9000}, {4000}};
    for (std::size_t i = 0; i < pdfs.size(); ++i) {
        const auto images = pdf_images(site.output() / "BAKODEMU" / pdfs[i], site.scratch.folder);
        ASSERT_EQ(images.size(), 1u) << pdfs[i];
        // The page is as wide as the roll, not as the drawing: small.tlc is 800 pixels across and
        // still gives an image of 7200.
        EXPECT_EQ(images[0].width, 7200) << pdfs[i];
        EXPECT_EQ(images[0].height, expected[i].height) << pdfs[i];
        EXPECT_EQ(images[0].encoding, "ccitt") << pdfs[i];
        EXPECT_EQ(images[0].bits, 1) << pdfs[i];
    }

    const auto lines = site.log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"outcome\":\"printed\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"job\":\"BAKODEMU\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"copies\":2"), std::string::npos) << lines[0];
    // (600 + 9000 + 4000) / 200 dpi = 68 inches, twice: 136 of 2544.
    EXPECT_NE(lines[0].find("\"paper_in\":136.000"), std::string::npos) << lines[0];
    const std::string roll = site.roll();
    // 2544 - 136 leaves 2408 inches, or 200.67 ft. The status line shows whole feet rounded down,
    // while the length line checked next keeps the exact inches.
    EXPECT_EQ(roll.substr(0, roll.find("\r\n")), "36\" Bond roll, 200 ft left - Ready");
    EXPECT_NE(roll.find("length=2408.000"), std::string::npos) << roll;

    // A second run finds nothing to do and changes nothing.
    const Run_Result second = site.serve();
    // Finding no job is a success, not an error, and it must leave both the log and the text of
    // the roll file as they were.
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(site.log_lines().size(), 1u);
    EXPECT_EQ(site.roll(), roll);
}

// The PDF output delivers every copy, in the job's collation: a job of more
// than one copy gets job.pdf beside its page PDFs. Its pages are told apart
// by their pixels: each is the page PDF it copies, decoded.
TEST(PrintServer, DeliversTheCopiesInTheJobsCollation)
{
    Spool_Site site("spool_copies");
    // Each shape of job comes with collation off and on. The two settings differ in the result
    // just for TWO3, with several pages and several copies: 0 0 0 1 1 1 against 0 1 0 1 0 1.
    const struct {
        const char* job;
        std::int16_t copies;
        bool collate;
        std::size_t pages;
        std::vector<std::size_t> delivered;  // the job's pages, in delivery order
    } cases[] = {
        {"ONE", 1, false, 1, {0}},
        {"ONE_C", 1, true, 1, {0}},
        {"TWO", 1, false, 2, {0, 1}},
        {"TWO_C", 1, true, 2, {0, 1}},
        {"ONE3", 3, false, 1, {0, 0, 0}},
        {"ONE3_C", 3, true, 1, {0, 0, 0}},
        {"TWO3", 3, false, 2, {0, 0, 0, 1, 1, 1}},
        {"TWO3_C", 3, true, 2, {0, 1, 0, 1, 0, 1}},
    };
    // All eight jobs are laid out before the server starts, so a single run has to keep their
    // pages, copies and log lines apart.
    for (const auto& c : cases) {
        Spool_Site::make_tlc(site.job(c.job) / "a.tlc", 200, 100);
        std::vector<Job_Entry> entries{{"a.tlc"}};
        if (c.pages == 2) {
            // This page is 300 lines high where a.tlc has 100, which makes the two pages differ in
            // their pixels.
            Spool_Site::make_tlc(site.job(c.job) / "b.tlc", 200, 300);
            entries.push_back({"b.tlc"});
        }
        // A plain bool is copied out for the lambda to capture by value, so that it does not
        // depend on the loop's reference.
        const bool collate = c.collate;
        site.make_job(c.job, entries, true, c.copies, "",
                      [collate](sendix::jobfile::JobRecord& r) { r.Collate = collate; });
    }
    const Run_Result run = site.serve();
    ASSERT_EQ(run.status, 0) << run.err;
    const auto lines = site.log_lines();
    for (const auto& c : cases) {
        const fs::path output = site.output() / c.job;
        std::vector<std::string> pdfs{"01-a.tlc.pdf"};
        if (c.pages == 2)
            pdfs.push_back("02-b.tlc.pdf");
        std::vector<std::string> stored = pdfs;
        if (c.copies > 1)
            stored.push_back("job.pdf");
        ASSERT_EQ(Spool_Site::names(output), stored) << c.job;
        // The page PDFs hold each page once, whatever the copies.
        std::vector<std::string> pages;
        for (const std::string& pdf : pdfs) {
            const auto images = decoded_images(output / pdf, site.scratch.folder);
            ASSERT_EQ(images.size(), 1u) << c.job;
            pages.push_back(images[0]);
        }
        // If both pages decoded to the same bytes, a wrong delivery order would go unnoticed
        // below. The test therefore stops here unless they differ.
        ASSERT_TRUE(pages.size() == 1 || pages[0] != pages[1]) << c.job;
        // A job of one copy has no job.pdf, so its page PDFs in their numbered order stand for the
        // delivery.
        const auto delivered = c.copies > 1 ? decoded_images(output / "job.pdf", site.scratch.folder) : pages;
        ASSERT_EQ(delivered.size(), c.delivered.size()) << c.job;
        for (std::size_t i = 0; i < delivered.size(); ++i)
            EXPECT_TRUE(delivered[i] == pages[c.delivered[i]]) << c.job << " delivered page " << i + 1;
        // Paper for every copy: (100 or 100 + 300 pixels) / 200 dpi.
        char paper[64];
        // One page is 100 / 200 = 0.5 inch, two are 400 / 200 = 2 inches. TWO3 thus expects 6.000
        // and ONE3 1.500, printed with three decimals like the log's own number.
        std::snprintf(paper, sizeof paper, "\"paper_in\":%.3f", (c.pages == 2 ? 2.0 : 0.5) * c.copies);
        // Lines are looked up by job name, so the order in which the server took the jobs does not
        // matter. The closing quote belongs to the search text: without it TWO would also match
        // the line of TWO3.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find("\"job\":\"" + std::string(c.job) + "\"") != std::string::npos;
        });
        ASSERT_NE(line, lines.end()) << c.job;
        EXPECT_NE(line->find(paper), std::string::npos) << *line;
    }
}

// Three equal jobs share a roll that is long enough for exactly two. The expected folders also fix
// the order in which waiting jobs are taken: DUMA, FELO, then GOPI.
TEST(PrintServer, LowersTheRollByEveryJob)
{
    Spool_Site site("spool_roll");
    // 1 ft is 12 inches, and each job below needs 1200 / 200 = 6. The second job uses up the last
    // of the paper and must still be printed.
    site.set_roll("24\" Vellum roll, 1 ft left - Ready\r\n");
    Spool_Site::make_tlc(site.job("DUMA") / "a.tlc", 1000, 1200);  // 6 inches at 200 dpi
    site.make_job("DUMA", {{"a.tlc"}});
    Spool_Site::make_tlc(site.job("FELO") / "b.tlc", 1000, 1200);
    site.make_job("FELO", {{"b.tlc"}});
    Spool_Site::make_tlc(site.job("GOPI") / "c.tlc", 1000, 1200);
    site.make_job("GOPI", {{"c.tlc"}});
    ASSERT_EQ(site.serve().status, 0);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(Spool_Site::names(site.printed()), (std::vector<std::string>{"DUMA", "FELO"}));
    // The third needs paper the roll no longer has.
    ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"GOPI"});
    EXPECT_NE(file_bytes(site.rejected() / "GOPI" / "Reason.txt").find("roll has 0.0 ft left"), std::string::npos);
    const std::string roll = site.roll();
    EXPECT_EQ(roll.substr(0, roll.find("\r\n")), "24\" Vellum roll, 0 ft left - Out of paper");
}

// One way to spoil a job. make gets a fresh site and must leave a complete job named KOLUPA in it,
// since the test body looks for that name. fault also serves as part of the scratch name and as
// the test's name, so it must be unique and made of letters and digits.
struct Bad_Job {
    const char* fault;
    std::function<void(Spool_Site&)> make;
    const char* reason;  // a part of Reason.txt
};

// GoogleTest finds this by argument lookup and uses it to show the parameter. Without it, a
// failure would print the raw bytes of the struct.
void PrintTo(const Bad_Job& job, std::ostream* out)
{
    *out << job.fault;
}

class PrintServerRejects : public ::testing::TestWithParam<Bad_Job> { };

// Runs once for every entry of bad_jobs. A rejected job must leave the request folder, give its
// reason both in Reason.txt and in the log, use no paper and leave no PDF behind.
TEST_P(PrintServerRejects, MovesJobToRejectedWithItsReason)
{
    Spool_Site site(std::string("spool_reject_") + GetParam().fault);
    GetParam().make(site);
    // Read after make has run, because NoRollInfo changes the roll file itself. The later
    // comparison is then against what the server found.
    const std::string before = site.roll();
    const Run_Result run = site.serve();
    // A bad job is the job's failure, not the server's: the run itself still ends with status 0.
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"KOLUPA"}) << run.err;
    EXPECT_TRUE(Spool_Site::names(site.request()).empty());
    const std::string reason = file_bytes(site.rejected() / "KOLUPA" / "Reason.txt");
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
    const auto lines = site.log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"outcome\":\"rejected\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().reason), std::string::npos) << lines[0];
    EXPECT_EQ(site.roll(), before);
    EXPECT_FALSE(fs::exists(site.output() / "KOLUPA"));
    // Checks the whole output folder as well, so that a half-made result under some other name
    // would also fail.
    EXPECT_TRUE(Spool_Site::names(site.output()).empty());
}

// The expected reasons are matched as parts of the text, so an entry needs just enough words to
// tell its fault from the others.
const Bad_Job bad_jobs[] = {
    {"MissingFile", [](Spool_Site& s) { s.make_job("KOLUPA", {{"gone.tlc"}}); }, "gone.tlc): the file is missing"},
    {"WrongRecord",
     [](Spool_Site& s) {
         Spool_Site::make_tlc(s.job("KOLUPA") / "a.tlc", 100, 100);
         // The last argument puts another job's name into the record, while the folder and the job
         // file keep the name KOLUPA.
         s.make_job("KOLUPA", {{"a.tlc"}}, true, 1, "MIRAFONE");
     },
     "belongs to job MIRAFONE"},
    {"NoJobFile",
     [](Spool_Site& s) {
         // The folder is built by hand because make_job would write the job file. Done.Zor must be
         // there, or the job would count as incomplete and simply be left waiting.
         fs::create_directories(s.job("KOLUPA"));
         write_bytes(s.job("KOLUPA") / "Done.Zor", "Done!\r\n");
     },
     "KOLUPA.ZOR is missing"},
    {"DamagedJobFile",
     [](Spool_Site& s) {
         fs::create_directories(s.job("KOLUPA"));
         write_bytes(s.job("KOLUPA") / "KOLUPA.ZOR", std::string(300, 'x'));
         write_bytes(s.job("KOLUPA") / "Done.Zor", "Done!\r\n");
     },
     "the job file is not valid"},
    {"DotDotName",
     [](Spool_Site& s) {
         Spool_Site::make_tlc(s.scratch / "escape.tlc", 100, 100);
         // The expected reason is about the name, not about a missing file, so the name has to be
         // judged before the file is looked for.
         s.make_job("KOLUPA", {{"../../escape.tlc"}});
     },
     "names a file outside the job folder"},
    {"AbsoluteName", [](Spool_Site& s) { s.make_job("KOLUPA", {{"/etc/passwd"}}); },
     "names a file outside the job folder"},
    {"SymlinkFile",
     [](Spool_Site& s) {
         // The link leads to a sound TLC file, which leaves the link itself as the one reason to
         // reject the job.
         Spool_Site::make_tlc(s.scratch / "outside.tlc", 100, 100);
         fs::create_directories(s.job("KOLUPA"));
         fs::create_symlink(s.scratch / "outside.tlc", s.job("KOLUPA") / "a.tlc");
         s.make_job("KOLUPA", {{"a.tlc"}});
     },
     "a.tlc is a symbolic link"},
    {"PointerToFifo",
     [](Spool_Site& s) {
         ::mkfifo((s.scratch / "pipe.tlc").c_str(), 0644);
         fs::create_directories(s.job("KOLUPA"));
         // The pointer names a pipe that nobody writes to. A plain blocking open for reading would
         // wait there forever, so the file's type has to be checked without such an open.
         write_bytes(s.job("KOLUPA") / "pipe.PTR", (s.scratch / "pipe.tlc").string() + "\r\n");
         s.make_job("KOLUPA", {{"pipe.PTR"}});
     },
     "is not a regular file"},
    {"PointerWithDotDot",
     [](Spool_Site& s) {
         fs::create_directories(s.job("KOLUPA"));
         // The path starts at the request folder but climbs out of it again through a dot-dot
         // part, and that is enough for the pointer to be refused.
         write_bytes(s.job("KOLUPA") / "a.PTR", s.request().string() + "/../x.tlc\r\n");
         s.make_job("KOLUPA", {{"a.PTR"}});
     },
     "does not hold an absolute path"},
    {"DamagedTlc",
     [](Spool_Site& s) {
         fs::create_directories(s.job("KOLUPA"));
         write_bytes(s.job("KOLUPA") / "bad.tlc", std::string(2000, '\x7f'));
         s.make_job("KOLUPA", {{"bad.tlc"}});
     },
     "bad.tlc: cannot be printed"},
    {"UnknownType",
     [](Spool_Site& s) {
         fs::create_directories(s.job("KOLUPA"));
         write_bytes(s.job("KOLUPA") / "notes.txt", "text\n");
         s.make_job("KOLUPA", {{"notes.txt"}});
     },
     "no converter for this type of file"},
    {"NoRollInfo",
     [](Spool_Site& s) {
         // The site is created with a roll file, so it is removed here. The job itself is sound
         // and is rejected all the same, because the paper it needs cannot be checked.
         fs::remove(s.status() / "RollInfo.Dat");
         Spool_Site::make_tlc(s.job("KOLUPA") / "a.tlc", 100, 100);
         s.make_job("KOLUPA", {{"a.tlc"}});
     },
     "the printer's roll is unknown"},
};

// The name generator turns fault into the test's suffix, so a case can be run by name. GoogleTest
// accepts letters, digits and underscores there and refuses duplicates.
INSTANTIATE_TEST_SUITE_P(BadJobs, PrintServerRejects, ::testing::ValuesIn(bad_jobs),
                         [](const auto& info) { return std::string(info.param.fault); });

TEST(PrintServer, LeavesIncompleteJobsAndLinksAlone)
{
    Spool_Site site("spool_alone");
    Spool_Site::make_tlc(site.job("WAITING") / "a.tlc", 100, 100);
    // The false leaves out Done.Zor, the mark that a job has fully arrived.
    site.make_job("WAITING", {{"a.tlc"}}, false);
    // A link in the request folder is no job folder, even with a Done.Zor behind it.
    fs::create_directories(site.scratch / "elsewhere");
    write_bytes(site.scratch / "elsewhere" / "Done.Zor", "Done!\r\n");
    fs::create_directory_symlink(site.scratch / "elsewhere", site.job("LINKED"));
    // Taken before the run, so that the comparison afterwards shows that the server neither added
    // nor removed a file in the waiting folder.
    const auto waiting = Spool_Site::names(site.job("WAITING"));

    const Run_Result run = site.serve();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Spool_Site::names(site.request()), (std::vector<std::string>{"LINKED", "WAITING"}));
    EXPECT_EQ(Spool_Site::names(site.job("WAITING")), waiting);
    EXPECT_TRUE(fs::is_symlink(site.job("LINKED")));
    EXPECT_TRUE(fs::exists(site.scratch / "elsewhere" / "Done.Zor"));
    EXPECT_TRUE(site.log_lines().empty());
    // The link is not rejected and not logged as a job, but the server does mention it on its
    // error output.
    EXPECT_NE(run.err.find("symbolic link"), std::string::npos) << run.err;
}

// Two files that need a step before printing: a pointer to a plan kept outside the job folder, and
// a PBM scan that has to be converted to TLC first.
TEST(PrintServer, PrintsThroughPointerFilesAndTheRasterConverter)
{
    Spool_Site site("spool_pointer");
    Spool_Site::make_tlc(site.scratch / "Plans" / "Long plan name.tlc", 400, 300);
    fs::create_directories(site.job("SUNE"));
    write_bytes(site.job("SUNE") / "Long plan name.PTR",
                (site.scratch / "Plans" / "Long plan name.tlc").string() + "\r\n");
    write_bytes(site.job("SUNE") / "scan.pbm", pbm_bytes(drawing(300, 200, 3)));
    // The record holds the pointer file's name cut to 12 bytes.
    site.make_job("SUNE", {{"Long plan name.PTR", " ", (site.scratch / "Plans" / "Long plan name.tlc").string()},
                           {"scan.pbm", "R"}});
    const std::string path =
        std::string("PATH=") + fs::path(RASTER2TLC_PROGRAM).parent_path().string() + ":/usr/bin:/bin";
    ::putenv(const_cast<char*>(path.c_str()));
    const Run_Result run = site.serve();
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"SUNE"}) << file_bytes(site.log());
    // The PDF takes its name from the job's own entry, the .PTR file, not from the plan it points
    // to. Spaces become underscores.
    EXPECT_EQ(Spool_Site::names(site.output() / "SUNE"),
              (std::vector<std::string>{"01-Long_plan_name.PTR.pdf", "02-scan.pbm.pdf"}));
    const auto scan = pdf_images(site.output() / "SUNE" / "02-scan.pbm.pdf", site.scratch.folder);
    ASSERT_EQ(scan.size(), 1u);
    EXPECT_EQ(scan[0].height, 200);
}

TEST(PrintServer, PrintsEveryPageAConverterWrites)
{
    Spool_Site site("spool_pages");
    // A stand-in vector2tlc: its "plot" is a TLC file, written out as two pages.
    fs::create_directories(site.scratch / "bin");
    // The script insists on -o as its first argument, takes the output name from the second and
    // the source from the last. It then copies the output to a second name with a 1 before .tlc:
    // out.tlc gives out1.tlc.
    write_bytes(site.scratch / "bin" / "vector2tlc", "#!/bin/sh\n[ \"$1\" = -o ] || exit 2\nout=$2\neval src=\\${$#}\n"
                                                     "cat \"$src\" >\"$out\" && cp \"$out\" \"${out%.tlc}1.tlc\"\n");
    // The converter is looked up through PATH and started as a program, so the script needs the
    // execute bit.
    fs::permissions(site.scratch / "bin" / "vector2tlc", fs::perms::owner_all);
    Spool_Site::make_tlc(site.job("PAGINA") / "site.plt", 500, 400);
    site.make_job("PAGINA", {{"site.plt", "V"}});
    ::setenv("PATH", ((site.scratch / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    const Run_Result run = site.serve();
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"PAGINA"}) << file_bytes(site.log());
    // Page one has no suffix and page two gets -p2. It comes first in the list because '-' sorts
    // before '.'.
    EXPECT_EQ(Spool_Site::names(site.output() / "PAGINA"),
              (std::vector<std::string>{"01-site.plt-p2.pdf", "01-site.plt.pdf"}));
}

// With no converter to be found on PATH, a plot must be rejected with a reason that names the
// program it needs, and the server must still end normally.
TEST(PrintServer, RejectsPlotsWithoutTheVectorConverter)
{
    Spool_Site site("spool_noplot");
    fs::create_directories(site.job("KOLUPA"));
    write_bytes(site.job("KOLUPA") / "site.plt", "IN;SP1;PU0,0;PD1000,1000;\n");
    site.make_job("KOLUPA", {{"site.plt", "V"}});
    ::setenv("PATH", "/nonexistent", 1);
    const Run_Result run = site.serve();
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"KOLUPA"});
    EXPECT_NE(file_bytes(site.rejected() / "KOLUPA" / "Reason.txt").find("needs vector2tlc"), std::string::npos);
}

// Covers the running server, where the other tests mostly let it work through the folder and end.
// The job is made without Done.Zor, which the callback adds while the server is up.
TEST(PrintServer, WatchesForDoneAndStopsOnTerm)
{
    Spool_Site site("spool_watch");
    Spool_Site::make_tlc(site.job("LATE") / "a.tlc", 200, 200);
    site.make_job("LATE", {{"a.tlc"}}, false);
    const Run_Result run = site.serve({"--rescan", "60"}, [&](pid_t server) {
        // The job waits while Done.Zor is missing, and is printed once it appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // EXPECT rather than ASSERT: a failed ASSERT would leave the callback at once and skip the
        // SIGTERM that ends the server.
        EXPECT_TRUE(fs::exists(site.job("LATE")));
        write_bytes(site.job("LATE") / "Done.Zor", "Done!\r\n");
        // Polls for up to 200 x 50 ms = 10 seconds and then goes on either way, so the server is
        // stopped even if the job never appears.
        for (int i = 0; i < 200 && !fs::exists(site.printed() / "LATE"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::kill(server, SIGTERM);
    });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(site.printed() / "LATE"));
    EXPECT_EQ(site.log_lines().size(), 1u);
}

TEST(PrintServer, CommandLine)
{
    Scratch scratch("spool_cli");
    const Run_Result version = run(server, {"--version"}, scratch.folder);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zor-spoold ") + TREVALON_VERSION + "\n");
    const Run_Result help = run(server, {"--help"}, scratch.folder);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("EXIT STATUS"), std::string::npos);
    // Status 2 stands for a wrong command line: no arguments, an option without its value, or a
    // value out of range.
    EXPECT_EQ(run(server, {}, scratch.folder).status, 2);
    EXPECT_EQ(run(server, {"--config"}, scratch.folder).status, 2);
    EXPECT_EQ(run(server, {"--config", "x", "--rescan", "0"}, scratch.folder).status, 2);
    // This command line is well formed, but the config file does not exist, which gives status 1
    // instead of 2.
    EXPECT_EQ(run(server, {"--config", (scratch / "missing.ini").string(), "--once"}, scratch.folder).status, 1);
}

// Starts a second server on the same site from within the callback of the first, so that both
// surely overlap. The second must give up with its own status, 3.
TEST(PrintServer, OneServerPerPrinter)
{
    Spool_Site site("spool_lock");
    const Run_Result second = site.serve({"--rescan", "60"}, [&](pid_t first) {
        for (int i = 0; i < 100 && !fs::exists(site.printing() / ".lock"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The lock file can be seen a moment before the lock on it is held, so the first server
        // gets some more time.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Run_Result other = site.serve();
        EXPECT_EQ(other.status, 3) << other.err;
        ::kill(first, SIGTERM);
    });
    // The result of the outer server, which held the lock: being met by a rival must not disturb
    // its normal end on SIGTERM.
    EXPECT_EQ(second.status, 0);
}

}  // namespace
