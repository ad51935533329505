// A local user who submits jobs and plants things in their own job folders:
// pointer files to files they may not read, a hard link or a folder where
// the server writes Reason.txt. The server prints nothing they may not read,
// writes through no planted name, and finishes each job once.
#include "tests/tools/print-server/spool_site.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace spool_test;

constexpr uid_t nobody = 65534;

// Hands the job folder and everything in it to `uid`, as if that user had submitted it.
void give_to(const fs::path& folder, uid_t uid)
{
    ASSERT_EQ(::chown(folder.c_str(), uid, uid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), uid, uid), 0);
}

// Whether `uid` may enter `folder` (and every folder above it). A system
// whose root folder is closed to others (a chroot made in a folder of mode
// 0700) lets no other user read anything, however the file's mode reads.
bool may_enter(uid_t uid, const fs::path& folder)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(::setgid(uid) == 0 && ::setuid(uid) == 0 && ::access(folder.c_str(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Pointer_Case {
    const char* name;
    fs::perms target_mode;
    bool printed;
};

TEST(PrintServerHostileUser, PointerFilesLeadOnlyToFilesTheSubmitterMayRead)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to submit as another user";
    if (!may_enter(nobody, fs::temp_directory_path()))
        GTEST_SKIP() << "another user cannot enter " << fs::temp_directory_path() << " here (is / of mode 0700?)";
    const Pointer_Case cases[] = {
        {"readable", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read, true},
        {"root-only", fs::perms::owner_read | fs::perms::owner_write, false},
    };
    for (const Pointer_Case& c : cases) {
        Spool_Site site(std::string("spool_pointer_user_") + c.name);
        const fs::path target = site.scratch / "Plans" / "plan.tlc";
        Spool_Site::make_tlc(target, 400, 300);
        fs::permissions(target, c.target_mode);
        fs::create_directories(site.job("SUNE"));
        write_bytes(site.job("SUNE") / "plan.PTR", target.string() + "\r\n");
        site.make_job("SUNE", {{"plan.PTR", " ", target.string()}});
        give_to(site.job("SUNE"), nobody);
        const Run_Result run = site.serve();
        ASSERT_EQ(run.status, 0) << run.err;
        if (c.printed) {
            EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"SUNE"}) << c.name << run.err;
        } else {
            ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"SUNE"}) << c.name;
            EXPECT_NE(
                file_bytes(site.rejected() / "SUNE" / "Reason.txt").find("may not be read by the job's submitter"),
                std::string::npos);
            EXPECT_TRUE(Spool_Site::names(site.output()).empty()) << c.name;
        }
    }
}

TEST(PrintServerHostileUser, PointerFoldersSettingKeepsTargetsInThem)
{
    Spool_Site site("spool_pointer_folders");
    const fs::path inside = site.scratch / "Plans" / "plan.tlc";
    const fs::path outside = site.scratch / "Private" / "plan.tlc";
    Spool_Site::make_tlc(inside, 400, 300);
    Spool_Site::make_tlc(outside, 400, 300);
    for (const auto& [job, target] : {std::pair{"INSIDE", inside}, std::pair{"OUTSIDE", outside}}) {
        fs::create_directories(site.job(job));
        write_bytes(site.job(job) / "plan.PTR", target.string() + "\r\n");
        site.make_job(job, {{"plan.PTR", " ", target.string()}});
    }
    const Run_Result run = site.serve({"--once", "--pointer-folder", (site.scratch / "Plans").string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Spool_Site::names(site.printed()), std::vector<std::string>{"INSIDE"});
    ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"OUTSIDE"});
    EXPECT_NE(file_bytes(site.rejected() / "OUTSIDE" / "Reason.txt").find("outside the folders"), std::string::npos);
}

// What a user plants in a job folder that will be refused, where the server
// writes its Reason.txt.
struct Planted {
    const char* name;
    std::function<void(Spool_Site&, const fs::path& victim)> plant;
    bool reason_written;  // Reason.txt holds the reason afterwards
};

TEST(PrintServerHostileUser, PlantedNamesAreNeverWrittenThroughAndTheJobEndsOnce)
{
    const Planted planted[] = {
        {"HardLink",
         [](Spool_Site& s, const fs::path& victim) { fs::create_hard_link(victim, s.job("KOLUPA") / "Reason.txt"); },
         true},
        {"Symlink",
         [](Spool_Site& s, const fs::path& victim) { fs::create_symlink(victim, s.job("KOLUPA") / "Reason.txt"); },
         true},
        {"HardLinkAtTemporaryName",
         [](Spool_Site& s, const fs::path& victim) {
             fs::create_hard_link(victim, s.job("KOLUPA") / ".Reason.txt.new");
         },
         true},
        {"FolderAtTemporaryName",
         [](Spool_Site& s, const fs::path&) { fs::create_directories(s.job("KOLUPA") / ".Reason.txt.new" / "x"); },
         true},
        {"FolderAsReason",
         [](Spool_Site& s, const fs::path&) { fs::create_directories(s.job("KOLUPA") / "Reason.txt" / "x"); }, false},
    };
    for (const Planted& p : planted) {
        Spool_Site site(std::string("spool_planted_") + p.name);
        const fs::path victim = site.scratch / "victim";
        write_bytes(victim, "the administrator's file\n");
        site.make_job("KOLUPA", {{"gone.tlc"}});
        p.plant(site, victim);
        for (int run = 0; run < 2; ++run) {
            const Run_Result served = site.serve();
            EXPECT_EQ(served.status, 0) << p.name << served.err;
        }
        EXPECT_EQ(file_bytes(victim), "the administrator's file\n") << p.name;
        ASSERT_EQ(Spool_Site::names(site.rejected()), std::vector<std::string>{"KOLUPA"}) << p.name;
        EXPECT_TRUE(Spool_Site::names(site.printing()).empty()) << p.name;
        const auto lines = site.log_lines();
        ASSERT_EQ(lines.size(), 1u) << p.name;
        EXPECT_NE(lines[0].find("gone.tlc): the file is missing"), std::string::npos) << lines[0];
        if (p.reason_written) {
            const fs::path reason = site.rejected() / "KOLUPA" / "Reason.txt";
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(reason))) << p.name;
            EXPECT_NE(file_bytes(reason).find("the file is missing"), std::string::npos) << p.name;
        }
    }
}

}  // namespace
