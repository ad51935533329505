// Pen files: the exact layout written, tolerant reading, and junk that changes nothing it should not.
#include "penfile/pen_file.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sys/stat.h>

namespace sendix::penfile {
namespace {

// The pattern names as the file holds them, written down here apart from the code's table.
const char* const file_patterns[] = {
    "0 - Solid",   "1 - 50.00%",  "2 - 25.00%",  "3 - 75.00%",  "4 - 12.50%",  "5 - 37.50%",
    "6 - 62.50%",  "7 - 87.50%",  "8 -  6.25%",  "9 - 18.75%",  "10 - 31.25%", "11 - 43.75%",
    "12 - 56.25%", "13 - 68.75%", "14 - 81.25%", "15 - 93.75%",
};

// The table that sample_text spells out by hand, so a value changed here must change there too.
// The values differ from a default table where they can, so a field that was skipped in writing or
// reading shows up in the comparison.
PenTable sample_table()
{
    PenTable t;
    for (int n = 0; n < pen_count; ++n) {
        // Widths run from 4 to 203 and start again at pen 200, so pen 199 has 203 and pen 200 has
        // 4. All lie inside the permitted 4 to 255, so reading them back must not alter them.
        t.Widths[n] = static_cast<std::int16_t>(4 + n % 200);
        t.Patterns[n] = static_cast<std::int16_t>(n % 16);
    }
    t.PlotFileDPI = 200;
    t.ForcePens = 1;
    t.UseColors = 0;
    t.LeftBorder = 254;
    t.RightBorder = 1016;
    t.TopBorder = 0;
    t.BottomBorder = 508;
    t.Checksum = 1;
    t.SyncChar = 2;
    t.EndOfMsg = 3;
    t.StepsPerInch = 1016;
    return t;
}

// The text expected for sample_table, built without calling pen_file_text so that a mistake in the
// writer cannot hide in the expectation too. RevertToUnattend and NumOfCopies are plain text here
// because sample_table sets nothing for them.
std::string sample_text()
{
    std::string s = "[PenSettings]\r\n";
    for (int n = 0; n < 256; ++n) {
        s += "Pen" + std::to_string(n) + "Width=" + std::to_string(4 + n % 200) + "\r\n";
        s += "Pen" + std::to_string(n) + "Pattern=" + file_patterns[n % 16] + "\r\n";
    }
    s += "\r\n[Miscellaneous]\r\nPlotFileDPI=200\r\nForcePens=1\r\nUseColors=0\r\nRevertToUnattend=0\r\n"
         "NumOfCopies=1\r\n\r\n[Borders]\r\nLeftBorder=254\r\nRightBorder=1016\r\nTopBorder=0\r\n"
         "BottomBorder=508\r\n\r\n[Calcomp]\r\nChecksum=On\r\nSyncChar=2\r\nEndOfMsg=3\r\nStepsPerInch=1016\r\n";
    return s;
}

// Swaps one whole value line and keeps its line end. Searching with the line end attached stops
// "Pen3Width=7" from matching the start of a longer number. A line that is not found is reported
// first, and the replace from npos then throws, so a test cannot go on with unedited text.
std::string replace_line(std::string text, const std::string& old_line, const std::string& new_line)
{
    const auto at = text.find(old_line + "\r\n");
    EXPECT_NE(at, std::string::npos) << old_line;
    return text.replace(at, old_line.size(), new_line);
}

// With the defaults, what the text does not supply comes from a fresh table, and no pen is forced
// to opaque.
PenFileLoad parse(const std::string& text, const PenTable& current = PenTable{}, std::vector<int> opaque = {})
{
    return parse_pen_file(text, current, opaque);
}

TEST(PenFile, WritesTheExactLayout)
{
    const std::string text = pen_file_text(sample_table());
    EXPECT_EQ(text, sample_text());
    // The one-digit percentage is padded to two spaces after the dash. It is written out again
    // here so that a slip in file_patterns cannot hide it.
    EXPECT_NE(text.find("\r\nPen8Pattern=8 -  6.25%\r\n"), std::string::npos);
}

TEST(PenFile, ReadsItsOwnLayoutBack)
{
    const PenFileLoad load = parse(sample_text());
    EXPECT_EQ(load.status, PenFileStatus::Loaded);
    EXPECT_EQ(load.table, sample_table());
    // Bare LF line ends read alike.
    std::string lf = sample_text();
    std::erase(lf, '\r');
    EXPECT_EQ(parse(lf).table, sample_table());
}

TEST(PenFile, FixedLinesAreWrittenWhateverTheFileHeld)
{
    // Both edited values are gone after one read and write, since the expected text is the
    // unedited sample with 0 and 1.
    std::string text = replace_line(sample_text(), "RevertToUnattend=0", "RevertToUnattend=1");
    text = replace_line(text, "NumOfCopies=1", "NumOfCopies=7");
    EXPECT_EQ(pen_file_text(parse(text).table), sample_text());
}

TEST(PenFile, WidthsAreRoundedAndKeptInRange)
{
    // Rounding comes with halves going to the even number, so 4.5 gives 4 and 5.5 gives 6. Results
    // outside the range are pulled to its ends: 2 and -9 to 4, 9999 to 255. Text without a number,
    // or a line without "=", also ends at 4.
    const std::pair<const char*, int> cases[] = {
        {"Pen3Width=2", 4},   {"Pen3Width=4.5", 4}, {"Pen3Width=5.5", 6},    {"Pen3Width=-9", 4},
        {"Pen3Width=abc", 4}, {"Pen3Width", 4},     {"Pen3Width=9999", 255}, {"Pen3Width= 12", 12},
    };
    for (const auto& [line, width] : cases)
        EXPECT_EQ(parse(replace_line(sample_text(), "Pen3Width=7", line)).table.Widths[3], width) << line;
}

TEST(PenFile, PatternIsTheFirstNameContainingTheText)
{
    // The text is trimmed and looked up inside the names in order, so "93.75" finds 15 and the
    // empty text is found in the very first name, 0. Text found nowhere gives 0 as well. Opaque
    // needs its full name: "Opaque" alone falls to 0.
    const std::pair<const char*, int> cases[] = {
        {"5 - 37.50%", 5}, {"  5 - 37.50%  ", 5},           {"Solid", 0},  {"unknown", 0}, {"", 0},
        {"93.75", 15},     {"16 - Opaque", opaque_pattern}, {"Opaque", 0},
    };
    for (const auto& [text, pattern] : cases)
        EXPECT_EQ(pattern_from_text(text), pattern) << text;
    EXPECT_EQ(parse(replace_line(sample_text(), "Pen5Pattern=5 - 37.50%", "Pen5Pattern=Solid")).table.Patterns[5], 0);
}

TEST(PenFile, MiscellaneousValuesOutOfRange)
{
    const PenTable current = sample_table();  // resolution 200
    // The edited text comes from a default table, whose resolution is 400, while the current table
    // has 200. The result 200 therefore can have come from the current table alone, not from a
    // default.
    std::string text = replace_line(pen_file_text(PenTable{}), "PlotFileDPI=400", "PlotFileDPI=250");
    text = replace_line(text, "ForcePens=0", "ForcePens=7");
    text = replace_line(text, "LeftBorder=0", "LeftBorder=99999");
    text = replace_line(text, "Checksum=Off", "Checksum=off");
    const PenTable t = parse(text, current).table;
    EXPECT_EQ(t.PlotFileDPI, 200);  // not a resolution the printer offers: the one in use stays
    EXPECT_EQ(t.ForcePens, 1);
    EXPECT_EQ(t.LeftBorder, 32767);
    EXPECT_EQ(t.Checksum, 1);  // only exactly "Off" is off
    EXPECT_EQ(parse(pen_file_text(PenTable{})).table.Checksum, 0);
}

TEST(PenFile, OpaquePensAreSetOnEveryLoad)
{
    // Pens 3 and 255 are real, the latter being the last one. The entries -1, 256 and 100000 lie
    // outside the table and must be passed over without touching memory beside the pattern array.
    const std::vector<int> opaque{3, 255, -1, 256, 100000};
    const PenFileLoad load = parse(sample_text(), PenTable{}, opaque);
    EXPECT_EQ(load.table.Patterns[3], opaque_pattern);
    EXPECT_EQ(load.table.Patterns[255], opaque_pattern);
    EXPECT_EQ(load.table.Patterns[4], 4);

    // Written as name 16 and read back as opaque, whatever the configuration says then.
    const std::string text = pen_file_text(load.table);
    EXPECT_NE(text.find("\r\nPen3Pattern=16 - Opaque\r\n"), std::string::npos);
    // No opaque list is passed this time, so the opaque patterns must come from the names in the
    // text.
    EXPECT_EQ(parse(text).table, load.table);
}

TEST(PenFile, OtherFirstLinesReadNothing)
{
    const PenTable current = sample_table();
    const std::vector<int> opaque{7};
    std::string old_format = sample_text();
    // The first 13 characters are exactly the header, so the rest of the text stays a valid body.
    // Upper case alone is enough to make it the old format, and none of that body may be read.
    old_format.replace(0, 13, "[PENSETTINGS]");
    const PenFileLoad old_load = parse(old_format, current, opaque);
    EXPECT_EQ(old_load.status, PenFileStatus::OldFormat);
    PenTable expected = current;
    expected.Patterns[7] = opaque_pattern;  // opaque pens still applied
    EXPECT_EQ(old_load.table, expected);

    // The fixed seed gives the same junk on every run, so a failure can be repeated.
    std::mt19937 random(3);
    std::string junk(20000, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    // An empty file, a header with one trailing space and binary junk are all told apart from the
    // old format, yet leave the same table: the current one with pen 7 opaque.
    for (const std::string& text : {std::string(), std::string("[PenSettings] \r\n"), junk}) {
        const PenFileLoad load = parse(text, current, opaque);
        EXPECT_EQ(load.status, PenFileStatus::NotPenFile);
        EXPECT_EQ(load.table, expected);
    }
}

TEST(PenFile, JunkAfterTheHeaderGivesValuesInRange)
{
    std::mt19937 random(11);
    for (int round = 0; round < 20; ++round) {
        std::string text = "[PenSettings]\r\n";
        // The full layout has 531 lines after the header, so 600 lines fill every position and the
        // load counts as complete. The key "K" matches no real key, so the values must be taken by
        // position.
        for (int i = 0; i < 600; ++i) {
            // The remainder keeps its sign, so the numbers run from -2999999 to 999999 and reach
            // far past both ends of every range.
            text += "K=" + std::to_string(static_cast<int>(random()) % 2000000 - 1000000);
            if (random() % 3 == 0)
                text += static_cast<char>(random());
            text += "\r\n";
        }
        const PenFileLoad load = parse(text, PenTable{});
        EXPECT_EQ(load.status, PenFileStatus::Loaded);
        for (int n = 0; n < pen_count; ++n) {
            EXPECT_GE(load.table.Widths[n], min_pen_width);
            EXPECT_LE(load.table.Widths[n], max_pen_width);
            EXPECT_GE(load.table.Patterns[n], 0);
            EXPECT_LE(load.table.Patterns[n], 15);
        }
        // A number that is not an offered resolution leaves the one from the table passed in, so
        // even junk ends with a valid one.
        EXPECT_TRUE(is_plot_resolution(load.table.PlotFileDPI));
        EXPECT_LE(load.table.ForcePens, 1);
    }
}

TEST(PenFile, FileCutShortKeepsWhatWasRead)
{
    const std::string text = sample_text();
    // The cut falls between two lines, after both lines of pen 9. Pens 0 to 9 have been read and
    // pen 10 has not.
    const std::string cut = text.substr(0, text.find("Pen10Width="));
    const std::vector<int> opaque{2};
    const PenFileLoad load = parse(cut, PenTable{}, opaque);
    EXPECT_EQ(load.status, PenFileStatus::CutShort);
    EXPECT_EQ(load.table.Widths[9], sample_table().Widths[9]);
    EXPECT_EQ(load.table.Patterns[2], 2);  // opaque pens are not applied to a partial read
    // The sample has 14 for pen 10, so the minimum here shows that the value stayed as it was in
    // the fresh table.
    EXPECT_EQ(load.table.Widths[10], min_pen_width);
    EXPECT_EQ(parse(text.substr(0, text.size() - 2)).status, PenFileStatus::Loaded);  // last line without its end
    EXPECT_EQ(parse(text.substr(0, text.find("StepsPerInch"))).status, PenFileStatus::CutShort);
}

// Each test gets a fixture of its own, and with it a fresh folder that is removed when the fixture
// is destroyed.
class PenFolder : public testing::Test {
protected:
    std::string path(const char* name) const { return dir.filePath(QString::fromUtf8(name)).toStdString(); }
    QTemporaryDir dir;
};

TEST_F(PenFolder, SavedTableLoadsBackUnchanged)
{
    ASSERT_TRUE(save_pen_file(path("Plan.Pen"), sample_table()).ok);
    const PenFileLoad load = load_pen_file(path("Plan.Pen"), PenTable{}, {});
    EXPECT_EQ(load.status, PenFileStatus::Loaded);
    EXPECT_EQ(load.table, sample_table());
    std::ifstream in(path("Plan.Pen"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), sample_text());
}

TEST_F(PenFolder, UnreadableFilesChangeNothing)
{
    // Nobody writes to this FIFO, so a loader that opened it in the ordinary blocking way would
    // hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(path("fifo.Pen").c_str(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.Pen")));
    for (const char* name : {"fifo.Pen", "folder.Pen", "missing.Pen"}) {
        // Pen 1 is listed as opaque, yet the table must come back untouched. This differs from a
        // readable file with a wrong first line, where the opaque pens are still applied.
        const PenFileLoad load = load_pen_file(path(name), sample_table(), std::vector<int>{1});
        EXPECT_EQ(load.status, PenFileStatus::Unreadable) << name;
        EXPECT_EQ(load.table, sample_table()) << name;
        EXPECT_NE(load.error.find(path(name)), std::string::npos) << load.error;
    }
    const PenFileSave saved = save_pen_file(path("no-folder/x.Pen"), sample_table());
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.error.find("no-folder/x.Pen"), std::string::npos);
}

}  // namespace
}  // namespace sendix::penfile
