// The folder tree and its model: what it lists, what it watches, and how it
// follows the file system without losing the user's place.
#include "selection/folder_model.h"
#include "selection/folder_tree.h"

#include "../unusual_files.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

#include <sys/inotify.h>

namespace sendix::selection {
namespace {

QApplication& application()
{
    static int argc = 1;
    static char name[] = "requester_selection_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class TreeSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(site.isValid());
    }
    QString path(const QString& relative) const { return QDir(site.path()).filePath(relative); }
    static FolderModel* model(FolderTree& tree) { return qobject_cast<FolderModel*>(tree.model()); }
    // How often the model has taken in a listing of `folder`.
    static int listings(const QSignalSpy& listed, const QString& folder)
    {
        int count = 0;
        for (const QList<QVariant>& args : listed)
            count += QDir::cleanPath(args.at(0).toString()) == QDir::cleanPath(folder);
        return count;
    }
    // Until the model has listed `folder`.
    static bool wait_loaded(FolderTree& tree, const QString& folder)
    {
        QSignalSpy listed(model(tree), &FolderModel::folder_listed);
        return QTest::qWaitFor([&] { return listings(listed, folder) > 0; }, 10000);
    }
    static QStringList row_names(FolderTree& tree, const QString& folder)
    {
        const QModelIndex parent = model(tree)->find_or_add(folder);
        QStringList names;
        for (int row = 0; row < tree.model()->rowCount(parent); ++row)
            names << tree.model()->index(row, 0, parent).data().toString();
        return names;
    }
    QTemporaryDir site;
};

// Every file the tree's model looked into, from inotify: an open or a read
// of an entry of the watched folder.
class FileReads {
public:
    explicit FileReads(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (fd_ >= 0)
            watching_ = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_ACCESS) >= 0;
    }
    ~FileReads()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool watching() const { return watching_; }
    QStringList files_read()
    {
        QStringList names;
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t got;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Listing a folder opens the folder, not its files.
                if (event->len > 0 && !(event->mask & IN_ISDIR))
                    names << QFile::decodeName(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        names.removeDuplicates();
        return names;
    }

private:
    int fd_;
    bool watching_ = false;
};

// The stock model guessed a type for every file of each folder it opened,
// reading it: a folder of 10 000 files held the window for seconds, and
// a file that blocks on read held it for good.
TEST_F(TreeSite, OpeningAFolderReadsNoFileAndNeverWaitsOnAFifo)
{
    QDir root(site.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("big/sub")));
    for (int i = 0; i < 10000; ++i) {
        QFile f(path(QStringLiteral("big/P%1").arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("IN;SP1;PU0,0;PD100,100;");
    }
    test_files::FifoNobodyWrites fifo(path(QStringLiteral("big/pipe")));
    ASSERT_TRUE(fifo.made());
    FileReads reads(path(QStringLiteral("big")));
    ASSERT_TRUE(reads.watching());

    FolderTree tree;
    tree.resize(300, 400);
    tree.show();
    QSignalSpy listed(model(tree), &FolderModel::folder_listed);
    ASSERT_TRUE(tree.set_path(path(QStringLiteral("big/sub"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listings(listed, path(QStringLiteral("big"))) > 0; }, 10000));
    // Let the rows be painted, icons and all.
    QTest::qWait(200);
    tree.repaint();
    QCoreApplication::processEvents();

    EXPECT_EQ(tree.path().toStdString(), path(QStringLiteral("big/sub")).toStdString());
    const QStringList read = reads.files_read();
    EXPECT_TRUE(read.isEmpty()) << read.size() << " files read, first " << read.value(0).toStdString();
    EXPECT_FALSE(fifo.reader_waiting()) << "the FIFO was opened";
}

// File choosers keep the beginning of the names in view; centring the end
// of a deep folder's name cut off the names of the folders above it.
TEST_F(TreeSite, DeepFolderKeepsTheStartOfTheNamesInView)
{
    QString deep = QStringLiteral("a-rather-long-folder-name-for-the-drawings");
    for (int level = 0; level < 10; ++level)
        deep += QStringLiteral("/level-%1-with-a-long-name").arg(level);
    ASSERT_TRUE(QDir(site.path()).mkpath(deep));

    FolderTree tree;
    tree.resize(160, 200);
    tree.show();
    ASSERT_TRUE(tree.set_path(path(deep)));
    ASSERT_TRUE(wait_loaded(tree, path(deep.left(deep.lastIndexOf(u'/')))));
    QTest::qWait(150);  // the tree follows rows that come in late
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0) << "the names should be wider than the tree";
    EXPECT_EQ(tree.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(tree.path().toStdString(), path(deep).toStdString());
}

// The model drops a deleted folder's row, and the selection would move to a
// neighbour nobody chose, which was then saved as the start folder.
TEST_F(TreeSite, DeletedCurrentFolderGoesToTheNearestExistingParent)
{
    struct Case {
        const char *removed, *lands_on;
    };
    // A folder above the current one, and the current folder itself.
    for (const Case& c : {Case{"plots/b", "plots"}, Case{"plots/b/c", "plots/b"}}) {
        SCOPED_TRACE(c.removed);
        QDir root(site.path());
        for (const char* folder : {"plots/a", "plots/b/c", "plots/b/c2", "plots/d"})
            ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));

        FolderTree tree;
        tree.resize(300, 400);
        tree.show();
        ASSERT_TRUE(tree.set_path(path(QStringLiteral("plots/b/c"))));
        ASSERT_TRUE(wait_loaded(tree, path(QStringLiteral("plots/b"))));
        QStringList shown;
        QObject::connect(&tree, &FolderTree::changed, [&] { shown << tree.path(); });

        ASSERT_TRUE(QDir(path(QString::fromLatin1(c.removed))).removeRecursively());
        EXPECT_TRUE(QTest::qWaitFor([&] { return tree.path() != path(QStringLiteral("plots/b/c")); }, 10000));
        EXPECT_EQ(tree.path().toStdString(), path(QString::fromLatin1(c.lands_on)).toStdString());
        for (const char* neighbour : {"plots/a", "plots/d", "plots/b/c2"}) {
            EXPECT_FALSE(shown.contains(path(QString::fromLatin1(neighbour))))
                << "passed through " << shown.join(u' ').toStdString();
        }
        ASSERT_TRUE(QDir(path(QStringLiteral("plots"))).removeRecursively());
    }
}

// Only folders, hidden ones left out unless asked for by path, in the order
// file choosers use: ignoring case.
TEST_F(TreeSite, ListsFoldersOnlyInFileChooserOrder)
{
    QDir root(site.path());
    for (const char* folder : {"b", "A", "Zeta", "c", ".hidden", ".asked/inner"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    QFile file(path(QStringLiteral("zz.plt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("A")), path(QStringLiteral("linkdir"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nowhere")), path(QStringLiteral("broken"))));

    FolderTree tree;
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(tree.set_path(path(QStringLiteral(".asked/inner"))));
    ASSERT_TRUE(wait_loaded(tree, site.path()));
    EXPECT_EQ(tree.path().toStdString(), path(QStringLiteral(".asked/inner")).toStdString());
    QStringList expected = {QStringLiteral(".asked"), QStringLiteral("A"),       QStringLiteral("b"),
                            QStringLiteral("c"),      QStringLiteral("linkdir"), QStringLiteral("Zeta")};
    std::sort(expected.begin(), expected.end(), FolderOrder());
    const QStringList names = row_names(tree, site.path());
    EXPECT_EQ(names.join(u' ').toStdString(), expected.join(u' ').toStdString());
    EXPECT_LT(names.indexOf(QStringLiteral("c")), names.indexOf(QStringLiteral("Zeta")));
}

// A listing replaced the rows of its folder wholesale: the tree lost the
// current folder, what was open and where it was scrolled to.
TEST_F(TreeSite, FoldersComeAndGoInAnOpenFolderWithoutAReset)
{
    QDir root(site.path());
    for (const char* folder : {"plots/a", "plots/b/inner", "plots/c"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    FolderTree tree;
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(tree.set_path(path(QStringLiteral("plots/b"))));
    tree.expand(tree.currentIndex());
    ASSERT_TRUE(wait_loaded(tree, path(QStringLiteral("plots/b"))));
    const QPersistentModelIndex current = tree.currentIndex();
    QSignalSpy resets(tree.model(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy inserted(tree.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(tree.model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&tree, &FolderTree::changed);

    ASSERT_TRUE(root.mkdir(path(QStringLiteral("plots/aa"))));
    ASSERT_TRUE(root.rmdir(path(QStringLiteral("plots/c"))));
    const QString expected = QStringLiteral("a aa b");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return row_names(tree, path(QStringLiteral("plots"))).join(u' ') == expected; }, 10000))
        << row_names(tree, path(QStringLiteral("plots"))).join(u' ').toStdString();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(inserted.count(), 1);
    EXPECT_GE(removed.count(), 1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(current.isValid());
    EXPECT_EQ(tree.currentIndex(), QModelIndex(current));
    EXPECT_EQ(tree.path().toStdString(), path(QStringLiteral("plots/b")).toStdString());
    EXPECT_TRUE(tree.isExpanded(tree.currentIndex()));
}

// Every change of any file in a listed folder made the model look at the
// folder again, although the tree shows only folders: a folder being written
// kept the window's thread busy.
TEST_F(TreeSite, BurstOfFileChangesListsTheFolderAtMostACoupleOfTimes)
{
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("spool/hold")));
    FolderTree tree;
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(tree.set_path(path(QStringLiteral("spool/hold"))));
    ASSERT_TRUE(wait_loaded(tree, path(QStringLiteral("spool"))));
    ASSERT_TRUE(model(tree)->watched_folders().contains(path(QStringLiteral("spool"))));
    QSignalSpy listed(model(tree), &FolderModel::folder_listed);

    // In rounds a few milliseconds apart, as a writer makes them, with the
    // events handled in between: the model hears of changes all through.
    QElapsedTimer burst;
    burst.start();
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 50; ++i) {
            QFile job(path(QStringLiteral("spool/J%1.plt").arg(round * 50 + i)));
            ASSERT_TRUE(job.open(QIODevice::WriteOnly));
        }
        QTest::qWait(10);
    }
    const qint64 lasted = burst.elapsed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listings(listed, path(QStringLiteral("spool"))) > 0; }, 10000));
    QTest::qWait(3 * FolderLister::relist_spacing_ms);
    // One listing per span at most, and one for the span the burst ends in.
    EXPECT_LE(listings(listed, path(QStringLiteral("spool"))), 2 + lasted / FolderLister::relist_spacing_ms)
        << "the burst lasted " << lasted << " ms";
}

// Watching costs the window's thread a wake-up for each change: only what
// the tree shows is watched.
TEST_F(TreeSite, OnlyOpenFoldersAndTheCurrentChainAreWatched)
{
    QDir root(site.path());
    for (const char* folder : {"plots/b/c", "other/inside"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));
    FolderTree tree;
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(tree.set_path(path(QStringLiteral("plots/b/c"))));
    const QModelIndex other = model(tree)->find_or_add(path(QStringLiteral("other")));
    tree.expand(other);
    ASSERT_TRUE(wait_loaded(tree, path(QStringLiteral("other"))));
    QTest::qWait(50);
    for (const char* folder : {"plots", "plots/b", "plots/b/c", "other"})
        EXPECT_TRUE(model(tree)->watched_folders().contains(path(QString::fromLatin1(folder)))) << folder;

    tree.collapse(other);
    QTest::qWait(50);
    const QStringList watched = model(tree)->watched_folders();
    EXPECT_FALSE(watched.contains(path(QStringLiteral("other"))));
    EXPECT_FALSE(watched.contains(path(QStringLiteral("other/inside"))));
    EXPECT_TRUE(watched.contains(path(QStringLiteral("plots/b/c"))));
}

}  // namespace
}  // namespace sendix::selection
