// Copies and writes that reach the disk whole or not at all: several chunks,
// the fallback when the kernel copy is refused, FIFOs, failures and cancels.
#include "platform/durable_copy.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace sendix::platform {
namespace {

// Checks that a durable copy or write either arrives whole or leaves no target. Files are made and
// read back with two small stream helpers, while copy_file_durably and write_file_durably do their
// system calls through a FileWriting object. Tests derive from it and override one call to fail
// with a chosen errno, leaving the others real, which reaches errors a healthy disk would not
// give. Progress callbacks and the returned result show how far a copy got and why it stopped.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream closes at the end of the statement, so the bytes are in the file before a
// copy opens it.
void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The kernel copy refused, as between some file systems.
struct NoKernelCopy final : FileWriting {
    // EXDEV has to lead to an ordinary read and write copy instead of a failure. Those calls are
    // not overridden, so the copy can still succeed.
    long long transfer(int, int, std::size_t) override
    {
        errno = EXDEV;
        return -1;
    }
};

class DurableCopy : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    std::string path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(DurableCopy, LargeFileArrivesWholeInEveryWay)
{
    // More than one 16 MB chunk, and an odd tail.
    std::string bytes(17u * 1024 * 1024 + 7, '\0');
    // Marks every 4093 bytes repeat after 256 of them, at 1047808 bytes. That does not divide the
    // 16 MB chunk, so a chunk written at the wrong place would not look the same.
    for (std::size_t i = 0; i < bytes.size(); i += 4093)
        bytes[i] = char(i / 4093);
    write(path("big.plt"), bytes);
    NoKernelCopy fallback;
    // Both ways of copying run with both flush modes, each time over the previous copy.
    for (FileWriting* writing : {&system_file_writing(), static_cast<FileWriting*>(&fallback)}) {
        for (const Flush flush : {Flush::Now, Flush::Later}) {
            std::uint64_t last = 0, total = 0;
            int steps = 0;
            const DurableResult copied = copy_file_durably(
                path("big.plt"), path("copy.plt"), *writing,
                [&](std::uint64_t done, std::uint64_t size) {
                    ++steps;
                    // Progress must grow with each report, starting above zero.
                    EXPECT_GT(done, last);
                    last = done;
                    total = size;
                    return true;
                },
                flush);
            ASSERT_TRUE(copied.ok) << copied.error;
            EXPECT_GE(steps, 2);
            EXPECT_EQ(last, bytes.size());
            EXPECT_EQ(total, bytes.size());
            // A plain comparison keeps a failure from printing 17 MB of data.
            EXPECT_TRUE(contents(path("copy.plt")) == bytes);
            EXPECT_TRUE(flush_file(path("copy.plt")).ok);
        }
    }
}

TEST_F(DurableCopy, ReplacesAnExistingTarget)
{
    write(path("a"), "new");
    // The old contents are longer, so a target that was not emptied or replaced would keep their
    // tail.
    write(path("b"), "an older and longer file");
    ASSERT_TRUE(copy_file_durably(path("a"), path("b")).ok);
    EXPECT_EQ(contents(path("b")), "new");
}

TEST_F(DurableCopy, FailuresLeaveNoTarget)
{
    struct FullDisk final : FileWriting {
        // A full disk must not be taken for a refused kernel copy. The fallback's own write would
        // work here, so falling back would make the copy succeed and the case fail.
        long long transfer(int, int, std::size_t) override
        {
            errno = ENOSPC;
            return -1;
        }
    };
    struct CannotFlush final : FileWriting {
        // All data has been written by this point, yet a failed flush still has to remove the
        // target.
        int sync(int) override
        {
            errno = EIO;
            return -1;
        }
    };
    write(path("a"), std::string(100000, 'a'));
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    FullDisk full;
    CannotFlush cannot_flush;
    struct Case {
        const char* what;
        const char* source;
        FileWriting& writing;
        const char* reason;
        bool cancel;
    };
    const Case cases[] = {
        {"missing source", "missing", system_file_writing(), "No such file", false},
        {"a FIFO is refused without blocking", "fifo", system_file_writing(), "not a regular file", false},
        {"full disk", "a", full, "No space", false},
        {"flush fails", "a", cannot_flush, "Input/output error", false},
        {"cancelled", "a", system_file_writing(), "cancelled", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DurableResult copied = copy_file_durably(path(c.source), path("target"), c.writing,
                                                       [&](std::uint64_t, std::uint64_t) { return !c.cancel; });
        EXPECT_FALSE(copied.ok);
        EXPECT_EQ(copied.cancelled, c.cancel);
        EXPECT_NE(copied.error.find(c.reason), std::string::npos) << copied.error;
        struct stat info { };
        // All cases share one target name, and each must leave it absent for the next.
        EXPECT_NE(::stat(path("target").c_str(), &info), 0);
    }
    EXPECT_FALSE(copy_file_durably(path("a"), path("no/such/folder/target")).ok);
}

TEST_F(DurableCopy, SmallWritesWholeOrRemoved)
{
    ASSERT_TRUE(write_file_durably(path("Done.Zor"), "Done!\r\n").ok);
    EXPECT_EQ(contents(path("Done.Zor")), "Done!\r\n");
    struct FullDisk final : FileWriting {
        // This time write is the call that fails, since small files are written from memory and
        // have no source to transfer from.
        long long write(int, const void*, std::size_t) override
        {
            errno = ENOSPC;
            return -1;
        }
    } full;
    const DurableResult failed = write_file_durably(path("marker"), "Done!\r\n", full);
    EXPECT_FALSE(failed.ok);
    EXPECT_NE(failed.error.find("marker"), std::string::npos);
    struct stat info { };
    EXPECT_NE(::stat(path("marker").c_str(), &info), 0);
    // A folder can be synced as well, and a missing one is reported as a failure.
    EXPECT_TRUE(sync_folder(dir.path().toStdString()).ok);
    EXPECT_FALSE(sync_folder(path("missing")).ok);
}

}  // namespace
}  // namespace sendix::platform
