// The conversion windows: captions, the destination dialog's choices and
// memory, the confirm-replace answers and the progress window's Escape.
#include "conversion_site.h"
#include "../find_control.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>

namespace sendix::conversion {

using testing_controls::control;
namespace {

using testing_conversion::ConversionSite;
using ConversionDialogs = ConversionSite;

// The dialog gets its remembered folder from the constructor, and result_folder follows the chosen
// radio button: empty for the original folder, the picked folder for a specific one, the
// remembered one for the current folder.
TEST_F(ConversionDialogs, DestinationDialogShowsFoldersOnlyForAFolderChoiceAndKeepsIt)
{
    DestinationDialog d(path("plots"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Convert Parameters"));
    EXPECT_EQ(control<QGroupBox>(&d, "fraFiles")->title(), QStringLiteral("Specify Here to Save Converted Files:"));
    EXPECT_TRUE(control<QRadioButton>(&d, "optOriginalDir")->isChecked());
    // The dialog is never shown here, so isVisible would be false for its children in any case;
    // isHidden tells whether the tree itself was hidden.
    EXPECT_TRUE(control<QTreeView>(&d, "Dir1")->isHidden());
    EXPECT_TRUE(control<QComboBox>(&d, "Drive1")->isHidden());
    // An empty result stands for the folder of the source file; convert_files takes an empty
    // target folder in the same sense.
    EXPECT_EQ(d.result_folder(), QString());

    control<QRadioButton>(&d, "optSpecificDir")->click();
    EXPECT_FALSE(control<QTreeView>(&d, "Dir1")->isHidden());
    d.set_folder(path("out"));
    EXPECT_EQ(d.result_folder(), path("out"));
    // Current Folder goes back to the remembered folder.
    control<QRadioButton>(&d, "optCurrentDir")->click();
    EXPECT_EQ(d.result_folder(), path("plots"));

    control<QPushButton>(&d, "cmdOK")->click();
    EXPECT_EQ(d.tag(), QStringLiteral("OK"));
    // Clears the OK left by the button, so that the Cancel below can only come from the reject.
    d.reset_tag();
    d.reject();  // closed from its frame
    EXPECT_EQ(d.tag(), QStringLiteral("Cancel"));
    // Cancelling undoes neither the radio choice nor the folder: the same dialog object opens
    // again as it was left.
    EXPECT_TRUE(control<QRadioButton>(&d, "optCurrentDir")->isChecked());
    EXPECT_EQ(d.result_folder(), path("plots"));
}

TEST_F(ConversionDialogs, ReplaceButtonsGiveTheirAnswers)
{
    struct Case {
        const char* button;
        ReplaceAnswer answer;
        // replaces says whether this one file is overwritten, holds whether the answer also covers
        // the files after it. Abort does neither: it does not overwrite, and the batch ends
        // instead of carrying an answer on.
        bool replaces, holds;
    } cases[] = {
        {"cmdYes", ReplaceAnswer::Yes, true, false},      {"cmdYestoAll", ReplaceAnswer::YesToAll, true, true},
        {"cmdNo", ReplaceAnswer::No, false, false},       {"cmdNotoAll", ReplaceAnswer::NoToAll, false, true},
        {"cmdAbort", ReplaceAnswer::Abort, false, false},
    };
    for (const Case& c : cases) {
        ReplaceFileDialog d;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Confirm File Replace"));
        EXPECT_TRUE(control<QLineEdit>(&d, "txtFileName")->isReadOnly());
        d.ask_about(QStringLiteral("/out/a.TIF"));
        EXPECT_EQ(control<QLineEdit>(&d, "txtFileName")->text(), QStringLiteral("/out/a.TIF"));
        d.findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(d.answer(), c.answer) << c.button;
        EXPECT_EQ(d.replaces(), c.replaces) << c.button;
        EXPECT_EQ(d.answer_holds(), c.holds) << c.button;
        // The next question starts from No; closing it from its frame keeps No.
        d.ask_about(QStringLiteral("/out/b.TIF"));
        d.reject();
        EXPECT_EQ(d.answer(), ReplaceAnswer::No) << c.button;
    }
    ReplaceFileDialog d;
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblCap1"))->text(),
              QStringLiteral("The destination file already exists:"));
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblCap2"))->text(), QStringLiteral("OK to replace?"));
    // The ampersand marks the letter after it as the shortcut, here Alt+O.
    EXPECT_EQ(control<QPushButton>(&d, "cmdNotoAll")->text(), QStringLiteral("N&o to All"));
}

TEST_F(ConversionDialogs, ProgressWindowTakesEscapeAndStaysOpen)
{
    progress->show();
    EXPECT_EQ(progress->status(), QStringLiteral("Converting File, Please Wait..."));
    // An ordinary key must not count as a request to abort; it is pressed first, while the flag is
    // still clear.
    QTest::keyClick(progress.get(), Qt::Key_A);
    EXPECT_FALSE(progress->abort_requested());
    QTest::keyClick(progress.get(), Qt::Key_Escape);
    EXPECT_TRUE(progress->abort_requested());
    EXPECT_EQ(progress->status(), QStringLiteral("Aborting - one moment please"));
    EXPECT_TRUE(progress->isVisible());
    // Closing from the frame is refused while hide() still works, so the window stays up until the
    // program itself takes it away.
    progress->close();
    EXPECT_TRUE(progress->isVisible());
    progress->hide();
}

}  // namespace
}  // namespace sendix::conversion
