/*
 * Checks how the roll line is taken from RollInfo.Dat in a printer's status folder, and how the
 * current printer and its title are worked out. The status tests put a file, or something that is
 * not a regular file, into a temporary folder and call read_roll_info, which returns a state and a
 * line. Found with an empty line and NotFound are different results and must stay so. The printer
 * tests need no folder and work on PrinterChoice and printer_title alone.
 */
#include "schemes/printer_choice.h"
#include "schemes/roll_info.h"

#include "../unusual_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace sendix::schemes {
namespace {

class StatusFolder : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // WriteOnly truncates, so a second call in the same test replaces the earlier contents.
    void write(const QByteArray& contents)
    {
        QFile f(dir.filePath(QStringLiteral("RollInfo.Dat")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
    }
    QTemporaryDir dir;
};

TEST_F(StatusFolder, FirstLineTrimmedAndTheRestIgnored)
{
    write("  36 in bond, 120 ft left  \r\nsecond line\r\n");
    // The folder path is padded with spaces as well, since it too must be trimmed before use.
    const RollInfo info = read_roll_info(QStringLiteral("  ") + dir.path() + QStringLiteral("  "));
    EXPECT_EQ(info.state, RollInfo::State::Found);
    EXPECT_EQ(info.line, QStringLiteral("36 in bond, 120 ft left"));
}

TEST_F(StatusFolder, EmptyFirstLineIsFoundNotMissing)
{
    write("\r\nroll data\r\n");
    const RollInfo info = read_roll_info(dir.path());
    EXPECT_EQ(info.state, RollInfo::State::Found);
    EXPECT_TRUE(info.line.isEmpty());
}

// The print server's file is read every five seconds: a runaway file of
// junk without a line end is read only as far as a status line can go.
TEST_F(StatusFolder, HugeJunkWithoutLineEndIsReadOnlyAsFarAsALine)
{
    // 20 MiB, far more than a status line. The loop maps each value to 1 to 255 and swaps the line
    // feed for x, so the data has neither a NUL nor a line feed to stop at; the fixed seed keeps
    // runs alike.
    QByteArray junk(20 << 20, 'x');
    std::mt19937 rng(5);
    for (char& b : junk) {
        const int value = static_cast<int>(rng() % 255) + 1;
        b = static_cast<char>(value == '\n' ? 'x' : value);
    }
    write(junk);
    const RollInfo info = read_roll_info(dir.path());
    EXPECT_EQ(info.state, RollInfo::State::Found);
    EXPECT_LE(info.line.size(), 4096);
}

TEST_F(StatusFolder, MissingFileOrFolderIsNotFound)
{
    EXPECT_EQ(read_roll_info(dir.path()).state, RollInfo::State::NotFound);
    EXPECT_EQ(read_roll_info(dir.filePath(QStringLiteral("gone"))).state, RollInfo::State::NotFound);
    EXPECT_EQ(read_roll_info(QString()).state, RollInfo::State::NotFound);
}

// The print server's file replaced by a FIFO nobody writes, or by a link to
// an endless device, once stopped the poll for good.
TEST_F(StatusFolder, SpecialFileInItsPlaceIsNotFoundAndNeverBlocks)
{
    const QString roll = dir.filePath(QStringLiteral("RollInfo.Dat"));
    {
        test_files::FifoNobodyWrites fifo(roll);
        ASSERT_TRUE(fifo.made());
        EXPECT_EQ(read_roll_info(dir.path()).state, RollInfo::State::NotFound);
        EXPECT_FALSE(fifo.released()) << "the reader waited on the FIFO";
    }
    // The FIFO's path outlives the helper object, so it has to go before a link can take its name.
    ASSERT_TRUE(QFile::remove(roll));
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        ASSERT_TRUE(test_files::make_link(QString::fromLatin1(device), roll));
        EXPECT_EQ(read_roll_info(dir.path()).state, RollInfo::State::NotFound) << device;
        ASSERT_TRUE(QFile::remove(roll));
    }
}

// A print server on an 8-bit desktop writes Latin-1: its letters show, not
// replacement characters.
TEST_F(StatusFolder, EightBitLineReadsAsLatin1)
{
    // Here \xe9 is followed by a space, which is not valid UTF-8, so the line falls back to
    // Latin-1. The second file has the same letter as the UTF-8 pair c3 a9, and both must read the
    // same.
    write("Papier glac\xe9 914 mm\r\n");
    EXPECT_EQ(read_roll_info(dir.path()).line, QStringLiteral("Papier glac\u00e9 914 mm"));
    write("Papier glac\xc3\xa9 914 mm\r\n");
    EXPECT_EQ(read_roll_info(dir.path()).line, QStringLiteral("Papier glac\u00e9 914 mm"));
}

TEST(PrinterChoice, NextCyclesBackToTheFirst)
{
    PrinterChoice choice;
    // The choice starts at 0, so three steps through three printers give 1, 2 and 0. An index out
    // of range is ignored, and with no printers a step leaves it at 0.
    choice.set_count(3);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        choice.select_next();
        seen.push_back(choice.current());
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    choice.set_count(1);
    choice.select_next();
    EXPECT_EQ(choice.current(), 0);
    choice.select(7);
    EXPECT_EQ(choice.current(), 0);
    choice.set_count(0);
    choice.select_next();
    EXPECT_EQ(choice.current(), 0);
}

TEST(PrinterTitle, TrimmedMachineTypeAndRequest)
{
    EXPECT_EQ(printer_title(QStringLiteral("  4650   "), QStringLiteral("Request")), QStringLiteral("4650 Request"));
}

}  // namespace
}  // namespace sendix::schemes
