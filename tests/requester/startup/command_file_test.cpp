/*
 * Checks what a path given at the start leads to: a list file, a saved job, a single file to
 * print, or nothing. read_command_file tells them apart by the name and by whether a regular file
 * is there, and parse_list_file turns the bytes of a list into files and settings. The tests build
 * their files in a temporary folder, so the paths expected back are full paths below it.
 */
#include "startup/command_file.h"

#include "../unusual_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::startup {
namespace {

class CommandFileSite : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Returns the full path, with the file closed by then. A function that returns a value cannot
    // use ASSERT_TRUE, hence EXPECT_TRUE.
    QString make(const QString& name, const QByteArray& contents = {})
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }
};

TEST_F(CommandFileSite, ListFileSettingsAndExistingFilesInOrder)
{
    const QString a = make(QStringLiteral("site plan.plt"));
    const QString b = make(QStringLiteral("b.tif"));
    // Mixes the cases a list can hold: blanks around a path, a lower-case key, a value with blanks
    // around it, a path that does not exist and an unknown setting. The later NUMOFCOPIES =7, with
    // its blank before the equals sign, does not replace the 3.
    const QByteArray text = "NUMOFCOPIES=3\r\n"
                            "  " +
                            b.toUtf8() +
                            "  \r\n"
                            "description= Site plan \r\n"
                            "NUMOFCOPIES =7\r\n" +
                            dir.filePath(QStringLiteral("missing.plt")).toUtf8() +
                            "\r\n"
                            "OTHER=1\r\n" +
                            a.toUtf8() + "\r\n";
    const CommandFileAction act = read_command_file(make(QStringLiteral("job.Lst"), text));
    EXPECT_EQ(act.kind, CommandFileAction::Kind::ListFile);
    // The order is that of the lines in the list, b before a, and the missing file is dropped
    // without ending the reading.
    EXPECT_EQ(act.files, (QStringList{b, a}));
    EXPECT_EQ(act.num_copies, QStringLiteral("3"));
    EXPECT_EQ(act.description, QStringLiteral("Site plan"));
    EXPECT_EQ(act.last_dir, dir.path());
}

TEST_F(CommandFileSite, HandOffFileWithOnePathAndNoLineEnd)
{
    const QString a = make(QStringLiteral("view.tlc"));
    // The .fnl ending is read as a list too, and a last line without a line end still counts.
    const CommandFileAction act = read_command_file(make(QStringLiteral("@@CVname.fnl"), a.toUtf8()));
    EXPECT_EQ(act.kind, CommandFileAction::Kind::ListFile);
    EXPECT_EQ(act.files, QStringList{a});
    // A setting the list does not mention stays unset, which differs from an empty value.
    EXPECT_FALSE(act.num_copies.has_value());
}

TEST_F(CommandFileSite, ListOfMissingFilesLeavesNoStartFolder)
{
    const CommandFileAction act = read_command_file(make(QStringLiteral("x.LST"), "/no/such/file\r\n"));
    EXPECT_TRUE(act.files.isEmpty());
    // The start folder is set but empty: the list was read, yet no file in it exists to take a
    // folder from.
    ASSERT_TRUE(act.last_dir.has_value());
    EXPECT_TRUE(act.last_dir->isEmpty());
}

TEST_F(CommandFileSite, SavedJobSingleFileOrNothing)
{
    const CommandFileAction job = read_command_file(make(QStringLiteral("Recall01.v2.job")));
    EXPECT_EQ(job.kind, CommandFileAction::Kind::SavedJob);
    // The job name ends at the first dot, so both .v2 and .job are cut off. The file is empty, so
    // the name cannot come from its contents.
    EXPECT_EQ(job.job_name, QStringLiteral("Recall01"));
    EXPECT_TRUE(job.files.isEmpty());

    const QString plot = make(QStringLiteral("drawing.plt"));
    const CommandFileAction single = read_command_file(plot);
    EXPECT_EQ(single.kind, CommandFileAction::Kind::SingleFile);
    EXPECT_EQ(single.files, QStringList{plot});
    EXPECT_EQ(single.last_dir, dir.path());

    EXPECT_EQ(read_command_file(dir.filePath(QStringLiteral("gone.plt"))).kind, CommandFileAction::Kind::None);
    EXPECT_EQ(read_command_file(dir.path()).kind, CommandFileAction::Kind::None) << "a folder is not a file to print";
    EXPECT_EQ(read_command_file(QString()).kind, CommandFileAction::Kind::None);
}

// A list file of junk (binary bytes, NULs, a huge line) names nothing; the
// good lines in it still count.
TEST_F(CommandFileSite, JunkLinesNameNothingAndGoodLinesStillCount)
{
    const QString plot = make(QStringLiteral("a.plt"));
    QByteArray junk;
    // 97 is odd, so each run of 256 steps gives every byte value once, NUL and line ends included;
    // 4096 steps make 16 such runs.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 97 + 13) % 256);
    // The length 5 is given because the NUL would otherwise end the text after x. The plot's path
    // comes after all the junk, so it is found only if the reading gets past the 3 MiB line.
    const QByteArray text = junk + "\r\n" + QByteArray(3 << 20, '/') + "\r\n" + QByteArray("x\0y\r\n", 5) +
                            plot.toUtf8() + "\r\nNUMOFCOPIES=" + QByteArray(1 << 20, '9') + "\r\n";
    const ListFileContents list = parse_list_file(text);
    EXPECT_EQ(list.files, QStringList{plot});
    ASSERT_TRUE(list.num_copies.has_value());
    // The number of copies is kept as text at its full length, here 1048576 digits, and is neither
    // converted nor cut while parsing.
    EXPECT_EQ(list.num_copies->size(), 1 << 20);
}

// Typed in a shell, names are relative to its folder: the list gets full
// paths, so the start folder and the marks can follow them.
TEST_F(CommandFileSite, RelativeNamesBecomeFullPaths)
{
    const QString plot = make(QStringLiteral("drawing.plt"));
    make(QStringLiteral("batch.lst"), "./drawing.plt\r\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const CommandFileAction single = read_command_file(QStringLiteral("drawing.plt"));
    const CommandFileAction list = read_command_file(QStringLiteral("batch.lst"));
    // The current folder belongs to the whole process, so it is put back before the checks, and
    // nothing between the change and this line can leave the test early.
    QDir::setCurrent(before);
    EXPECT_EQ(single.files, QStringList{plot});
    EXPECT_EQ(single.last_dir, dir.path());
    // The ./ of the line in the list is gone, so the path equals the one made for the same file
    // elsewhere.
    EXPECT_EQ(list.files, QStringList{plot});
    EXPECT_EQ(list.last_dir, dir.path());
}

// A list file that is a FIFO, or one naming a FIFO or a device, once hung
// the start: a list that is not a regular file gives nothing, and a named
// file that is not one is treated as missing.
TEST_F(CommandFileSite, SpecialFilesAsOrInTheListAreMissing)
{
    const QString plot = make(QStringLiteral("a.plt"));
    test_files::FifoNobodyWrites fifo_list(dir.filePath(QStringLiteral("fifo.lst")));
    test_files::FifoNobodyWrites fifo_plot(dir.filePath(QStringLiteral("fifo.plt")));
    ASSERT_TRUE(fifo_list.made() && fifo_plot.made());
    // The name ends in .plt and the link leads to something that exists, but reading /dev/zero
    // would never come to an end.
    ASSERT_TRUE(test_files::make_link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero.plt"))));

    const CommandFileAction from_fifo = read_command_file(dir.filePath(QStringLiteral("fifo.lst")));
    // The .lst ending alone does not make it a list file: a FIFO gives the same result as a path
    // that is not there.
    EXPECT_EQ(from_fifo.kind, CommandFileAction::Kind::None);
    EXPECT_TRUE(from_fifo.files.isEmpty());

    const QByteArray text = dir.filePath(QStringLiteral("fifo.plt")).toUtf8() + "\r\n" +
                            dir.filePath(QStringLiteral("zero.plt")).toUtf8() + "\r\n" + plot.toUtf8() + "\r\n";
    const CommandFileAction act = read_command_file(make(QStringLiteral("batch.lst"), text));
    // The two special files are passed over like missing ones, and the regular file after them is
    // still taken.
    EXPECT_EQ(act.files, QStringList{plot});
    EXPECT_EQ(read_command_file(dir.filePath(QStringLiteral("fifo.plt"))).kind, CommandFileAction::Kind::None);
    EXPECT_FALSE(fifo_list.released() || fifo_plot.released()) << "a reader waited on a FIFO";
}

// List files written on an 8-bit desktop keep their letters.
TEST_F(CommandFileSite, EightBitSettingsReadAsLatin1)
{
    // The byte E9 followed by t is not valid UTF-8, so the text is taken as Latin-1, where E9 is
    // é. Lists that are valid UTF-8, like those above, are not affected.
    const ListFileContents list = parse_list_file("DESCRIPTION=Plan d'\xe9tage\r\nNUMOFCOPIES=2\r\n");
    EXPECT_EQ(list.description, QStringLiteral("Plan d'\u00e9tage"));
}

}  // namespace
}  // namespace sendix::startup
