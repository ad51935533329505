// Configure, File Information and About through the scripted dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>

#include "viewer/app/dialogs/configure_dialog.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/dialogs/file_info_dialog.h"

namespace corvina::dialogs {
namespace {

// Runs the Configure, File Information and About dialogs with no user present. The fixture
// registers a ScriptedDialogs object, whose on_dialog callback receives the dialog, clicks
// controls by their numeric ids and returns the result code that run_configure acts on. The
// Configure tests share the global viewer options, so the fixture resets them before each test.
// The other tests build the dialog or its texts directly and compare what is shown.
class Dialogs_Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers the address of a fixture member, so TearDown has to unregister it before the
        // fixture is destroyed.
        set_dialogs(&scripted);
        // The options are global state that outlives a test; without this reset, what one test
        // stores would become the next one's starting values.
        settings::viewer_options() = settings::Viewer_Options{};
    }
    void TearDown() override { set_dialogs(nullptr); }
    ScriptedDialogs scripted;
};

using ConfigureDialog = Dialogs_Test;

TEST_F(ConfigureDialog, CancelLeavesTheOptionsUnchanged)
{
    // The clicks really change the dialog's controls, so only the Rejected result can keep the
    // changes out of the stored options.
    scripted.on_dialog = [](QDialog& dialog) {
        auto& configure = static_cast<CConfigureDlg&>(dialog);
        configure.control(1017)->click();  // left click: Do nothing
        configure.control(1012)->click();
        return int(QDialog::Rejected);
    };
    run_configure(nullptr);
    // Proves that the dialog ran. Without this check, the unchanged options below would also pass
    // if run_configure did nothing.
    EXPECT_EQ(scripted.dialogs_run, QStringList{QStringLiteral("CConfigureDlg")});
    EXPECT_EQ(settings::viewer_options(), settings::Viewer_Options{});
}

TEST_F(ConfigureDialog, OkStoresEveryControl)
{
    scripted.on_dialog = [](QDialog& dialog) {
        auto& configure = static_cast<CConfigureDlg&>(dialog);
        // Each id appears once, because a second click on a check box would flip it back to its
        // default.
        for (int id : {1006, 1011, 1010, 1032, 1017, 1019, 1033, 1038, 1023, 1022, 1012})
            configure.control(id)->click();
        return int(QDialog::Accepted);
    };
    run_configure(nullptr);
    // Each check box flipped from its default, each group set to the clicked button.
    EXPECT_EQ(settings::viewer_options().values(), (std::array<int, 11>{0, 3, 2, 1, 0, 1, 1, 1, 1, 0, 0}));
}

TEST_F(ConfigureDialog, ValueOutsideItsGroupChecksNoButtonAndOkStoresMinusOne)
{
    // Neither 7 nor 5 matches a button of its group. The dialog must open with no choice in that
    // group instead of falling back to some default button.
    settings::viewer_options().left_click_action = 7;
    settings::viewer_options().pan_mode = 5;
    CConfigureDlg dialog(settings::viewer_options());
    for (int id : {1013, 1014, 1015, 1017, 1005, 1006})
        EXPECT_FALSE(dialog.control(id)->isChecked()) << id;
    // A bad value affects its own group only: 1018 is checked even though both fields read -1
    // below.
    EXPECT_TRUE(dialog.control(1016)->isChecked() == false && dialog.control(1018)->isChecked());
    EXPECT_EQ(dialog.values().left_click_action, -1);
    EXPECT_EQ(dialog.values().pan_mode, -1);
}

TEST_F(ConfigureDialog, ControlsCarryTheirTexts)
{
    CConfigureDlg dialog(settings::viewer_options());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Configure"));
    const std::pair<int, const char*> texts[] = {{1005, "Move image over window"},
                                                 {1006, "Move window over image"},
                                                 {1011, "Pan with mouse buttons up"},
                                                 {1010, "Pan when pressed"},
                                                 {1013, "Zoom in"},
                                                 {1014, "Zoom out"},
                                                 {1015, "Zoom variable"},
                                                 {1017, "Do nothing"},
                                                 {1023, "Start bird automatically on open"},
                                                 {1022, "Maximize images on open"},
                                                 {1012, "Maximize Corvina at launch"}};
    for (const auto& [id, text] : texts)
        EXPECT_EQ(dialog.control(id)->text(), QString::fromLatin1(text)) << id;
}

// The density is given in inches per pixel, so 1/300 prints as 300.0 per inch. The width is 10200
// / 300 = 34 inches, times 25.4 = 863.6 mm; the length is 7200 / 300 = 24 inches, or 609.6 mm.
TEST(FileInformation, TextsOfAThirtyFourInchSheet)
{
    const File_Info_Texts t = file_info_texts(QStringLiteral("/d/plan.tlc"), 10200, 7200, 1.0 / 300, 123456);
    EXPECT_EQ(t.file_name, QStringLiteral("/d/plan.tlc"));
    EXPECT_EQ(t.pixel_width, QStringLiteral("10200"));
    EXPECT_EQ(t.pixel_length, QStringLiteral("7200"));
    EXPECT_EQ(t.resolution, QStringLiteral("300.0 per inch"));
    EXPECT_EQ(t.image_width, QStringLiteral("34.00 in. (863.6 mm)"));
    EXPECT_EQ(t.image_length, QStringLiteral("24.00 in. (609.6 mm)"));
    EXPECT_EQ(t.file_size, QStringLiteral("123456 bytes"));
}

// A density of 0 would make each size zero and its inverse infinite, so one inch per pixel is
// used: 10 pixels give 10 inches, or 254.0 mm. A file size of -1 means that the size is not known.
TEST(FileInformation, NoDensityCountsOnePixelAnInch)
{
    const File_Info_Texts t = file_info_texts(QStringLiteral("x"), 10, 20, 0.0, -1);
    EXPECT_EQ(t.resolution, QStringLiteral("1.0 per inch"));
    EXPECT_EQ(t.image_width, QStringLiteral("10.00 in. (254.0 mm)"));
    EXPECT_EQ(t.file_size, QStringLiteral("unknown"));
}

TEST(FileInformation, DialogShowsTheTextsInItsControls)
{
    const File_Info_Texts t = file_info_texts(QStringLiteral("/d/plan.tlc"), 10200, 7200, 1.0 / 300, 99);
    CFileInfoDlg dialog(t);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("File Information"));
    // The controls are compared with the same struct the dialog was built from, so this checks
    // which text goes to which id, not the formatting.
    EXPECT_EQ(dialog.control_text(1000), t.file_name);
    EXPECT_EQ(dialog.control_text(1001), t.image_width);
    EXPECT_EQ(dialog.control_text(1005), t.resolution);
    EXPECT_EQ(dialog.control_text(1006), QStringLiteral("99 bytes"));
    run_file_info(t.file_name, nullptr, nullptr);  // no display: nothing happens
}

TEST(AboutBox, ShowsTheVersionLine)
{
    CAboutDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Corvina"));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("lblVersion"));
    // Stops the test here if the label is not found, since the next line dereferences the pointer.
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Corvina Version 4.0 Beta Test"));
}

}  // namespace
}  // namespace corvina::dialogs
