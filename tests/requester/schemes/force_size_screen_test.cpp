// The force-size screen with scripted dialogs: defaults, schemes in the
// Settings folder, units, placement and margins, limits, key rules, Save As
// and Delete, and scheme files that must not change anything.
#include "schemes/force_size_settings.h"
#include "../find_control.h"
#include "schemes/force_size_screen.h"

#include "widgets/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace sendix::schemes {

using testing_controls::control;
namespace {

// Widgets need a QApplication, and a process may hold only one, so it is made on the first call
// and reused. Qt keeps references to argc and argv for as long as the application lives, hence the
// statics; the object is never deleted.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "requester_schemes_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

using Kind = widgets::ScriptedDialogs::Kind;

// Builds the twelve-line file without the code under test, so a fault in the writer cannot hide
// one in the reader. placement counts from 1 to 5 in flag order: 3 gives False, False, True,
// False, False, which is Center. margins must hold four texts in the order top, bottom, right,
// left.
QByteArray scheme_lines(const char* roll, const char* length, const char* scale, int placement, const char* margins[4])
{
    QByteArray out = QByteArray(roll) + "\r\n" + length + "\r\n" + scale + "\r\n";
    for (int p = 1; p <= 5; ++p)
        out += p == placement ? "True\r\n" : "False\r\n";
    for (int m = 0; m < 4; ++m)
        out += QByteArray(margins[m]) + "\r\n";
    return out;
}

// Runs the real screen on a temporary Settings folder, with scripted dialogs in place of message
// boxes. The screens of one test share the dialogs object, so messages pile up in shown across
// them, and a test that counts messages has to clear it between steps.
class ForceSizeScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        application();
        ASSERT_TRUE(site.isValid());
        // Only the path is set here. The folder is left out so that tests can see the screen
        // create it, or find something else in its place.
        settings = QDir(site.path()).filePath(QStringLiteral("Settings"));
    }

    // Creates the folder on demand and writes the bytes untranslated. The file closes when f goes
    // out of scope, so it is complete for a screen opened next.
    void write(const char* name, const QByteArray& bytes)
    {
        QDir().mkpath(settings);
        QFile f(QDir(settings).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The screen lists the folder and loads its first scheme while being constructed, so scheme
    // files have to be written before this call.
    std::unique_ptr<ForceSizeScreen> screen(const char* units)
    {
        return std::make_unique<ForceSizeScreen>(settings, QString::fromLatin1(units), dialogs);
    }

    static QStringList names(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

    // Setting the index from code does not emit activated as a user's pick does, so the handler is
    // called directly afterwards. The name must match the list entry exactly, including letter
    // case.
    void choose(ForceSizeScreen& s, const char* name)
    {
        const int i = control<QComboBox>(&s, "cboSettings")->findText(QString::fromLatin1(name));
        ASSERT_GE(i, 0) << name;
        control<QComboBox>(&s, "cboSettings")->setCurrentIndex(i);
        s.scheme_chosen(i);
    }

    QTemporaryDir site;
    QString settings;
    widgets::ScriptedDialogs dialogs;
    const char* zero_mm[4] = {"0 mm", "0 mm", "0 mm", "0 mm"};
    // Only top and left are non-zero, the pair that the upper left placement enables. Used with
    // Center, these values test that disabled margins are set to zero.
    const char* upper_left_inch[4] = {"1.00\"", "0.00\"", "0.00\"", "2.50\""};
};

TEST_F(ForceSizeScreenTest, DefaultsInEitherUnitAndTheFolderMadeWhenMissing)
{
    auto m = screen("METRIC");
    // The folder did not exist before the constructor ran, so opening the screen made it.
    EXPECT_TRUE(QDir(settings).exists());
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Force Size Screen"));
    EXPECT_EQ(control<QComboBox>(m, "cboSettings")->count(), 0);
    EXPECT_EQ(control<QComboBox>(m, "RollSize")->currentText(), QStringLiteral("914 mm"));
    EXPECT_EQ(control<QComboBox>(m, "RollSize")->itemText(9), QStringLiteral("210 mm"));
    EXPECT_EQ(control<QLineEdit>(m, "txtLength")->text(), QStringLiteral("1219 mm"));
    EXPECT_EQ(control<QComboBox>(m, "EnlargeReduce")->currentText(), QStringLiteral("Scale to Fit"));
    EXPECT_TRUE(control<QRadioButton>(m, "IPCenter")->isChecked());
    // Center is the starting placement and enables no margin, so all four fields show zero and are
    // locked.
    for (QLineEdit* margin : m->txtMargin) {
        EXPECT_EQ(margin->text(), QStringLiteral("0 mm"));
        EXPECT_FALSE(margin->isEnabled());
    }
    EXPECT_FALSE(control<QCheckBox>(m, "chkIgnoreSmaller")->isChecked());
    auto e = screen("ENGLISH");
    EXPECT_EQ(control<QComboBox>(e, "RollSize")->currentText(), QStringLiteral("36.0\""));
    EXPECT_EQ(control<QLineEdit>(e, "txtLength")->text(), QStringLiteral("48.00\""));
    EXPECT_EQ(control<QLineEdit>(e, "txtLength")->maxLength(), 10);
    // An empty folder is a normal start: neither screen may complain that there is no scheme to
    // load.
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(ForceSizeScreenTest, SettingsFolderThatCannotBeMadeIsTold)
{
    // A plain file now occupies the folder's path, so mkdir cannot succeed. The screen must still
    // open, with one message and an empty list.
    QFile blocker(settings);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto s = screen("ENGLISH");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Unable to create Settings Folder"));
    EXPECT_EQ(control<QComboBox>(s, "cboSettings")->count(), 0);
}

TEST_F(ForceSizeScreenTest, DefaultIsListedFirstAndLoadedWithItsPlacementAndMargins)
{
    // This scheme is in millimetres and the default one below in inches, so whichever unit a
    // screen is opened with, one of the two has to be refused.
    write("A0 Sheet.Set", scheme_lines("841 mm", "1189 mm", "100.0%", 3, zero_mm));
    write("default.set", scheme_lines("36.0\"", "60.00\"", "50.0%", 1, upper_left_inch));
    auto s = screen("ENGLISH");
    EXPECT_EQ(names(control<QComboBox>(s, "cboSettings")), (QStringList{"DEFAULT", "A0 Sheet"}));
    EXPECT_EQ(control<QComboBox>(s, "cboSettings")->currentText(), QStringLiteral("DEFAULT"));
    EXPECT_EQ(control<QLineEdit>(s, "txtLength")->text(), QStringLiteral("60.00\""));
    EXPECT_EQ(control<QComboBox>(s, "EnlargeReduce")->currentText(), QStringLiteral("50.0%"));
    EXPECT_TRUE(control<QRadioButton>(s, "IPUpperLeft")->isChecked());
    EXPECT_EQ(s->txtMargin[MarginLeft]->text(), QStringLiteral("2.50\""));
    EXPECT_TRUE(s->txtMargin[MarginTop]->isEnabled());
    EXPECT_FALSE(s->txtMargin[MarginRight]->isEnabled());
    // The scheme's texts are already in inches, so one unit per inch is passed and 60.00" stays
    // 60. The metric case at the end passes 25.4 for the same purpose.
    const ForceSizeValues v = force_size_values(s->scheme(), s->ignore_smaller(), 1.0);
    EXPECT_EQ(v.placement, 1);
    EXPECT_DOUBLE_EQ(v.length, 60);
    EXPECT_DOUBLE_EQ(v.force_scale, 50);
    EXPECT_DOUBLE_EQ(v.margins[MarginLeft], 2.5);

    // A scheme of the other units is refused and changes nothing.
    choose(*s, "A0 Sheet");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Can not load A0 Sheet because the program is currently configured for English"));
    EXPECT_EQ(control<QLineEdit>(s, "txtLength")->text(), QStringLiteral("60.00\""));

    // Cleared so that the single message counted next belongs to the metric screen, which tries
    // DEFAULT while opening and refuses it for its units.
    dialogs.shown.clear();
    auto m = screen("METRIC");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              QStringLiteral("Can not load DEFAULT because the program is currently configured for Metric"));
    choose(*m, "A0 Sheet");
    EXPECT_EQ(control<QComboBox>(m, "RollSize")->currentText(), QStringLiteral("841 mm"));
    EXPECT_DOUBLE_EQ(force_size_values(m->scheme(), false, 25.4).roll_width, 841 / 25.4);
}

// The run's values start without a window exactly where the screen starts,
// so that a force-sized job written before the screen ever opened goes out
// with what the screen would have shown.
TEST_F(ForceSizeScreenTest, RunValuesStartWhereTheScreenStarts)
{
    // Covers both known units, another letter case and a unit that is neither. The folder holds no
    // scheme in this loop, so the comparison is between the bare defaults.
    for (const char* units : {"ENGLISH", "METRIC", "Metric", "other"}) {
        ForceSizeSettings values(settings, QString::fromLatin1(units));
        EXPECT_EQ(values.scheme(), screen(units)->scheme()) << units << ", no scheme";
    }
    // From here a DEFAULT scheme exists, and both ways of starting must pick it up and agree
    // again.
    write("default.set", scheme_lines("36.0\"", "60.00\"", "50.0%", 1, upper_left_inch));
    ForceSizeSettings values(settings, QStringLiteral("ENGLISH"));
    EXPECT_EQ(values.scheme(), screen("ENGLISH")->scheme());
    EXPECT_EQ(values.values().placement, 1);
    EXPECT_DOUBLE_EQ(values.values().margins[MarginLeft], 2.5);
    // A scheme of the other units is not taken: the defaults stay.
    ForceSizeSettings metric(settings, QStringLiteral("METRIC"));
    EXPECT_EQ(metric.scheme(), metric.defaults());
}

TEST_F(ForceSizeScreenTest, BrokenSchemeFilesAreToldAndChangeNothing)
{
    write("Short.Set", "36.0\"\r\n48.00\"\r\n");
    // The length is given because the text starts with a NUL, where a plain C string would end.
    // Repeated 40 times it has 40 line ends, so this file is not refused for being short but for
    // what its lines hold.
    write("Binary.Set", QByteArray("\0\xff\xfe\r\n\"", 6).repeated(40));
    QDir(settings).mkpath(QStringLiteral("Folder.Set"));
    auto s = screen("ENGLISH");
    // Taken after the screen has opened. With no DEFAULT present the opening already tries the
    // first scheme in the list, which may raise a message of its own, so the loop clears shown
    // before each choice.
    const ForceSizeScheme before = s->scheme();
    for (const char* name : {"Short", "Binary"}) {
        SCOPED_TRACE(name);
        dialogs.shown.clear();
        choose(*s, name);
        EXPECT_FALSE(dialogs.shown.empty());
        EXPECT_EQ(control<QLineEdit>(s, "txtLength")->text(), QString::fromStdString(before.Length));
        EXPECT_EQ(control<QComboBox>(s, "RollSize")->currentText(), QString::fromStdString(before.RollSize));
    }
    EXPECT_EQ(control<QComboBox>(s, "cboSettings")->findText(QStringLiteral("Folder")), -1);
}

TEST_F(ForceSizeScreenTest, PlacementRulesAndAChangeEmptiesTheSchemeName)
{
    // Center with non-zero margins in the file: the top margin must read 0.00" later on, not the
    // 1.00" written here.
    write("Plan.Set", scheme_lines("36.0\"", "48.00\"", "Scale to Fit", 3, upper_left_inch));
    auto s = screen("ENGLISH");
    EXPECT_EQ(control<QComboBox>(s, "cboSettings")->currentText(), QStringLiteral("Plan"));
    // click() acts like the user's mouse and runs the connected handlers. The name goes blank
    // because the fields no longer match the file, while last_loaded() keeps Plan so that Save As
    // can propose it.
    control<QRadioButton>(s, "IPLowerLeft")->click();
    EXPECT_TRUE(control<QComboBox>(s, "cboSettings")->currentText().isEmpty());
    EXPECT_EQ(s->last_loaded(), QStringLiteral("Plan"));
    EXPECT_FALSE(s->txtMargin[MarginTop]->isEnabled());
    EXPECT_FALSE(s->txtMargin[MarginRight]->isEnabled());
    EXPECT_EQ(s->txtMargin[MarginTop]->text(), QStringLiteral("0.00\""));
    EXPECT_TRUE(s->txtMargin[MarginBottom]->isEnabled());
    EXPECT_TRUE(s->txtMargin[MarginLeft]->isEnabled());
}

TEST_F(ForceSizeScreenTest, LimitsWhenLeavingAField)
{
    auto e = screen("ENGLISH");
    struct Case {
        const char* typed;
        const char* shown;
    } lengths[] = {{"1000", "600.00\""}, {"0", "0.04\""}, {"12.5", "12.50\""}};
    for (const Case& c : lengths) {
        control<QLineEdit>(e, "txtLength")->setText(QString::fromLatin1(c.typed));
        // Setting text from code moves no focus, so the handler for leaving the field is called by
        // hand.
        e->length_left_box();
        EXPECT_EQ(control<QLineEdit>(e, "txtLength")->text(), QString::fromLatin1(c.shown));
    }
    auto m = screen("METRIC");
    control<QLineEdit>(m, "txtLength")->setText(QStringLiteral("99999 mm"));
    m->length_left_box();
    // The same upper limit in metric: 600 inches times 25.4 is 15240 mm.
    EXPECT_EQ(control<QLineEdit>(m, "txtLength")->text(), QStringLiteral("15240 mm"));

    // The enlargement is held between 5 and 3600 percent and gets one decimal and a percent sign,
    // typed or not. Scale to Fit is not a number and must pass through unchanged.
    const Case scales[] = {{"2", "5.0%"}, {"4000%", "3600.0%"}, {"7", "7.0%"}, {"Scale to Fit", "Scale to Fit"}};
    for (const Case& c : scales) {
        control<QComboBox>(e, "EnlargeReduce")->setEditText(QString::fromLatin1(c.typed));
        e->enlargement_left_box();
        EXPECT_EQ(control<QComboBox>(e, "EnlargeReduce")->currentText(), QString::fromLatin1(c.shown));
    }
    // Margins across the sheet stop at the roll width, along it at the length.
    control<QRadioButton>(e, "IPUpperLeft")->click();
    e->txtMargin[MarginLeft]->setText(QStringLiteral("50"));
    e->margin_left_box(MarginLeft);
    EXPECT_EQ(e->txtMargin[MarginLeft]->text(), QStringLiteral("36.00\""));
    e->txtMargin[MarginTop]->setText(QStringLiteral("700"));
    e->margin_left_box(MarginTop);
    EXPECT_EQ(e->txtMargin[MarginTop]->text(), QStringLiteral("12.50\""));
}

TEST_F(ForceSizeScreenTest, KeysInMeasurementsAndTheEnlargement)
{
    auto e = screen("ENGLISH");
    // With everything selected, the first key replaces the old value instead of being inserted
    // into it.
    control<QLineEdit>(e, "txtLength")->selectAll();
    // The letter is dropped, and the remaining 24.5 shows as 24.50" without the leaving handler
    // being called. In metric, the decimal point is dropped as well, so 5.00 becomes 500 mm.
    QTest::keyClicks(control<QLineEdit>(e, "txtLength"), QStringLiteral("2a4.5"));
    EXPECT_EQ(control<QLineEdit>(e, "txtLength")->text(), QStringLiteral("24.50\""));
    auto m = screen("METRIC");
    control<QLineEdit>(m, "txtLength")->selectAll();
    QTest::keyClicks(control<QLineEdit>(m, "txtLength"), QStringLiteral("5.00"));
    EXPECT_EQ(control<QLineEdit>(m, "txtLength")->text(), QStringLiteral("500 mm"));
    control<QComboBox>(e, "EnlargeReduce")->setEditText(QString());
    // The keys go to the line edit inside the combo box. The x is dropped and the percent sign
    // kept; the text stays 75% because the one-decimal form is only applied on leaving the field.
    QTest::keyClicks(control<QComboBox>(e, "EnlargeReduce")->lineEdit(), QStringLiteral("7x5%"));
    EXPECT_EQ(control<QComboBox>(e, "EnlargeReduce")->currentText(), QStringLiteral("75%"));
}

TEST_F(ForceSizeScreenTest, SaveAsProposesTheLastSchemeAndWritesTwelveLines)
{
    write("Plan.Set", scheme_lines("36.0\"", "48.00\"", "Scale to Fit", 3, upper_left_inch));
    auto s = screen("ENGLISH");
    control<QLineEdit>(s, "txtLength")->setText(QStringLiteral("20.00\""));
    // setText does not emit textEdited as typing does, so the edit is reported by hand.
    s->scheme_edited();
    // Queues what the user does in the next dialog; the returned code stands for the button that
    // closed it. The checks inside run while save_as_clicked() is still waiting for the dialog.
    dialogs.dialog_actions.push_back([](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("txtName"));
        EXPECT_EQ(name->text(), QStringLiteral("Plan"));
        EXPECT_EQ(name->maxLength(), 30);
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("lblName"))->text(), QStringLiteral("Setting Name:"));
        // Moves the cursor to the end without selecting, so the keys extend Plan instead of
        // replacing it. The slash is refused as it is typed, which leaves Plan B2 as the file
        // name.
        name->end(false);
        QTest::keyClicks(name, QStringLiteral(" B/2"));
        return int(QDialog::Accepted);
    });
    s->save_as_clicked();
    EXPECT_EQ(dialogs.shown.back().title, QStringLiteral("Save Settings"));
    QFile saved(QDir(settings).filePath(QStringLiteral("Plan B2.Set")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 12);
    EXPECT_TRUE(bytes.startsWith("36.0\"\r\n20.00\"\r\nScale to Fit\r\nFalse\r\nFalse\r\nTrue\r\n"));
    EXPECT_EQ(control<QComboBox>(s, "cboSettings")->currentText(), QStringLiteral("Plan B2"));

    // A cancelled name dialog writes nothing.
    s->save_as_clicked();
    EXPECT_EQ(QDir(settings).entryList(QDir::Files).size(), 2);
}

TEST_F(ForceSizeScreenTest, DeleteRefusesDefaultAndAsksForOthers)
{
    write("DEFAULT.SET", scheme_lines("36.0\"", "48.00\"", "Scale to Fit", 3, upper_left_inch));
    write("Old.Set", scheme_lines("36.0\"", "30.00\"", "Scale to Fit", 3, upper_left_inch));
    auto s = screen("ENGLISH");
    // The screen opened on DEFAULT, so this is a request to delete it: it must end in a refusal,
    // with no question asked.
    s->delete_clicked();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("You can not delete the DEFAULT setting.\rIf you want to change "
                                                    "the DEFAULT vaules,\ruse Save As to replace the settings."));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("Can not Delete Settings"));
    EXPECT_EQ(dialogs.shown[0].icon, widgets::Icon::Exclamation);

    choose(*s, "Old");
    // No answer is scripted yet, which counts as No, so both entries stay. The question shows the
    // name in capitals although the list has Old.
    s->delete_clicked();  // No: kept
    EXPECT_EQ(dialogs.shown.back().text, QStringLiteral("Are you sure you want to remove the setting: OLD?"));
    EXPECT_EQ(dialogs.shown.back().buttons, widgets::Buttons::YesNo);
    EXPECT_EQ(control<QComboBox>(s, "cboSettings")->count(), 2);
    dialogs.answers = {widgets::Answer::Yes};
    // After a Yes the file is removed, the list is rebuilt without it, and the selection falls
    // back to DEFAULT.
    s->delete_clicked();
    EXPECT_EQ(names(control<QComboBox>(s, "cboSettings")), QStringList{"DEFAULT"});
    EXPECT_EQ(control<QComboBox>(s, "cboSettings")->currentText(), QStringLiteral("DEFAULT"));
    EXPECT_FALSE(QFile::exists(QDir(settings).filePath(QStringLiteral("Old.Set"))));
}

}  // namespace
}  // namespace sendix::schemes
