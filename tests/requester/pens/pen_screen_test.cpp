// The pen grid model without a window, and the pen table setup screen with
// scripted dialogs: units, key rules, Load, Save, OK and Cancel, and pen
// files that must not change anything.
#include "pens/pen_table_screen.h"
#include "../find_control.h"
#include "penfile/pen_file.h"
#include "pens/pen_table_model.h"
#include "pens/pen_tables.h"
#include "widgets/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace sendix::pens {

using testing_controls::control;
namespace {

// Drives the pen grid model and the setup screen with no user present. PenScreen gives the screen
// a temporary folder, a shared PenTables, file choosers that return a preset path, and dialogs
// that record what they were asked. Tests set the answers first, call the click methods, then
// compare the tables, the files on disk and the recorded dialogs. The application object must
// exist before any widget, so SetUp asks for it. It is made once and left undeleted, and its
// arguments are static because QApplication keeps references to them.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "requester_pens_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

TEST(PenTableModel, ListsOfWidthsAndPatterns)
{
    const QStringList& widths = PenTableModel::width_items();
    // Widths 4 to 255 make 252 items, so an item's index is its width less 4.
    ASSERT_EQ(widths.size(), 252);
    EXPECT_EQ(widths[0], QStringLiteral("   4      0.10mm"));
    EXPECT_EQ(widths[1], QStringLiteral("   5"));
    EXPECT_EQ(widths.last(), QStringLiteral(" 255"));
    // Width 254 sits at index 250. Millimetres are the width divided by 40, so 4 shows 0.10 and
    // 254 shows 6.35, while a width such as 5 gets no millimetre text.
    EXPECT_EQ(widths[251 - 1], QStringLiteral(" 254      6.35mm"));
    const QStringList& patterns = PenTableModel::pattern_items();
    // The opaque pattern is not among the 16 items, so it can be loaded and shown but not picked
    // from the list.
    ASSERT_EQ(patterns.size(), 16);
    EXPECT_EQ(patterns[0], QStringLiteral("  0 - Solid "));
    EXPECT_EQ(patterns[8], QStringLiteral("  8 -  6.25%"));
    EXPECT_EQ(patterns[15], QStringLiteral(" 15 - 93.75%"));
}

TEST(PenTableModel, RowsEditsAndComparison)
{
    PenTableModel model;
    penfile::PenTable table;
    table.Widths[3] = 10;
    table.Patterns[7] = penfile::opaque_pattern;
    model.show_pens(table);
    ASSERT_EQ(model.rowCount(), 256);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("000"));
    EXPECT_EQ(model.data(model.index(255, 0)).toString(), QStringLiteral("255"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    // The edit role carries the index in the list rather than the width: 10 less 4 is 6.
    EXPECT_EQ(model.data(model.index(3, 1), Qt::EditRole).toInt(), 6);
    // An opaque pen is shown as such and kept while nobody chooses for it.
    EXPECT_EQ(model.data(model.index(7, 2)).toString(), QStringLiteral(" 16 - Opaque"));
    // With no list item for opaque, the index is -1, which a combo box shows as no selection.
    EXPECT_EQ(model.data(model.index(7, 2), Qt::EditRole).toInt(), -1);
    EXPECT_FALSE(model.differs_from(table));

    // The value passed is a list index. For patterns it equals the pattern number, and an explicit
    // choice does replace the opaque pattern of pen 7.
    model.set_rows(PenTableModel::PatternColumn, {1, 2, 7}, 5);
    // Index 999 is past the 252 items, and column 0 holds the fixed pen number. Both edits are
    // refused.
    EXPECT_FALSE(model.setData(model.index(0, 1), 999));
    EXPECT_FALSE(model.setData(model.index(0, 0), 1));
    EXPECT_TRUE(model.differs_from(table));
    penfile::PenTable stored = table;
    model.store_pens(stored);
    EXPECT_EQ(stored.Patterns[1], 5);
    EXPECT_EQ(stored.Patterns[7], 5);
    // The width of pen 3 was not edited, so storing must hand it back unchanged.
    EXPECT_EQ(stored.Widths[3], 10);
}

// The screen works on the fixture's pens and dialogs directly, so they must outlive it. They do,
// because each test holds its screen in a local variable that goes before the fixture.
class PenScreen : public testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(folder.isValid());
        // 1016 steps are one inch, a value that reads clearly in both units.
        pens.table.LeftBorder = 1016;
        pens.table.PlotFileDPI = 300;
        pens.chosen = file("Default.Pen");
        pens.in_use = pens.chosen;
        // The file on disk holds the same table the screen starts from.
        write("Default.Pen", QByteArray::fromStdString(penfile::pen_file_text(pens.table)));
    }

    std::unique_ptr<PenTableScreen> screen(bool metric = false)
    {
        auto s = std::make_unique<PenTableScreen>(pens, metric, dialogs);
        // The chooser looks at answer when it is called, so a test can change the path between
        // clicks on the same screen. Leaving answer unset acts as a cancelled dialog.
        s->open_file = [this](const QString&, const QString&) { return answer; };
        s->save_file = [this](const QString& proposed, const QString&) {
            proposed_ = proposed;
            return answer;
        };
        return s;
    }

    QString file(const char* name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }

    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened reads as empty, so a check for expected contents fails rather
    // than crashes.
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir folder;
    PenTables pens;
    widgets::ScriptedDialogs dialogs;
    QString answer;
    QString proposed_;
};

TEST_F(PenScreen, MetricBorderShowsMillimetresAndTypedValueIsStored)
{
    auto s = screen(true);
    QLineEdit* left = control<QLineEdit>(s, "txtBorder(3)");
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Pen Table Setup Screen"));
    EXPECT_EQ(left->objectName(), QStringLiteral("txtBorder(3)"));
    // One inch is 25.4 mm, but the box shows whole millimetres.
    EXPECT_EQ(left->text(), QStringLiteral("25 mm"));
    EXPECT_EQ(control<QComboBox>(s, "PlotFileDPI")->currentText(), QStringLiteral("300 DPI"));
    left->selectAll();
    // Letters and the point are ignored as they are typed, so "1x0." leaves 10, and the unit is
    // put back behind it although it was part of the selection.
    QTest::keyClicks(left, QStringLiteral("1x0."));
    EXPECT_EQ(left->text(), QStringLiteral("10 mm"));
    penfile::PenTable t = pens.table;
    s->collect_table(t);
    // 10 mm at 1016 steps per 25.4 mm makes 400 steps.
    EXPECT_EQ(t.LeftBorder, 400);
    EXPECT_TRUE(s->table_edited());
}

TEST_F(PenScreen, ResolutionSavedBecomesTheChosenTableAndItsFile)
{
    auto s = screen();
    EXPECT_EQ(control<QLineEdit>(s, "txtBorder(3)")->text(), QStringLiteral("1.00\""));
    control<QComboBox>(s, "PlotFileDPI")
        ->setCurrentIndex(control<QComboBox>(s, "PlotFileDPI")->findText(QStringLiteral("200 DPI")));
    answer = file("Fine.Pen");
    ASSERT_TRUE(s->save_clicked());
    // The save dialog is offered the currently chosen file, before the choice moves to the new
    // one.
    EXPECT_EQ(proposed_, file("Default.Pen"));
    EXPECT_TRUE(read(answer).contains("\r\nPlotFileDPI=200\r\n"));
    EXPECT_EQ(pens.table.PlotFileDPI, 200);
    EXPECT_EQ(pens.chosen, answer);
    EXPECT_EQ(pens.in_use, answer);
    // Saving makes the shown table the stored one, so nothing counts as changed any more.
    EXPECT_FALSE(s->table_edited());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(PenScreen, TableSavedWithoutThePenExtensionGetsItAndIsAPenFileOfItsFolder)
{
    auto s = screen();
    // A bare name and a foreign extension both have to end up as pen files, while the lower case
    // ".pen" is accepted as it stands.
    for (const char* name : {"Thick", "Thick.txt", "Wide.pen"}) {
        answer = file(name);
        ASSERT_TRUE(s->save_clicked()) << name;
        const QString saved = pen_file_save_path(answer);
        EXPECT_EQ(pens.chosen, saved);
        EXPECT_EQ(pens.in_use, saved);
        EXPECT_TRUE(pen_files(folder.path()).contains(saved)) << name;
        EXPECT_FALSE(QFileInfo::exists(answer) && answer != saved) << "nothing is written under the bare name";
    }
    EXPECT_EQ(pens.chosen, file("Wide.pen"));
    EXPECT_EQ(pen_file_save_path(file("Thick")), file("Thick.Pen"));
}

TEST_F(PenScreen, ChoosingInOneSelectedRowGivesAllSelectedRowsTheItem)
{
    auto s = screen();
    QTableView* grid = control<QTableView>(s, "vaPenList");
    // The selection spans all three columns of rows 10 to 12, and the choice is made through the
    // editor of the middle row alone.
    grid->selectionModel()->select(QItemSelection(s->model()->index(10, 0), s->model()->index(12, 2)),
                                   QItemSelectionModel::Select);
    const QModelIndex cell = s->model()->index(11, PenTableModel::WidthColumn);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(grid->itemDelegate()->createEditor(grid->viewport(), option, cell));
    auto* list = qobject_cast<QComboBox*>(editor.get());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 252);
    grid->itemDelegate()->setEditorData(list, cell);
    // Index 6 stands for width 10.
    list->setCurrentIndex(6);
    grid->itemDelegate()->setModelData(list, s->model(), cell);
    penfile::PenTable t = pens.table;
    s->collect_table(t);
    // Pens 9 and 13 border the selection and must keep the minimum.
    EXPECT_EQ(t.Widths[9], penfile::min_pen_width);
    for (int pen : {10, 11, 12})
        EXPECT_EQ(t.Widths[pen], 10) << pen;
    EXPECT_EQ(t.Widths[13], penfile::min_pen_width);
}

TEST_F(PenScreen, OkAfterAChangeAsksAndCancelKeepsTheScreen)
{
    auto s = screen();
    EXPECT_FALSE(s->table_edited());
    // Index 10 is width 14, which differs from the stored 4.
    s->model()->set_rows(PenTableModel::WidthColumn, {0}, 10);
    // No answer is queued, so the scripted dialog cancels and the screen stays open with its edit.
    s->ok_clicked();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("The Pen Information has changed. Save it?"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Data Changed"));
    EXPECT_EQ(dialogs.shown[0].buttons, widgets::Buttons::YesNoCancel);
    EXPECT_EQ(s->result(), QDialog::Rejected);

    // Yes with a cancelled save dialog still keeps the screen; No closes.
    dialogs.answers = {widgets::Answer::Yes, widgets::Answer::No};
    s->ok_clicked();
    EXPECT_EQ(s->result(), QDialog::Rejected);
    s->ok_clicked();
    EXPECT_EQ(s->result(), QDialog::Accepted);
    // Closing with No discards the edit, so the stored width is still the minimum.
    EXPECT_EQ(pens.table.Widths[0], penfile::min_pen_width);
}

TEST_F(PenScreen, BadPenFilesChangeNothing)
{
    std::string cut = penfile::pen_file_text(penfile::PenTable{});
    // Half the text keeps a valid header but too few lines, so it reads as cut short rather than
    // as some other file.
    cut.resize(cut.size() / 2);
    write("Old.Pen", "[PENSETTINGS]\r\nPen0Width=40\r\n");
    write("Cut.Pen", QByteArray::fromStdString(cut));
    write("Text.Pen", "hello\r\n");
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once. That byte also keeps the header from being at the start of the file.
    write("Junk.Pen", QByteArray("\0\xff[PenSettings]\r\n=\r\n", 20).repeated(50));
    QDir(folder.path()).mkdir(QStringLiteral("Folder.Pen"));
    struct Case {
        const char* name;
        const char* message;  // the start of what is told, or nullptr for nothing
    } cases[] = {
        {"Old.Pen", "Old Pen file not supported"},
        {"Cut.Pen", "The pen file could not be read:"},
        {"Text.Pen", nullptr},
        {"Junk.Pen", nullptr},
        {"Folder.Pen", "The pen file could not be read:"},
        {"Missing.Pen", "The pen file could not be read:"},
    };
    auto s = screen();
    const penfile::PenTable before = pens.table;
    const QString chosen = pens.chosen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier messages are cleared so that the count below belongs to this file alone.
        dialogs.shown.clear();
        answer = file(c.name);
        s->load_clicked();
        EXPECT_EQ(pens.chosen, chosen);
        EXPECT_EQ(pens.in_use, chosen);
        EXPECT_EQ(pens.table.LeftBorder, before.LeftBorder);
        EXPECT_EQ(pens.table.Widths, before.Widths);
        if (c.message) {
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_TRUE(dialogs.shown[0].text.startsWith(QString::fromLatin1(c.message)));
        } else {
            EXPECT_TRUE(dialogs.shown.empty());
        }
    }
}

TEST_F(PenScreen, LoadTakesAGoodFileAndAFailedSaveIsTold)
{
    penfile::PenTable other;
    other.Widths[9] = 44;
    other.Checksum = 1;
    write("Other.Pen", QByteArray::fromStdString(penfile::pen_file_text(other)));
    // Pen 2 is opaque by configuration, although the file being loaded does not say so.
    pens.opaque_pens = {2};
    auto s = screen();
    answer = file("Other.Pen");
    s->load_clicked();
    EXPECT_EQ(pens.chosen, answer);
    EXPECT_EQ(pens.table.Widths[9], 44);
    EXPECT_EQ(pens.table.Patterns[2], penfile::opaque_pattern);
    EXPECT_TRUE(control<QRadioButton>(s, "CheckSumOn")->isChecked());
    // Width 44 is list index 40, so the grid itself was refreshed, not just the stored table.
    EXPECT_EQ(s->model()->data(s->model()->index(9, 1), Qt::EditRole).toInt(), 40);
    // Turning pen 2 opaque during the load does not count as a user's edit.
    EXPECT_FALSE(s->table_edited());

    // The parent folder does not exist, so the write fails, the user is told and the chosen file
    // stays the one loaded before.
    answer = file("no such folder/New.Pen");
    EXPECT_FALSE(s->save_clicked());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("The pen file could not be written:")));
    EXPECT_EQ(pens.chosen, file("Other.Pen"));
    // The opaque pen goes out as the opaque name, and comes back opaque.
    answer = file("Again.Pen");
    ASSERT_TRUE(s->save_clicked());
    EXPECT_TRUE(read(answer).contains("\r\nPen2Pattern=16 - Opaque\r\n"));
}

}  // namespace
}  // namespace sendix::pens
