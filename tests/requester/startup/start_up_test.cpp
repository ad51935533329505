// Start-up: the usage message, the splash, and building the main window.
#include "startup/app_context.h"
#include "startup/splash_screen.h"
#include "startup/start_up.h"
#include "config/cipher.h"
#include "widgets/scripted_dialogs.h"
#include "platform/string_table.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace sendix::startup {
namespace {

// Widgets need a QApplication and a process may have just one, so the first call makes it and
// later calls return the same. QApplication keeps a reference to argc and uses argv as long as it
// lives, which is why both are static too.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "sendix_startup_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: the toolkit's own statics may be gone by then.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Fixture whose context points to scripted dialogs, which record messages in shown instead of
// waiting for a user. A test that needs real message boxes puts its own object into
// context.dialogs.
class StartUpSite : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        context.program_folder = dir.path();
        context.dialogs = &dialogs;
        context.cipher_key = QString::fromLatin1(config::default_cipher_key);
    }

    // Stands in for RequesterWindow: a window, or none when its load ends the
    // program with `end_code`.
    MainFormFactory loading_form(std::optional<int> end_code = std::nullopt)
    {
        // The factory captures the fixture by pointer and must not outlive the test. It notes the
        // splash at the moment of the call, because start_up may have removed it by the time it
        // returns.
        return [this, end_code](AppContext& c) -> MainForm {
            ++forms_made;
            splash_seen = !c.splash.isNull();
            // With a code given, the form is null and the code is handed on; without one, an empty
            // window stands for a load that worked.
            if (end_code)
                return {nullptr, *end_code};
            return {std::make_unique<QWidget>(), 0};
        };
    }

    QTemporaryDir dir;
    widgets::ScriptedDialogs dialogs;
    // Declared after dialogs and so destroyed before it: the context never holds a pointer to
    // dialogs that are already gone.
    AppContext context;
    int forms_made = 0;
    bool splash_seen = false;
};

TEST_F(StartUpSite, ScanOptionAloneShowsUsageAndEnds)
{
    // /S without a file is the usage error of parse_arguments. It has to be found before the
    // factory is called, so forms_made stays 0 and the message is the only thing shown.
    const StartUpResult r = start_up(context, {QStringLiteral("/S")}, loading_form());
    EXPECT_FALSE(r.run);
    EXPECT_NE(r.exit_code, 0);
    EXPECT_EQ(forms_made, 0) << "no window is loaded";
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("ZOR Trevalon Usage Error"));
    EXPECT_EQ(dialogs.shown[0].icon, widgets::Icon::Critical);
    EXPECT_TRUE(
        dialogs.shown[0].text.startsWith(QStringLiteral("Command line error: Must supply scan data file.\n\n")));
}

TEST_F(StartUpSite, LoadThatEndsTheProgramTakesTheSplashAndItsCode)
{
    // The factory returns no window and the code 1; start_up must pass that code on and take down
    // the splash it had already shown.
    const StartUpResult r = start_up(context, {}, loading_form(1));
    EXPECT_FALSE(r.run);
    EXPECT_FALSE(r.main_form);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(splash_seen);
    EXPECT_TRUE(context.splash.isNull()) << "the splash goes with the program";
}

TEST_F(StartUpSite, NormalModeShowsTheSplashWhileTheMainFormLoads)
{
    const StartUpResult r = start_up(context, {QStringLiteral("/DTW")}, loading_form());
    EXPECT_TRUE(r.run);
    EXPECT_TRUE(r.main_form);
    EXPECT_TRUE(splash_seen);
    EXPECT_TRUE(dialogs.shown.empty());
    // The splash is still there after start_up returns. Taking it down is left to the caller,
    // through unload_splash, which also clears the pointer.
    ASSERT_FALSE(context.splash.isNull());
    context.set_splash_status(platform::str::ReadingDriveInfo);
    EXPECT_EQ(context.splash->status(), QStringLiteral("Reading Drive Information..."));
    context.unload_splash();
    EXPECT_TRUE(context.splash.isNull());
}

// A message of the load (a configuration problem) belongs to the splash,
// which stays on top; without an owner the splash would cover it.
TEST_F(StartUpSite, MessagesDuringTheLoadBelongToTheSplash)
{
    widgets::QtDialogs real;
    context.dialogs = &real;
    QWidget* owner = nullptr;
    QWidget* splash = nullptr;
    auto showing_form = [&](AppContext& c) -> MainForm {
        splash = c.splash;
        // Queued before the message opens, because show_message blocks until the box is closed.
        // The timer fires inside the box's own event loop, when the box is the active modal
        // widget, and the click lets show_message return. The assertion in here leaves only the
        // lambda, not the test.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Read before the click, since the box may be gone once it is closed.
            owner = box->parentWidget();
            box->buttons().front()->click();
        });
        c.dialogs->show_message(QStringLiteral("text"), QStringLiteral("title"), widgets::Icon::None);
        return {std::make_unique<QWidget>(), 0};
    };
    const StartUpResult r = start_up(context, {}, showing_form);
    EXPECT_TRUE(r.run);
    // Without this check a missing splash and a box without an owner would both be null and
    // compare as equal.
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(owner, splash);
    context.unload_splash();
}

TEST_F(StartUpSite, ScanModeHasNoSplash)
{
    // The scan file is only named, never created: start_up takes over the path without needing the
    // file.
    const StartUpResult r =
        start_up(context, {QStringLiteral("-s"), dir.filePath(QStringLiteral("scan.zor"))}, loading_form());
    EXPECT_TRUE(r.run);
    EXPECT_FALSE(splash_seen);
    EXPECT_TRUE(context.start.ScanMode);
    EXPECT_EQ(context.start.ScanFile, dir.filePath(QStringLiteral("scan.zor")));
}

TEST(SplashWindow, CaptionsAndAnyKeyUnloadsIt)
{
    application();
    // QPointer turns null when its object is deleted, which is how the test can see that the
    // splash deletes itself.
    QPointer<SplashScreen> splash = new SplashScreen;
    // The labels are found by object name, so these names have to stay in step with the ones
    // SplashScreen sets.
    auto text = [&](const char* name) { return splash->findChild<QLabel*>(QLatin1String(name))->text(); };
    EXPECT_EQ(text("pnlAppTitle"), QStringLiteral("Trevalon 97"));
    EXPECT_EQ(text("lblPlatform"), QStringLiteral("Windows NT"));
    EXPECT_EQ(text("lblVersion"), QStringLiteral("Version 2.1.7"));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Loading Application..."));
    EXPECT_FALSE(text("lblCopyright").isEmpty());
    splash->show();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // sendEvent delivers the key at once and straight to the splash, so the test depends neither
    // on keyboard focus nor on a running event loop.
    QApplication::sendEvent(splash, &key);
    EXPECT_FALSE(splash->isVisible());
    // Closing only schedules the deletion, and no event loop runs here to carry it out. Without
    // this line the pointer would still be set below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull()) << "closing deletes it";
}

}  // namespace
}  // namespace sendix::startup
