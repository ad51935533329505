// The server under faults: full disks hold jobs and lose nothing, a job that
// cannot be finished is refused once, names of any length and bytes, two
// servers on one log, damaged roll lengths, submissions that never ended.
#include "tests/tools/print-server/spool_site.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <thread>

namespace {

using namespace spool_test;

// A small tmpfs mounted on `folder` for the test's life, so that a disk can
// be filled; only root may mount.
class Small_Disk {
public:
    // Mounting can fail even for root, for example in a container, so failure is no error here:
    // mounted_ stays false and the tests skip themselves.
    Small_Disk(const fs::path& folder, const char* size) : folder_(folder)
    {
        fs::create_directories(folder);
        const std::string options = std::string("size=") + size;
        mounted_ = ::geteuid() == 0 && ::mount("spool-test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~Small_Disk()
    {
        // Both tests declare the disk after their Spool_Site, so it is unmounted before the site
        // is destroyed. MNT_DETACH takes the mount out of the tree at once, even if a file on it
        // is still open.
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fills the disk to its last byte.
    void fill() const
    {
        // Whole blocks fill the disk quickly until one is refused, then single bytes use up what
        // is left. If the filler cannot be opened, both loops are skipped.
        const std::string block(4096, 'f');
        const int fd = ::open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) { }
        while (fd >= 0 && ::write(fd, block.data(), 1) > 0) { }
        ::close(fd);
    }
    // Deletes the filler alone, so whatever the server left on the full disk is still there for
    // the run that resumes.
    void free() const { fs::remove(folder_ / "filler"); }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// A cheap check for torn lines, not a JSON parser: a line cut short has no closing brace. An empty
// list passes, and so would two records run together, which is why both callers also check the
// number of lines.
bool every_line_is_whole_json(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        if (line.empty() || line.front() != '{' || line.back() != '}')
            return false;
    return true;
}

TEST(PrintServerFaults, FullLogDiskHoldsTheJobAndKeepsEveryLineWhole)
{
    Spool_Site site("spool_full_log");
    const Small_Disk disk(site.scratch / "LogDisk", "64k");
    if (!disk.mounted())
        GTEST_SKIP() << "needs root to mount a small disk";
    const fs::path log = site.scratch / "LogDisk" / "zor-spoold.log";
    // Another server's line leaves room for only a part of the next one.
    const std::string other = "{\"id\":\"other/JOB#1\",\"pad\":\"" + std::string(4096 - 100 - 28, 'p') + "\"}\n";
    // The log has to exist before the disk is filled. It is 27 + 3968 + 3 = 3998 bytes long, so
    // with 4096-byte pages its page keeps 98 bytes that the filler cannot take. The server's next
    // line can start there and run out of space part way.
    write_bytes(log, other);
    disk.fill();
    Spool_Site::make_tlc(site.job("SECOND") / "b.tlc", 400, 300);
    site.make_job("SECOND", {{"b.tlc"}});
    const Run_Result held = site.serve({"--once", "--log", log.string()});
    // A held job gives status 1. A refused job does not: the tests below expect 0 after a refusal,
    // because that job is finished.
    EXPECT_EQ(held.status, 1) << held.err;
    EXPECT_NE(held.err.find("SECOND is held"), std::string::npos) << held.err;
    EXPECT_TRUE(Spool_Site::names(site.rejected()).empty());
    EXPECT_EQ(Spool_Site::names(site.printing()), std::vector<std::string>{"SECOND"});
    std::vector<std::string> lines;
    {
        std::istringstream in(file_bytes(log));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    // The comparison is byte for byte: if a part of the new line stayed in those 98 bytes, the
    // next line would be glued to it.
    EXPECT_EQ(file_bytes(log), other);

    disk.free();
    const Run_Result resumed = site.serve({"--once", "--log", log.string()});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"SECOND"});
    std::istringstream in(file_bytes(log));
    lines.clear();
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // One line is the other server's and one is for SECOND, so the held attempt and the resumed
    // one together add a single record.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_TRUE(every_line_is_whole_json(lines));
    // The roll was lowered once.
    EXPECT_NE(site.roll().find("length=2542.500"), std::string::npos) << site.roll();
}

TEST(PrintServerFaults, FullOutputDiskHoldsJobsInTheirOrderUntilSpaceReturns)
{
    Spool_Site site("spool_full_output");
    const Small_Disk disk(site.scratch / "OutputDisk", "4m");
    if (!disk.mounted())
        GTEST_SKIP() << "needs root to mount a small disk";
    const std::vector<std::string> output{"--once", "--output", (site.scratch / "OutputDisk").string()};
    // This run has no jobs and must come before the fill, so that the later run meets the full
    // disk when it has a page to write and not while it sets up the folder.
    ASSERT_EQ(site.serve(output).status, 0);  // makes the printer's output folder
    disk.fill();
    for (const char* name : {"ONE", "TWO"}) {
        Spool_Site::make_tlc(site.job(name) / "a.tlc", 1000, 1000);
        site.make_job(name, {{"a.tlc"}});
    }
    const Run_Result held = site.serve(output);
    EXPECT_EQ(held.status, 1) << held.err;
    EXPECT_NE(held.err.find("is held"), std::string::npos) << held.err;
    EXPECT_TRUE(Spool_Site::names(site.rejected()).empty()) << held.err;
    EXPECT_TRUE(Spool_Site::names(site.printed()).empty());
    // The first is held in Printing/, the second waits behind it.
    EXPECT_EQ(Spool_Site::names(site.printing()), std::vector<std::string>{"ONE"});
    // TWO is not even claimed. If the server went on to it while ONE is held, a small job could
    // overtake a larger one.
    EXPECT_EQ(Spool_Site::names(site.request()), std::vector<std::string>{"TWO"});

    disk.free();
    const Run_Result resumed = site.serve(output);
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(Spool_Site::names(site.printed()), (std::vector<std::string>{"ONE", "TWO"})) << resumed.err;
}

TEST(PrintServerFaults, NamesOfAnyLengthAndBytes)
{
    Spool_Site site("spool_names");
    // A job folder's name of 250 bytes, and one with bytes that are no text.
    const std::string long_name = std::string(250, 'L');
    // Linux file systems commonly allow 255 bytes in a name, so 250 leaves five for anything the
    // server might add to it.
    Spool_Site::make_tlc(site.job(long_name) / "a.tlc", 400, 300);
    site.make_job(long_name, {{"a.tlc"}});
    // A process ended by a signal is reported as 128 plus its number, here 137. The kill leaves
    // the job unfinished, so the next run has to find it again under its long name.
    EXPECT_EQ(site.serve_killed_at("recorded").status, 128 + SIGKILL);
    const std::string hostile = "a\x1b]2;x\x07.tlc";
    // No file of this name is created in the folder, so the job is refused and the server has to
    // quote the name in its reason, its messages and its log.
    site.make_job("ESCAPE", {{hostile}});
    const Run_Result run = site.serve();
    ASSERT_EQ(run.status, 0) << run.err;

    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{long_name});
    EXPECT_EQ(Spool_Site::names(site.output()), std::vector<std::string>{long_name});
    EXPECT_TRUE(Spool_Site::names(site.printing()).empty());
    ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"ESCAPE"});
    const std::string reason = file_bytes(site.rejected() / "ESCAPE" / "Reason.txt");
    EXPECT_NE(reason.find("a\\x1B]2;x\\x07.tlc"), std::string::npos) << reason;
    // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20 without
    // the test for c >= 0. Line ends are allowed because the texts have several lines.
    for (const std::string& text : {reason, run.err})
        for (const char c : text)
            EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\r' && c != '\n') || c == '\x7f') << text;
    const auto lines = site.log_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(every_line_is_whole_json(lines));
    EXPECT_NE(lines[1].find("a\\u001b]2;x\\u0007.tlc"), std::string::npos) << lines[1];
}

TEST(PrintServerFaults, TwoServersOnOneLogWriteEachJobOnce)
{
    Spool_Site site("spool_shared_log");
    Spool_Site::make_tlc(site.job("RIVODA") / "a.tlc", 400, 300);
    site.make_job("RIVODA", {{"a.tlc"}});
    // Killed once its line is in the log; another server writes after it.
    EXPECT_EQ(site.serve_killed_at("log").status, 128 + SIGKILL);
    {
        // Appending makes the other server's line the last one, so a restarted server that looked
        // at the last line alone would miss its own record and write it twice.
        std::ofstream other(site.log(), std::ios::app);
        other << "{\"id\":\"other/JOB@2027-01-01T00:00:00Z#1\",\"outcome\":\"rejected\"}\n";
    }
    ASSERT_EQ(site.serve().status, 0);
    const auto lines = site.log_lines();
    ASSERT_EQ(lines.size(), 2u) << file_bytes(site.log());
    EXPECT_NE(lines[0].find("\"job\":\"RIVODA\""), std::string::npos);
    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"RIVODA"});
}

TEST(PrintServerFaults, ImplausibleRollsAreRefusedWithTheirReason)
{
    // Each text has one damaged value: the length in the first line, the length= line under a
    // plausible 212 ft, and the roll's width.
    for (const char* roll : {"36\" Bond roll, 99999999999 ft left - Ready\r\n",
                             "36\" Bond roll, 212 ft left\r\nlength=1e300\r\n", "5000\" Bond roll, 212 ft left\r\n"}) {
        Spool_Site site("spool_implausible_roll");
        site.set_roll(roll);
        Spool_Site::make_tlc(site.job("KOLUPA") / "a.tlc", 400, 300);
        site.make_job("KOLUPA", {{"a.tlc"}});
        ASSERT_EQ(site.serve().status, 0);
        ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"KOLUPA"}) << roll;
        const std::string reason = file_bytes(site.rejected() / "KOLUPA" / "Reason.txt");
        EXPECT_NE(reason.find("which no"), std::string::npos) << reason;
        // The roll's text must come back unchanged, since a refused job uses no paper and the
        // damaged value is left for a person to see.
        EXPECT_EQ(site.roll(), roll);
    }
}

TEST(PrintServerFaults, UnmarkedFoldersLeftTooLongMoveToStale)
{
    Spool_Site site("spool_stale");
    Spool_Site::make_tlc(site.job("KILLED") / "a.tlc", 100, 100);
    site.make_job("KILLED", {{"a.tlc"}}, false);
    write_bytes(site.job("KILLED") / ".sendix-tmp", "half a copy");
    Spool_Site::make_tlc(site.job("BUSY") / "a.tlc", 100, 100);
    site.make_job("BUSY", {{"a.tlc"}}, false);
    // 48 hours has to be more than the server's default limit, because the run below passes no
    // --stale-hours.
    const auto two_days_ago = fs::file_time_type::clock::now() - std::chrono::hours(48);
    for (const auto& entry : fs::directory_iterator(site.job("KILLED")))
        fs::last_write_time(entry.path(), two_days_ago);
    // The folder's own time is set after its last file was created, since adding an entry renews
    // it. With files and folder both old, nothing makes KILLED look as if it were still being
    // copied.
    fs::last_write_time(site.job("KILLED"), two_days_ago);

    const Run_Result run = site.serve();
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Spool_Site::names(site.request()), std::vector<std::string>{"BUSY"});
    ASSERT_EQ(Spool_Site::names(site.stale()), std::vector<std::string>{"KILLED"});
    EXPECT_EQ(file_bytes(site.stale() / "KILLED" / ".sendix-tmp"), "half a copy");  // moved, never deleted
    const auto lines = site.log_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"outcome\":\"stale\""), std::string::npos) << lines[0];
    // A site may say never.
    fs::last_write_time(site.job("BUSY"), two_days_ago);
    // Zero switches the limit off; it does not mean that a folder is stale at once.
    EXPECT_EQ(site.serve({"--once", "--stale-hours", "0"}).status, 0);
    EXPECT_EQ(Spool_Site::names(site.request()), std::vector<std::string>{"BUSY"});
}

}  // namespace

namespace {

// Sets or clears the immutable attribute (ext4, xfs, btrfs; root only): a
// folder nobody, root included, may change or move.
bool set_immutable(const fs::path& folder, bool on)
{
    // A descriptor opened for reading is enough to change the attributes of a folder, and the
    // result is false where the file system does not support them.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // The flags read before are kept and one bit is changed. If reading them failed, ok is false
    // and the second ioctl is not reached, so a made-up set is not written.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

TEST(PrintServerFaults, AJobFolderThatCannotLeavePrintingIsFinishedOnceAndNeverPrintedAgain)
{
    Spool_Site site("spool_stuck");
    Spool_Site::make_tlc(site.job("FROZEN") / "a.tlc", 400, 300);
    site.make_job("FROZEN", {{"a.tlc"}});
    // Claimed and printed, then its folder can no longer be changed.
    EXPECT_EQ(site.serve_killed_at("printed").status, 128 + SIGKILL);
    if (!set_immutable(site.printing() / "FROZEN", true))
        GTEST_SKIP() << "needs root and a file system with the immutable attribute";
    // Two runs are needed: the first finishes the job and reports the stuck folder, the second
    // finds the folder still in Printing/ and must leave it alone.
    Run_Result runs[2];
    for (Run_Result& run : runs)
        run = site.serve();
    // Cleared before the checks, because while the attribute is set even root can neither move the
    // folder nor delete what is in it.
    set_immutable(site.printing() / "FROZEN", false);
    for (const Run_Result& run : runs)
        EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(runs[0].err.find("cannot leave Printing/"), std::string::npos) << runs[0].err;
    EXPECT_EQ(runs[1].err.find("printing it again"), std::string::npos) << runs[1].err;
    EXPECT_EQ(site.log_lines().size(), 1u);
    EXPECT_EQ(Spool_Site::names(site.output()), std::vector<std::string>{"FROZEN"});
    // 300 rows at 200 dpi are 1.5 in, and 2544 in (212 ft) less 1.5 is 2542.5. A second deduction
    // would give 2541.
    EXPECT_NE(site.roll().find("length=2542.500"), std::string::npos) << site.roll();
    EXPECT_EQ(Spool_Site::names(site.printing()), std::vector<std::string>{"FROZEN"});
}

}  // namespace
