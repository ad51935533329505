// The file list over real files: the stream limit, reopening where a file
// was left, deferred seeks, failure messages and the Open_File guard.
#include "tests/file_safe_test_name.h"
#include "viewer/engine/file_list.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <vector>

#include "viewer/support/guarded_alloc.h"
#include "tests/viewer/support/error_recorder.h"

namespace {

using engine::File_Handle;
using engine::File_List;
using engine::Seek_Origin;

using support::test::record;
using support::test::reports;

// Each test gets a folder of small files whose byte i is i mod 251, so that
// any byte read shows where in the file it came from.
class FileListTest : public ::testing::Test {
protected:
    // The recorder becomes the default handler, so failures in calls that pass no handler of their
    // own also end up in reports. That list is shared between tests and has to be emptied here.
    void SetUp() override
    {
        reports.clear();
        previous_handler_ = support::set_error_handler(record);
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("file_list_" + std::string(test_support::file_safe_test_name()));
        // Files left by an interrupted run would otherwise still be found by a test that expects a
        // missing one.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }

    // The recording handler stays in place until the files are closed, so a failure during closing
    // does not reach the previous handler.
    void TearDown() override
    {
        for (File_Handle f : open_)
            File_List::close(f);
        // A test that opens a file without the fixture's open() must close it itself, or this
        // count is not zero.
        EXPECT_EQ(File_List::open_stream_count(), 0);
        support::set_error_handler(previous_handler_);
        // Deleting the entries needs write permission on the folder, so it is granted before the
        // removal.
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder_);
    }

    // The output stream is destroyed on return, so the bytes have been written before the caller
    // opens the path.
    std::string make_file(const std::string& name, int size = 1000)
    {
        std::string path = (folder_ / name).string();
        std::ofstream out(path, std::ios::binary);
        // Since 251 is not a divisor of a power of two, a read that is off by 256 or 4096 bytes
        // gives a different value. Byte 500, for example, holds 249.
        for (int i = 0; i < size; ++i)
            out.put(static_cast<char>(i % 251));
        return path;
    }

    // Successful opens are kept in order, so tests can name the n-th opened file as open_[n]. A
    // failed open leaves no entry and does not shift the indices.
    File_Handle open(const std::string& path, const char* mode = "r+b")
    {
        File_Handle f = File_List::open(path.c_str(), mode, "Test context");
        if (f)
            open_.push_back(f);
        return f;
    }

    // For a test that has closed a handle itself. Without this, TearDown would close it a second
    // time.
    void forget(File_Handle f) { std::erase(open_, f); }

    // Returns -1 at the end of the file or on failure, which no byte value from 0 to 255 can be
    // mistaken for.
    static int read_byte(File_Handle f)
    {
        unsigned char byte = 0;
        return File_List::read(&byte, 1, 1, f) == 1 ? byte : -1;
    }

    support::Error_Handler previous_handler_ = nullptr;
    std::filesystem::path folder_;
    // Files closed by the stream limit stay in this list, because their handles remain valid and
    // still have to be given back.
    std::vector<File_Handle> open_;
};

TEST_F(FileListTest, EleventhOpenClosesTheOldestWhichReopensWhereItWasLeft)
{
    std::vector<File_Handle> files;
    for (int i = 0; i < 11; ++i)
        files.push_back(open(make_file("f" + std::to_string(i))));
    // Eleven files are open to the callers, but the count covers streams, and one had to go.
    EXPECT_EQ(File_List::open_stream_count(), File_List::max_open_streams);
    // The first file was closed by the limit before it was read.
    EXPECT_FALSE(File_List::is_open(files[0]));
    EXPECT_EQ(read_byte(files[1]), 0);
    EXPECT_EQ(read_byte(files[1]), 1);

    // Twelve more opens push files[1] out after it was read twice.
    for (int i = 11; i < 21; ++i)
        open(make_file("f" + std::to_string(i)));
    // The ten opens leave the streams of files 11 to 20 in place, so the next read of files[1] has
    // to reopen it and go on at byte 2.
    EXPECT_FALSE(File_List::is_open(files[1]));
    EXPECT_EQ(read_byte(files[1]), 2);
    EXPECT_TRUE(File_List::is_open(files[1]));
    // Two reads before the limit closed the file and one after it make 3.
    EXPECT_EQ(File_List::tell(files[1]), 3);
    // The reopen closed the stream opened longest ago, and now counts as the
    // newest itself.
    EXPECT_FALSE(File_List::is_open(open_[11]));
    EXPECT_TRUE(File_List::is_open(open_[12]));
    // Nothing was read from files[0] before it lost its stream, so it starts at byte 0. This
    // second reopen takes the stream of file 12, while files[1], reopened just before, keeps its
    // own.
    EXPECT_EQ(read_byte(files[0]), 0);
    EXPECT_FALSE(File_List::is_open(open_[12]));
    EXPECT_TRUE(File_List::is_open(files[1]));
    // Closing by the limit and reopening are normal operation and reach no error handler.
    EXPECT_TRUE(reports.empty());
}

TEST_F(FileListTest, SeekFromStartOnAClosedFileWaitsForTheRead)
{
    File_Handle first = open(make_file("first"));
    ASSERT_EQ(File_List::seek(first, 300, Seek_Origin::start), 0);
    // As many opens as the limit allows are just enough to push out the file opened before them.
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("other" + std::to_string(i)));
    ASSERT_FALSE(File_List::is_open(first));

    // The seek that was pending when the limit closed the file is kept.
    ASSERT_EQ(File_List::seek(first, 500, Seek_Origin::start), 0);
    // A seek from the start does not depend on where the file stands, so the target can be stored
    // without a stream. The reopen comes with the read, which then finds byte 500, value 249.
    EXPECT_FALSE(File_List::is_open(first));
    EXPECT_EQ(read_byte(first), 500 % 251);
    EXPECT_TRUE(File_List::is_open(first));

    // This is the first of the other files, whose stream the reopen above took as the oldest. Its
    // seek to 700 is therefore also stored, has to outlast two more opens, and gives byte value
    // 198 at the read.
    File_Handle pushed = open_[1];
    ASSERT_EQ(File_List::seek(pushed, 700, Seek_Origin::start), 0);
    open(make_file("pusher"));
    open(make_file("pusher2"));
    ASSERT_FALSE(File_List::is_open(pushed));
    EXPECT_EQ(read_byte(pushed), 700 % 251);
}

TEST_F(FileListTest, SeeksFromCurrentAndEnd)
{
    File_Handle f = open(make_file("f", 1000));
    ASSERT_EQ(File_List::seek(f, 10, Seek_Origin::start), 0);
    // A seek from the current position must count from the target still pending: 10 + 5 = 15.
    ASSERT_EQ(File_List::seek(f, 5, Seek_Origin::current), 0);
    EXPECT_EQ(File_List::tell(f), 15);
    EXPECT_EQ(read_byte(f), 15);
    // The file has 1000 bytes, so 4 before the end is 996, where the byte is 996 - 3 * 251 = 243.
    ASSERT_EQ(File_List::seek(f, -4, Seek_Origin::end), 0);
    EXPECT_EQ(File_List::tell(f), 996);
    EXPECT_EQ(read_byte(f), 996 % 251);
    // A target before the start of the file fails at once here, unlike a negative seek from the
    // start, which fails at the next read.
    EXPECT_EQ(File_List::seek(f, -2000, Seek_Origin::end, "Seeking", record), -1);
    ASSERT_EQ(reports.size(), 1u);
    // The number after the @ is the origin, 2 for the end. The caller's context text closes the
    // message.
    EXPECT_EQ(reports[0].message, "Could not seek to location -2000@2 in \"" + std::string(File_List::name(f)) +
                                      "\"\nreturned -1\nSeeking");
    EXPECT_EQ(reports[0].code, EINVAL);
}

// C streams opened for update need a positioning call between reading and writing. File_List has
// to supply it, since this test makes none.
TEST_F(FileListTest, ReadThenWriteThenReadWithoutSeeksBetween)
{
    File_Handle f = open(make_file("f", 100));
    EXPECT_EQ(read_byte(f), 0);
    EXPECT_EQ(read_byte(f), 1);
    const unsigned char written[] = {0xAA, 0xBB};
    // Two reads leave the position at 2, so the write replaces bytes 2 and 3 and the next read
    // finds byte 4.
    ASSERT_EQ(File_List::write(written, 1, 2, f), 2);
    EXPECT_EQ(read_byte(f), 4);
    File_List::seek(f, 2, Seek_Origin::start);
    EXPECT_EQ(read_byte(f), 0xAA);
    EXPECT_EQ(read_byte(f), 0xBB);
    EXPECT_EQ(File_List::tell(f), 4);
}

TEST_F(FileListTest, AReadAtTheEndReturnsTheShortCountAndReportsNothing)
{
    File_Handle f = open(make_file("f", 10));
    unsigned char buffer[64];
    File_List::seek(f, 6, Seek_Origin::start);
    // From 6 to the end of the 10 bytes there are 4 left, then none. Both are ordinary results,
    // while a failed read returns -1.
    EXPECT_EQ(File_List::read(buffer, 1, sizeof buffer, f), 4);
    EXPECT_EQ(File_List::read(buffer, 1, sizeof buffer, f), 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(FileListTest, ClosingAFileClosedByTheLimitDoesNotReopenIt)
{
    std::string path = make_file("first");
    File_Handle first = open(path);
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("other" + std::to_string(i)));
    ASSERT_FALSE(File_List::is_open(first));
    std::filesystem::remove(path);  // a reopen would fail and report
    // The count of allocated blocks shows whether close also gives back the memory of a file that
    // no longer has a stream.
    int blocks = support::used_block_count();
    File_List::close(first);
    // The handle is gone, and TearDown must not close it again.
    forget(first);
    EXPECT_TRUE(reports.empty());
    EXPECT_LT(support::used_block_count(), blocks);
    // The closed file held no stream, so the others still fill the limit.
    EXPECT_EQ(File_List::open_stream_count(), File_List::max_open_streams);
}

TEST_F(FileListTest, CloseLevelClosesOpenAndLimitClosedFiles)
{
    // Twelve files are two more than the limit, so both kinds of file are present when the level
    // is closed.
    for (int i = 0; i < 12; ++i)
        open(make_file("f" + std::to_string(i)));
    File_List::close_level(0);
    // close_level has released the handles, so the fixture must drop them before TearDown.
    open_.clear();
    EXPECT_EQ(File_List::open_stream_count(), 0);
    // The last two were closed by the limit and are freed once no stream is
    // open any more: that is no reason for a report.
    EXPECT_TRUE(reports.empty()) << reports[0].message;
}

// Room is made before the new file is tried, so even a failed open costs the oldest file its
// stream.
TEST_F(FileListTest, AFailedOpenAtTheLimitClosesTheOldestStreamAndIsNotCounted)
{
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("f" + std::to_string(i)));
    std::string missing = (folder_ / "missing").string();
    EXPECT_EQ(File_List::open(missing.c_str(), "rb", nullptr, record), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(File_List::is_open(open_[0]));
    // One stream was closed and none was added, so one place is free.
    EXPECT_EQ(File_List::open_stream_count(), File_List::max_open_streams - 1);
    open(make_file("fits"));
    // The open just before used the free place. Had the failed one been counted, this stream would
    // have been closed to make room.
    EXPECT_TRUE(File_List::is_open(open_[1]));
}

TEST_F(FileListTest, PositionsPastFourGigabytesSurviveACloseByTheLimit)
{
    // Lies above 2^32 = 4,294,967,296, so a position cut to 32 bits anywhere on the way would show
    // up as a wrong offset.
    constexpr std::int64_t far = 5'000'000'000;
    File_Handle f = open((folder_ / "sparse").string(), "w+b");
    ASSERT_EQ(File_List::seek(f, far, Seek_Origin::start), 0);
    // Writing behind the end leaves a hole before this byte on file systems with sparse files, so
    // the test needs little disk space.
    ASSERT_EQ(File_List::write("Z", 1, 1, f), 1);
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("other" + std::to_string(i)));
    ASSERT_FALSE(File_List::is_open(f));
    EXPECT_EQ(File_List::tell(f), far + 1);
    // One back from far + 1 is the written byte, so the relative seek must start from the position
    // kept over the close.
    ASSERT_EQ(File_List::seek(f, -1, Seek_Origin::current), 0);
    EXPECT_EQ(read_byte(f), 'Z');
    ASSERT_EQ(File_List::seek(f, 0, Seek_Origin::end), 0);
    EXPECT_EQ(File_List::tell(f), far + 1);
    // The message is evaluated only if the expectation fails, so an empty list is not indexed.
    EXPECT_TRUE(reports.empty()) << reports[0].message;
}

// How many blocks of the given size the allocator's dump lists as stdio buffers.
int stream_buffers_of_size(std::size_t size)
{
    ::testing::internal::CaptureStdout();
    // The dump goes to standard output, which is captured around the call so that it can be
    // searched.
    support::dump_used_blocks();
    std::string dump = ::testing::internal::GetCapturedStdout();
    // Must match the allocator's dump to the character, since a different wording would simply
    // give a count of zero.
    std::string line = "  size: " + std::to_string(size) + " level: 0 note: File buffer\n";
    int count = 0;
    for (std::size_t at = dump.find(line); at != std::string::npos; at = dump.find(line, at + 1))
        ++count;
    return count;
}

TEST_F(FileListTest, StreamsGetASmallBufferWhenOpenedAndALargeOneWhenReopened)
{
    // Other blocks of these sizes may exist already, so the test compares differences instead of
    // totals.
    int small_before = stream_buffers_of_size(File_List::open_buffer_size);
    int large_before = stream_buffers_of_size(File_List::reopen_buffer_size);
    File_Handle first = open(make_file("first"));
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("other" + std::to_string(i)));
    // This read reopens the first file with a large buffer and closes the oldest of the others.
    // One small buffer less than the limit and one large one remain, because closed streams give
    // their buffers back.
    EXPECT_EQ(read_byte(first), 0);
    EXPECT_EQ(stream_buffers_of_size(File_List::open_buffer_size) - small_before, File_List::max_open_streams - 1);
    EXPECT_EQ(stream_buffers_of_size(File_List::reopen_buffer_size) - large_before, 1);
}

TEST_F(FileListTest, ReadOnlyFilesReopenReadOnlyAndWrittenOnesWithoutTruncation)
{
    std::string path = make_file("read_only", 50);
    ::chmod(path.c_str(), 0444);
    File_Handle read_only = open(path, "rb");
    // Reopening with this same mode would empty the file, so the reopen must use one that keeps
    // the content.
    File_Handle created = open((folder_ / "created").string(), "w+b");
    const char text[] = "kept after reopening";
    // sizeof includes the terminating zero, which makes 21 bytes and lets the text be compared as
    // a string after reading back.
    ASSERT_EQ(File_List::write(text, 1, sizeof text, created), static_cast<std::int64_t>(sizeof text));
    // With the two files above this makes two opens more than the limit, so exactly those two lose
    // their streams.
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("other" + std::to_string(i)));
    ASSERT_FALSE(File_List::is_open(read_only));
    ASSERT_FALSE(File_List::is_open(created));

    EXPECT_EQ(read_byte(read_only), 0);
    File_List::seek(read_only, 7, Seek_Origin::start);
    EXPECT_EQ(read_byte(read_only), 7);
    // Even where the permissions would allow it (root), the stream stays read-only.
    EXPECT_EQ(File_List::write(text, 1, 1, read_only, nullptr, record), -1);
    ASSERT_EQ(reports.size(), 1u);
    // The error comes from the stream's mode and not from the file's permissions, which would give
    // an access error.
    EXPECT_EQ(reports[0].code, EBADF);
    // The report above was expected. Emptying the list lets the last check speak for the written
    // file alone.
    reports.clear();
    char back[sizeof text] = {};
    File_List::seek(created, 0, Seek_Origin::start);
    EXPECT_EQ(File_List::read(back, 1, sizeof back, created), static_cast<std::int64_t>(sizeof text));
    EXPECT_STREQ(back, text);
    EXPECT_TRUE(reports.empty()) << reports[0].message;
}

// The failures are collected in the order of the calls and compared at the end, so a new case must
// keep the indices below in step.
TEST_F(FileListTest, FailuresReportTheirMessagesAndCodes)
{
    std::string missing = (folder_ / "missing").string();
    EXPECT_EQ(File_List::open(missing.c_str(), "rb", "Opening image", record), nullptr);
    File_List::close(nullptr, record);

    std::string vanishing = make_file("vanishing");
    File_Handle gone = open(vanishing);
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("other" + std::to_string(i)));
    // The file has no stream now, so its removal comes to light when something tries to reopen it.
    std::filesystem::remove(vanishing);
    // Asking for the position also needs a stream, so this call reopens the file and reports the
    // failure.
    EXPECT_EQ(File_List::tell(gone, nullptr, record), -1);

    File_Handle read_only = open(make_file("ro"), "rb");
    const char byte = 'x';
    EXPECT_EQ(File_List::write(&byte, 1, 1, read_only, "Writing TLC file", record), -1);

    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].message, "Failed to open " + missing + "\nOpening image");
    EXPECT_EQ(reports[0].code, ENOENT);
    EXPECT_EQ(reports[1].message, "Not a good file to close");
    EXPECT_EQ(reports[1].code, 9);
    // No context was given, so the message ends with the line break after which the context would
    // stand.
    EXPECT_EQ(reports[2].message, "Failed to reopen \"" + vanishing + "\"\n");
    EXPECT_EQ(reports[2].code, ENOENT);
    EXPECT_EQ(reports[3].message,
              "Failed to write \"" + std::string(File_List::name(read_only)) + "\"\nWriting TLC file");
    EXPECT_EQ(reports[3].code, EBADF);
}

TEST_F(FileListTest, OpensWithoutAPathOrWithAModeTooLongToKeepAreRefused)
{
    std::string path = make_file("f");
    int streams = File_List::open_stream_count();
    EXPECT_EQ(File_List::open(nullptr, "rb", "Opening image", record), nullptr);
    // Four characters with the trailing space, one more than the longest modes used here, such as
    // "r+b". The open is refused although the file exists.
    EXPECT_EQ(File_List::open(path.c_str(), "r+b ", "Opening image", record), nullptr);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message, "Failed to open NULL\nOpening image");
    EXPECT_EQ(reports[1].message, "Failed to open " + path + "\nOpening image");
    EXPECT_EQ(reports[1].code, EINVAL);
    // The refusal comes without opening or closing any stream.
    EXPECT_EQ(File_List::open_stream_count(), streams);
}

TEST_F(FileListTest, PositioningAndReadFailuresReportTheirMessagesAndCodes)
{
    File_Handle f = open(make_file("f"));
    // The seek succeeds because the target is merely stored. The read carries it out and fails.
    ASSERT_EQ(File_List::seek(f, -5, Seek_Origin::start), 0);
    unsigned char byte = 0;
    // The report speaks of the seek and leaves out the context passed to the read, as the message
    // below shows.
    EXPECT_EQ(File_List::read(&byte, 1, 1, f, "Reading header", record), -1);

    // A stream opened for writing alone cannot be read, whatever the file's permissions allow.
    File_Handle write_only = open((folder_ / "write_only").string(), "wb");
    EXPECT_EQ(File_List::read(&byte, 1, 1, write_only, "Reading tile", record), -1);

    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].message,
              "Could not do seek to location -5 in " + std::string(File_List::name(f)) + "\nreturned -1");
    EXPECT_EQ(reports[0].code, EINVAL);
    EXPECT_EQ(reports[1].message, "Failed to read \"" + std::string(File_List::name(write_only)) + "\"\nReading tile");
    EXPECT_EQ(reports[1].code, EBADF);
}

// Written data still in the stream's buffer reaches the file when the stream
// is closed, by the caller or by the limit; a device that is full refuses it.
TEST_F(FileListTest, DataLostWhenAStreamIsClosedIsReportedAsAFailedWrite)
{
    const char data[] = "tile";
    // This Linux device refuses written data with ENOSPC. The 5 bytes fit in the stream's buffer,
    // so the write itself succeeds and the loss appears when closing flushes them.
    File_Handle full = File_List::open("/dev/full", "wb", nullptr, record);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(File_List::write(data, 1, sizeof data, full), static_cast<std::int64_t>(sizeof data));
    File_List::close(full, record);

    // Here the closing is done by the limit during another file's open, so the report goes to the
    // default handler that SetUp installed.
    File_Handle pushed = open("/dev/full", "wb");
    ASSERT_EQ(File_List::write(data, 1, sizeof data, pushed), static_cast<std::int64_t>(sizeof data));
    for (int i = 0; i < File_List::max_open_streams; ++i)
        open(make_file("other" + std::to_string(i)));
    ASSERT_FALSE(File_List::is_open(pushed));

    ASSERT_EQ(reports.size(), 2u);
    for (const support::test::Report& r : reports) {
        // Both ways of closing must give the same message, naming the file whose data was lost and
        // not the one being opened.
        EXPECT_EQ(r.message, "Failed to write \"/dev/full\"\n");
        EXPECT_EQ(r.code, ENOSPC);
    }
}

TEST_F(FileListTest, FilePrintWritesAfterAReadAtTheReadPosition)
{
    // One read leaves the position at 1, and the 16 printed characters then cover bytes 1 to 16.
    // Reading 17 bytes from the start gives the untouched byte 0 followed by the text.
    File_Handle f = open(make_file("f", 20));
    EXPECT_EQ(read_byte(f), 0);
    EXPECT_EQ(engine::file_print(f, "Size %ld,%ld", 40000L, 30000L), 16);
    File_List::seek(f, 0, Seek_Origin::start);
    char back[18] = {};
    ASSERT_EQ(File_List::read(back, 1, 17, f), 17);
    EXPECT_EQ(std::string(back + 1, 16), "Size 40000,30000");

    File_Handle read_only = open(make_file("ro"), "rb");
    EXPECT_EQ(engine::file_print(read_only, "%d", 7), -1);
    ASSERT_EQ(reports.size(), 1u);
    // file_print takes no context here, and its report carries the error code with an empty
    // message.
    EXPECT_EQ(reports[0].message, "");
    EXPECT_EQ(reports[0].code, EBADF);
}

// The guard gives its file back on every way out, once, and passes it on
// when moved.
TEST_F(FileListTest, OpenFileClosesOnceWhereverItEnds)
{
    const std::string a = make_file("a");
    const std::string b = make_file("b");
    {
        engine::Open_File first(a.c_str(), "rb", "Test context");
        ASSERT_TRUE(first);
        // Moving hands over the file and leaves the source empty, so one stream stays open and is
        // closed by one guard.
        engine::Open_File moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_EQ(File_List::open_stream_count(), 1);
        engine::Open_File other(b.c_str(), "rb");
        // The target held b, which must be closed before it takes over a. The count would
        // otherwise be 2.
        other = std::move(moved);
        EXPECT_EQ(File_List::open_stream_count(), 1);
        EXPECT_STREQ(File_List::name(other.get()), a.c_str());
        // release gives up the handle without closing the file, so it has to be wrapped again
        // below or closed by hand.
        File_Handle kept = other.release();
        EXPECT_FALSE(other);
        other = engine::Open_File(kept);
        other.close();
        // The first close empties the guard, so the second has nothing to do and reports nothing.
        other.close();
        EXPECT_EQ(File_List::open_stream_count(), 0);
        // Left open on purpose: the end of the scope has to close it.
        engine::Open_File last(b.c_str(), "rb");
    }
    EXPECT_EQ(File_List::open_stream_count(), 0);
    engine::Open_File missing((folder_ / "missing").c_str(), "rb", nullptr, record);
    EXPECT_FALSE(missing);
    // The single report is for the missing file, so none of the moves and closes above caused one.
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
