#include "startup/app_context.h"
#include "startup/frm_splash.h"
#include "startup/start_up.h"
#include "config/cipher.h"
#include "platform/scripted_dialogs.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sendix {
namespace {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "sendix_startup_tests";
    static char *argv[] = {name, nullptr};
    // Never destroyed: the toolkit's own statics may be gone by then.
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

class StartUpSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        context.program_folder = dir.path();
        context.dialogs = &dialogs;
        context.cipher_key = QString::fromLatin1(default_cipher_key);
    }

    void write_ini(const QByteArray &text)
    {
        QFile f(context.ini_path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Stands in for frmMain: its load reads the configuration.
    MainFormFactory loading_form()
    {
        return [this](AppContext &c) -> std::unique_ptr<QWidget> {
            ++forms_made;
            splash_seen = !c.splash.isNull();
            c.load_config();
            return std::make_unique<QWidget>();
        };
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    AppContext context;
    int forms_made = 0;
    bool splash_seen = false;
};

TEST_F(StartUpSite, ScanOptionAloneShowsUsageAndEnds)
{
    const StartUpResult r = StartUp(context, {QStringLiteral("/S")}, loading_form());
    EXPECT_FALSE(r.run);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_EQ(forms_made, 0) << "no window is loaded";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("ZOR Trevalon Usage Error"));
    EXPECT_EQ(dialogs.shown[0].icon, Icon::Critical);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(
        QStringLiteral("Command line error: Must supply scan data file.\n\n")));
}

TEST_F(StartUpSite, MissingConfigurationShowsItsMessageAndEnds)
{
    const StartUpResult r = StartUp(context, {}, loading_form());
    EXPECT_FALSE(r.run);
    EXPECT_FALSE(r.main_form);
    EXPECT_TRUE(context.splash.isNull()) << "the splash goes with the program";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Configuration file does not exist.  Program will exit.\n")
                  + context.ini_path());
}

TEST_F(StartUpSite, NormalModeShowsTheSplashWhileTheMainFormLoads)
{
    write_ini("[GENERAL]\r\nMultipleRequests=yes\r\n");
    const StartUpResult r = StartUp(context, {QStringLiteral("/DTW")}, loading_form());
    EXPECT_TRUE(r.run);
    EXPECT_TRUE(splash_seen);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(context.config.MultipleRequests);
    EXPECT_TRUE(context.multiple_requests_now);
    ASSERT_FALSE(context.splash.isNull());
    context.set_splash_status(str::ReadingDriveInfo);
    EXPECT_EQ(context.splash->status(), QStringLiteral("Reading Drive Information..."));
    context.unload_splash();
    EXPECT_TRUE(context.splash.isNull());
}

TEST_F(StartUpSite, ScanModeHasNoSplash)
{
    write_ini("");
    const StartUpResult r = StartUp(context, {QStringLiteral("-s"), dir.filePath(QStringLiteral("scan.zor"))},
                                    loading_form());
    EXPECT_TRUE(r.run);
    EXPECT_FALSE(splash_seen);
    EXPECT_TRUE(context.start.ScanMode);
    EXPECT_EQ(context.start.ScanFile, dir.filePath(QStringLiteral("scan.zor")));
}

TEST_F(StartUpSite, SaveOnlyWhenAsked)
{
    const QByteArray original = "SaveRequest=no\r\n[MultiplePrinters]\r\nA=1\r\nB=2\r\nC=3\r\n";
    write_ini(original);
    ASSERT_TRUE(context.load_config());
    context.config.LastDir = QStringLiteral("/changed");
    EXPECT_TRUE(context.save_config());
    QFile f(context.ini_path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original) << "left byte for byte";
    f.close();

    context.config.SaveRequest = true;
    EXPECT_TRUE(context.save_config());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("[GENERAL]\r\n"));
}

TEST(SplashWindow, CaptionsAndAnyKeyUnloadsIt)
{
    application();
    QPointer<frmSplash> splash = new frmSplash;
    auto text = [&](const char *name) { return splash->findChild<QLabel *>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("pnlAppTitle"), QStringLiteral("Trevalon 97"));
    EXPECT_EQ(text("lblPlatform"), QStringLiteral("Windows NT"));
    EXPECT_EQ(text("lblVersion"), QStringLiteral("Version 2.1.7"));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Loading Application..."));
    EXPECT_FALSE(text("lblCopyright").isEmpty());
    splash->show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(splash, &key);
    EXPECT_FALSE(splash->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull()) << "closing deletes it";
}

} // namespace
} // namespace sendix
