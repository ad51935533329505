// Reading untrusted files whole and replacing files whole.
#include "platform/byte_file.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace sendix::platform {
namespace {

// Exercises whole-file reads and writes against a real folder that each test gets fresh.
// read_byte_file takes a size limit and returns either the bytes or an error that names the path.
// write_byte_file puts the data in a temporary and then renames it over the target, so the tests
// look at both the target and what is left beside it.
class ByteFileFolder : public testing::Test {
protected:
    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
    void put(const char* name, const std::string& bytes) const { std::ofstream(path(name), std::ios::binary) << bytes; }
    QTemporaryDir dir;
};

TEST_F(ByteFileFolder, ReadsARegularFileWhole)
{
    // The length is given because a plain literal would stop at the zero byte.
    put("a", std::string("x\0y", 3));
    const ByteFileRead read = read_byte_file(path("a"), 10);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{'x', 0, 'y'}));
}

TEST_F(ByteFileFolder, RefusesWhatIsNotASmallRegularFile)
{
    // Eleven bytes are just one over the limit of 10 used below.
    put("big", std::string(11, 'b'));
    // The FIFO has no writer, so a blocking open would hang here.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    for (const char* name : {"big", "fifo", "missing", "."}) {
        const ByteFileRead read = read_byte_file(name == std::string(".") ? dir.path().toStdString() : path(name), 10);
        EXPECT_FALSE(read.ok) << name;
        EXPECT_TRUE(read.bytes.empty()) << name;
        EXPECT_NE(read.error.find(name == std::string(".") ? dir.path().toStdString() : path(name)), std::string::npos)
            << read.error;
    }
}

TEST_F(ByteFileFolder, WriteReplacesTheFileAndLeavesNoTemporary)
{
    put("f", "old contents");
    const std::string text = "new";
    const ByteFileWrite written =
        write_byte_file(path("f"), std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(read_byte_file(path("f"), 100).bytes, (std::vector<std::uint8_t>{'n', 'e', 'w'}));
    // Hidden files are counted too, so a leftover temporary with a leading dot would make this 2.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(ByteFileFolder, FailedWriteNamesThePathAndTheReason)
{
    const std::string target = path("no-such-folder/f");
    const ByteFileWrite written = write_byte_file(target, {});
    EXPECT_FALSE(written.ok);
    EXPECT_NE(written.error.find(target), std::string::npos) << written.error;
    EXPECT_NE(written.error.find("No such file or directory"), std::string::npos) << written.error;
}

TEST_F(ByteFileFolder, FailedRenameKeepsTheOldFile)
{
    // A folder in the way makes the rename fail after the data was written.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken/inside")));
    // A folder with something in it cannot be replaced by renaming a file onto it.
    const ByteFileWrite written = write_byte_file(path("taken"), {});
    EXPECT_FALSE(written.ok);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path("taken"))).isDir());
    // The folder itself is not counted as a file, so anything found here would be the abandoned
    // temporary.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

}  // namespace
}  // namespace sendix::platform
