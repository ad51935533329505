// The main window under the offscreen platform: menus, toolbar, opening,
// recent files, New Window and the idle steps.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/settings/viewer_options.h"
#include "tests/viewer/app/frames/frame_fixture.h"
#include "viewer/app/dialogs/dialogs.h"
#include "viewer/app/frames/child_frame.h"
#include "viewer/app/frames/command_table.h"
#include "viewer/app/frames/main_frame.h"
#include "viewer/app/views/corvina_view.h"

namespace corvina::frames {
namespace {

// "&File" -> its items as "text|id|shortcut", separators as "-".
QStringList menu_items(const CMainFrame& frame)
{
    QStringList items;
    for (QAction* top : frame.menuBar()->actions()) {
        // No expected list holds this entry, so an icon on the menu bar fails the comparison with
        // a text that names the item.
        if (!top->icon().isNull())
            items << QStringLiteral("icon on the menu bar: %1").arg(top->text());
        // A top-level item without a menu is a command itself and is listed with its id, as in
        // "[&Configure|32772]"; one with a menu gets its text alone.
        if (!top->menu()) {
            items << QStringLiteral("[%1|%2]").arg(top->text()).arg(top->data().toInt());
            continue;
        }
        items << QStringLiteral("[%1]").arg(top->text());
        for (QAction* a : top->menu()->actions()) {
            // Separators are listed without asking whether they are visible, while hidden commands
            // are left out. Two "-" in a row therefore mean that nothing visible stands between
            // them.
            if (a->isSeparator())
                items << QStringLiteral("-");
            else if (a->isVisible())
                items << QStringLiteral("%1|%2|%3").arg(a->text()).arg(a->data().toInt()).arg(a->shortcut().toString());
        }
    }
    return items;
}

// Adds a folder of drawings to the clean settings and scripted dialogs of Frame_Test. The frames
// are locals of the tests, so they are gone before the drawings and the dialogs they use.
class Main_Frame : public corvina_test::Frame_Test {
protected:
    QStringList message_texts() const
    {
        QStringList texts;
        for (const auto& m : scripted.messages)
            texts << m.text;
        return texts;
    }
    corvina_test::Drawings files;
};

using MainFrame = Main_Frame;

TEST_F(MainFrame, MenuWithoutImageWindows)
{
    CMainFrame frame;
    EXPECT_EQ(frame.current_menu(), Menu_Set::without_image);
    // The settings were just cleared, so there are no recent files and their two separators stand
    // side by side before Exit.
    EXPECT_EQ(menu_items(frame), (QStringList{"[&File]", "&Open...|57601|Ctrl+O", "P&rint Setup...|57606|", "-", "-",
                                              "E&xit|57665|", "[&Configure|32772]", "[&View]", "&Toolbar|59392|",
                                              "&Status Bar|59393|", "&Full Screen|32783|F11", "[&Help]",
                                              "&Help Topics|57667|", "-", "&About Corvina...|57664|"}));
}

TEST_F(MainFrame, MenuWithAnImageWindow)
{
    CMainFrame frame;
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc"))));
    EXPECT_EQ(frame.current_menu(), Menu_Set::with_image);
    const QStringList items = menu_items(frame);
    const QStringList expected = {"[&File]",
                                  "&Open...|57601|Ctrl+O",
                                  "&Close|57602|",
                                  "-",
                                  "&Print...|57607|Ctrl+P",
                                  "Print C&urrent|32775|Ctrl+U",
                                  "Print Pre&view|57609|",
                                  "P&rint Setup...|57606|",
                                  "-",
                                  "&ZOR Requestor|32777|",
                                  "Sen&d...|57612|",
                                  "-"};
    // The list is compared in two parts because the recent file between them has a path that
    // differs from run to run. The first part has 12 entries, so the recent file is entry 12 and
    // the second part starts at 13.
    EXPECT_EQ(items.mid(0, expected.size()), expected);
    // The recent file, then Exit, then the top-level items in order.
    EXPECT_TRUE(items.at(expected.size()).startsWith(QStringLiteral("&1 ")));
    EXPECT_EQ(items.mid(expected.size() + 1), (QStringList{"-",
                                                           "E&xit|57665|",
                                                           "[&Rotate|3001]",
                                                           "[&Zoom]",
                                                           "&1:1|101|Ctrl+1",
                                                           "&Screen Fit|102|Ctrl+0",
                                                           "Fit &Width|32780|",
                                                           "Fit &Height|32781|",
                                                           "&In by 2|103|+",
                                                           "&Out by 2|104|-",
                                                           "&Variable|105|",
                                                           "&Miniview|107|",
                                                           "-",
                                                           "&Refit on Resize|32782|",
                                                           "-",
                                                           "&Cancel Zoom|32776|Esc",
                                                           "[&View]",
                                                           "&Toolbar|59392|",
                                                           "&Status Bar|59393|",
                                                           "&Full Screen|32783|F11",
                                                           "-",
                                                           "&Info|32773|",
                                                           "&Mirror|32774|",
                                                           "M&easure|32784|Ctrl+M",
                                                           "-",
                                                           "&Reload|32790|F5",
                                                           "[&Configure|32772]",
                                                           "[&Window]",
                                                           "&New Window|57648|",
                                                           "&Bird Window|32771|",
                                                           "&Cascade|57650|",
                                                           "&Tile|57651|",
                                                           "&Arrange Icons|57649|",
                                                           "[&Help]",
                                                           "&Help Topics|57667|",
                                                           "-",
                                                           "&About Corvina...|57664|"}));
    frame.action(ID_FILE_CLOSE)->trigger();
    // Gives the event loop a turn, so that work posted by the close is done before the menu is
    // checked.
    QApplication::processEvents();
    EXPECT_EQ(frame.current_menu(), Menu_Set::without_image);
}

// The title names the program and the active drawing once, the child
// maximized or not, and only the program with no window.
TEST_F(MainFrame, TitleNamesTheDrawingOnce)
{
    CMainFrame frame;
    frame.resize(800, 600);
    frame.show();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Corvina"));
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("plan.tlc"))));
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Corvina - plan.tlc"));
    CChildFrame* child = frame.active_child();
    ASSERT_TRUE(child);
    // Qt adds the title of a maximized child to that of the main window by itself, which could
    // name the drawing twice. The second round shows that restoring the child leaves nothing
    // behind that the next maximizing would add to.
    for (int round = 0; round < 2; ++round) {
        child->showMaximized();
        QApplication::processEvents();
        EXPECT_EQ(frame.windowTitle().count(QStringLiteral("plan.tlc")), 1) << frame.windowTitle().toStdString();
        EXPECT_TRUE(frame.windowTitle().startsWith(QStringLiteral("Corvina - "))) << frame.windowTitle().toStdString();
        child->showNormal();
        QApplication::processEvents();
        EXPECT_EQ(frame.windowTitle(), QStringLiteral("Corvina - plan.tlc"));
    }
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("other.tlc"))));
    frame.active_child()->showMaximized();
    QApplication::processEvents();
    // Counting the extension instead of one name also catches the title of the first drawing if it
    // stayed beside the second.
    EXPECT_EQ(frame.windowTitle().count(QStringLiteral(".tlc")), 1) << frame.windowTitle().toStdString();
    // Two drawings are open, so the command runs twice; the second run acts on the window left
    // active by the first.
    frame.action(ID_FILE_CLOSE)->trigger();
    frame.action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Corvina"));
}

TEST_F(MainFrame, ToolbarButtonsInOrder)
{
    CMainFrame frame;
    QList<int> ids;
    // A separator counts as 0, so the expected list checks the grouping of the buttons along with
    // their order.
    for (QAction* a : frame.tool_bar()->actions())
        ids << (a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(ids,
              (QList<int>{57601, 0, 57607, 0, 101, 103, 104, 105, 102, 0, 32774, 3001, 0, 32773, 0, 32771, 0, 57664}));
    for (QAction* a : frame.tool_bar()->actions()) {
        if (!a->isSeparator()) {
            // An icon object can exist without an image, so the test asks for a pixmap and checks
            // that one comes back.
            EXPECT_FALSE(a->icon().pixmap(16, 15).isNull()) << a->data().toInt();
        }
    }
}

TEST_F(MainFrame, PromptsAndToolTipsFromTheStringTable)
{
    CMainFrame frame;
    // Each row holds the command's id, the longer prompt for the status bar and the short tool
    // tip.
    const std::tuple<int, const char*, const char*> cases[] = {
        {101, "Zoom 1 image pixel to 1 screen pixel", "Zoom 1:1"},
        {103, "Zoom in by a factor of two", "Zoom in X 2"},
        {3001, "Rotate clockwise by 90 degrees", "Rotate"},
        {32773, "File size and type information.", "File Info"},
        {32774, "Mirror image display top to bottom.", "Mirror"},
        {32777, "Print an image via the ZOR Requestor", "ZOR"},
        {57601, "Open an existing document", "Open"},
    };
    for (const auto& [id, prompt, tip] : cases) {
        EXPECT_EQ(frame.action(id)->statusTip(), QString::fromLatin1(prompt)) << id;
        EXPECT_EQ(frame.action(id)->toolTip(), QString::fromLatin1(tip)) << id;
    }
    EXPECT_EQ(string_text(TEXT_APPLICATION_TITLE), QStringLiteral("Corvina"));
    EXPECT_EQ(frame.status_message(), QStringLiteral("For Help, press F1"));
    // Later work's commands are present and disabled.
    for (int id : {ID_FILE_PRINT, ID_WINDOW_BIRD, ID_ZOOM_VARIABLE})
        EXPECT_FALSE(frame.action(id)->isEnabled()) << id;
}

TEST_F(MainFrame, AcceleratorsOfEveryWindow)
{
    CMainFrame frame;
    QStringList keys;
    // shortcut() returns only the first key of an action. An id that is expected with two keys,
    // such as 57634 with Ctrl+C and Ctrl+Ins, therefore stands for two actions that carry the same
    // id.
    for (QAction* a : frame.actions())
        if (!a->shortcut().isEmpty())
            keys << QStringLiteral("%1 %2").arg(a->data().toInt()).arg(a->shortcut().toString());
    // Both lists are sorted as text, so the order in which the actions were added to the frame
    // does not matter.
    keys.sort();
    QStringList expected = {
        "57601 Ctrl+O",    "57607 Ctrl+P", "32775 Ctrl+U",    "32776 Esc",      "57670 F1",
        "101 Ctrl+1",      "102 Ctrl+0",   "103 +",           "104 -",          "32783 F11",
        "32784 Ctrl+M",    "32790 F5",     "57669 Shift+F1",  "57680 F6",       "57681 Shift+F6",
        "57600 Ctrl+N",    "57603 Ctrl+S", "57634 Ctrl+C",    "57634 Ctrl+Ins", "57635 Ctrl+X",
        "57635 Shift+Del", "57637 Ctrl+V", "57637 Shift+Ins", "57643 Ctrl+Z",   "57643 Alt+Backspace"};
    expected.sort();
    EXPECT_EQ(keys, expected);
}

TEST_F(MainFrame, NotTlcFileIsRefusedWithItsMessage)
{
    CMainFrame frame;
    // The name ends in .tlc but the contents are plain text, so the refusal must come from what is
    // in the file.
    const QString text = QString::fromStdString(files.write("notes.tlc", "just some text\n"));
    EXPECT_FALSE(frame.open_document(text));
    EXPECT_EQ(message_texts(), QStringList{QStringLiteral("\"%1\" is not a valid TLC file").arg(text)});
    EXPECT_EQ(scripted.messages.front().icon, dialogs::Icon::Error);
    EXPECT_TRUE(scripted.messages.front().title.isEmpty());
    EXPECT_TRUE(frame.children().isEmpty());
    // A file that does not exist gets a different message from one with the wrong contents. Only
    // its start is compared, since the rest depends on the path.
    EXPECT_FALSE(frame.open_document(QString::fromStdString(files.path("missing.tlc"))));
    EXPECT_TRUE(message_texts().last().startsWith(QStringLiteral("Cannot open")));
}

TEST_F(MainFrame, ListOpensEveryNameInOrderAndReportsTheBadOne)
{
    CMainFrame frame;
    const QString a = QString::fromStdString(files.make("a.tlc"));
    const QString b = QString::fromStdString(files.make("b.tlc"));
    const QString bad = QString::fromStdString(files.write("bad.tlc", "x"));
    const QString c = QString::fromStdString(files.make("c.tlc"));
    // The bad name stands second, so b and c open only if the list goes on after a failure. The
    // single message below shows that the good names raise none.
    frame.open_list({a, bad, b, c});
    QStringList opened;
    for (CChildFrame* child : frame.children())
        opened << child->path();
    EXPECT_EQ(opened, (QStringList{a, b, c}));
    EXPECT_EQ(message_texts().size(), 1);
}

TEST_F(MainFrame, ListFullOfJunkGivesFiveMessagesAndACount)
{
    CMainFrame frame;
    QStringList names;
    // None of these names exists, so 40 opens fail before the good file is reached. The first five
    // failures get a message each and the sixth message counts the rest: 40 - 5 = 35. The good
    // file must still open after the messages have stopped.
    for (int i = 0; i < 40; ++i)
        names << QStringLiteral("junk%1").arg(i);
    names << QString::fromStdString(files.make("good.tlc"));
    frame.open_list(names);
    EXPECT_EQ(frame.children().size(), 1);
    ASSERT_EQ(scripted.messages.size(), 6);
    EXPECT_EQ(scripted.messages.last().text, QStringLiteral("35 more names in the list could not be opened."));
}

TEST_F(MainFrame, DroppedFilesOpen)
{
    // QWidget declares dropEvent protected; the using declaration makes it public here, so the
    // test can call it without a real drag.
    struct Droppable : CMainFrame {
        using CMainFrame::dropEvent;
    } frame;
    const QString a = QString::fromStdString(files.make("a.tlc"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a)});
    // The event keeps a pointer to the data and does not own it, so data has to live until
    // dropEvent returns.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    frame.dropEvent(&drop);
    ASSERT_EQ(frame.children().size(), 1);
    EXPECT_EQ(frame.children().front()->path(), a);
}

TEST_F(MainFrame, KeysAndWheelScrollThroughThePan)
{
    CMainFrame frame;
    frame.resize(700, 500);
    frame.show();
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc", {3000, 2000}))));
    views::CCorvinaView* view = frame.active_view();
    // Brings the view to its first update at once, so the steps below have a display to work on.
    view->ensure_initial_update();
    view->on_zoom_1_1();
    // The fitted picture gets the placement frame; its double click goes to 1:1.
    ASSERT_NE(view->frame_tracker(), nullptr);
    view->frame_double_clicked(view->frame_tracker()->rectangle());
    // Taken after the double click, which moves the picture; the key steps are measured from here.
    const display::Point start = view->display()->centre();
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    // An arrow key moves the centre by 10, Right along x and Down along y.
    EXPECT_EQ(view->display()->centre(), (display::Point{start.x + 10, start.y + 10}));
    QTest::keyClick(view, Qt::Key_PageUp);
    // Page Up moves by one client height and stops at 0. With start.y 1000 and a client 400 high
    // the centre goes to 1010 - 400 = 610; with start.y 200 it would be -190 and becomes 0.
    EXPECT_EQ(view->display()->centre().y, std::max(0, start.y + 10 - view->logic().client_height()));
    const display::Point before = view->display()->centre();
    const QPointF at(50, 50);
    // Qt reports one notch of a usual wheel as 120, and a negative value means the wheel was
    // turned towards the user, which scrolls down.
    QWheelEvent down(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &down);
    // A notch moves a tenth of the client, whatever the drawing.
    const int across = view->logic().client_width() / 10, down_by = view->logic().client_height() / 10;
    EXPECT_EQ(view->display()->centre(), (display::Point{before.x, before.y + down_by}));
    // The same vertical notch with Shift held moves along x and leaves y where the first notch put
    // it.
    QWheelEvent sideways(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
                         Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &sideways);
    EXPECT_EQ(view->display()->centre(), (display::Point{before.x + across, before.y + down_by}));
    const display::Size one_to_one = view->display()->extent();
    QWheelEvent zoom(at, view->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &zoom);
    // With Ctrl the notch zooms out about the view instead of scrolling. Only the direction is
    // checked, so the zoom factor may change without breaking this test.
    EXPECT_LT(view->display()->extent().width, one_to_one.width);
}

TEST_F(MainFrame, OpeningAnOpenFileActivatesItsWindow)
{
    CMainFrame frame;
    const QString a = QString::fromStdString(files.make("a.tlc"));
    const QString b = QString::fromStdString(files.make("b.tlc"));
    ASSERT_TRUE(frame.open_document(a));
    ASSERT_TRUE(frame.open_document(b));
    // Opening the file again reports success although no window is added; the window of a, which
    // was behind b, becomes the active one.
    ASSERT_TRUE(frame.open_document(a));
    EXPECT_EQ(frame.children().size(), 2);
    EXPECT_EQ(frame.active_child()->path(), a);
}

TEST_F(MainFrame, RecentFilesKeepFourNewestFirst)
{
    QStringList paths;
    {
        CMainFrame frame;
        for (const char* name : {"1.tlc", "2.tlc", "3.tlc", "4.tlc", "5.tlc"})
            paths << QString::fromStdString(files.make(name));
        for (const QString& path : paths)
            ASSERT_TRUE(frame.open_document(path));
        ASSERT_TRUE(frame.open_document(paths.at(2)));  // already open: no change
        // Five files were opened and four are kept, so the oldest, paths[0], has dropped off.
        // Opening paths[2] once more did not move it to the front, because its window was already
        // there.
        EXPECT_EQ(frame.recent_files(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    }
    // The first frame is destroyed by now, so the list can reach this one only through the saved
    // settings.
    CMainFrame again;
    EXPECT_EQ(again.recent_files(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    // The entries count from 0, so + 2 is the third of 5, 4, 3, 2, which is 3.tlc or paths[2]. It
    // is not open in this frame, so this time it does move to the front.
    again.action(ID_FILE_MRU_FILE1 + 2)->trigger();
    ASSERT_EQ(again.children().size(), 1);
    EXPECT_EQ(again.children().front()->path(), paths[2]);
    EXPECT_EQ(again.recent_files().front(), paths[2]);
}

TEST_F(MainFrame, NewWindowGivesASecondViewWithItsOwnDisplay)
{
    CMainFrame frame;
    frame.resize(800, 600);
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc", {3000, 2000}))));
    views::CCorvinaView* first = frame.active_view();
    first->ensure_initial_update();
    frame.action(ID_WINDOW_NEW)->trigger();
    ASSERT_EQ(frame.children().size(), 2);
    // The new window has become the active one, so active_view() now returns a different view than
    // it did above.
    views::CCorvinaView* second = frame.active_view();
    second->ensure_initial_update();
    ASSERT_NE(first, second);
    ASSERT_NE(first->display(), nullptr);
    ASSERT_NE(second->display(), nullptr);
    EXPECT_NE(first->display(), second->display());
    // The windows share one document but have a display each, which is why the rotation below
    // turns the second view and leaves the first at 0.
    EXPECT_EQ(frame.children().at(0)->document(), frame.children().at(1)->document());
    second->on_rotate();
    EXPECT_EQ(second->display()->orientation(), 1);
    EXPECT_EQ(first->display()->orientation(), 0);
    // Closing the document closes both windows.
    frame.action(ID_FILE_CLOSE)->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(frame.children().isEmpty());
}

TEST_F(MainFrame, IdleStepsRunOnlyWhileTheDisplayHasWork)
{
    CMainFrame frame;
    frame.resize(900, 700);
    // The drawing is far larger than the 900 by 700 frame, so fitting it leaves reduction work for
    // the idle steps.
    ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("a.tlc", {6000, 4000}))));
    views::CCorvinaView* view = frame.active_view();
    view->ensure_initial_update();
    ASSERT_TRUE(view->has_idle_work());  // the fitted image is reduced
    EXPECT_TRUE(frame.idle_running());
    // The limit on the turns makes a display that never finishes fail the next check instead of
    // hanging the test.
    for (int i = 0; i < 10000 && frame.idle_running(); ++i)
        QApplication::processEvents();
    EXPECT_FALSE(frame.idle_running());
    EXPECT_FALSE(view->has_idle_work());
    view->on_zoom_1_1();
    // At 1:1 there is nothing to reduce, so changing the zoom must not start the idle steps again.
    EXPECT_FALSE(frame.idle_running());
}

TEST_F(MainFrame, ImageWindowsMaximizedAsTheOptionSays)
{
    for (int maximize : {1, 0}) {
        // Set before the frame is created and the drawing opened. Nothing has to restore it, since
        // SetUp puts the options back to their defaults for the next test.
        settings::viewer_options().maximize_images_on_open = maximize;
        CMainFrame frame;
        frame.show();
        ASSERT_TRUE(frame.open_document(QString::fromStdString(files.make("m.tlc"))));
        EXPECT_EQ(frame.active_child()->isMaximized(), maximize != 0);
    }
}

}  // namespace
}  // namespace corvina::frames
