// A scan opened in the main window: converted through the real raster2tlc
// into the user's cache, shown as a drawing, named on the recent files by
// itself; opened again, it comes from the cache. A plot of two pages opens
// two windows. A file that is no drawing is refused with its reason.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {
namespace {

TEST(ImportOpen, AScanOpensThroughTheCacheAndTheRecentListNamesIt)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path() + "/config");
    QSettings().clear();
    dialogs::ScriptedDialogs scripted;
    dialogs::set_dialogs(&scripted);
    settings::viewer_options() = settings::Viewer_Options{};
    const std::string scan = (home.path() + "/scan.pbm").toStdString();
    corvina_test::Drawings::write_pbm(scan, 700, 500);
    {
        CMainFrame frame;
        ASSERT_TRUE(frame.open_document(QString::fromStdString(scan)));
        ASSERT_EQ(frame.children().size(), 1);
        const QString shown = frame.children().front()->path();
        EXPECT_TRUE(shown.startsWith(home.path() + "/cache/corvina/")) << shown.toStdString();
        // Titled by the source, not by the cache's name.
        EXPECT_EQ(frame.children().front()->windowTitle(), QStringLiteral("scan.pbm"));
        frame.active_view()->ensure_initial_update();
        EXPECT_NE(frame.active_view()->display(), nullptr);
        EXPECT_EQ(QSettings().value(QStringLiteral("Recent File List/Files")).toStringList().value(0),
                  QString::fromStdString(scan));
        // Again, in a new window: the cached file, not a new conversion.
        const auto made = std::filesystem::last_write_time(shown.toStdString());
        CMainFrame second;
        ASSERT_TRUE(second.open_document(QString::fromStdString(scan)));
        EXPECT_EQ(second.children().front()->path(), shown);
        EXPECT_GE(std::filesystem::last_write_time(shown.toStdString()), made);
        // A plot of two pages through vector2tlc: a window a page.
        const std::string two = (home.path() + "/two.ps").toStdString();
        std::ofstream(two) << "%!PS\n%%BoundingBox: 0 0 400 400\n"
                              "newpath 100 100 moveto 300 300 lineto stroke showpage\n"
                              "newpath 100 300 moveto 300 100 lineto stroke showpage\n";
        CMainFrame pages;
        ASSERT_TRUE(pages.open_document(QString::fromStdString(two)));
        QStringList titles;
        for (CChildFrame* child : pages.children())
            titles << child->windowTitle();
        EXPECT_EQ(titles, (QStringList{"two.ps (page 1)", "two.ps (page 2)"}));
        const std::string text = (home.path() + "/page.plt").toStdString();
        std::ofstream(text) << "IN;";
        EXPECT_FALSE(second.open_document(QString::fromStdString(text)));
        ASSERT_FALSE(scripted.messages.empty());
        EXPECT_TRUE(scripted.messages.back().text.contains(QStringLiteral("could not be converted for viewing")));
    }
    dialogs::set_dialogs(nullptr);
    qunsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace corvina::frames
