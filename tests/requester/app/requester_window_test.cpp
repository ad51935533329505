// The main window on a throw-away site: load, browsing, tagging, layout and exit.
#include "app/requester_window.h"
#include "../find_control.h"

#include "form_site.h"
#include "jobs/job_data_panel.h"

#include <QFileInfo>
#include <QAction>
#include <QMessageBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace sendix::app {

using testing_controls::control;
namespace {

// A test gets its window from load(), or builds one by hand when the ini itself is the point. The
// base supplies context, dialogs, path() and the ini writers. Whatever a test changes in context
// has to be set before the window is built, because the constructor already loads the
// configuration from it.
class MainWindow : public testing_site::FormSite {
protected:
    // The extra lines go to write_ini(), so a test can add settings such as SaveRequest without
    // writing a whole file. Construction loads the configuration and activate() does the
    // first-activation work, such as listing the start folder, so checks on rows need both steps.
    // The caller owns the window.
    std::unique_ptr<RequesterWindow> load(const QByteArray& extra = {})
    {
        write_ini(extra);
        auto form = std::make_unique<RequesterWindow>(context);
        form->activate();
        return form;
    }

    // Finds a child by object name and type; inside the tests this member hides the namespace
    // function of the same name. EXPECT is used because ASSERT needs a function returning void, so
    // a wrong name is reported with its text and null still goes back to the caller.
    template <typename T>
    static T* control(QWidget* form, const char* name)
    {
        T* found = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Reads column 0 of the top-level items in display order, so a comparison checks the sorting
    // as well as the content.
    static QStringList row_names(QTreeWidget* list)
    {
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        return names;
    }

    // The tag state is kept as text under Qt::UserRole of column 0, either "Check" or "UnCheck".
    // Reading it there tests the state itself and not the icon drawn for it.
    static QStringList marks(QTreeWidget* list)
    {
        QStringList keys;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            keys << list->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return keys;
    }

    // Only makes the row current. Tagging is a separate step, so tests follow this with
    // toggle_selection() or one of the key and mouse handlers.
    static void select_row(QTreeWidget* list, int row) { list->setCurrentItem(list->topLevelItem(row)); }

    // Builds full paths under plots/ in the order given. That order matters, because the selected
    // files are compared as an ordered list.
    QStringList plots(std::initializer_list<const char*> names) const
    {
        QStringList out;
        for (const char* n : names)
            out << path(QStringLiteral("plots/") + QString::fromLatin1(n));
        return out;
    }
};

TEST_F(MainWindow, LoadFillsTheWindowFromTheConfiguration)
{
    auto form = load();
    ASSERT_TRUE(form->loaded());
    jobs::JobDataPanel* panel = form->job_panel();
    // The job name is generated, so only its length of eight characters can be checked.
    EXPECT_EQ(control<QLabel>(panel, "lblJobName")->text().size(), 8);
    EXPECT_EQ(control<QLineEdit>(panel, "txtRequester")->text(), QStringLiteral("JSMITH"));
    EXPECT_EQ(control<QLineEdit>(panel, "txtNumCopies")->text(), QStringLiteral("1"));
    // The scale starts at 100.0% although "Force Size" is the first entry, so the default is
    // chosen by value and not by position.
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->currentText(), QStringLiteral("100.0%"));
    EXPECT_EQ(control<QComboBox>(panel, "cboPrintScale")->itemText(0), QStringLiteral("Force Size"));
    EXPECT_EQ(control<QComboBox>(panel, "cboMediaType")->currentText(), QStringLiteral("Bond"));
    EXPECT_EQ(control<QComboBox>(panel, "cboPenTable")->currentText(), QStringLiteral("Default"));
    EXPECT_EQ(control<QComboBox>(panel, "cboPenTable")->count(), 2);
    EXPECT_EQ(control<QPushButton>(panel, "cmdSubmitJob")->text(), QStringLiteral("Submit Job"));
    EXPECT_EQ(control<QPushButton>(panel, "cmdExit")->text(), QStringLiteral("Exit"));

    auto* types = control<QComboBox>(form.get(), "cboFileType");
    ASSERT_EQ(types->count(), 3);
    EXPECT_EQ(types->itemText(0), QStringLiteral("HPGL  (*.PLT)"));
    // The current type is the last of the three entries, index 2, which the filter test below uses
    // to show all plot types again.
    EXPECT_EQ(types->currentText(), QStringLiteral("All  (*.*)"));
    EXPECT_EQ(control<QLabel>(form.get(), "pnlAppTitle")->text(), QStringLiteral("4650 Request"));
    EXPECT_EQ(control<QLabel>(form.get(), "pnlRollInfo")->text(), QStringLiteral("36in Bond: 140 ft"));
    EXPECT_EQ(control<QLabel>(form.get(), "lblVersionInfo")->text(), QStringLiteral("Version 2.1.7"));
    EXPECT_EQ(control<QLabel>(form.get(), "txtTitle(0)")->text(), QStringLiteral("All Folders"));
    EXPECT_EQ(control<QLabel>(form.get(), "txtTitle(2)")->text(), QStringLiteral("Selected Files:"));
    EXPECT_EQ(control<QLabel>(form.get(), "lblFileType")->text(), QStringLiteral("Fi&le Type:"));
    EXPECT_EQ(control<QAction>(form.get(), "UpOneLevel")->toolTip(), QStringLiteral("Up One Level"));
    EXPECT_EQ(control<QAction>(form.get(), "TagAll")->toolTip(), QStringLiteral("Tag All"));
    EXPECT_EQ(control<QAction>(form.get(), "UnTagAll")->toolTip(), QStringLiteral("Untag All Tagged"));
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Name"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Size"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Modified"));
    // The action's shortcut is compared as a key sequence, so the check does not depend on how the
    // platform spells F5.
    EXPECT_EQ(control<QAction>(form.get(), "mnuRefresh")->shortcut(), QKeySequence(Qt::Key_F5));
    // Qt timer intervals are in milliseconds, so these are ten and five seconds.
    EXPECT_EQ(control<QTimer>(form.get(), "Timer1")->interval(), 10000);
    EXPECT_EQ(control<QTimer>(form.get(), "Timer2")->interval(), 5000);
    // A complete configuration must load without a single message; the scripted dialogs record
    // whatever would have been shown.
    EXPECT_TRUE(dialogs.shown.empty());
}

// A box about a field must be modal to the window and hand the focus back
// to that field; a box without an owner does neither.
TEST_F(MainWindow, MessageBoxesBelongToTheMainWindow)
{
    // The real dialogs replace the scripted ones, since only a real box has a parent and a
    // modality. The object is declared before the window so that it outlives it; context keeps
    // just a pointer.
    widgets::QtDialogs real;
    context.dialogs = &real;
    auto form = load();
    ASSERT_TRUE(form->isVisible());
    QWidget* owner = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    // The box runs its own event loop and request_date_left() does not return until it is closed.
    // The timer is therefore queued beforehand, fires inside that loop, notes the owner and
    // modality and clicks a button. Without the click the test would hang.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // ASSERT leaves only the lambda here. If no box is active, owner stays null and the
        // comparison after the call fails as well.
        ASSERT_NE(box, nullptr);
        owner = box->parentWidget();
        modality = box->windowModality();
        box->buttons().front()->click();
    });
    jobs::JobDataPanel* panel = form->job_panel();
    control<QLineEdit>(panel, "txtRequestDate")->setText(QStringLiteral("not a date"));
    // Setting the text does not stand for leaving the field, so the handler that validates the
    // date is called directly.
    panel->request_date_left();
    EXPECT_EQ(owner, form.get());
    EXPECT_NE(modality, Qt::NonModal);
}

TEST_F(MainWindow, MissingConfigurationEndsTheLoad)
{
    // load() is bypassed because it would write an ini first. The failure must already be known
    // after construction, with no activation: loaded() is false, the session asks for the end of
    // the program, and exactly one message was shown.
    auto form = std::make_unique<RequesterWindow>(context);
    EXPECT_FALSE(form->loaded());
    EXPECT_TRUE(form->session().end_program);
    ASSERT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(MainWindow, BareConfigurationRunsWithEmptyTables)
{
    // The ini has no tables at all. LastPen names a pen table that does not exist, which must
    // leave the combo box without a current entry (-1) instead of picking some other one.
    write("Sendix.ini", "[GENERAL]\r\nLastPen=Missing\r\nLastDir=" + path("plots").toUtf8() + "\r\n");
    auto form = std::make_unique<RequesterWindow>(context);
    form->activate();
    ASSERT_TRUE(form->loaded());
    // Without a master password the first activation asks for one, and nothing else is said.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, widgets::ScriptedDialogs::Kind::Password);
    EXPECT_EQ(control<QLabel>(form.get(), "pnlRollInfo")->text(), QStringLiteral("Roll Information Not Found!"));
    EXPECT_EQ(control<QLabel>(form->job_panel(), "lblJobName")->text().size(), 8);
    EXPECT_EQ(control<QComboBox>(form->job_panel(), "cboPenTable")->currentIndex(), -1);
    auto* types = control<QComboBox>(form.get(), "cboFileType");
    ASSERT_EQ(types->count(), 1);
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    // Without configured types nothing is filtered out by extension, so notes.txt joins the three
    // plots and is the fourth row, index 3.
    EXPECT_EQ(list->topLevelItemCount(), 4);
    select_row(list, 3);
    form->toggle_selection();
    // Cycling the printer and dropping a file must both cope with empty tables. The dropped b.plt
    // is not taken, as no listed type covers it, so the list still holds just the tagged
    // notes.txt.
    form->title_clicked();
    form->files_dropped({path("plots/b.plt")});
    EXPECT_EQ(form->selected_files().entries(), plots({"notes.txt"}));
    // There is no check after this call; the test shows that leaving works with empty tables too.
    form->exit_request();
}

TEST_F(MainWindow, FirstActivationListsTheStartFolder)
{
    auto form = load();
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    // The folder also holds notes.txt and the subfolder sub. Neither appears, even though the
    // current type is "All  (*.*)": that entry covers the configured types, not every file.
    EXPECT_EQ(row_names(list),
              (QStringList{QStringLiteral("A.PLT"), QStringLiteral("b.plt"), QStringLiteral("c.tif")}));
    // The leading blank belongs to the expected size text.
    EXPECT_EQ(list->topLevelItem(1)->text(1), QStringLiteral(" 5KB"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Modified"));
    EXPECT_EQ(control<QLabel>(form.get(), "txtTitle(1)")->text(),
              QStringLiteral("Contents of '") + path("plots") + u'\'');
    // QStringList(3, x) is a list of three copies of x, one for each row; nothing is tagged at the
    // start.
    EXPECT_EQ(marks(list), (QStringList(3, QStringLiteral("UnCheck"))));
}

TEST_F(MainWindow, TaggingFollowsTheSelectedListAcrossReloads)
{
    auto form = load();
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    // Row 1 is tagged before row 0, so the list must read b.plt, A.PLT. Files stand in the order
    // of tagging, not in the order of the rows.
    select_row(list, 1);
    form->toggle_selection();
    select_row(list, 0);
    // 32 is the character code of the space bar, which toggles the current row just as
    // toggle_selection() does.
    form->contents_key_pressed(32);
    EXPECT_EQ(form->selected_files().entries(), plots({"b.plt", "A.PLT"}));
    EXPECT_EQ(control<QLabel>(form.get(), "lblSelectCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(control<QListWidget>(form.get(), "lstSelectedFiles")->count(), 2);

    // Another folder, then back: the marks are rebuilt from the list.
    QString sub = path("plots/sub");
    // load_folder() changes its argument: the string comes back with a trailing slash. That is why
    // a named variable is passed and then compared.
    form->load_folder(sub);
    EXPECT_EQ(sub, path("plots/sub") + u'/');
    EXPECT_EQ(row_names(list), (QStringList{QStringLiteral("d.plt")}));
    select_row(list, 0);
    form->toggle_selection();
    QString back = path("plots");
    form->load_folder(back);
    // A.PLT and b.plt are in the selected list and c.tif is not. The tag on d.plt from the other
    // folder must not disturb these rows.
    EXPECT_EQ(marks(list), (QStringList{QStringLiteral("Check"), QStringLiteral("Check"), QStringLiteral("UnCheck")}));

    // Untagging removes only that file; untag all empties the list, other folders included.
    select_row(list, 1);
    form->toggle_selection();
    // The list was b.plt, A.PLT, d.plt. Taking out b.plt leaves the other two in their old order,
    // and the file from the folder that is not shown survives.
    EXPECT_EQ(form->selected_files().entries(), (QStringList{path("plots/A.PLT"), path("plots/sub/d.plt")}));
    form->toolbar_clicked(QStringLiteral("UnTagAll"));
    EXPECT_TRUE(form->selected_files().empty());
    EXPECT_EQ(marks(list), (QStringList(3, QStringLiteral("UnCheck"))));
    EXPECT_EQ(control<QLabel>(form.get(), "lblSelectCount")->text(), QStringLiteral("0"));
}

TEST_F(MainWindow, ShiftClickTagsTheRangeUpwardsAndTheMouseUpDoesNotToggle)
{
    auto form = load();
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    select_row(list, 2);
    // The current row is 2 and the shift-click lands on row 0. The range runs from the current row
    // to the clicked one, so the files are added as c.tif, b.plt, A.PLT.
    form->contents_mouse_down(Qt::LeftButton, true, 0);
    // The release that ends a shift-click must leave the tags alone; if it toggled, one of the
    // three rows just tagged would be lost again.
    form->contents_mouse_up(Qt::LeftButton, true, 0, {});
    EXPECT_EQ(form->selected_files().entries(), plots({"c.tif", "b.plt", "A.PLT"}));
    EXPECT_EQ(marks(list), (QStringList(3, QStringLiteral("Check"))));
    // A plain click toggles the selected row.
    select_row(list, 1);
    form->contents_mouse_down(Qt::LeftButton, false, 1);
    // Without shift it is the release that toggles. b.plt was tagged by the range, so it is
    // removed and the order of the other two is kept.
    form->contents_mouse_up(Qt::LeftButton, false, 1, {});
    EXPECT_EQ(form->selected_files().entries(), plots({"c.tif", "A.PLT"}));
}

TEST_F(MainWindow, VanishedFolderShowsInvalidSelection)
{
    auto form = load();
    QString sub = path("plots/sub");
    form->load_folder(sub);
    // The folder is loaded once while it exists and then deleted, so the second load meets a path
    // that was valid a moment ago. The title must say so and the old rows must go.
    ASSERT_TRUE(QDir(path("plots/sub")).removeRecursively());
    form->load_folder(sub);
    EXPECT_EQ(control<QLabel>(form.get(), "txtTitle(1)")->text(), QStringLiteral("Invalid selection"));
    EXPECT_EQ(control<QTreeWidget>(form.get(), "lvContentsOf")->topLevelItemCount(), 0);
}

TEST_F(MainWindow, TemporaryFolderFallsBackToTheSystemOne)
{
    // The value refers to an environment variable that is expected not to be set, so the
    // configured folder yields nothing usable. The working folder must still be filled, and
    // without a trailing slash.
    auto form = load("TempDir=%NO_SUCH_VARIABLE\r\n");
    EXPECT_FALSE(form->working_folder().isEmpty());
    EXPECT_FALSE(form->working_folder().endsWith(u'/'));
}

TEST_F(MainWindow, MouseAndKeyboardReachTheHandlers)
{
    auto form = load();
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    const QPoint second = list->visualItemRect(list->topLevelItem(1)).center();
    // Here real events go to the viewport, which is the widget that receives mouse input in an
    // item view, so the wiring from event to handler is tested and not just the handlers.
    // processEvents() then runs whatever the click left in the queue.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->selected_files().entries(), plots({"b.plt"}));
    // The click left row 1 current, so the space bar untags b.plt again.
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(form->selected_files().empty());
    const QPoint third = list->visualItemRect(list->topLevelItem(2)).center();
    // Row 1 is still current and row 2 is clicked with shift, so this range runs downwards: b.plt,
    // then c.tif.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, third);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->selected_files().entries(), plots({"b.plt", "c.tif"}));
    // The right click opens the view menu without blocking, so the test can go on, check it and
    // hide it. An open popup would take the next click meant for the banner.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, second);
    QCoreApplication::processEvents();
    auto* view = form->findChild<QMenu*>(QStringLiteral("mnuView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    view->hide();
    QTest::mouseClick(control<QLabel>(form.get(), "pnlAppTitle"), Qt::LeftButton);
    EXPECT_EQ(form->printer().current(), 1);
}

TEST_F(MainWindow, TypeFilterTagAllAndUpOneLevel)
{
    auto form = load();
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    // Index 1 narrows the rows to c.tif, and Tag All works on the rows shown. Under index 2 a
    // second Tag All adds A.PLT and b.plt behind it, and c.tif is neither added twice nor
    // untagged.
    form->file_type_chosen(1);
    EXPECT_EQ(row_names(list), (QStringList{QStringLiteral("c.tif")}));
    form->toolbar_clicked(QStringLiteral("TagAll"));
    form->file_type_chosen(2);
    form->toolbar_clicked(QStringLiteral("TagAll"));
    EXPECT_EQ(form->selected_files().entries(), plots({"c.tif", "A.PLT", "b.plt"}));
    // Changing folders keeps the filter.
    form->file_type_chosen(0);
    QString sub = path("plots/sub");
    form->load_folder(sub);
    EXPECT_EQ(row_names(list), (QStringList{QStringLiteral("d.plt")}));
    form->toolbar_clicked(QStringLiteral("UpOneLevel"));
    EXPECT_EQ(control<QLabel>(form.get(), "txtTitle(1)")->text(),
              QStringLiteral("Contents of '") + path("plots") + u'\'');
    // c.tif stays hidden after the round trip through sub, which shows that filter 0 held for both
    // folder changes.
    EXPECT_EQ(row_names(list), (QStringList{QStringLiteral("A.PLT"), QStringLiteral("b.plt")}));
}

TEST_F(MainWindow, SortMenuFollowsTheListAndItsEdges)
{
    auto form = load();
    form->toolbar_clicked(QStringLiteral("TagAll"));
    auto* selected = control<QListWidget>(form.get(), "lstSelectedFiles");
    auto* up = control<QAction>(form.get(), "mnuMoveUpOne");
    // The sort actions are available as soon as the list has files, before the test has chosen a
    // row.
    EXPECT_TRUE(up->isEnabled());
    selected->setCurrentRow(2);
    // Tag All gave A.PLT, b.plt, c.tif. Moving row 2 to the top gives c.tif, A.PLT, b.plt, and the
    // current row follows the file to 0.
    form->move_to_top();
    EXPECT_EQ(form->selected_files().entries(), plots({"c.tif", "A.PLT", "b.plt"}));
    EXPECT_EQ(selected->currentRow(), 0);
    // The file is already first, so moving it up changes nothing and must not wrap round to the
    // end.
    form->move_up_one();
    EXPECT_EQ(form->selected_files().entries(), plots({"c.tif", "A.PLT", "b.plt"}));
    form->reverse_order();
    EXPECT_EQ(form->selected_files().entries(), plots({"b.plt", "A.PLT", "c.tif"}));
    selected->setCurrentRow(2);
    form->remove_file();
    // Removing the last row, 2, leaves two files, so the current row falls back to 1. The removed
    // file was c.tif, and its row in the contents list loses its mark at once.
    EXPECT_EQ(selected->currentRow(), 1);
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    EXPECT_EQ(marks(list), (QStringList{QStringLiteral("Check"), QStringLiteral("Check"), QStringLiteral("UnCheck")}));
    // Two more removals work without selecting again, because each one leaves a valid current row
    // while files remain.
    form->remove_file();
    form->remove_file();
    EXPECT_TRUE(form->selected_files().empty());
    for (const char* name :
         {"mnuMoveUpOne", "mnuMoveDownOne", "mnuMoveToTop", "mnuMoveToBottom", "mnuReverseOrder", "mnuRemoveFile"})
        EXPECT_FALSE(control<QAction>(form.get(), name)->isEnabled()) << name;
}

TEST_F(MainWindow, DoubleClickShowsTheFileInItsFolder)
{
    auto form = load();
    // The dropped file lies in a folder that is not shown. The double click on its entry has to
    // load that folder, make the row current and rebuild the marks.
    form->files_dropped({path("plots/sub/d.plt")});
    form->selected_double_clicked(0);
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    EXPECT_EQ(control<QLabel>(form.get(), "txtTitle(1)")->text(),
              QStringLiteral("Contents of '") + path("plots/sub") + u'\'');
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("d.plt"));
    EXPECT_EQ(marks(list), (QStringList{QStringLiteral("Check")}));
}

TEST_F(MainWindow, DropsTakeListedFilesOnceAndMarkTheRows)
{
    // A folder whose name ends like a plot: the extension alone must not be enough for a drop to
    // be accepted.
    QDir(path("plots")).mkdir(QStringLiteral("sub.plt"));
    // B.plt differs from b.plt only in case, so this test needs a file system that keeps the two
    // apart.
    write("plots/B.plt", "another drawing");
    auto form = load();
    // Of six paths two are taken. notes.txt is not a listed type, the second b.plt is a repeat,
    // sub.plt is a folder and gone.plt does not exist. B.plt counts as a file of its own, so the
    // check for repeats respects case.
    form->files_dropped({path("plots/b.plt"), path("plots/notes.txt"), path("plots/b.plt"), path("plots/B.plt"),
                         path("plots/sub.plt"), path("plots/gone.plt")});
    EXPECT_EQ(form->selected_files().entries(), (QStringList{path("plots/b.plt"), path("plots/B.plt")}));
    // The rows follow: the marks are rebuilt with case ignored.
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // The rows are tested by name and not by position, so the order of b.plt and B.plt among
    // themselves does not matter.
    for (int i = 0; i < 4; ++i) {
        const bool dropped = list->topLevelItem(i)->text(0).compare(QStringLiteral("b.plt"), Qt::CaseInsensitive) == 0;
        EXPECT_EQ(list->topLevelItem(i)->data(0, Qt::UserRole).toString(),
                  dropped ? QStringLiteral("Check") : QStringLiteral("UnCheck"));
    }
}

TEST_F(MainWindow, TitleClickCyclesPrintersAndRereadsTheRollFile)
{
    auto form = load();
    auto* title = control<QLabel>(form.get(), "pnlAppTitle");
    auto* roll = control<QLabel>(form.get(), "pnlRollInfo");
    // The site has two printers. The first click goes from 0 to 1, whose roll file does not exist
    // yet, and the next one wraps back to 0.
    form->title_clicked();
    EXPECT_EQ(form->printer().current(), 1);
    EXPECT_EQ(title->text(), QStringLiteral("5870 Request"));
    EXPECT_EQ(roll->text(), QStringLiteral("Roll Information Not Found!"));
    // The file appears: the next poll shows it.
    write("status1/RollInfo.Dat", "\r\n");
    form->roll_timer_fired();
    // A roll file holding only a blank line gives an empty text. That differs from a missing file,
    // which gives the "Not Found" message.
    EXPECT_EQ(roll->text(), QString());
    form->title_clicked();
    EXPECT_EQ(form->printer().current(), 0);
    EXPECT_EQ(roll->text(), QStringLiteral("36in Bond: 140 ft"));

    // A name free in one request folder but taken in the next is replaced
    // on the change; a free one stays.
    const QString name = control<QLabel>(form->job_panel(), "lblJobName")->text();
    // A folder named like the job in req1 makes the name taken for printer 1 while it is still
    // free for printer 0.
    ASSERT_TRUE(QDir().mkpath(path("req1/") + name));
    form->title_clicked();
    const QString renamed = control<QLabel>(form->job_panel(), "lblJobName")->text();
    EXPECT_NE(renamed, name);
    EXPECT_FALSE(QFileInfo::exists(path("req1/") + renamed));
    form->title_clicked();
    // Back on printer 0 the new name is free, so it is kept; a change of printer alone does not
    // bring a new name.
    EXPECT_EQ(control<QLabel>(form->job_panel(), "lblJobName")->text(), renamed);
}

TEST_F(MainWindow, ListFileOnTheCommandLineFillsListCopiesAndDescription)
{
    // The keys are written in different case and the last line has no line end, yet both settings
    // and the last path must be read. The path of the missing gone.plt is dropped without stopping
    // the rest.
    write("job.lst", ("NUMOFCOPIES=3\r\ndescription=Site plan\r\n" + path("plots/b.plt") + "\r\n" +
                      path("plots/gone.plt") + "\r\n" + path("plots/sub/d.plt"))
                         .toUtf8());
    context.start.CommandFile = path("job.lst");
    auto form = load();
    EXPECT_EQ(form->selected_files().entries(), (QStringList{path("plots/b.plt"), path("plots/sub/d.plt")}));
    EXPECT_EQ(control<QLineEdit>(form->job_panel(), "txtNumCopies")->text(), QStringLiteral("3"));
    EXPECT_EQ(control<QLineEdit>(form->job_panel(), "txtDescription")->text(), QStringLiteral("Site plan"));
    EXPECT_EQ(control<QLabel>(form.get(), "lblSelectCount")->text(), QStringLiteral("2"));
    // The start folder is the folder of the last file appended.
    EXPECT_EQ(control<QLabel>(form.get(), "txtTitle(1)")->text(),
              QStringLiteral("Contents of '") + path("plots/sub") + u'\'');
}

TEST_F(MainWindow, DeselectAllEmptiesTheListAndTakesAFreshName)
{
    auto form = load();
    form->toolbar_clicked(QStringLiteral("TagAll"));
    const QString before = control<QLabel>(form->job_panel(), "lblJobName")->text();
    // The folder makes the present job name taken in the request folder of printer 0, so clearing
    // the list has to come up with another one.
    QDir(path("req0")).mkdir(before);
    form->deselect_all();
    EXPECT_TRUE(form->selected_files().empty());
    EXPECT_NE(control<QLabel>(form->job_panel(), "lblJobName")->text(), before);
    EXPECT_EQ(marks(control<QTreeWidget>(form.get(), "lvContentsOf")), (QStringList(3, QStringLiteral("UnCheck"))));
}

TEST_F(MainWindow, ShrunkWindowGrowsBackToTheJobFrame)
{
    auto form = load();
    form->resize(200, 150);
    int splitter = form->splitter_position();
    // The layout is run by a direct call with the present splitter position. The requested 200 by
    // 150 cannot hold the job frame, so the window must have grown to at least the frame's size.
    form->lay_out_controls(splitter);
    EXPECT_GE(form->height(), form->job_panel()->height());
    EXPECT_GE(form->width(), form->job_panel()->width());
    const QRect job = form->job_panel()->geometry();
    EXPECT_GE(job.left(), 0);
    EXPECT_LE(job.right(), form->width());
}

// At the smallest size the window allows, the job frame's border still
// shows: clear of the right edge, the banner and the roll line.
TEST_F(MainWindow, JobFrameStaysClearOfTheEdgesAtTheMinimumSize)
{
    auto form = load();
    form->resize(200, 150);
    int splitter = form->splitter_position();
    form->lay_out_controls(splitter);
    // The margin is asked of the style, so the test holds under any style that has one. With a
    // margin of zero a frame touching the edges would pass, hence the check that follows.
    const int margin = form->style()->pixelMetric(QStyle::PM_LayoutRightMargin);
    ASSERT_GT(margin, 0);
    const QRect job = form->job_panel()->geometry();
    const QWidget* central = form->centralWidget();
    // QRect::right() is the last column inside the rectangle, so one is added to get the first
    // column beyond it.
    EXPECT_GE(central->width() - (job.right() + 1), margin);
    EXPECT_GE(job.top() - control<QWidget>(form.get(), "pnlTop")->geometry().bottom(), margin);
    EXPECT_GE(control<QWidget>(form.get(), "pnlRollInfo")->y() - (job.bottom() + 1), margin);
    EXPECT_GE(job.left() - control<QWidget>(form.get(), "pnlFiles")->geometry().right(), margin);
}

// A printer name longer than the window is wide is cut in the banner, the
// logo stays on the window and the tool tip keeps the whole name.
TEST_F(MainWindow, LongPrinterNameIsCutAndTheLogoStays)
{
    const QString name = QString(60, u'W');
    write_ini();
    QFile ini(path("Sendix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    QByteArray text = ini.readAll();
    ini.close();
    // The normal ini is written, read back and written again with a long name for printer 0.
    // load() cannot be used afterwards, as it would write the ini anew. Should the replacement
    // find nothing, the tool tip check fails because the long name is missing.
    text.replace("MachineType0=4650", "MachineType0=" + name.toUtf8());
    write("Sendix.ini", text);
    auto form = std::make_unique<RequesterWindow>(context);
    form->activate();
    form->resize(900, 700);
    auto* title = control<QLabel>(form.get(), "pnlAppTitle");
    auto* logo = control<QLabel>(form.get(), "pnlZOR");
    const QString full = name + QStringLiteral(" Request");
    EXPECT_GE(logo->x(), 0);
    EXPECT_LE(title->geometry().right(), form->centralWidget()->width());
    EXPECT_NE(title->text(), full);
    EXPECT_TRUE(title->toolTip().contains(full));
    EXPECT_TRUE(title->toolTip().contains(path("req0")));
    // A short name is shown whole, the request folder in its tool tip.
    form->title_clicked();
    EXPECT_EQ(title->text(), QStringLiteral("5870 Request"));
    EXPECT_EQ(title->toolTip(), path("req1"));
}

TEST_F(MainWindow, SplitterDragIsHeldAwayFromTheEdges)
{
    auto form = load();
    form->resize(1100, 760);
    form->splitter_pressed();
    // The distance lies far beyond any window, so the limits alone decide where the splitter ends.
    // Each drag goes through press, move and release in that order.
    form->splitter_moved(-100000);
    form->splitter_released();
    // The drag stops 500 twips from the edge, the layout keeps 1500.
    EXPECT_EQ(form->splitter_position(), 1500);
    form->splitter_pressed();
    form->splitter_moved(100000);
    form->splitter_released();
    auto* files = control<QWidget>(form.get(), "pnlFiles");
    // Positions are in twips, 15 to a pixel. With a file area 800 pixels wide the limit would be
    // 800 * 15 - 1500 = 10500.
    EXPECT_EQ(form->splitter_position(), files->width() * 15 - 1500);
}

TEST_F(MainWindow, ExitWithSaveRequestOffLeavesTheFileAndStoresThePlacement)
{
    auto form = load("SaveRequest=no\r\n");
    QFile ini(path("Sendix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The bytes are kept before leaving, and the file is closed and opened again so that the
    // second read sees what is on disk then.
    const QByteArray before = ini.readAll();
    ini.close();
    form->resize(1000, 700);
    form->exit_request();
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_EQ(ini.readAll(), before);
    const auto store = config::open_user_settings();
    store->beginGroup(QStringLiteral("Settings"));
    // The placement goes to the user settings and not to the ini, so it is stored even with
    // SaveRequest off. It is in twips: 1000 pixels * 15 = 15000.
    EXPECT_EQ(store->value(QStringLiteral("MainWidth")).toString(), QStringLiteral("15000"));
    EXPECT_EQ(store->value(QStringLiteral("ViewMode")).toString(), QStringLiteral("3"));
    EXPECT_TRUE(store->contains(QStringLiteral("ListViewHeaderWidth1")));
}

TEST_F(MainWindow, StoredColumnWidthsSplitterAndPlacementComeBack)
{
    {
        // The inner block lets go of the store before the window is built, so the values are in
        // place when load() reads them.
        const auto store = config::open_user_settings();
        store->beginGroup(QStringLiteral("Settings"));
        store->setValue(QStringLiteral("ListViewHeaderWidth1"), QStringLiteral("3000"));
        store->setValue(QStringLiteral("ListViewHeaderWidth2"), QStringLiteral("900"));
        store->setValue(QStringLiteral("ListViewHeaderWidth3"), QStringLiteral("2400"));
        store->setValue(QStringLiteral("SplitterLeft"), QStringLiteral("3600"));
        store->setValue(QStringLiteral("MainLeft"), QStringLiteral("1500"));
        store->setValue(QStringLiteral("MainTop"), QStringLiteral("1200"));
        store->setValue(QStringLiteral("MainWidth"), QStringLiteral("16500"));
        store->setValue(QStringLiteral("MainHeight"), QStringLiteral("11250"));
    }
    auto form = load();
    auto* list = control<QTreeWidget>(form.get(), "lvContentsOf");
    // Stored widths are twips and columns are pixels: 3000 / 15 = 200 and 900 / 15 = 60.
    EXPECT_EQ(list->columnWidth(0), 200);
    EXPECT_EQ(list->columnWidth(1), 60);
    EXPECT_EQ(form->splitter_position(), 3600);
    // 16500 / 15 = 1100 and 11250 / 15 = 750. The splitter itself stays in twips, while the tree
    // it bounds is 3600 / 15 = 240 pixels wide.
    EXPECT_EQ(form->size(), QSize(1100, 750));
    EXPECT_EQ(control<QWidget>(form.get(), "CcXploreTreeView1")->width(), 240);
}

TEST_F(MainWindow, ExitWithSaveRequestOnWritesTheShownFolderBack)
{
    auto form = load("SaveRequest=yes\r\n");
    QString sub = path("plots/sub");
    form->load_folder(sub);
    form->exit_request();
    QFile ini(path("Sendix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    // load_folder() put a slash at the end of the path, but the ini must get it without one. On
    // failure the whole written file is printed.
    EXPECT_TRUE(written.contains("LastDir=" + path("plots/sub").toUtf8() + "\r\n")) << written.constData();
    EXPECT_TRUE(written.contains("Paper1=Translucent Vellum\r\n"));
}

// Tab walks the window as it is laid out: folder box, type filter, tree,
// contents, selected files, then the job data.
TEST_F(MainWindow, TabFollowsTheLayout)
{
    auto form = load();
    const std::vector<QWidget*> order = {
        control<QWidget>(form.get(), "CcXploreCombo1"),    control<QWidget>(form.get(), "cboFileType"),
        control<QWidget>(form.get(), "CcXploreTreeView1"), control<QWidget>(form.get(), "lvContentsOf"),
        control<QWidget>(form.get(), "lstSelectedFiles"),  control<QLineEdit>(form->job_panel(), "txtRequester")};
    std::vector<QWidget*> walked;
    QWidget* w = order.front();
    // The focus chain is a ring that also holds widgets outside the expected order; those are
    // skipped. The limit of 500 steps ends the walk if one of the six is not in the ring.
    for (int step = 0; step < 500 && walked.size() < order.size(); ++step, w = w->nextInFocusChain()) {
        if (std::find(order.begin(), order.end(), w) != order.end() &&
            std::find(walked.begin(), walked.end(), w) == walked.end())
            walked.push_back(w);
    }
    EXPECT_EQ(walked, order);
}

// Scan mode shows no folder, so it keeps the start folder it read, even
// when the file on its command line would have moved it.
TEST_F(MainWindow, ScanModeWritesBackTheStartFolderItRead)
{
    context.start.ScanMode = true;
    context.start.ScanFile = path("scan.zor");
    // The command line names a plot directly and not a list file. The file is still selected, but
    // its folder, plots/sub, must not become LastDir.
    context.start.CommandFile = path("plots/sub/d.plt");
    auto form = load("SaveRequest=yes\r\n");
    ASSERT_EQ(form->selected_files().count(), 1);
    form->exit_request();
    QFile ini(path("Sendix.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray written = ini.readAll();
    EXPECT_TRUE(written.contains("LastDir=" + path("plots").toUtf8() + "\r\n")) << written.constData();
}

TEST_F(MainWindow, ScanModeShowsOnlyTheJobData)
{
    context.start.ScanMode = true;
    context.start.ScanFile = path("scan.zor");
    auto form = load();
    EXPECT_TRUE(form->isVisible());
    // isVisibleTo() tells whether the widget would show along with the window, so it tests the
    // hiding itself.
    EXPECT_FALSE(control<QWidget>(form.get(), "pnlFiles")->isVisibleTo(form.get()));
    jobs::JobDataPanel* panel = form->job_panel();
    EXPECT_EQ(control<QPushButton>(panel, "cmdSubmitJob")->text(), QStringLiteral("&OK"));
    EXPECT_EQ(control<QPushButton>(panel, "cmdExit")->text(), QStringLiteral("&Cancel"));
    EXPECT_FALSE(control<QLineEdit>(panel, "txtRequestDate")->isVisibleTo(form.get()));
    EXPECT_FALSE(control<QComboBox>(panel, "cboPenTable")->isVisibleTo(form.get()));
    // The window is just the job data frame wide.
    EXPECT_LT(form->width(), panel->width() + 40);
    // and the hidden rows leave no gap.
    jobs::JobDataPanel normal(dialogs);
    EXPECT_LT(panel->height(), normal.sizeHint().height() - 50);
}

}  // namespace
}  // namespace sendix::app
