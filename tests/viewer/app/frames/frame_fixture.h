// What every test of the main frame starts from: a settings folder of its
// own (VORNELL.INI and the program's QSettings), the viewer's options at
// their defaults and scripted message boxes, so that nothing of the user's
// or of another test reaches in and no dialog blocks.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/settings/viewer_options.h"

namespace corvina_test {

class Frame_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        QSettings().clear();
        corvina::dialogs::set_dialogs(&scripted);
        corvina::settings::viewer_options() = corvina::settings::Viewer_Options{};
    }
    void TearDown() override { corvina::dialogs::set_dialogs(nullptr); }

    QTemporaryDir config;
    corvina::dialogs::ScriptedDialogs scripted;
};

}  // namespace corvina_test
