// Force-size schemes: the twelve-line file, units, the folder listing and the job values.
#include "schemes/force_size_scheme.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace sendix::schemes {
namespace {

// The fixture most tests here compare against. Margins run top, bottom, right, left, and only
// bottom and left are non-zero because those are the two that LowerLeft enables. metric_text below
// is this same scheme as bytes, so a change to one needs the same change in the other.
ForceSizeScheme metric_scheme()
{
    ForceSizeScheme s;
    s.RollSize = "914 mm";
    s.Length = "1219 mm";
    s.EnlargeReduce = "66.7%";
    s.placement = Placement::LowerLeft;
    s.Margins = {"0 mm", "10 mm", "0 mm", "25 mm"};
    return s;
}

// Three texts, five placement flags, then four margins, each line closed by CR LF, the last one
// too. The flags stand for UpperLeft, UpperRight, Center, LowerLeft and LowerRight in that order,
// so the True on the fourth flag is LowerLeft.
const char metric_text[] = "914 mm\r\n1219 mm\r\n66.7%\r\nFalse\r\nFalse\r\nFalse\r\nTrue\r\nFalse\r\n"
                           "0 mm\r\n10 mm\r\n0 mm\r\n25 mm\r\n";

TEST(ForceSizeScheme, WritesTwelveLines)
{
    EXPECT_EQ(scheme_file_text(metric_scheme()), metric_text);
    // The placement is left unset on purpose: the True on the third flag of the expected text
    // shows that a new scheme starts as Center.
    ForceSizeScheme english;
    english.RollSize = "36.0\"";
    english.Length = "48.00\"";
    english.EnlargeReduce = "Scale to Fit";
    english.Margins = {"0.00\"", "0.00\"", "0.00\"", "0.00\""};
    EXPECT_EQ(scheme_file_text(english), "36.0\"\r\n48.00\"\r\nScale to Fit\r\nFalse\r\nFalse\r\nTrue\r\n"
                                         "False\r\nFalse\r\n0.00\"\r\n0.00\"\r\n0.00\"\r\n0.00\"\r\n");
}

TEST(ForceSizeScheme, LineEndsInsideATextCannotShiftTheLines)
{
    ForceSizeScheme s = metric_scheme();
    // Written as it stands, this value would make thirteen lines, and the enlargement, the flags
    // and the margins would each be read one line late. CR and LF each become one space instead,
    // which is why two spaces are expected between 12 and 19.
    s.Length = "12\r\n19 mm";
    const SchemeLoad load = parse_scheme_file(scheme_file_text(s), ForceSizeScheme{}, "METRIC");
    EXPECT_EQ(load.scheme.Length, "12  19 mm");
    EXPECT_EQ(load.scheme.Margins, metric_scheme().Margins);
}

TEST(ForceSizeScheme, ReadsItsOwnFileBackWithEitherLineEnd)
{
    // The unit is spelled in mixed case here and in capitals below, so its letter case must not
    // matter to the parser.
    const SchemeLoad load = parse_scheme_file(metric_text, ForceSizeScheme{}, "Metric");
    EXPECT_EQ(load.status, SchemeStatus::Loaded);
    EXPECT_EQ(load.scheme, metric_scheme());
    std::string lf = metric_text;
    // Dropping the CRs leaves the same twelve lines ended by LF alone, and they must parse to an
    // equal scheme.
    std::erase(lf, '\r');
    EXPECT_EQ(parse_scheme_file(lf, ForceSizeScheme{}, "METRIC").scheme, metric_scheme());
}

TEST(ForceSizeScheme, SchemeOfTheOtherUnitsChangesNothing)
{
    // The scheme passed in as current is what a refused file hands back. It differs from the inch
    // text in every measurement, so a partial load would show up in the comparison.
    const ForceSizeScheme current = metric_scheme();
    const std::string inches = "36.0\"\r\n48.00\"\r\nScale to Fit\r\nFalse\r\nFalse\r\nTrue\r\nFalse\r\nFalse\r\n"
                               "0.00\"\r\n0.00\"\r\n0.00\"\r\n0.00\"\r\n";
    EXPECT_EQ(parse_scheme_file(inches, current, "METRIC").status, SchemeStatus::OtherUnits);
    EXPECT_EQ(parse_scheme_file(inches, current, "METRIC").scheme, current);
    EXPECT_EQ(parse_scheme_file(metric_text, current, "english").status, SchemeStatus::OtherUnits);
    EXPECT_EQ(parse_scheme_file(inches, current, "English").status, SchemeStatus::Loaded);
    EXPECT_FALSE(scheme_fits_units("914 mm", "MILLIMETRES"));  // neither system fits an unknown unit
}

TEST(ForceSizeScheme, ShortOrJunkFilesChangeNothing)
{
    const ForceSizeScheme current = metric_scheme();
    // No text at all, two lines out of twelve, and 2000 NUL bytes without a line end. The test
    // only asks for a status other than Loaded, so it does not fix which failure each one reports.
    for (const std::string& text : {std::string(), std::string("914 mm\r\n1219 mm\r\n"), std::string(2000, '\0')}) {
        const SchemeLoad load = parse_scheme_file(text, current, "METRIC");
        EXPECT_NE(load.status, SchemeStatus::Loaded);
        EXPECT_EQ(load.scheme, current);
    }
}

TEST(ForceSizeScheme, PlacementLinesActAsExclusiveChoices)
{
    struct Case {
        const char* lines;  // the five placement lines, joined
        Placement start;
        Placement expected;
    };
    // The flags are applied from top to bottom. In the third case the first line picks UpperLeft
    // and the fourth then replaces it with LowerLeft; in the fourth case the False on the Center
    // line clears the starting choice and nothing sets another.
    const Case cases[] = {
        {"True\nFalse\nFalse\nFalse\nFalse", Placement::Center, Placement::UpperLeft},
        {"False\nFalse\nFalse\nFalse\n-1", Placement::Center, Placement::LowerRight},  // a non-zero number is true
        {"true\nFalse\nFalse\nTrue\nFalse", Placement::Center, Placement::LowerLeft},  // the later choice wins
        {"False\nFalse\nFalse\nFalse\nFalse", Placement::Center, Placement::None},     // clearing the chosen one
        {"yes\nFalse\nFalse\nFalse\nFalse", Placement::UpperLeft, Placement::None},    // other text is false
    };
    for (const Case& c : cases) {
        ForceSizeScheme current;
        // The starting placement matters because a False line can clear a choice that was already
        // there, so a case is only complete with its start.
        current.placement = c.start;
        // Three texts, the five flags and four margins make the twelve lines. The mm values keep
        // the file in step with METRIC; otherwise it would be refused for its units before the
        // flags counted.
        const std::string text = std::string("1 mm\n2 mm\nScale to Fit\n") + c.lines + "\n0 mm\n0 mm\n0 mm\n0 mm\n";
        EXPECT_EQ(parse_scheme_file(text, current, "METRIC").scheme.placement, c.expected) << c.lines;
    }
}

TEST(ForceSizeScheme, PlacementEnablesItsMargins)
{
    using M = std::array<bool, 4>;  // top, bottom, right, left
    // Center takes no margin. A corner takes the two edges that meet in it, so UpperLeft enables
    // top and left, the first and last entries.
    EXPECT_EQ(enabled_margins(Placement::Center), (M{false, false, false, false}));
    EXPECT_EQ(enabled_margins(Placement::UpperLeft), (M{true, false, false, true}));
    EXPECT_EQ(enabled_margins(Placement::UpperRight), (M{true, false, true, false}));
    EXPECT_EQ(enabled_margins(Placement::LowerLeft), (M{false, true, false, true}));
    EXPECT_EQ(enabled_margins(Placement::LowerRight), (M{false, true, true, false}));
}

TEST(ForceSizeScheme, JobValuesInInches)
{
    // 25.4 is the number of file units in an inch, so 914 mm becomes 914 / 25.4 = 35.984 and 1219
    // mm becomes 47.992. Placement is numbered from 1 in flag order, which makes LowerLeft 4.
    const ForceSizeValues v = force_size_values(metric_scheme(), true, 25.4);
    EXPECT_EQ(v.placement, 4);
    EXPECT_TRUE(v.ignore_smaller);
    EXPECT_NEAR(v.roll_width, 35.984, 0.001);
    EXPECT_NEAR(v.length, 47.99, 0.01);
    EXPECT_DOUBLE_EQ(v.force_scale, 66.7);
    EXPECT_NEAR(v.margins[MarginBottom], 10 / 25.4, 1e-12);
    EXPECT_NEAR(v.margins[MarginLeft], 25 / 25.4, 1e-12);
    ForceSizeScheme fit = metric_scheme();
    // The text choice has no percentage, so the job carries 0 as its scale.
    fit.EnlargeReduce = "Scale to Fit";
    EXPECT_EQ(force_size_values(fit, false, 25.4).force_scale, 0.0);
}

// Each test gets its own temporary directory, removed again when the fixture goes. The Settings
// folder inside it does not exist until put(), the test or the code under test makes it.
class SettingsFolder : public testing::Test {
protected:
    std::string folder() const { return dir.filePath(QStringLiteral("Settings")).toStdString(); }
    void put(const std::string& name, const std::string& text) const
    {
        QDir().mkpath(QString::fromStdString(folder()));
        // Binary mode keeps the CR LF pairs as given on every platform. The stream is a temporary,
        // so the file is flushed and closed before put() returns and can be read at once.
        std::ofstream(folder() + "/" + name, std::ios::binary) << text;
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFolder, MissingFolderIsCreated)
{
    // Nothing has created the folder yet, so listing it has to do so and still report success with
    // no names.
    const SchemeList list = list_schemes(folder());
    EXPECT_TRUE(list.ok);
    EXPECT_TRUE(list.names.empty());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder())).isDir());
    // A file in the way cannot become the folder.
    std::ofstream(dir.filePath(QStringLiteral("Blocked")).toStdString()) << "x";
    EXPECT_FALSE(list_schemes(dir.filePath(QStringLiteral("Blocked")).toStdString()).ok);
}

TEST_F(SettingsFolder, DefaultComesFirstInAnyLetterCase)
{
    // The extension matches in any letter case and the name ends at the first dot, so two.dots.Set
    // is listed as two. Notes.txt has another extension and .Set has no name, so neither appears.
    // After DEFAULT, capitals sort before small letters, which puts Plans ahead of a0.
    for (const char* name : {"Plans.Set", "a0.set", "default.SET", "Notes.txt", "two.dots.Set", ".Set"})
        put(name, metric_text);
    // A directory with a matching name must not be offered as a scheme.
    QDir(QString::fromStdString(folder())).mkdir(QStringLiteral("Folder.Set"));
    EXPECT_EQ(list_schemes(folder()).names, (std::vector<std::string>{"DEFAULT", "Plans", "a0", "two"}));
}

TEST_F(SettingsFolder, WithoutDefaultTheListStartsWithTheFirstScheme)
{
    put("B.Set", metric_text);
    put("A.Set", metric_text);
    EXPECT_EQ(list_schemes(folder()).names, (std::vector<std::string>{"A", "B"}));
}

TEST_F(SettingsFolder, ListStopsAt99Schemes)
{
    // Starting at 1000 keeps the numbers at four digits, so text order equals number order. The
    // cap counts schemes besides DEFAULT: S1000 to S1098 are 99 names, and DEFAULT makes the list
    // 100 long.
    for (int i = 0; i < 120; ++i)
        put("S" + std::to_string(1000 + i) + ".Set", metric_text);
    put("DEFAULT.SET", metric_text);
    const SchemeList list = list_schemes(folder());
    ASSERT_EQ(list.names.size(), 100u);
    EXPECT_EQ(list.names.front(), "DEFAULT");
    EXPECT_EQ(list.names.back(), "S1098");
}

TEST_F(SettingsFolder, SaveLoadAndDelete)
{
    QDir().mkpath(QString::fromStdString(folder()));
    const SchemeChange saved = save_scheme(folder(), "Plans A-1_x", metric_scheme());
    ASSERT_TRUE(saved.ok) << saved.error;
    std::ifstream in(folder() + "/Plans A-1_x.Set", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), metric_text);

    // The name is padded and in other letter case, yet must find Plans A-1_x.Set. The scheme
    // passed in is a default one, so equality with metric_scheme() can only come from the file.
    const SchemeLoad load = load_scheme(folder(), " plans a-1_X ", ForceSizeScheme{}, "METRIC");
    EXPECT_EQ(load.status, SchemeStatus::Loaded);
    EXPECT_EQ(load.scheme, metric_scheme());

    EXPECT_TRUE(delete_scheme(folder(), "PLANS A-1_X").ok);
    EXPECT_TRUE(list_schemes(folder()).names.empty());
    EXPECT_EQ(load_scheme(folder(), "Plans A-1_x", metric_scheme(), "METRIC").status, SchemeStatus::Unreadable);
}

TEST_F(SettingsFolder, NamesThatCouldLeaveTheFolderAreRefused)
{
    QDir().mkpath(QString::fromStdString(folder()));
    // A name with a dot would be cut at that dot by the listing, and separators would change the
    // path. The last entry has 31 characters; the 30 accepted below mark the limit.
    for (const char* name : {"", "../escape", "a/b", "dot.name", "tab\tname", "1234567890123456789012345678901"})
        EXPECT_FALSE(save_scheme(folder(), name, metric_scheme()).ok) << name;
    EXPECT_TRUE(is_scheme_name("123456789012345678901234567890"));
    put("DEFAULT.SET", metric_text);
    // DEFAULT may be saved over but not deleted, whatever its letter case or padding, and the list
    // afterwards proves the file is still there.
    for (const char* name : {"default", " DEFAULT ", "", "..", "a/b"})
        EXPECT_FALSE(delete_scheme(folder(), name).ok) << name;
    EXPECT_EQ(list_schemes(folder()).names, std::vector<std::string>{"DEFAULT"});
}

TEST_F(SettingsFolder, UnreadableSchemeFilesChangeNothing)
{
    put("Short.Set", "914 mm\r\n");
    QDir(QString::fromStdString(folder())).mkdir(QStringLiteral("Dir.Set"));
    // A file that is too short, a directory and a name with no file take different ways to fail,
    // but each must return the current scheme and a message to show.
    for (const char* name : {"Short", "Dir", "Missing"}) {
        const SchemeLoad load = load_scheme(folder(), name, metric_scheme(), "METRIC");
        EXPECT_NE(load.status, SchemeStatus::Loaded) << name;
        EXPECT_EQ(load.scheme, metric_scheme()) << name;
        EXPECT_FALSE(load.error.empty()) << name;
    }
}

}  // namespace
}  // namespace sendix::schemes
