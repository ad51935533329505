/*
 * Runs the user settings store against real INI files in a temporary folder. Settings go out
 * through write_user_settings and are then checked twice: as raw text under the Settings/ keys,
 * and as numbers through read_user_settings. The window placement is stored when the third
 * argument is false and the window is in its normal state; a missing or unreadable number reads as
 * its default.
 */
#include "config/user_settings.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix::config {
namespace {

TEST(UserSettingsStore, DefaultsThenWhatWasWritten)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    // The INI file does not exist yet, so the values below are the defaults.
    UserSettings v = read_user_settings(settings);
    EXPECT_EQ(v.MainLeft, 1000);
    EXPECT_EQ(v.MainWidth, 10000);
    EXPECT_EQ(v.MainHeight, 7000);
    EXPECT_EQ(v.SplitterLeft, 2000);
    EXPECT_EQ(v.ListViewHeaderWidth3, 1400);

    v.MainLeft = 300;
    v.SplitterLeft = 4500;
    v.ViewMode = 3;
    write_user_settings(settings, v, false);
    EXPECT_EQ(settings.value(QStringLiteral("Settings/MainLeft")).toString(), QStringLiteral("300"));
    const UserSettings back = read_user_settings(settings);
    EXPECT_EQ(back.MainLeft, 300);
    EXPECT_EQ(back.SplitterLeft, 4500);
    EXPECT_FALSE(back.ViewMode.has_value()) << "ViewMode is never read";
}

TEST(UserSettingsStore, ScanModeAndMinimizedKeepThePlacement)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat);
    UserSettings v;
    v.MainLeft = 5;
    v.ViewMode = 1;
    write_user_settings(settings, v, true);
    EXPECT_FALSE(settings.contains(QStringLiteral("Settings/MainLeft")));
    EXPECT_TRUE(settings.contains(QStringLiteral("Settings/ViewMode")));

    QSettings fresh(dir.filePath(QStringLiteral("fresh.ini")), QSettings::IniFormat);
    // State 1 is neither stored itself nor lets MainLeft through, so a fresh file ends up with
    // neither key.
    v.MainWindowState = 1;
    write_user_settings(fresh, v, false);
    EXPECT_FALSE(fresh.contains(QStringLiteral("Settings/MainWindowState")));
    EXPECT_FALSE(fresh.contains(QStringLiteral("Settings/MainLeft")));

    v.MainWindowState = 2;
    write_user_settings(settings, v, false);
    EXPECT_EQ(settings.value(QStringLiteral("Settings/MainWindowState")).toString(), QStringLiteral("2"));
    EXPECT_FALSE(settings.contains(QStringLiteral("Settings/MainLeft"))) << "only the normal state";

    // Text that is no number falls back to the default of 1000 instead of reading as 0.
    settings.setValue(QStringLiteral("Settings/MainTop"), QStringLiteral("garbage"));
    EXPECT_EQ(read_user_settings(settings).MainTop, 1000);
}

}  // namespace
}  // namespace sendix::config
