// The print server's own files and rules without a process: RollInfo.Dat
// read and written, the commit record's round trip and its refusal of
// anything not whole, JSON strings that stay valid, the page on the roll,
// and plain names.
#include <gtest/gtest.h>

#include "tools/print-server/commit.h"
#include "tools/print-server/job_files.h"
#include "tools/print-server/job_log.h"
#include "tools/print-server/job_printer.h"
#include "tools/print-server/page_render.h"
#include "tools/print-server/roll_info_file.h"

namespace {

using namespace spoold;

// The status line alone is enough: 212 ft gives 2544 inches. Lines with key and value refine it,
// so length=2533.25 wins over the 211 ft, which would be 2532. A zero width or a negative length
// spoils the whole file, but nan is passed over and the status line's length stays.
TEST(RollInfoFile, ReadsStatusLineAndExactValues)
{
    const struct {
        const char* text;
        bool ok;
        double width;
        double length;
        const char* media;
    } cases[] = {
        {"36\" Bond roll, 212 ft left - Ready\r\n", true, 36, 2544, "Bond"},
        {"24\" Vellum roll, 40 ft left - Ready", true, 24, 480, "Vellum"},
        {"42in roll, 1.5 ft left\r\n", true, 42, 18, ""},
        {"36\" Bond roll, 211 ft left - Ready\r\nwidth=36\r\nlength=2533.25\r\nmedia=Bond\r\nlast-job=x\r\n", true, 36,
         2533.25, "Bond"},
        {"Printer offline\r\n", false, 0, 0, ""},
        {"", false, 0, 0, ""},
        {"36\" Bond roll, 212 ft left\r\nwidth=0\r\n", false, 0, 0, ""},
        {"36\" Bond roll, 212 ft left\r\nlength=-3\r\n", false, 0, 0, ""},
        {"36\" Bond roll, 212 ft left\r\nlength=nan\r\n", true, 36, 2544, "Bond"},
    };
    for (const auto& c : cases) {
        const auto roll = parse_roll_info(c.text);
        ASSERT_EQ(roll.has_value(), c.ok) << c.text;
        // A refused text has no values to compare, and reading roll here would be undefined.
        if (!roll)
            continue;
        EXPECT_DOUBLE_EQ(roll->width, c.width) << c.text;
        EXPECT_DOUBLE_EQ(roll->length, c.length) << c.text;
        EXPECT_EQ(roll->media, c.media) << c.text;
    }
}

TEST(RollInfoFile, WritesWholeFeetDownAndReadsBackExactly)
{
    // 2533.5 / 12 is 211.125 ft, so the status line must say 211.
    Roll_Info roll{36, 2533.5, "Bond", "4650/JOB@t"};
    const std::string text = format_roll_info(roll);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "36\" Bond roll, 211 ft left - Ready");
    const auto back = parse_roll_info(text);
    ASSERT_TRUE(back);
    // If the length were read back from the whole feet it would be 2532, and 1.5 inches would be
    // lost by writing and reading alone.
    EXPECT_DOUBLE_EQ(back->length, 2533.5);
    EXPECT_EQ(back->last_job, "4650/JOB@t");
    roll.length = 0;
    const std::string empty = format_roll_info(roll);
    EXPECT_EQ(empty.substr(0, empty.find("\r\n")), "36\" Bond roll, 0 ft left - Out of paper");
}

// A record has to survive writing and reading unchanged, and a damaged one must give no value at
// all rather than a part of its fields.
TEST(CommitRecord, RoundTripsAndRefusesWhatIsNotWhole)
{
    Commit_Record r;
    r.id = "4650/JOB@2026#1";
    r.job = "JOB";
    r.printed = false;
    r.destination = "JOB-2";
    r.paper_inches = 12.5;
    // A line break and a backslash in one value: unless both are escaped, the reason would spill
    // into the next line of the record or come back altered.
    r.reason = "line one\nline two \\ end";
    r.log_line = "{\"reason\":\"a\\nb\"}";
    const std::string text = format_commit_record(r);
    const auto back = parse_commit_record(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, r.id);
    EXPECT_EQ(back->destination, r.destination);
    EXPECT_EQ(back->reason, r.reason);
    EXPECT_EQ(back->log_line, r.log_line);
    EXPECT_FALSE(back->printed);
    EXPECT_DOUBLE_EQ(back->paper_inches, 12.5);

    EXPECT_FALSE(parse_commit_record(text.substr(0, text.size() - 4)));  // no "end"
    EXPECT_FALSE(parse_commit_record(""));
    Commit_Record escaping = r;
    // format_commit_record writes this destination without complaint; the check sits in the
    // reading, which must not hand out a path that leads elsewhere.
    escaping.destination = "../../etc";
    EXPECT_FALSE(parse_commit_record(format_commit_record(escaping)));
    // Stricter than is_plain_name, which accepts "..a" in a test below: a destination with a
    // leading dot is refused even without a slash.
    escaping.destination = ".hidden";
    EXPECT_FALSE(parse_commit_record(format_commit_record(escaping)));
}

TEST(JobLog, JsonStringsStayValid)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"quote \" and \\", "\"quote \\\" and \\\\\""},
        {"a\nb\r\tc\x01", "\"a\\nb\\r\\tc\\u0001\""},
        {"Gr\xc3\xb6\xc3\x9f"
         "e",
         "\"Gr\xc3\xb6\xc3\x9f"
         "e\""},
        {"Latin-1 \xe9t\xe9", "\"Latin-1 \\u00e9t\\u00e9\""},
        {"cut \xe2\x82", "\"cut \\u00e2\\u0082\""},
        {"surrogate \xed\xa0\x80", "\"surrogate \\u00ed\\u00a0\\u0080\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(json_string(c.in), c.out) << c.in;
}

TEST(RollPage, FitsTurnsOrReducesOntoTheRoll)
{
    // Reduced heights follow height x roll / width, rounded: 1024 x 7200 / 9000 = 819.2 gives 819,
    // and 8000 x 7200 / 100000 gives 576. For 5 lines the result is 0.36, which is raised to 1.
    const struct {
        int width, height, roll;
        bool can_turn;
        int page_height;
        bool turned, reduced;
    } cases[] = {
        {800, 600, 7200, true, 600, false, false},     // fits across
        {7200, 100, 7200, true, 100, false, false},    // exactly the roll's width
        {9000, 1024, 7200, true, 9000, true, false},   // fits turned
        {9000, 1024, 7200, false, 819, false, true},   // tiles that cannot turn: reduced
        {14400, 8000, 7200, true, 4000, false, true},  // too wide either way
        {100000, 8000, 7200, true, 576, false, true},
        {100000, 5, 7200, false, 1, false, true},  // never less than one line
    };
    for (const auto& c : cases) {
        // A roll of c.roll pixels at 100 dpi, the record's defaults.
        const Page_Layout page = plan_job_page(Page_Settings{}, c.width, c.height, 100, c.roll / 100.0, c.can_turn);
        EXPECT_TRUE(page.problem.empty()) << page.problem;
        EXPECT_EQ(page.page_width, c.roll);
        EXPECT_EQ(page.page_height, c.page_height) << c.width << "x" << c.height;
        EXPECT_EQ(page.turned, c.turned) << c.width << "x" << c.height;
        EXPECT_EQ(page.reduced, c.reduced) << c.width << "x" << c.height;
    }
}

TEST(JobFiles, PlainNamesOnly)
{
    // Dots are harmless inside a longer name; just the exact names "." and ".." and anything with
    // a slash are refused below.
    for (const char* good : {"a.tlc", "Long plan name.PTR", "..a", "a..b"})
        EXPECT_TRUE(is_plain_name(good)) << good;
    for (const char* bad : {"", ".", "..", "../a", "/etc/passwd", "a/b"})
        EXPECT_FALSE(is_plain_name(bad)) << bad;
    // The index counts from 0 and the file name from 01. Each space or parenthesis becomes its own
    // underscore, hence two in a row before rev. Page 1 adds no suffix, page 3 adds -p3.
    EXPECT_EQ(pdf_name(0, "Site plan (rev 2).plt", 1), "01-Site_plan__rev_2_.plt.pdf");
    EXPECT_EQ(pdf_name(11, "a.pdf", 3), "12-a.pdf-p3.pdf");
}

}  // namespace
