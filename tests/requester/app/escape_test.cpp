// Escape cancels every dialog of the requester, from whichever box has the
// focus: no event filter of a form may swallow it.
#include "form_site.h"
#include "jobs/recall_dialog.h"
#include "jobs/save_job_dialog.h"
#include "pens/pen_table_screen.h"
#include "pens/pen_tables.h"
#include "prompts/prompt_dialogs.h"
#include "schemes/force_size_screen.h"
#include "schemes/scheme_name_dialog.h"
#include "widgets/scripted_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sendix::app {
namespace {

// Builds each dialog again and again, sends Escape once to the dialog itself and once to each of
// its usable line edits, and expects it to close as rejected. The list holds functions that make
// dialogs, since a dialog that Escape has closed is of no use for the next box. Scripted dialogs
// with an empty script stand behind the screens that take them, so a question asked on the way out
// is answered at once and can't block the test.
TEST(Escape, CancelsEveryDialogFromEachOfItsBoxes)
{
    // Qt needs its application object before the first widget is made.
    testing_site::application();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Declared before the makers, as are the pen tables, because the dialogs are handed both and
    // must not outlive them.
    widgets::ScriptedDialogs dialogs;
    pens::PenTables pens;
    const std::function<std::unique_ptr<QDialog>()> makers[] = {
        [&] {
            return std::make_unique<schemes::ForceSizeScreen>(dir.filePath(QStringLiteral("Settings")),
                                                              QStringLiteral("ENGLISH"), dialogs);
        },
        [&] { return std::make_unique<pens::PenTableScreen>(pens, false, dialogs); },
        [&] { return std::make_unique<jobs::SaveJobDialog>(dialogs, dir.path(), QStringLiteral("KOBEDAMI")); },
        [] { return std::make_unique<jobs::RecallDialog>(); },
        [] { return std::make_unique<schemes::SchemeNameDialog>(); },
        [] {
            return std::make_unique<prompts::PromptSetupDialog>(QStringLiteral("Requester:"),
                                                                QStringLiteral("Distribution:"));
        },
        [] { return std::make_unique<prompts::AddEntryDialog>(); },
        [] {
            return std::make_unique<prompts::RemoveEntryDialog>(QStringLiteral("frmDeleteEntry"),
                                                                QStringList{QStringLiteral("Ann")});
        },
    };
    for (const auto& make : makers) {
        // Never shown; it only supplies the name for messages and the number of boxes.
        std::unique_ptr<QDialog> probe = make();
        const QString name = probe->objectName();
        // Escape from the dialog itself and from every text box in it.
        const int boxes = int(probe->findChildren<QLineEdit*>().size());
        // -1 stands for the dialog itself: with two boxes the rounds are -1, 0 and 1.
        for (int box = -1; box < boxes; ++box) {
            std::unique_ptr<QDialog> dialog = make();
            dialog->show();
            QWidget* target = dialog.get();
            if (box >= 0) {
                // An index means the same box each time because the same maker builds every copy.
                // The search goes through all levels, so line edits nested inside other widgets
                // count too.
                QLineEdit* edit = dialog->findChildren<QLineEdit*>()[box];
                // A user can't type into a hidden or disabled box, so it is passed over.
                if (!edit->isVisibleTo(dialog.get()) || !edit->isEnabled())
                    continue;
                target = edit;
            }
            // The key goes straight to the target, where an event filter on that box sees it
            // first; if the box leaves it alone, Qt passes it up through the parents to the
            // dialog.
            QTest::keyClick(target, Qt::Key_Escape);
            // A new dialog's result already equals Rejected, so it is this check that proves the
            // key worked; the next one rules out that it closed as accepted.
            EXPECT_FALSE(dialog->isVisible()) << name.toStdString() << " box " << box;
            EXPECT_EQ(dialog->result(), QDialog::Rejected) << name.toStdString() << " box " << box;
        }
    }
}

}  // namespace
}  // namespace sendix::app
