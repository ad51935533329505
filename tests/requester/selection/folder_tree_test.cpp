#include "selection/folder_tree.h"

#include "../unusual_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/inotify.h>

namespace sendix {
namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "requester_selection_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

class TreeSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(site.isValid());
    }
    QString path(const QString &relative) const { return QDir(site.path()).filePath(relative); }
    QFileSystemModel *model(FolderTree &tree) { return qobject_cast<QFileSystemModel *>(tree.model()); }
    // Until the model has listed `folder` completely.
    bool wait_loaded(FolderTree &tree, const QString &folder)
    {
        QSignalSpy loaded(model(tree), &QFileSystemModel::directoryLoaded);
        return QTest::qWaitFor([&] {
            for (const QList<QVariant> &args : loaded) {
                if (QDir::cleanPath(args.at(0).toString()) == QDir::cleanPath(folder))
                    return true;
            }
            return false;
        }, 10000);
    }
    QTemporaryDir site;
};

// Every file the tree's model looked into, from inotify: an open or a read
// of an entry of the watched folder.
class FileReads {
public:
    explicit FileReads(const QString &folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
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
            for (char *at = buffer; at < buffer + got;) {
                const auto *event = reinterpret_cast<const inotify_event *>(at);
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
    QSignalSpy loaded(model(tree), &QFileSystemModel::directoryLoaded);
    ASSERT_TRUE(tree.set_path(path(QStringLiteral("big/sub"))));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (const QList<QVariant> &args : loaded) {
            if (QDir::cleanPath(args.at(0).toString()) == path(QStringLiteral("big")))
                return true;
        }
        return false;
    }, 10000));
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
    QTest::qWait(150);   // the tree follows rows that come in late
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0) << "the names should be wider than the tree";
    EXPECT_EQ(tree.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(tree.path().toStdString(), path(deep).toStdString());
}

// The model drops a deleted folder's row, and the selection would move to a
// neighbour nobody chose, which was then saved as the start folder.
TEST_F(TreeSite, DeletedCurrentFolderGoesToTheNearestExistingParent)
{
    QDir root(site.path());
    for (const char *folder : {"plots/a", "plots/b/c", "plots/d"})
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(folder)));

    FolderTree tree;
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(tree.set_path(path(QStringLiteral("plots/b/c"))));
    ASSERT_TRUE(wait_loaded(tree, path(QStringLiteral("plots/b"))));
    QStringList shown;
    QObject::connect(&tree, &FolderTree::changed, [&] { shown << tree.path(); });

    ASSERT_TRUE(QDir(path(QStringLiteral("plots/b"))).removeRecursively());
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree.path() != path(QStringLiteral("plots/b/c")); }, 10000));
    EXPECT_EQ(tree.path().toStdString(), path(QStringLiteral("plots")).toStdString());
    EXPECT_FALSE(shown.contains(path(QStringLiteral("plots/a"))) || shown.contains(path(QStringLiteral("plots/d"))))
        << "passed through " << shown.join(u' ').toStdString();
}

} // namespace
} // namespace sendix
