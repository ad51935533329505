// How tlc2rast reads its request: the requester's parameter line, the input
// as the rest of the line, and separate arguments.
#include <gtest/gtest.h>

#include "tools/tlc2rast/request.h"
#include "tools/tlc2rast/writers.h"

namespace {

// An empty string from parse_line means success, and then all five fields are compared. The cases
// vary the order of the format code and -o, put a tab and leading blanks between words, and leave
// out -E and -Q, whose fields must then be empty.
TEST(Tlc2RastRequest, ParameterLines)
{
    struct Case {
        const char* line;
        const char* error_file;
        const char* message_file;
        const char* code;
        const char* output;
        const char* input;
    };
    const Case cases[] = {
        {"-E /tmp/TlcPr.Err -Q /tmp/TlcPr.Out G4 -o /tmp/ROut0001.tif /tmp/RTlc0001.Tlc", "/tmp/TlcPr.Err",
         "/tmp/TlcPr.Out", "G4", "/tmp/ROut0001.tif", "/tmp/RTlc0001.Tlc"},
        // The input is the rest of the line, blanks and all.
        {"-E e -Q q PD -o out.pdf /home/ann/Site plans/North  wing.tlc", "e", "q", "PD", "out.pdf",
         "/home/ann/Site plans/North  wing.tlc"},
        {"PN -o o.png in.tlc", "", "", "PN", "o.png", "in.tlc"},
        {"  -o o.pbm PB\tin.tlc", "", "", "PB", "o.pbm", "in.tlc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new request for each case, so no field can pass on a value left by the line before.
        tlc2rast::Request request;
        EXPECT_EQ(tlc2rast::parse_line(c.line, request), "");
        EXPECT_EQ(request.error_file, c.error_file);
        EXPECT_EQ(request.message_file, c.message_file);
        EXPECT_EQ(request.format_code, c.code);
        EXPECT_EQ(request.output, c.output);
        EXPECT_EQ(request.input, c.input);
    }
}

// The returned text need only contain the expected words. A line with several gaps is matched on
// one of them: the empty line has neither code, output nor input, and is expected to name the
// code.
TEST(Tlc2RastRequest, IncompleteLinesSayWhatIsMissing)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "no format code"},        {"-E e -Q q", "no format code"},   {"G4 in.tlc", "no output"},
        {"G4 -o out.tif", "no input"}, {"G4 -o", "-o needs a file name"},
    };
    for (const auto& [line, problem] : cases) {
        tlc2rast::Request request;
        EXPECT_NE(tlc2rast::parse_line(line, request).find(problem), std::string::npos) << line;
    }
}

// Arguments arrive already split, so blanks inside one belong to it, for the error file and output
// as well as for the input.
TEST(Tlc2RastRequest, SeparateArgumentsAreEachWhole)
{
    tlc2rast::Request request;
    EXPECT_EQ(tlc2rast::parse_arguments({"-E", "my errors.txt", "GT", "-o", "a b.tif", "in put.tlc"}, request), "");
    EXPECT_EQ(request.error_file, "my errors.txt");
    EXPECT_EQ(request.output, "a b.tif");
    EXPECT_EQ(request.input, "in put.tlc");
}

TEST(Tlc2RastFormats, CodesIgnoreCase)
{
    // Stops the test before the next line would dereference a null result.
    ASSERT_NE(tlc2rast::find_format("g4"), nullptr);
    EXPECT_EQ(tlc2rast::find_format("g4")->format, tlc2rast::Format::tiff_g4_strips);
    EXPECT_EQ(tlc2rast::find_format("Pd")->format, tlc2rast::Format::pdf);
    // The whole code must match: neither a leading part such as G nor a longer G4X is accepted.
    EXPECT_EQ(tlc2rast::find_format("G"), nullptr);
    EXPECT_EQ(tlc2rast::find_format("G4X"), nullptr);
    EXPECT_EQ(tlc2rast::find_format("XX"), nullptr);
}

}  // namespace
