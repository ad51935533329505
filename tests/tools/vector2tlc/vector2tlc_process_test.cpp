// vector2tlc run as the requester runs it: a parameter file, the TLC files
// it leaves (and those it must not), its exit statuses and messages;
// PostScript, EPS and PDF through Ghostscript when it is installed.
#include "tests/file_safe_test_name.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/convert/convert_fixtures.h"
#include "viewer/engine/file_list.h"
#include "viewer/engine/tlc_store.h"

namespace {

namespace fs = std::filesystem;
using convert_test::file_bytes;
using convert_test::Run_Result;
using convert_test::write_bytes;

bool have_ghostscript()
{
    // The shell returns a non-zero status when gs is not on the path, so a missing program and one
    // that fails both count as absent. The output is discarded to keep the test log readable.
    return std::system("gs --version > /dev/null 2>&1") == 0;
}

// The zero defaults double as the failure value: a file that cannot be opened or read yields width
// 0, and the comparisons in the tests fail on it.
struct Tlc_Header {
    std::int32_t width = 0, height = 0, density = 0;
    bool miniview = false;
};

Tlc_Header header_of(const fs::path& path)
{
    Tlc_Header header;
    engine::File_Handle file = engine::File_List::open(path.c_str(), "rb");
    if (!file)
        return header;
    engine::Tlc_Store store({file, 0});
    // A successful read_header is paired with end_read, while the file is closed on both paths. A
    // negative miniview index means the file has none.
    if (store.read_header() == 0) {
        header = {store.width, store.height, store.density(), store.miniview >= 0};
        store.end_read();
    }
    engine::File_List::close(file);
    return header;
}

class Vector2TlcProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process number and test name together keep tests running at the same time out of each
        // other's folders. Clearing the folder first removes what an interrupted run with the same
        // number may have left, which tlc_files would otherwise list.
        folder_ = fs::temp_directory_path() /
                  ("vector2tlc-test-" + std::to_string(::getpid()) + "-" + test_support::file_safe_test_name());
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "with blank");
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The program as the requester starts it; gs, when given, is the
    // Ghostscript it is told to use.
    Run_Result run(std::vector<std::string> arguments, const char* gs = nullptr, const fs::path& temporary = {})
    {
        // A variable is added just when the caller gives a value, so a null gs or an empty
        // temporary path adds nothing to the environment.
        convert_test::Environment environment;
        if (gs)
            environment.emplace_back("VECTOR2TLC_GS", gs);
        if (!temporary.empty())
            environment.emplace_back("TMPDIR", temporary.string());
        return convert_test::run(VECTOR2TLC_TOOL, std::move(arguments), folder_, {}, environment);
    }

    // The parameter file the requester writes for source, then the run.
    Run_Result run_parameters(const fs::path& source, const fs::path& output, const std::string& pens = "")
    {
        // The pens text is pasted straight after the output path, so it must start with a blank of
        // its own. The source goes last and unquoted, because the rest of the line is taken as its
        // path, and CR LF ends the line.
        const fs::path dat = folder_ / "Vector2Tlc.Dat";
        write_bytes(dat, " -M 128 -o " + output.string() + pens + " -B 0,0,0,0 -C 1,0,0,0 " + source.string() + "\r\n");
        return run({"-@", dat.string()});
    }

    // Only these files are left beside the outputs.
    std::vector<std::string> tlc_files() const
    {
        // Known inputs are filtered out instead of .tlc files being picked, so a stray temporary
        // or half-written file is listed and fails the comparison. Any new kind of input file a
        // test writes must be added to this filter. Names come without their folder and are
        // sorted, as directory order is unspecified.
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder_))
            if (entry.is_regular_file() && entry.path().extension() != ".plt" && entry.path().extension() != ".ps" &&
                entry.path().extension() != ".pdf" && entry.path().extension() != ".eps" &&
                entry.path().filename() != "Vector2Tlc.Dat" && entry.path().extension() != ".txt")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

TEST_F(Vector2TlcProgram, ParameterFileConvertsASourceWithBlanksInItsPath)
{
    const fs::path source = folder_ / "with blank" / "my plot.plt";
    write_bytes(source, "IN;SP1;PA0,0;PD4064,0,4064,2032,0,2032,0,0;");
    const fs::path output = folder_ / "RTlc0001.Tlc";
    // Pen 1 at 1 mm: 16 pixels at 400 dpi.
    const Run_Result r = run_parameters(source, output, " -p 1,40,0 -d 400");
    ASSERT_EQ(r.status, 0) << r.err;
    const Tlc_Header header = header_of(output);
    // A plotter unit is 1/40 mm, so 1016 make an inch: 4064 units are 4 inches or 1600 pixels at
    // 400 dpi, and 2032 units are 800. The 16 added pixels are the pen, half of it sticking out on
    // either side of the rectangle.
    EXPECT_EQ(header.width, 1600 + 16);
    EXPECT_EQ(header.height, 800 + 16);
    EXPECT_EQ(header.density, 400);
    EXPECT_TRUE(header.miniview);
    EXPECT_EQ(tlc_files(), std::vector<std::string>{"RTlc0001.Tlc"});
}

TEST_F(Vector2TlcProgram, HelpVersionAndUsage)
{
    const Run_Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("-@ PARAMETER-FILE"), std::string::npos);
    const Run_Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("vector2tlc ") + TREVALON_VERSION + "\n");
    // Status 2 stands for a command line that cannot be used, status 1 for a well-formed one whose
    // file cannot be opened.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    } cases[] = {
        {{}, 2, "no output"},
        {{"-o", "x.tlc"}, 2, "no source"},
        {{"-d", "0", "-o", "x.tlc", "a.plt"}, 2, "-d"},
        {{"-@"}, 2, "-@ needs"},
        {{"-@", "/nonexistent/Vector2Tlc.Dat"}, 1, "cannot open"},
        {{"-o", "x.tlc", "/nonexistent/a.plt"}, 1, "cannot open"},
    };
    for (const auto& c : cases) {
        const Run_Result r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Searching backwards from position 0 can match at the very start only, so this checks
        // that the message begins with the program's name.
        EXPECT_EQ(r.err.rfind("vector2tlc: ", 0), 0u) << r.err;
    }
}

TEST_F(Vector2TlcProgram, BadInputsLeaveNoOutput)
{
    // The PE data breaks off after one byte and has no closing semicolon. The line drawn before it
    // is complete, so this plot belongs to the drawable ones tested after the loop.
    std::string truncated_pe = "IN;PA0,0;PD400,0;PE<=";
    truncated_pe += '\xBF';
    // The too large case moves 2,000,000,000 units, nearly two million inches, yet still fits a
    // signed 32-bit number, so the page limit has to catch it and not the number parsing. The last
    // case selects a pen but draws no line.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "is empty"},
        {"not a plot", "Dear reader, this letter is not a drawing of any kind at all.\n", "not an HP-GL plot"},
        {"calcomp", std::string("\x02\x02\x41\x17\x33", 5), "Calcomp"},
        {"too large", "IN;PA0,0;PD2000000000,0;", "larger than a page"},
        {"nothing drawn", "IN;SP1;", "draws nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = folder_ / "bad.plt";
        write_bytes(source, c.bytes);
        const fs::path dat = folder_ / "Vector2Tlc.Dat";
        // The Calcomp settings are passed in every round, so the other inputs must be told apart
        // by their content although such settings are present.
        write_bytes(dat, " -M 128 -o " + (folder_ / "out.tlc").string() + " -B 0,0,0,0 -C 1,2,3,1016 " +
                             source.string() + "\r\n");
        const Run_Result r = run({"-@", dat.string()});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // The listing skips bad.plt and the parameter file, so an empty result means that neither
        // out.tlc nor a temporary file was left behind.
        EXPECT_TRUE(tlc_files().empty());
    }
    // A damaged but drawable plot converts, with its damage counted.
    const fs::path source = folder_ / "damaged.plt";
    write_bytes(source, truncated_pe);
    const Run_Result r = run({"-o", (folder_ / "out.tlc").string(), source.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("1 damaged"), std::string::npos) << r.err;
}

TEST_F(Vector2TlcProgram, APageThatCutsTheDrawingIsReported)
{
    const fs::path source = folder_ / "cut.plt";
    // The stated length is 4000 units and the line runs to 12000, so two thirds of it are lost.
    // That is a warning: the status stays 0 and the file is still written.
    write_bytes(source, "PS4000,2000;IN;SP1;PA0,0;PD12000,0;");
    const Run_Result cut = run({"-d", "100", "-o", (folder_ / "cut.tlc").string(), source.string()});
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(cut.err.find("beyond the plot size it states"), std::string::npos) << cut.err;
    // The same page with a line ending exactly on the stated size must stay silent, which guards
    // the boundary against a false warning.
    write_bytes(source, "PS4000,2000;IN;SP1;PA0,0;PD4000,0;");
    const Run_Result whole = run({"-d", "100", "-o", (folder_ / "whole.tlc").string(), source.string()});
    ASSERT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.err, "");
}

TEST_F(Vector2TlcProgram, AMissingOutlineFontIsNamedAndItsLabelsStillDrawn)
{
    // A font configuration that knows no fonts at all.
    const fs::path config = folder_ / "fonts.conf";
    write_bytes(config, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    const fs::path source = folder_ / "label.plt";
    // SD takes pairs of kind and value; the pair 6,3 asks for bold, which is why the message below
    // names the bold face. The byte 3 at the end is the default character that closes an LB label.
    write_bytes(source, "IN;SP1;SD2,1,4,12,6,3,7,4148;PA0,0;LBLabel\x03");
    const fs::path output = folder_ / "label.tlc";
    // The fixture's own run passes on two fixed variables, so the font configuration needs a
    // direct call.
    const Run_Result r = convert_test::run(VECTOR2TLC_TOOL, {"-o", output.string(), source.string()}, folder_, {},
                                           {{"FONTCONFIG_FILE", config.string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Liberation Sans Bold (fonts-liberation) is not installed"), std::string::npos) << r.err;
    EXPECT_GT(header_of(output).width, 0);
}

TEST_F(Vector2TlcProgram, OutputThatIsTheSourceIsRefused)
{
    const fs::path source = folder_ / "same.plt";
    write_bytes(source, "IN;PA0,0;PD400,0;");
    const Run_Result r = run({"-o", source.string(), source.string()});
    EXPECT_EQ(r.status, 1);
    // Comparing the content shows that the refusal came before the output was opened for writing,
    // which would have emptied the source.
    EXPECT_EQ(file_bytes(source), "IN;PA0,0;PD400,0;");
}

TEST_F(Vector2TlcProgram, PostScriptPagesBecomeNumberedFiles)
{
    if (!have_ghostscript())
        GTEST_SKIP() << "Ghostscript is not installed";
    const fs::path source = folder_ / "two pages.ps";
    // Page sizes are in points, 72 to the inch, so 144 by 72 is 2 by 1 inches, or 200 by 100
    // pixels at 100 dpi. Two showpage operators give two pages.
    write_bytes(source, "%!PS\n<< /PageSize [144 72] >> setpagedevice\n0 0 moveto 144 72 lineto stroke showpage\n"
                        "0 72 moveto 144 0 lineto stroke showpage\n");
    const fs::path output = folder_ / "plan.tlc";
    const Run_Result r = run({"-M", "64", "-d", "100", "-B", "1,0,0,0", "-o", output.string(), source.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // The first page keeps the name asked for; the second gets its number in front of the
    // extension.
    EXPECT_EQ(tlc_files(), (std::vector<std::string>{"plan.tlc", "plan1.tlc"}));
    const Tlc_Header first = header_of(output);
    EXPECT_EQ(first.width, 200 + 100);  // 2 in at 100 dpi and a 1 in left border
    EXPECT_EQ(first.height, 100);
    EXPECT_EQ(first.density, 100);
    EXPECT_EQ(header_of(folder_ / "plan1.tlc").width, 300);
}

// A document is a program: through links planted in the shared temporary
// folder (which safe mode lets Ghostscript use) it reads and writes nothing,
// and output without end fills no disk.
TEST_F(Vector2TlcProgram, HostilePostScriptReachesNoFileAndFillsNoDisk)
{
    if (!have_ghostscript())
        GTEST_SKIP() << "Ghostscript is not installed";
    const fs::path shared = folder_ / "shared tmp";
    fs::create_directories(shared);
    write_bytes(folder_ / "secret", "the-secret-line\n");
    // The program runs as the same user as the test, so these permissions do not stop it from
    // reading the file.
    fs::permissions(folder_ / "secret", fs::perms::owner_read | fs::perms::owner_write);
    write_bytes(folder_ / "victim", "untouched\n");
    // The links lie inside the temporary folder while their targets lie outside it, so a check of
    // the path's folder alone would let the documents through.
    fs::create_symlink(folder_ / "secret", shared / "read-me");
    fs::create_symlink(folder_ / "victim", shared / "write-me");
    const std::string tmp = shared.string();
    // All three documents end by drawing a line and showing a page. The flood loop counts from 0
    // to 50000 inclusive and prints 1000 bytes each time, about 50 MB in all.
    const struct {
        const char* name;
        std::string program;
    } documents[] = {
        {"read", "%!PS\n/s (" + tmp +
                     "/read-me) (r) file 100 string readstring pop def s print flush\n"
                     "0 0 moveto 72 72 lineto stroke showpage\n"},
        {"write", "%!PS\n(" + tmp +
                      "/write-me) (w) file dup (owned) writestring closefile\n"
                      "0 0 moveto 72 72 lineto stroke showpage\n"},
        {"flood", "%!PS\n/line 1000 string def 0 1 50000 { pop line print } for\n"
                  "0 0 moveto 72 72 lineto stroke showpage\n"},
    };
    for (const auto& document : documents) {
        const fs::path source = folder_ / (std::string(document.name) + ".ps");
        write_bytes(source, document.program);
        const Run_Result r = run({"-d", "50", "-o", (folder_ / "out.tlc").string(), source.string()}, nullptr, shared);
        EXPECT_EQ(r.err.find("the-secret-line"), std::string::npos) << document.name;
        EXPECT_EQ(r.out.find("the-secret-line"), std::string::npos) << document.name;
        EXPECT_EQ(file_bytes(folder_ / "victim"), "untouched\n") << document.name;
        EXPECT_LT(r.err.size(), 8192u) << document.name;
        // The other two documents have no fixed status, since what counts for them is that the
        // secret stays unprinted and the victim unchanged. Flooding is mere output, so its page
        // must still convert.
        if (std::string(document.name) == "flood") {
            EXPECT_EQ(r.status, 0) << r.err;
        }
        // Ghostscript's private folder went with it: only the planted links are left.
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(shared))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"read-me", "write-me"})) << document.name;
    }
}

TEST_F(Vector2TlcProgram, EpsAndPdfAreRecognisedByContent)
{
    if (!have_ghostscript())
        GTEST_SKIP() << "Ghostscript is not installed";
    const fs::path eps = folder_ / "figure.plt";  // the name says nothing
    // The bounding box is 72 by 36 points, 1 by half an inch, hence 100 by 50 pixels at 100 dpi.
    // The figure has no showpage, yet a page must come out.
    write_bytes(eps, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 72 36\n0 0 moveto 72 36 lineto stroke\n");
    const Run_Result r = run({"-d", "100", "-o", (folder_ / "eps.tlc").string(), eps.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(header_of(folder_ / "eps.tlc").width, 100);  // cropped to its bounding box
    EXPECT_EQ(header_of(folder_ / "eps.tlc").height, 50);

    const fs::path pdf = folder_ / "broken.pdf";
    // The header is enough to recognise a PDF, but the body is unusable. A message naming
    // Ghostscript shows that the file went there and was not tried as a plot.
    write_bytes(pdf, "%PDF-1.4\n1 0 obj << /Type /Catalog >> garbage\n");
    const Run_Result broken = run({"-o", (folder_ / "pdf.tlc").string(), pdf.string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("Ghostscript"), std::string::npos) << broken.err;
    // The converted figure from the first half is still in the folder, so this looks for the one
    // file and does not expect an empty listing.
    EXPECT_FALSE(fs::exists(folder_ / "pdf.tlc"));
}

TEST_F(Vector2TlcProgram, MissingGhostscriptIsNamed)
{
    const fs::path source = folder_ / "page.ps";
    write_bytes(source, "%!PS\nshowpage\n");
    // The path given for Ghostscript does not exist, so this test needs no installed copy and is
    // not skipped without one.
    const Run_Result r = run({"-o", (folder_ / "out.tlc").string(), source.string()}, "/nonexistent/gs");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot be started"), std::string::npos) << r.err;
    EXPECT_TRUE(tlc_files().empty());
}

}  // namespace
