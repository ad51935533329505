// The options' text in VORNELL.INI and the file around it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/settings/viewer_options.h"
#include "viewer/app/settings/vornell_ini.h"

namespace corvina::settings {
namespace {

struct Options_Case {
    const char* name;
    const char* text;
    std::array<int, 11> expected;
};

// These must agree with a default Viewer_Options and with the "Options=1,0,1,0,2,3,0,0,0,1,1"
// lines expected further down; change them together.
constexpr std::array<int, 11> defaults = {1, 0, 1, 0, 2, 3, 0, 0, 0, 1, 1};

class ViewerOptionsParse : public ::testing::TestWithParam<Options_Case> { };

// Parsing is all or nothing: one missing or unreadable number gives all eleven defaults, never a
// mix.
TEST_P(ViewerOptionsParse, GivesElevenValuesOrTheDefaults)
{
    EXPECT_EQ(Viewer_Options::parse(GetParam().text).values(), GetParam().expected);
}

// Blanks and a sign may stand before a number, but a blank before a comma ends the parse. A
// twelfth number is ignored, and one too large for an int becomes 2147483647. In the last row the
// ten short numbers take 20 characters with their commas, so a first number of 60 or more pushes
// the eleventh past the 79.
INSTANTIATE_TEST_SUITE_P(
    Texts, ViewerOptionsParse,
    ::testing::Values(
        Options_Case{"ElevenNumbers", "0,1,2,1,3,0,1,1,1,0,0", {0, 1, 2, 1, 3, 0, 1, 1, 1, 0, 0}},
        Options_Case{"ThreeNumbers", "1,2,3", defaults}, Options_Case{"Empty", "", defaults},
        Options_Case{"TwelveNumbers", "0,1,2,1,3,0,1,1,1,0,0,9", {0, 1, 2, 1, 3, 0, 1, 1, 1, 0, 0}},
        Options_Case{"BlanksAndSigns", " 7, -1,+2,1,3,0,1,1,1,0,0", {7, -1, 2, 1, 3, 0, 1, 1, 1, 0, 0}},
        Options_Case{"BlankBeforeComma", "0 ,1,2,1,3,0,1,1,1,0,0", defaults},
        Options_Case{"LetterLast", "0,1,2,1,3,0,1,1,1,0,x", defaults},
        Options_Case{
            "Overflow", "99999999999999999999,1,2,1,3,0,1,1,1,0,0", {2147483647, 1, 2, 1, 3, 0, 1, 1, 1, 0, 0}},
        // The eleventh number lies beyond the 79 characters the value is read into.
        Options_Case{"BeyondTheBuffer",
                     "0000000000000000000000000000000000000000000000000000000000000000001,1,2,1,3,0,1,1,1,0,0",
                     defaults}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerOptions, FormatReadsBack)
{
    Viewer_Options o = Viewer_Options::from_values({0, 3, 2, 1, 1, 0, 1, 1, 1, 0, 0});
    EXPECT_EQ(o.format(), "0,3,2,1,1,0,1,1,1,0,0");
    // What is written must come back equal, or options would change from one session to the next.
    EXPECT_EQ(Viewer_Options::parse(o.format()), o);
}

class VornellIni : public ::testing::Test {
protected:
    std::string path() const { return (dir.path() + "/VORNELL.INI").toStdString(); }
    // Binary mode keeps the line ends exactly as given, which the byte comparisons below rely on.
    // The stream closes with the statement, so the file is complete before it is read.
    void write(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
    // Each test gets its own fixture and so an empty folder, without VORNELL.INI until something
    // writes it.
    QTemporaryDir dir;
};

TEST_F(VornellIni, WritingOptionsKeepsEveryOtherLine)
{
    write("; shared "
          "profile\r\n[Other]\r\nOptions=keep\r\n\r\n[Corvina]\r\nRequestor=/opt/sendix\r\nOptions=1,2\r\nX=y\r\n");
    // viewer_options() is shared by the whole program and write_viewer_options takes its values
    // from there, so each test sets or reads it before checking. The Options key of [Other] must
    // survive; only the one in [Corvina] is replaced, in its place.
    viewer_options() = Viewer_Options::from_values({0, 1, 2, 1, 3, 0, 1, 1, 1, 0, 0});
    ASSERT_TRUE(write_viewer_options(path()));
    EXPECT_EQ(corvina_test::read_all(path()),
              "; shared profile\r\n[Other]\r\nOptions=keep\r\n\r\n[Corvina]\r\nRequestor=/opt/sendix\r\n"
              "Options=0,1,2,1,3,0,1,1,1,0,0\r\nX=y\r\n");
    EXPECT_EQ(read_requestor_path(path()), "/opt/sendix");
}

TEST_F(VornellIni, MissingFileGivesDefaultsAndIsCreatedAtWrite)
{
    // All zeros differ from the defaults, so the check after reading proves that a missing file
    // resets the values.
    viewer_options() = Viewer_Options::from_values({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    read_viewer_options(path());
    EXPECT_EQ(viewer_options(), Viewer_Options{});
    ASSERT_TRUE(write_viewer_options(path()));
    EXPECT_EQ(corvina_test::read_all(path()), "[Corvina]\r\nOptions=1,0,1,0,2,3,0,0,0,1,1\r\n");
    EXPECT_EQ(read_requestor_path(path()), "");
}

// The section is found whatever its case and its header stays as written. Bare LF line ends come
// out as CRLF.
TEST_F(VornellIni, NewKeyGoesIntoTheExistingSectionBeforeItsBlankLines)
{
    write("[corvina]\nRequestor=r\n\n[Next]\nA=1\n");
    viewer_options() = Viewer_Options{};
    ASSERT_TRUE(write_viewer_options(path()));
    EXPECT_EQ(corvina_test::read_all(path()),
              "[corvina]\r\nRequestor=r\r\nOptions=1,0,1,0,2,3,0,0,0,1,1\r\n\r\n[Next]\r\nA=1\r\n");
}

TEST_F(VornellIni, JunkFileGivesDefaultsAndSurvivesWriting)
{
    std::string junk;
    for (int i = 0; i < 70000; ++i)
        junk += static_cast<char>((i * 7919) % 256);
    // The newline before the header makes it start a line of its own, whatever the junk ends with.
    // The two control characters hold no number, so reading falls back to the defaults.
    write(junk + "\n[Corvina]\nOptions=\x01\x02\n");
    read_viewer_options(path());
    EXPECT_EQ(viewer_options(), Viewer_Options{});
    EXPECT_TRUE(write_viewer_options(path()));
    read_viewer_options(path());
    EXPECT_EQ(viewer_options(), Viewer_Options{});
}

}  // namespace
}  // namespace corvina::settings
