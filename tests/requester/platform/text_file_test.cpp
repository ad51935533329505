/*
 * Reads files under a size cap and splits their bytes into decoded lines. The first tests cover
 * which paths may be read at all and which error each refusal gives, using real files, links and a
 * FIFO in a temporary folder. The later ones need no disk and cover decoding and line ends, where
 * raw bytes and text are kept side by side.
 */
#include "platform/text_file.h"

#include "../unusual_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::platform {
namespace {

// Gives each test its own folder, removed with the fixture. A failed assertion in SetUp keeps the
// test body from running.
class TextFileSite : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString make(const QString& name, const QByteArray& contents)
    {
        // The file is closed on return, so its contents are written out before a test reads them.
        // EXPECT is used here because ASSERT works only in functions returning void.
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(TextFileSite, RegularFilesAndLinksToThemAreRead)
{
    const QString plain = make(QStringLiteral("plain.txt"), "one\r\ntwo\n");
    ASSERT_TRUE(test_files::make_link(plain, dir.filePath(QStringLiteral("link.txt"))));
    for (const QString& path : {plain, dir.filePath(QStringLiteral("link.txt"))}) {
        const FileBytes file = read_file_bytes(path, 100);
        EXPECT_EQ(file.error, TextFileError::None) << path.toStdString();
        EXPECT_EQ(file.bytes, QByteArray("one\r\ntwo\n"));
    }
    EXPECT_TRUE(is_regular_file(dir.filePath(QStringLiteral("link.txt"))));
}

// Each of these once hung the requester or ate its memory when named as a
// configuration, list or roll file.
TEST_F(TextFileSite, SpecialFilesAreNeverReadAndNeverBlock)
{
    // Opening a FIFO for reading normally blocks until a writer appears, so the readers must find
    // out what kind of file it is without waiting on it.
    test_files::FifoNobodyWrites fifo(dir.filePath(QStringLiteral("fifo")));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(test_files::make_link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero"))));
    ASSERT_TRUE(test_files::make_link(dir.filePath(QStringLiteral("fifo")), dir.filePath(QStringLiteral("to-fifo"))));
    ASSERT_TRUE(test_files::make_link(dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));

    // Links are judged by what they point to: "to-fifo" and "zero" are not regular, while
    // "dangling" is simply not found. A path below a folder that does not exist is not found
    // either.
    const struct {
        const char* name;
        TextFileError expected;
    } cases[] = {
        {"fifo", TextFileError::NotRegular},      {"to-fifo", TextFileError::NotRegular},
        {"zero", TextFileError::NotRegular},      {"folder", TextFileError::NotRegular},
        {"dangling", TextFileError::NotFound},    {"gone", TextFileError::NotFound},
        {"gone/deeper", TextFileError::NotFound},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        EXPECT_EQ(read_file_bytes(path, 1 << 20).error, c.expected) << c.name;
        EXPECT_EQ(read_file_prefix(path, 1 << 20).error, c.expected) << c.name;
        EXPECT_EQ(read_text_file(path, 1 << 20).error, c.expected) << c.name;
        EXPECT_FALSE(is_regular_file(path)) << c.name;
        // Both errors of the table count as missing, so a caller testing is_missing treats a FIFO
        // or a folder like an absent file.
        EXPECT_TRUE(is_missing(c.expected));
    }
    EXPECT_FALSE(fifo.released()) << "a reader waited on the FIFO";
    EXPECT_EQ(read_file_bytes(QString(), 10).error, TextFileError::NotFound);
}

TEST_F(TextFileSite, CapRefusesLongerFilesButAPrefixIsCut)
{
    const QString path = make(QStringLiteral("long"), QByteArray(1000, 'x'));
    // The cap is inclusive: 1000 bytes pass a cap of 1000 and fail one of 999.
    EXPECT_EQ(read_file_bytes(path, 1000).bytes.size(), 1000);
    EXPECT_EQ(read_file_bytes(path, 999).error, TextFileError::TooLarge);
    // A refused file yields no bytes at all, so a caller cannot mistake a cut file for a whole
    // one. Only read_file_prefix cuts.
    EXPECT_TRUE(read_file_bytes(path, 999).bytes.isEmpty());
    EXPECT_EQ(read_text_file(path, 999).error, TextFileError::TooLarge);
    const FileBytes prefix = read_file_prefix(path, 10);
    EXPECT_EQ(prefix.error, TextFileError::None);
    EXPECT_EQ(prefix.bytes, QByteArray(10, 'x'));
    // Bigger than one read of the loop.
    const QString big = make(QStringLiteral("big"), QByteArray(300000, 'y'));
    EXPECT_EQ(read_file_bytes(big, 1 << 20).bytes.size(), 300000);
}

TEST_F(TextFileSite, UnreadableFileIsNotMissing)
{
    // Permission bits do not stop root from reading, so the expected error could not occur.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    const QString path = make(QStringLiteral("locked"), "x");
    // Leaves write permission alone, so the file can be found but not opened for reading.
    QFile::setPermissions(path, QFile::WriteOwner);
    EXPECT_EQ(read_file_bytes(path, 10).error, TextFileError::Unreadable);
}

TEST(TextLines, EachLineUtf8WhenValidElseLatin1)
{
    // The fallback covers the whole line, not single bytes. In the fourth case 0xFC is invalid in
    // UTF-8, so the valid pair 0xC3 0xA9 after it is also read as two Latin-1 characters.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"plain", QStringLiteral("plain")},
        {"Papier glac\xc3\xa9", QStringLiteral("Papier glac\u00e9")},
        {"Papier glac\xe9", QStringLiteral("Papier glac\u00e9")},
        {"M\xfcller \xc3\xa9", QStringLiteral("M\u00fcller \u00c3\u00a9")},  // one bad byte: the whole line is Latin-1
        {"\xc3", QStringLiteral("\u00c3")},                                  // cut UTF-8 sequence
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_text_line(c.bytes), c.text) << c.bytes.toStdString();

    // Lines are decoded each on their own, and keep their bytes.
    const std::vector<TextLine> lines = split_text_lines("caf\xc3\xa9\r\ncaf\xe9\n\r\nlast");
    // CRLF and a bare LF both end a line, the empty third line counts, and the last line needs no
    // line end.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, QStringLiteral("caf\u00e9"));
    EXPECT_EQ(lines[1].text, QStringLiteral("caf\u00e9"));
    // The first two lines decode to the same text, but their bytes still differ.
    EXPECT_EQ(lines[1].bytes, QByteArray("caf\xe9"));
    EXPECT_EQ(lines[2].bytes, QByteArray());
    EXPECT_EQ(lines[3].text, QStringLiteral("last"));
}

TEST(TextLines, LineEndAfterTheLastLineStartsNoOther)
{
    // A line end closes a line and does not open a new one: "a\r\n" is one line, and "a\r\n\r\n"
    // is two, the second empty.
    EXPECT_TRUE(split_text_lines({}).empty());
    EXPECT_EQ(split_text_lines("\n").size(), 1u);
    EXPECT_EQ(split_text_lines("a\r\n").size(), 1u);
    EXPECT_EQ(split_text_lines("a\r\n\r\n").size(), 2u);
    EXPECT_EQ(split_text_lines("a\rb").front().bytes, QByteArray("a\rb"));  // a lone CR is no line end
}

}  // namespace
}  // namespace sendix::platform
