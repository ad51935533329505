/*
 * Checks how a folder's file rows and one shared SelectedFiles list stay in step: the size text
 * and full path of a row, the marks worked out from the selected entries, and the commands that
 * add or remove entries. Most tests hand rows straight to set_rows and never touch the disk, while
 * the FolderWithFiles tests go through load on a temporary folder. Marks are worked out when rows
 * are set and then kept in the rows, so a change made to the selected list alone does not show
 * until the rows are set again.
 */
#include "selection/contents_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace sendix::selection {
namespace {

// Only the name is filled in and the mark is false, so a true mark seen later must have come from
// set_rows or a command.
std::vector<ContentsRow> rows_named(std::initializer_list<const char*> names)
{
    std::vector<ContentsRow> rows;
    for (const char* n : names)
        rows.push_back({QString::fromUtf8(n), {}, {}, false});
    return rows;
}

// Comparing the marks of all rows at once also catches a neighbour that was marked by mistake.
std::vector<bool> marks(const ContentsList& list)
{
    std::vector<bool> out;
    for (const auto& r : list.rows())
        out.push_back(r.checked);
    return out;
}

TEST(SizeText, WholeKilobytesRoundedUp)
{
    // The leading blank is part of the text. One byte past a full kilobyte starts the next one, so
    // 1025 gives 2, and 5000 / 1024 = 4.88 gives 5.
    EXPECT_EQ(size_text(0), QStringLiteral(" 0KB"));
    EXPECT_EQ(size_text(1), QStringLiteral(" 1KB"));
    EXPECT_EQ(size_text(1024), QStringLiteral(" 1KB"));
    EXPECT_EQ(size_text(1025), QStringLiteral(" 2KB"));
    EXPECT_EQ(size_text(5000), QStringLiteral(" 5KB"));
    // 10737418240 bytes do not fit in 32 bits. The LL suffix makes the multiplication itself
    // 64-bit, as plain int would overflow before the call.
    EXPECT_EQ(size_text(10LL * 1024 * 1024 * 1024), QStringLiteral(" 10485760KB"));
}

TEST(RowPath, RootKeepsItsSingleSeparator)
{
    // Joining with a separator regardless would give "//a.plt" here, and the same doubling for
    // "/plots/" below.
    EXPECT_EQ(row_path(QStringLiteral("/"), QStringLiteral("a.plt")), QStringLiteral("/a.plt"));
    EXPECT_EQ(row_path(QStringLiteral("/plots"), QStringLiteral("a.plt")), QStringLiteral("/plots/a.plt"));
    EXPECT_EQ(row_path(QStringLiteral("/plots/"), QStringLiteral("a.plt")), QStringLiteral("/plots/a.plt"));
}

TEST(ContentsMarks, RebuiltFromTheSelectedListWithCaseIgnored)
{
    SelectedFiles selected;
    selected.append(QStringLiteral("/Plots/B.PLT"));
    selected.append(QStringLiteral("/other/a.plt"));
    selected.append(QStringLiteral("/plots/sub/c.plt"));
    ContentsList list;
    // Only /Plots/B.PLT is the path of a row once case is ignored. The other two entries share a
    // file name with a row but lie in another folder, so a.plt and c.plt stay unmarked: the whole
    // path counts, not the name.
    list.set_rows(QStringLiteral("/plots"), rows_named({"a.plt", "b.plt", "c.plt"}), selected);
    // The folder was given without its closing separator and is kept with one.
    EXPECT_EQ(list.folder(), QStringLiteral("/plots/"));
    EXPECT_EQ(marks(list), (std::vector<bool>{false, true, false}));
}

TEST(ContentsMarks, NamesDifferingOnlyInCaseAreMarkedEachOnTheirOwn)
{
    SelectedFiles selected;
    selected.append(QStringLiteral("/p/B.plt"));
    ContentsList list;
    list.set_rows(QStringLiteral("/p"), rows_named({"b.plt", "B.plt"}), selected);
    // With case ignored, /p/B.plt would fit both rows. The row that matches it exactly takes the
    // entry, so b.plt stays unmarked until it has an entry of its own.
    EXPECT_EQ(marks(list), (std::vector<bool>{false, true}));
    selected.append(QStringLiteral("/p/b.plt"));
    list.set_rows(QStringLiteral("/p"), rows_named({"b.plt", "B.plt"}), selected);
    EXPECT_EQ(marks(list), (std::vector<bool>{true, true}));
    // Untagging B.plt takes its own entry out, not b.plt's.
    EXPECT_TRUE(list.toggle(1, selected));
    EXPECT_EQ(selected.entries(), (QStringList{QStringLiteral("/p/b.plt")}));
}

TEST(ContentsToggle, TagsAppendsAndUntagsTheFirstMatch)
{
    SelectedFiles selected;
    ContentsList list;
    list.set_rows(QStringLiteral("/plots/"), rows_named({"a.plt", "b.plt"}), selected);
    EXPECT_TRUE(list.toggle(1, selected));
    EXPECT_TRUE(list.toggle(0, selected));
    // Entries stand in the order they were tagged, not in row order: row 1 went first.
    EXPECT_EQ(selected.entries(), (QStringList{QStringLiteral("/plots/b.plt"), QStringLiteral("/plots/a.plt")}));
    EXPECT_TRUE(list.toggle(1, selected));
    EXPECT_EQ(selected.entries(), (QStringList{QStringLiteral("/plots/a.plt")}));
    EXPECT_EQ(marks(list), (std::vector<bool>{true, false}));
    // There are only rows 0 and 1, so row 5 is refused with false.
    EXPECT_FALSE(list.toggle(5, selected));
}

TEST(ContentsToggle, UntagOfAPathMissingFromTheListKeepsTheMark)
{
    SelectedFiles selected;
    selected.append(QStringLiteral("/plots/a.plt"));
    ContentsList list;
    list.set_rows(QStringLiteral("/plots/"), rows_named({"a.plt"}), selected);
    // Empties the selected list behind the rows' back, so row 0 is still marked but has no entry
    // left.
    selected.clear();
    // False means nothing was removed. The mark stays too, because it changes only together with
    // the selected list.
    EXPECT_FALSE(list.toggle(0, selected));
    EXPECT_TRUE(list.rows()[0].checked);
}

TEST(ContentsRange, TagsUpwardsInWalkingOrderAndUntagsNothing)
{
    SelectedFiles selected;
    ContentsList list;
    list.set_rows(QStringLiteral("/p"), rows_named({"a", "b", "c", "d", "e"}), selected);
    list.toggle(2, selected);  // c already tagged
    // Walks d, c, b, a. Row c is already marked and is passed over, so it keeps its first place
    // and the others follow in walking order.
    list.tag_range(3, 0, selected);
    EXPECT_EQ(selected.entries(), (QStringList{QStringLiteral("/p/c"), QStringLiteral("/p/d"), QStringLiteral("/p/b"),
                                               QStringLiteral("/p/a")}));
    EXPECT_EQ(marks(list), (std::vector<bool>{true, true, true, true, false}));
    // The walk starts on d, which is tagged already, so only e is added. The count of 5 below
    // shows that no entry came in twice.
    list.tag_range(3, 4, selected);
    EXPECT_EQ(selected.entries().last(), QStringLiteral("/p/e"));
    EXPECT_EQ(selected.count(), 5);
}

TEST(ContentsAll, TagAllThenUntagAllEmptiesOtherFoldersToo)
{
    SelectedFiles selected;
    selected.append(QStringLiteral("/elsewhere/x.plt"));
    ContentsList list;
    list.set_rows(QStringLiteral("/p"), rows_named({"a", "b"}), selected);
    list.toggle(1, selected);
    // Row b already has its entry, so only a is appended behind it.
    list.tag_all(selected);
    EXPECT_EQ(selected.entries(),
              (QStringList{QStringLiteral("/elsewhere/x.plt"), QStringLiteral("/p/b"), QStringLiteral("/p/a")}));
    // Clears the whole selected list, so /elsewhere/x.plt goes as well although it is no row of
    // this folder.
    list.untag_all(selected);
    EXPECT_TRUE(selected.empty());
    EXPECT_EQ(marks(list), (std::vector<bool>{false, false}));
}

// A real folder with mixed-case names, a hidden file, a file of another type and a folder named
// like a plot, so each reason for leaving an entry out has an example.
class FolderWithFiles : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write(QStringLiteral("b.PLT"), 5000);
        write(QStringLiteral("A.plt"), 1);
        write(QStringLiteral("c.tif"), 0);
        write(QStringLiteral(".hidden.plt"), 3);
        write(QStringLiteral("readme.txt"), 3);
        QDir(dir.path()).mkdir(QStringLiteral("folder.plt"));
    }
    // ASSERT_TRUE returns from this helper only, which is why it must return void. When the call
    // came from SetUp, gtest then skips the test body.
    void write(const QString& name, int bytes)
    {
        // The file is flushed and closed when f goes out of scope, so its size on disk is final
        // before load looks at it.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    }
    QTemporaryDir dir;
};

TEST_F(FolderWithFiles, LoadListsMatchingOrdinaryFilesByNameIgnoringCase)
{
    SelectedFiles selected;
    selected.append(dir.filePath(QStringLiteral("c.tif")));
    ContentsList list;
    // Three of the six entries remain: the upper-case patterns match A.plt and c.tif, while the
    // hidden file, the .txt and the folder drop out.
    list.load(dir.path(), {QStringLiteral("*.PLT"), QStringLiteral("*.TIF")}, selected);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.rows()[0].name, QStringLiteral("A.plt"));
    EXPECT_EQ(list.rows()[0].size_text, QStringLiteral(" 1KB"));
    EXPECT_EQ(list.rows()[1].name, QStringLiteral("b.PLT"));
    EXPECT_EQ(list.rows()[1].size_text, QStringLiteral(" 5KB"));
    EXPECT_EQ(list.rows()[2].size_text, QStringLiteral(" 0KB"));
    EXPECT_FALSE(list.rows()[0].date_text.isEmpty());
    // The entry for c.tif was made with dir.filePath, so load must build the same full path for
    // its row to be marked.
    EXPECT_EQ(marks(list), (std::vector<bool>{false, false, true}));
}

TEST_F(FolderWithFiles, NoMatchingFileGivesAnEmptyList)
{
    SelectedFiles selected;
    ContentsList list;
    list.load(dir.path(), {QStringLiteral("*.CGM")}, selected);
    EXPECT_EQ(list.count(), 0);
}

// Names that are valid UTF-8 keep their very bytes through listing and
// tagging, whatever their form: composed and decomposed accents are two
// different files.
TEST_F(FolderWithFiles, TaggedNamesKeepTheirRealBytes)
{
    // The first name holds é as the one character U+00E9, the second as e followed by the
    // combining accent U+0301. They look alike, so only a comparison of bytes tells them apart.
    const QByteArray composed = "caf\xc3\xa9.plt", decomposed = "cafe\xcc\x81.plt";
    for (const QByteArray& name : {composed, decomposed}) {
        QFile f(QFile::decodeName(QFile::encodeName(dir.path()) + '/' + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    SelectedFiles selected;
    ContentsList list;
    list.load(dir.path(), {QStringLiteral("*.PLT")}, selected);
    list.tag_all(selected);
    QList<QByteArray> names;
    for (const QString& entry : selected.entries()) {
        EXPECT_TRUE(QFileInfo(entry).isFile()) << entry.toStdString();
        // Cuts off the folder and its separator, leaving the bytes of the file name as the file
        // system holds them.
        names << QFile::encodeName(entry).mid(QFile::encodeName(dir.path()).size() + 1);
    }
    EXPECT_TRUE(names.contains(composed));
    EXPECT_TRUE(names.contains(decomposed));
    EXPECT_EQ(list.unlisted(), 0);
    EXPECT_FALSE(list.unlisted_notice().has_value());
}

// A name that is not valid UTF-8 cannot be represented by the toolkit: it
// once went missing without a word. The list says so, once.
TEST_F(FolderWithFiles, NamesThatAreNotUtf8AreCountedAndToldOnce)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    // A lone E9 byte opens a longer UTF-8 sequence that the next character does not continue, and
    // FF occurs nowhere in UTF-8.
    const QByteArray names[] = {"caf\xe9.plt", "\xff\xfe.tif", "\xe9t\xe9.txt"};
    // The toolkit cannot see these names, so it cannot remove them either.
    struct RemoveAtEnd {
        // References are enough because folder and names are declared earlier and so outlive the
        // guard. It is set up before the files are made, so a failed ASSERT still cleans up, and
        // it runs before the fixture's QTemporaryDir removes the folder.
        const QByteArray& folder;
        const QByteArray (&names)[3];
        ~RemoveAtEnd()
        {
            for (const QByteArray& name : names)
                ::unlink((folder + '/' + name).constData());
            ::rmdir((folder + "/dossier\xe9.plt").constData());
        }
    } remove_at_end{folder, names};
    for (const QByteArray& name : names) {
        const int fd = ::open((folder + '/' + name).constData(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    // The folder's name is not UTF-8 either and fits *.PLT, so only its being a folder keeps it
    // out of the count.
    ASSERT_EQ(::mkdir((folder + "/dossier\xe9.plt").constData(), 0700), 0);
    SelectedFiles selected;
    ContentsList list;
    list.load(dir.path(), {QStringLiteral("*.PLT"), QStringLiteral("*.TIF")}, selected);
    EXPECT_EQ(list.count(), 3) << "the others are listed as before";
    EXPECT_EQ(list.unlisted(), 2) << "the .txt does not match and a folder is no file";
    const auto notice = list.unlisted_notice();
    ASSERT_TRUE(notice.has_value());
    EXPECT_TRUE(notice->contains(QStringLiteral("UTF-8")));
    // Only the caf name fits now, so the count is worked out afresh for each load, whereas having
    // given the notice is remembered by the list object.
    list.load(dir.path(), {QStringLiteral("*.PLT")}, selected);
    EXPECT_EQ(list.unlisted(), 1);
    EXPECT_FALSE(list.unlisted_notice().has_value()) << "told once only";
}

}  // namespace
}  // namespace sendix::selection
