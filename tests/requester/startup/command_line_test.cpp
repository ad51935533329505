// The command line: splitting, options, --version and --help, the usage message.
#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace sendix::startup {
namespace {

// One row for split_command_line. The text is UTF-8 and also labels a failure; expected holds the
// arguments in order, so a lost empty argument fails the row just as a wrong one does.
struct SplitCase {
    const char* text;
    QStringList expected;
};

TEST(CommandLineSplit, QuotesBlanksAndTabs)
{
    // A quote switches quoting on or off within an argument and is itself dropped; it does not end
    // the argument. So ab"c d"e f gives "abc de", with the inner blank kept, and then "f". Runs of
    // blanks and tabs outside quotes count as one separator and make no empty argument, while an
    // explicit pair of quotes does make one. A quote left open runs to the end of the text.
    const SplitCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {"  a   b\t\tc  ", {"a", "b", "c"}},
        {"\"/plots/site plan.plt\" /S", {"/plots/site plan.plt", "/S"}},
        {"ab\"c d\"e f", {"abc de", "f"}},
        {"\"tab\tinside\"", {"tab\tinside"}},
        {"\"\" x", {"", "x"}},
        {"\"unterminated quote", {"unterminated quote"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(split_command_line(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(CommandLineSplit, TwentyArgumentsAtMost)
{
    // The text holds a0 to a24, each followed by a blank; the blank after the last one adds no
    // argument.
    QString text;
    for (int i = 0; i < 25; ++i)
        text += QStringLiteral("a%1 ").arg(i);
    const QStringList args = split_command_line(text);
    // Asserted rather than expected, because back() on an empty list is not allowed. The last one
    // being a19 shows that the first twenty are kept and a20 to a24 dropped.
    ASSERT_EQ(args.size(), 20);
    EXPECT_EQ(args.back(), QStringLiteral("a19"));
}

// Rows are filled by position. The two flags and the two file names have the same types in pairs,
// so the compiler would not notice a swap: scan comes before usage_error, scan_file before
// command_file.
struct ParseCase {
    QStringList args;
    bool scan, usage_error;
    const char *scan_file, *command_file;
};

TEST(CommandLineOptions, ScanModeAndTheCommandFile)
{
    // The scan option takes the argument after it as the scan file, whatever it looks like. With
    // /S last there is nothing to take: the scan mode is set all the same, together with the usage
    // error, and a file found earlier is kept, as for a.lst. Unknown options such as /x are passed
    // over, and the first plain file wins over later ones, so second.plt is ignored.
    const ParseCase cases[] = {
        {{"/S"}, true, true, "", ""},
        {{"-s", "/tmp/scan.zor"}, true, false, "/tmp/scan.zor", ""},
        {{"/Scan", "/tmp/scan.zor"}, true, false, "/tmp/scan.zor", ""},
        {{"/DTW"}, false, false, "", ""},
        {{"/x", "first.plt", "second.plt"}, false, false, "", "first.plt"},
        {{"/S", "/tmp/s.zor", "job.JOB"}, true, false, "/tmp/s.zor", "job.JOB"},
        {{"a.lst", "/S"}, true, true, "", "a.lst"},
        // The scan file is not looked at again as an option or a file.
        {{"/S", "-weird", "b.plt"}, true, false, "-weird", "b.plt"},
        {{}, false, false, "", ""},
        // Absolute paths begin with "/" here; they are files, not options.
        {{"/srv/scan.zor"}, false, false, "", "/srv/scan.zor"},
        {{"/S", "/srv/scan.zor", "/home/u/a.lst"}, true, false, "/srv/scan.zor", "/home/u/a.lst"},
    };
    // All four results are checked in each row, the usage errors included, so a change to one
    // option cannot quietly disturb another field.
    for (const ParseCase& c : cases) {
        const StartState s = parse_arguments(c.args);
        const QString what = c.args.join(QLatin1Char(' '));
        EXPECT_EQ(s.ScanMode, c.scan) << what.toStdString();
        EXPECT_EQ(s.usage_error, c.usage_error) << what.toStdString();
        // QString compares a null and an empty text as equal, so "" in a row stands for a file
        // that was not given, however the field was left.
        EXPECT_EQ(s.ScanFile, QString::fromUtf8(c.scan_file)) << what.toStdString();
        EXPECT_EQ(s.CommandFile, QString::fromUtf8(c.command_file)) << what.toStdString();
    }
}

TEST(CommandLineOptions, OnlyTwentyArgumentsAreLookedAt)
{
    // Twenty ignored options use up the limit and the only file comes twenty-first. It would
    // become the command file if the limit counted only the arguments that have an effect.
    QStringList args;
    for (int i = 0; i < 20; ++i)
        args << QStringLiteral("/x");
    args << QStringLiteral("late.plt");
    const StartState s = parse_arguments(args);
    // The count is the one after the limit: 21 arguments go in and 20 are reported.
    EXPECT_EQ(s.ArgCount, 20);
    EXPECT_TRUE(s.CommandFile.isEmpty());
}

TEST(CommandLineInfo, VersionAndHelpAnywhereTheFirstCounts)
{
    // The names must match exactly, case and both dashes included, so -version, --Help and /? ask
    // for nothing. The request may stand behind other arguments, and of two requests the earlier
    // one counts.
    const struct {
        QStringList arguments;
        InfoRequest request;
    } cases[] = {
        {{}, InfoRequest::None},
        {{"--version"}, InfoRequest::Version},
        {{"--help"}, InfoRequest::Help},
        {{"/S", "scan.zor", "--help"}, InfoRequest::Help},
        {{"--help", "--version"}, InfoRequest::Help},
        {{"-version", "--Help", "/?"}, InfoRequest::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(info_request(c.arguments), c.request) << c.arguments.join(u' ').toStdString();
    // TREVALON_VERSION is joined to the text at compile time, so it has to be a string literal.
    EXPECT_EQ(version_line(), QStringLiteral("sendix " TREVALON_VERSION));
    EXPECT_TRUE(usage_text().startsWith(QStringLiteral("\nUsage:\n")));
}

TEST(UsageMessage, ExactLinesAndTitle)
{
    // The adjacent literals form one text, compared whole: each blank used for indenting and each
    // newline counts. The reason passed in stands between the fixed "Command line error: " and the
    // empty lines before the usage.
    const QString expected = QStringLiteral("Command line error: Must supply scan data file.\n\n"
                                            "\n"
                                            "Usage:\n"
                                            "  Sendix.exe [Options] [<file>]\n"
                                            "\n"
                                            "      [options] can be zero or more of the following:\n"
                                            "         /S <scan.zor>\n"
                                            "            /S - called from Scan Program\n"
                                            "            this option will show the Request program as if it\n"
                                            "            were a dialog box.  The <scan.zor> file will\n"
                                            "            contain the plot data selected when this program\n"
                                            "            terminates.\n"
                                            "            /DTW    - Show Desktop Windows.\n"
                                            "\n"
                                            "      [<file>] zero or one of the following:\n"
                                            "            .JOB  - file containing a saved job\n"
                                            "            .LST  - file containing a list of files\n"
                                            "            .FNL  - same as .LST\n"
                                            "            any other file is assumed to be a file to be printed.\n"
                                            "\n");
    EXPECT_EQ(usage_message(QStringLiteral("Must supply scan data file.")), expected);
    EXPECT_EQ(usage_title(), QStringLiteral("ZOR Trevalon Usage Error"));
}

}  // namespace
}  // namespace sendix::startup
