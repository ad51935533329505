// The option line as the requester writes it to the parameter file, and as
// a user types it: every field, the source as the rest of the line, and the
// damaged lines that must be refused.
#include <gtest/gtest.h>

#include <string>

#include "tools/vector2tlc/options.h"

namespace {

using vector2tlc::Options;

// Both the split words and the untouched line go in, so the source can keep the blanks that
// splitting loses. An empty result means the line was accepted; otherwise it is the text of the
// problem.
std::string parse(const std::string& line, Options& options)
{
    return vector2tlc::parse_words(vector2tlc::split_line(line), line, options);
}

// Builds 256 groups of number, width and pattern with distinct widths, so a shifted field shows
// up. Pen 0 gives "0,4,0" and pen 255 gives width 259. The modulo keeps patterns within 0 to 16,
// since 17 is refused further down; pen 18 wraps to pattern 1.
std::string pen_groups()
{
    std::string text;
    for (int pen = 0; pen < 256; ++pen)
        text += (pen ? "," : "") + std::to_string(pen) + "," + std::to_string(4 + pen) + "," + std::to_string(pen % 17);
    return text;
}

TEST(OptionLine, RequesterLineGivesEveryField)
{
    Options options;
    // The source has a single blank in its folder and a double one in its name, and the line ends
    // in CR LF: the blanks must survive and the line end must not.
    const std::string line = " -M 256 -o /tmp/RTlc0001.Tlc -p " + pen_groups() +
                             " -d 400 -H RO90; -u -c -B .25,0,1,.5 -C 1,2,3,1016 /home/a b/plan  1.plt\r\n";
    ASSERT_EQ(parse(line, options), "");
    EXPECT_EQ(options.mini_size, 256);
    EXPECT_EQ(options.output, "/tmp/RTlc0001.Tlc");
    EXPECT_EQ(options.pens[0].width, 4);
    EXPECT_EQ(options.pens[255].width, 259);
    EXPECT_EQ(options.pens[16].pattern, 16);
    EXPECT_EQ(options.pens[18].pattern, 1);
    EXPECT_EQ(options.dpi, 400);
    EXPECT_EQ(options.extra_hpgl, "RO90;;");
    EXPECT_TRUE(options.force_pens);
    EXPECT_TRUE(options.use_colors);
    EXPECT_EQ(options.borders[0], 0.25);
    EXPECT_EQ(options.borders[2], 1);
    EXPECT_EQ(options.borders[3], 0.5);
    EXPECT_TRUE(options.calcomp.given);
    EXPECT_EQ(options.calcomp.steps_per_inch, 1016);
    EXPECT_EQ(options.source, "/home/a b/plan  1.plt");
}

TEST(OptionLine, WordsBetweenOptionsAreHpglCommands)
{
    // AddHpglCmd holding bare HP-GL rather than -H.
    Options options;
    // RO90; occurs twice on purpose: before the source it is a command, inside the source it stays
    // part of the path. A semicolon is added after each command word, which doubles the one RO90;
    // already has.
    ASSERT_EQ(parse(" -M 64 -o o.tlc -d 300 RO90; IP0,0,1,1 -u -B 0,0,0,0 -C 0,0,0,0 /a/RO90; b.plt", options), "");
    EXPECT_EQ(options.extra_hpgl, "RO90;;IP0,0,1,1;");
    EXPECT_TRUE(options.force_pens);
    EXPECT_EQ(options.source, "/a/RO90; b.plt");
}

TEST(OptionLine, ShortLinesKeepDefaults)
{
    struct Case {
        const char* name;
        const char* line;
        std::int32_t mini;
        const char* output;
        const char* source;
    };
    const Case cases[] = {
        // A pen file that is not one leaves out pens, resolution and switches.
        {"no pen settings", " -M 512 -o /t/R.Tlc  -B 0,0,0,0 -C 0,0,0,0 /d/x.plt", 512, "/t/R.Tlc", "/d/x.plt"},
        // An empty MiniSize leaves -M before the next option.
        {"empty mini size", " -M  -o /t/R.Tlc -B 0,0,0,0 -C 0,0,0,0 /d/x.plt", 0, "/t/R.Tlc", "/d/x.plt"},
        {"typed by hand", "-o out.tlc plot.hgl", 0, "out.tlc", "plot.hgl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        ASSERT_EQ(parse(c.line, options), "");
        EXPECT_EQ(options.mini_size, c.mini);
        EXPECT_EQ(options.output, c.output);
        EXPECT_EQ(options.source, c.source);
        EXPECT_EQ(options.dpi, vector2tlc::default_dpi);
        EXPECT_EQ(options.pens[7].width, 14);
        EXPECT_FALSE(options.force_pens);
    }
}

TEST(OptionLine, DamagedOptionsAreRefused)
{
    // Except for the lone -o, the bad option comes first and a valid output and source follow, so
    // nothing else in the line explains the refusal.
    const struct {
        const char* line;
        const char* problem;
    } cases[] = {
        {"-o", "-o needs"},
        {"-M 9999 -o a b", "-M"},
        {"-M x -o a b", "-M"},
        {"-p 1,2 -o a b", "-p"},
        {"-p 256,4,0 -o a b", "pen number"},
        {"-p 1,4,17 -o a b", "pattern"},
        {"-p 1,,0 -o a b", "-p"},
        {"-d 0 -o a b", "-d"},
        {"-d 99999 -o a b", "-d"},
        {"-B 1,2,3 -o a b", "-B"},
        {"-B -1,0,0,0 -o a b", "border"},
        {"-C 1,2 -o a b", "-C"},
        {"-x -o a b", "unknown option -x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Options options;
        const std::string problem = parse(c.line, options);
        // An accepted line returns an empty string, in which no fragment is found, so wrongly
        // accepting a line fails here too.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

}  // namespace
