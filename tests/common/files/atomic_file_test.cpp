// The one atomic writer, by a table of cases: the target present or missing,
// a link or a hard link planted at its name, a read-only folder, a full disk,
// and the writer killed after the data is flushed or after the rename. After
// each: the old file or the whole new one, the mode asked for, nothing
// written through a planted name, and never a temporary file left.
#include "common/files/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Runs the atomic writer against a table of starting states and faults, then inspects what is left
// on disk. SetUp makes a folder for the case, the test body plants the old state at the target's
// name, and only then is the folder closed to writing where the case wants that. Faulty_Calls sits
// between the writer and the system and brings about the full disk or the kill; a writer that is
// to be killed runs in a forked child. TearDown undoes the mount and the permissions before it
// deletes the folder.
std::string read_all(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    // A file that can't be opened gives an empty string, which differs from every content the test
    // compares with.
    bytes << in.rdbuf();
    return bytes.str();
}

void write_plain(const fs::path& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed by the end of the statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

enum class Before { missing, present, symlink_to_other, hard_link_to_other };
enum class Fault { none, disk_full, read_only_folder, killed_after_write, killed_after_rename };
// With Before::missing, old_file means that there is still no file at all.
enum class After { old_file, new_file };

// The name becomes both the test's suffix and part of its folder's name, so it must be unique and
// fit for both. The mode is the one asked of the writer, not that of the old file.
struct Case {
    const char* name;
    Before before;
    Fault fault;
    After after;
    mode_t mode;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

// Passes the calls on to the real ones until the fault is due, so real bytes have reached the disk
// by then.
class Faulty_Calls final : public files::Write_Calls {
public:
    explicit Faulty_Calls(Fault fault) : fault_(fault) { }
    long long write(int fd, const void* data, std::size_t length) override
    {
        if (fault_ == Fault::disk_full) {
            // Half of it fits, then the disk is full.
            if (!wrote_half_) {
                // A short count is a legal result of write, not an error. If the 100002 new bytes
                // come in one call, 50001 are written, and the failure shows only when the writer
                // comes back for the rest.
                wrote_half_ = true;
                return files::Write_Calls::write(fd, data, length / 2);
            }
            errno = ENOSPC;
            return -1;
        }
        return files::Write_Calls::write(fd, data, length);
    }
    void reached(Step step) override
    {
        // SIGKILL can't be caught, so no cleanup of the writer gets to run. It hits the calling
        // process, which is why these two faults may be used only in the forked child.
        if ((step == Step::written && fault_ == Fault::killed_after_write) ||
            (step == Step::renamed && fault_ == Fault::killed_after_rename))
            ::kill(::getpid(), SIGKILL);
    }

private:
    Fault fault_;
    bool wrote_half_ = false;
};

class AtomicFile : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // The process id and the case name keep test runs side by side out of each other's
        // folders.
        folder_ = fs::temp_directory_path() / ("atomic_file_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(folder_);
        // The target gets a subfolder of its own, so the file "other" beside it stays out of the
        // listing and out of the mount.
        fs::create_directories(folder_ / "target");
        if (GetParam().fault == Fault::read_only_folder && !make_read_only())
            GTEST_SKIP() << "no way to make a read-only folder here";
    }
    void TearDown() override
    {
        // The mount has to go first: the folder under it can't be removed while it is in use as a
        // mount point.
        if (mounted_)
            ::umount(dir().c_str());
        // Gives back the write permission a read-only case took away, without which the files
        // inside couldn't be deleted.
        fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    fs::path dir() const { return folder_ / "target"; }

    // Root passes permission bits: a read-only tmpfs then, with the old file in it.
    bool make_read_only()
    {
        if (::geteuid() != 0)
            return true;  // the folder's mode is set after the old file is there
        // Mounted writable at first, because the old file still has to be put in; the test body
        // remounts it read-only.
        if (::mount("atomic", dir().c_str(), "tmpfs", 0, "size=1m") != 0)
            return false;
        mounted_ = true;
        return true;
    }

    fs::path folder_;
    bool mounted_ = false;
};

TEST_P(AtomicFile, LeavesOldOrWholeNewFileAndNoTemporary)
{
    const Case& c = GetParam();
    const fs::path target = dir() / "Reason.txt";
    const fs::path other = folder_ / "other";
    const std::string old_bytes = "old\r\n";
    const std::string new_bytes = std::string(100000, 'n') + "\r\n";
    write_plain(other, "someone else's\n");
    switch (c.before) {
    case Before::missing:
        break;
    case Before::present:
        write_plain(target, old_bytes);
        // This gives 0707, which no case asks for, so a mode carried over from the old file would
        // show.
        fs::permissions(target, fs::perms::owner_all | fs::perms::others_all);
        break;
    case Before::symlink_to_other:
        fs::create_symlink(other, target);
        break;
    case Before::hard_link_to_other:
        fs::create_hard_link(other, target);
        break;
    }
    // Must follow the planting above, which needs a writable folder.
    if (c.fault == Fault::read_only_folder) {
        if (mounted_)
            ASSERT_EQ(::mount(nullptr, dir().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
        else
            fs::permissions(dir(), fs::perms::owner_read | fs::perms::owner_exec);
    }

    bool ok = false;
    if (c.fault == Fault::killed_after_write || c.fault == Fault::killed_after_rename) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Faulty_Calls calls(c.fault);
            // If the writer gets past its step alive, the child exits normally and the parent's
            // check for SIGKILL fails. _exit leaves without running the exit handlers inherited
            // from the test program.
            files::write_file_atomically(target.string(), new_bytes, c.mode, calls);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer was not stopped at its step";
    } else {
        Faulty_Calls calls(c.fault);
        const files::Write_Result result = files::write_file_atomically(target.string(), new_bytes, c.mode, calls);
        ok = result.ok;
        EXPECT_EQ(ok, c.fault == Fault::none) << result.message;
        if (!ok) {
            // The message has to name the file that could not be written.
            EXPECT_NE(result.message.find("Reason.txt"), std::string::npos) << result.message;
        }
    }

    // Only the target's name, or nothing, in the folder.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir()))
        names.push_back(entry.path().filename().string());
    // Comparing the whole list checks two things at once: the target is there, and no temporary is
    // beside it.
    if (c.after == After::new_file || c.before != Before::missing)
        EXPECT_EQ(names, std::vector<std::string>{"Reason.txt"});
    else
        EXPECT_TRUE(names.empty()) << names.front();

    if (c.after == After::new_file) {
        EXPECT_EQ(read_all(target), new_bytes);
        struct stat info;
        // lstat looks at the name itself: a symbolic link still in place would fail the
        // regular-file check instead of being followed.
        ASSERT_EQ(::lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The mask keeps the permission, set-id and sticky bits and drops the file type.
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        // A single link shows that the planted hard link was replaced, not written through.
        EXPECT_EQ(info.st_nlink, 1u);
    } else if (c.before == Before::present) {
        EXPECT_EQ(read_all(target), old_bytes);
    }
    // Nothing was written through a planted name.
    EXPECT_EQ(read_all(other), "someone else's\n");
}

// The kill cases ask the most. Killed after the write, the new data may not have left a name in
// the folder, though nothing could clean up; killed after the rename, the file must already have
// its full content and mode.
const Case cases[] = {
    {"Missing", Before::missing, Fault::none, After::new_file, 0640},
    {"Present", Before::present, Fault::none, After::new_file, 0644},
    {"ModeExactlyAsAsked", Before::present, Fault::none, After::new_file, 0600},
    {"SymlinkPlanted", Before::symlink_to_other, Fault::none, After::new_file, 0644},
    {"HardLinkPlanted", Before::hard_link_to_other, Fault::none, After::new_file, 0644},
    {"DiskFullPresent", Before::present, Fault::disk_full, After::old_file, 0644},
    {"DiskFullMissing", Before::missing, Fault::disk_full, After::old_file, 0644},
    {"ReadOnlyFolder", Before::present, Fault::read_only_folder, After::old_file, 0644},
    {"KilledAfterWritePresent", Before::present, Fault::killed_after_write, After::old_file, 0644},
    {"KilledAfterWriteMissing", Before::missing, Fault::killed_after_write, After::old_file, 0644},
    {"KilledAfterRenamePresent", Before::present, Fault::killed_after_rename, After::new_file, 0640},
    {"KilledAfterRenameMissing", Before::missing, Fault::killed_after_rename, After::new_file, 0640},
};

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFile, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CurrentUmask, ReadsTheMaskWithoutChangingIt)
{
    // umask can be read only by setting it. The second call puts the old mask back and at the same
    // time returns the one current_umask left, so 027 there shows that it was not changed.
    const mode_t before = ::umask(027);
    EXPECT_EQ(files::current_umask(), 027u);
    EXPECT_EQ(::umask(before), 027u);
}

}  // namespace
