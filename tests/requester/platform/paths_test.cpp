/*
 * Checks the path helpers in two groups: those that only take text apart or join it, and those
 * that look at the disk. The first need no existing file, so their tests use made-up paths. The
 * second run in a temporary folder holding one file, and report failure as an empty string.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::platform {
namespace {

struct SplitCase {
    const char *path, *folder, *base, *extension;
};

TEST(SplitPathParts, FolderBaseAndExtension)
{
    // Only the last dot of the file name starts the extension, so "c.d.plt" gives "c.d" and
    // ".plt". A dot in a folder name does not count, nor does one that begins the name, as in
    // ".profile".
    const SplitCase cases[] = {
        {"/a/b/c.plt", "/a/b/", "c", ".plt"},
        {"/a/b/c.d.plt", "/a/b/", "c.d", ".plt"},
        {"/a/b.x/c", "/a/b.x/", "c", ""},
        {"c.plt", "", "c", ".plt"},
        {"/a/.profile", "/a/", ".profile", ""},
        {"/a/b/", "/a/b/", "", ""},
        {"/", "/", "", ""},
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        const PathParts p = split_path(QString::fromUtf8(c.path));
        EXPECT_TRUE(p.drive.isEmpty()) << c.path;
        EXPECT_EQ(p.folder, QString::fromUtf8(c.folder)) << c.path;
        EXPECT_EQ(p.base, QString::fromUtf8(c.base)) << c.path;
        EXPECT_EQ(p.extension, QString::fromUtf8(c.extension)) << c.path;
    }
}

TEST(FolderPart, RootKeepsItsSeparator)
{
    // Unlike the folder that split_path returns, this one has no closing separator, except for the
    // root, where nothing would be left.
    EXPECT_EQ(folder_part(QStringLiteral("/plots/a.plt")), QStringLiteral("/plots"));
    EXPECT_EQ(folder_part(QStringLiteral("/a.plt")), QStringLiteral("/"));
    EXPECT_EQ(folder_part(QStringLiteral("a.plt")), QString());
    EXPECT_EQ(join_path(QStringLiteral("/"), QStringLiteral("x")), QStringLiteral("/x"));
    EXPECT_EQ(join_path(QStringLiteral("/a"), QStringLiteral("x")), QStringLiteral("/a/x"));
}

TEST(ShortNamesAndCase, ExistingPathsOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("Recall01.PEN"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_EQ(existing_path(file), file);
    EXPECT_TRUE(existing_path(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(existing_path(QString()).isEmpty());

    // The answer carries the spelling on disk: asked for ".Pen", it returns the path ending in
    // ".PEN".
    EXPECT_EQ(find_ignoring_case(dir.path(), QStringLiteral("Recall01.Pen")), file);
    EXPECT_EQ(find_ignoring_case(dir.path(), QStringLiteral("Recall01.PEN")), file);
    EXPECT_TRUE(find_ignoring_case(dir.path(), QStringLiteral("Recall02.Pen")).isEmpty());
    // A name with wildcard characters is a name, not a pattern.
    EXPECT_TRUE(find_ignoring_case(dir.path(), QStringLiteral("*.PEN")).isEmpty());
}

}  // namespace
}  // namespace sendix::platform
