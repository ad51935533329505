// The command line and list files.
#include <gtest/gtest.h>

#include "tests/viewer/app/views/drawing_fixture.h"
#include "viewer/app/settings/command_line.h"
#include "viewer/app/settings/list_file.h"

namespace corvina::settings {
namespace {

// usage_error comes last with a default, so only the rows that expect an error name it.
struct Line_Case {
    const char* name;
    std::vector<std::string> args;
    bool list_mode;
    Shell_Command command;
    std::string file;
    bool embedding;
    bool usage_error = false;
};

class CommandLineParse : public ::testing::TestWithParam<Line_Case> { };

TEST_P(CommandLineParse, GivesModeCommandAndFile)
{
    const Line_Case& c = GetParam();
    const Command_Line line = parse_command_line(c.args);
    EXPECT_EQ(line.list_mode, c.list_mode);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.file, c.file);
    EXPECT_EQ(line.embedding, c.embedding);
    // Only the presence of a message is compared, so its wording can change freely; the text is
    // shown when the check fails.
    EXPECT_EQ(!line.usage_error.empty(), c.usage_error) << line.usage_error;
}

// Only a lone lower-case m after "-" or "/" gives list mode: "-M" and "-mx" are passed over like
// other unknown flags. A slash argument that is no flag stays a file name, as "/home/u/a.tlc"
// shows. Without a file the command is New, with one it is Open, and of several files the first
// one counts. A printing flag keeps its command even when its file or printer is missing, and
// reports the usage error beside it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineParse,
    ::testing::Values(
        Line_Case{"None", {}, false, Shell_Command::New, "", false},
        Line_Case{"OneFile", {"a.tlc"}, false, Shell_Command::Open, "a.tlc", false},
        Line_Case{"ListFlagFirst", {"-m", "list.dat"}, true, Shell_Command::Open, "list.dat", false},
        Line_Case{"ListFlagLast", {"list.dat", "-m"}, true, Shell_Command::Open, "list.dat", false},
        Line_Case{"SlashListFlag", {"/m", "list.dat"}, true, Shell_Command::Open, "list.dat", false},
        Line_Case{"UpperCaseM", {"-M", "list.dat"}, false, Shell_Command::Open, "list.dat", false},
        Line_Case{"UnknownFlags", {"-mx", "-zz", "a.tlc", "b.tlc"}, false, Shell_Command::Open, "a.tlc", false},
        Line_Case{"AbsolutePath", {"/home/u/a.tlc"}, false, Shell_Command::Open, "/home/u/a.tlc", false},
        Line_Case{"Print", {"-p", "a.tlc"}, false, Shell_Command::Print, "a.tlc", false},
        Line_Case{"PrintTo", {"-pt", "a.tlc", "lp", "drv", "port"}, false, Shell_Command::PrintTo, "a.tlc", false},
        Line_Case{"PrintToPrinterOnly", {"-pt", "a.tlc", "lp"}, false, Shell_Command::PrintTo, "a.tlc", false},
        // Printing never falls back: no file, or no printer for "pt".
        Line_Case{"PrintWithoutFile", {"-p"}, false, Shell_Command::Print, "", false, true},
        Line_Case{"PrintToWithoutPrinter", {"-pt", "a.tlc"}, false, Shell_Command::PrintTo, "a.tlc", false, true},
        Line_Case{"PrintToNothing", {"-pt"}, false, Shell_Command::PrintTo, "", false, true},
        Line_Case{"Embedding", {"-Embedding"}, false, Shell_Command::New, "", true},
        Line_Case{"Automation", {"/Automation", "a.tlc"}, false, Shell_Command::Open, "a.tlc", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, SeveralFilesAreAllKeptOutsideListMode)
{
    // The first name goes to file, so more_files starts at the second. A blank inside an argument
    // does not split it.
    EXPECT_EQ(parse_command_line({"a.tlc", "b.tlc", "c d.tlc"}).more_files,
              (std::vector<std::string>{"b.tlc", "c d.tlc"}));
    // In list mode and when printing, further names are dropped and not kept for later.
    EXPECT_TRUE(parse_command_line({"-m", "list.dat", "b.tlc"}).more_files.empty());
    EXPECT_TRUE(parse_command_line({"-p", "a.tlc", "b.tlc"}).more_files.empty());
}

TEST(CommandLine, HelpVersionAndPrinterArguments)
{
    EXPECT_TRUE(parse_command_line({"--help"}).help);
    EXPECT_TRUE(parse_command_line({"--version"}).version);
    // All that follows the file name is kept in order. The printer alone is enough, as the
    // PrintToPrinterOnly row shows.
    EXPECT_EQ(parse_command_line({"-pt", "a.tlc", "lp", "drv", "port"}).printer,
              (std::vector<std::string>{"lp", "drv", "port"}));
}

// The text is a std::string and not a C string because one row holds a NUL byte.
struct List_Case {
    const char* name;
    std::string text;
    std::vector<std::string> names;
};

class ListFileSplit : public ::testing::TestWithParam<List_Case> { };

TEST_P(ListFileSplit, GivesTheNamesInOrder)
{
    EXPECT_EQ(split_list_names(GetParam().text), GetParam().names);
}

// Blanks, tabs, CR, LF and NUL all separate names, and a run of them counts as one. A leading
// quote keeps blanks in the name until the closing quote or the end of the line. A name over the
// limit is dropped whole, not cut short, and the next one is still read; a name of exactly
// max_list_name_bytes is kept. The NUL row gives the length 3, or the string would end after "a".
INSTANTIATE_TEST_SUITE_P(
    Texts, ListFileSplit,
    ::testing::Values(
        List_Case{"TwoOnALineAndOneBelow", "a.tlc b.tlc\r\nc.tlc\r\n", {"a.tlc", "b.tlc", "c.tlc"}},
        List_Case{"RunsOfSeparators", " \t\r\n a \t\t b\n\n\n", {"a", "b"}}, List_Case{"Empty", "", {}},
        List_Case{"OnlySeparators", " \r\n\t ", {}},
        List_Case{"QuotedWithBlanks", "\"/d/My Plans/a b.tlc\" c.tlc", {"/d/My Plans/a b.tlc", "c.tlc"}},
        List_Case{"QuotedWithoutBlanks", "\"a.tlc\"", {"a.tlc"}},
        List_Case{"UnclosedQuoteEndsWithItsLine", "\"a b.tlc\nc.tlc", {"a b.tlc", "c.tlc"}},
        List_Case{"QuoteInsideCutsAtTheLast", "ab\"cd", {"ab"}},
        List_Case{"NulSeparates", std::string("a\0b", 3), {"a", "b"}},
        List_Case{"TooLongNameDropped", std::string(5000, 'x') + " ok.tlc", {"ok.tlc"}},
        List_Case{"LongestNameKept", std::string(max_list_name_bytes, 'y'), {std::string(max_list_name_bytes, 'y')}}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file looks the same to the caller as an empty list.
TEST(ListFile, MissingFileGivesNoNames)
{
    EXPECT_TRUE(read_list_file("/nonexistent/corvina/list.dat").empty());
}

TEST(ListFile, JunkFileGivesNamesWithoutFailing)
{
    corvina_test::Drawings files;
    std::string junk;
    // 131 is odd, so every 256 steps run through each byte value once (0, 131, 6, ...): NULs,
    // quotes and line ends all occur, and the data is the same in every run.
    for (int i = 0; i < 200000; ++i)
        junk += static_cast<char>((i * 131) % 256);
    const auto names = read_list_file(files.write("junk.dat", junk));
    // Which names come out of junk does not matter here; the length limit must hold for all of
    // them.
    for (const std::string& name : names)
        EXPECT_LE(name.size(), max_list_name_bytes);
}

}  // namespace
}  // namespace corvina::settings
