// tlc2rast run as the requester runs it, from a parameter file: every
// format gives back the drawing pixel for pixel with its density, TIFF to
// TLC to TIFF is exact, and failures are reported where the options say and
// leave no output.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/tools/convert/convert_fixtures.h"
#include "tools/convert/band_writer.h"
#include "tools/convert/program/failure.h"

namespace {

using namespace convert_test;

// Both paths come from macros that the build has to define.
const std::string program = TLC2RAST_PROGRAM;
const std::string raster2tlc = RASTER2TLC_PROGRAM;

class Tlc2Rast : public ::testing::Test {
protected:
    Scratch scratch{"tlc2rast_test"};

    // Writes the TLC file in this process through the band writer, so these inputs don't depend on
    // raster2tlc. The whole bitmap goes in with one put_lines call, and finish comes last.
    void make_tlc(const fs::path& path, const Bitmap& b, std::int32_t density)
    {
        convert::set_program_name("tlc2rast_test");
        convert::Tlc_Band_Writer writer(path.string(), {b.width, b.height, density, 0});
        writer.put_lines(b.bits.data(), b.height, b.line_bytes());
        writer.finish();
    }

    // Writes the requester's parameter line (CR LF) and runs the program on it.
    Run_Result export_with(const std::string& line, const std::string& ending = "\r\n")
    {
        write_bytes(scratch / "Tlc2Rast.Dat", line + ending);
        return run(program, {"-@", (scratch / "Tlc2Rast.Dat").string()}, scratch.folder);
    }

    // Nothing is quoted, so only the input, which stands last, may contain blanks; the other paths
    // must be free of them.
    std::string line_for(const std::string& code, const fs::path& output, const fs::path& input)
    {
        return "-E " + (scratch / "TlcPr.Err").string() + " -Q " + (scratch / "TlcPr.Out").string() + " " + code +
               " -o " + output.string() + " " + input.string();
    }
};

// The PDF's own cross-reference table: every object where it says, the
// image named as a G4 stream, and the stream as long as its length object says.
void check_pdf_structure(const std::string& pdf)
{
    // Takes the last startxref in the file; the 10 added below skips the keyword and its newline
    // to reach the decimal offset.
    const std::size_t startxref = pdf.rfind("startxref\n");
    ASSERT_NE(startxref, std::string::npos);
    const std::size_t xref = std::strtoull(pdf.c_str() + startxref + 10, nullptr, 10);
    // One section of seven entries: the free entry 0 and objects 1 to 6. These 9 bytes are what
    // the loop skips.
    ASSERT_EQ(pdf.compare(xref, 9, "xref\n0 7\n"), 0);
    for (int object = 1; object <= 6; ++object) {
        // Table entries are 20 bytes each, so the one for object 1 starts 29 bytes after xref. The
        // number parsed there is the object's offset in the file.
        const std::size_t offset = std::strtoull(pdf.c_str() + xref + 9 + 20 * object, nullptr, 10);
        const std::string head = std::to_string(object) + " 0 obj";
        EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << "object " << object;
    }
    EXPECT_NE(pdf.find("/Filter /CCITTFaxDecode /DecodeParms << /K -1"), std::string::npos);
    // The stream gives its length by reference to object 6, so the length has to be read from that
    // object, searched from the end of the file.
    const std::size_t stream = pdf.find("/Length 6 0 R >>\nstream\n");
    const std::size_t length_object = pdf.rfind("6 0 obj\n");
    ASSERT_NE(stream, std::string::npos);
    ASSERT_NE(length_object, std::string::npos);
    // 24 is the length of the text searched for above, so start is the first byte of image data.
    // Adding the length must land exactly on the newline before endstream; a length off by one
    // fails.
    const std::size_t start = stream + 24;
    const std::size_t length = std::strtoull(pdf.c_str() + length_object + 8, nullptr, 10);
    EXPECT_EQ(pdf.compare(start + length, 18, "\nendstream\nendobj\n"), 0);
}

TEST_F(Tlc2Rast, EveryFormatGivesBackTheDrawing)
{
    // 1037 is 129 * 8 + 5, so the last byte of each row is only partly used and errors in the
    // padding show up.
    const Bitmap image = drawing(1037, 613, 8);
    make_tlc(scratch / "in.tlc", image, 300);
    // The lower case pd also takes the code through the command line in another case; it is
    // handled by the final else below.
    const std::pair<const char*, const char*> codes[] = {{"G4", "tif"}, {"GT", "tif"}, {"TU", "tif"},
                                                         {"PN", "png"}, {"PB", "pbm"}, {"pd", "pdf"}};
    // pdfimages is optional. Without it the PDF's structure and page size are still checked, but
    // not its pixels.
    const bool have_pdfimages = std::system("pdfimages -v >/dev/null 2>&1") == 0;
    for (const auto& [code, extension] : codes) {
        SCOPED_TRACE(code);
        const fs::path output = scratch / (std::string("ROut0001.") + extension);
        const Run_Result result = export_with(line_for(code, output, scratch / "in.tlc"));
        ASSERT_EQ(result.status, 0) << result.err;
        // A std::string, so that the comparisons below compare text and not pointers.
        const std::string kind = code;
        if (extension == std::string("tif")) {
            const Tiff_Facts tiff = read_tiff(output);
            EXPECT_TRUE(tiff.bitmap == image);
            EXPECT_EQ(tiff.compression, kind == "TU" ? COMPRESSION_NONE : COMPRESSION_CCITTFAX4);
            EXPECT_EQ(tiff.tiled, kind == "GT");
            EXPECT_EQ(tiff.resolution, 300);
            EXPECT_EQ(tiff.photometric, PHOTOMETRIC_MINISWHITE);
        } else if (kind == "PN") {
            const Png_Facts png = read_png(output);
            EXPECT_TRUE(png.bitmap == image);
            EXPECT_EQ(png.bit_depth, 1);
            // 300 / 0.0254 is 11811.02, stored as a whole number.
            EXPECT_EQ(png.pixels_per_metre, 11811u);  // 300 dpi
        } else if (kind == "PB") {
            EXPECT_TRUE(read_pbm(output) == image);
        } else {
            const std::string pdf = file_bytes(output);
            check_pdf_structure(pdf);
            // 1037 and 613 pixels at 300 dpi in points.
            EXPECT_NE(pdf.find("/MediaBox [0 0 248.88 147.12]"), std::string::npos);
            if (have_pdfimages) {
                // The second argument is a prefix: pdfimages adds a number, and the first image
                // becomes img-000.pbm.
                const std::string command = "pdfimages " + output.string() + " " + (scratch / "img").string();
                ASSERT_EQ(std::system(command.c_str()), 0);
                EXPECT_TRUE(read_pbm(scratch / "img-000.pbm") == image);
                fs::remove(scratch / "img-000.pbm");
            }
        }
        EXPECT_EQ(file_bytes(scratch / "TlcPr.Err"), "");
        // G4, GT and TU share the name ROut0001.tif, so a leftover file could pass for the output
        // of the next code.
        fs::remove(output);
    }
}

TEST_F(Tlc2Rast, TiffToTlcToTiffIsPixelExact)
{
    const Bitmap image = drawing(2100, 1300, 2);
    Tiff_Layout layout;
    // The least significant bit comes first in this scan, and its 1300 rows fall into 13 strips,
    // so the import has to handle both the bit order and the strip joins.
    layout.fill_order = FILLORDER_LSB2MSB;
    layout.rows_per_strip = 100;
    layout.resolution = 400;
    ASSERT_TRUE(write_tiff(scratch / "scan.tif", {image}, layout));
    const Run_Result imported =
        run(raster2tlc, {"-M", "256", "-o", (scratch / "RTlc0001.Tlc").string(), (scratch / "scan.tif").string()},
            scratch.folder);
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Exports the same imported file as strips and as tiles, this time with a parameter line that
    // ends in a bare LF.
    for (const char* code : {"G4", "GT"}) {
        const Run_Result exported = export_with(line_for(code, scratch / "back.tif", scratch / "RTlc0001.Tlc"), "\n");
        ASSERT_EQ(exported.status, 0) << exported.err;
        const Tiff_Facts back = read_tiff(scratch / "back.tif");
        EXPECT_TRUE(back.bitmap == image) << code;
        EXPECT_EQ(back.resolution, 400);
    }
    // PBM comes back byte for byte.
    write_bytes(scratch / "plan.pbm", pbm_bytes(image));
    ASSERT_EQ(run(raster2tlc, {"-o", (scratch / "plan.tlc").string(), (scratch / "plan.pbm").string()}, scratch.folder)
                  .status,
              0);
    ASSERT_EQ(export_with(line_for("PB", scratch / "back.pbm", scratch / "plan.tlc")).status, 0);
    EXPECT_EQ(file_bytes(scratch / "back.pbm"), file_bytes(scratch / "plan.pbm"));
}

TEST_F(Tlc2Rast, TheInputIsTheRestOfTheLine)
{
    const Bitmap image = drawing(50, 40, 1);
    fs::create_directories(scratch / "Site plans");
    // The two blanks between the words must survive: a reader that joined them into one would look
    // for another file.
    const fs::path input = scratch / "Site plans" / "North  wing.tlc";
    make_tlc(input, image, 200);
    ASSERT_EQ(export_with(line_for("PB", scratch / "a.pbm", input)).status, 0);
    EXPECT_TRUE(read_pbm(scratch / "a.pbm") == image);
    // Blanks a hand-written line carries after the path are let go when the
    // path with them does not exist.
    ASSERT_EQ(export_with(line_for("PB", scratch / "b.pbm", input) + "  ").status, 0);
    EXPECT_TRUE(read_pbm(scratch / "b.pbm") == image);
}

TEST_F(Tlc2Rast, TheMessageFileSaysWhatWasDone)
{
    make_tlc(scratch / "in.tlc", drawing(70, 30, 1), 150);
    // Text from an earlier run has to be gone after a successful one, or the requester would take
    // it for a new failure.
    write_bytes(scratch / "TlcPr.Err", "stale message of an earlier run\r\n");
    ASSERT_EQ(export_with(line_for("G4", scratch / "o.tif", scratch / "in.tlc")).status, 0);
    EXPECT_EQ(file_bytes(scratch / "TlcPr.Err"), "");
    const std::string messages = file_bytes(scratch / "TlcPr.Out");
    EXPECT_NE(messages.find("70 x 30 pixels at 150 dpi"), std::string::npos) << messages;
    EXPECT_NE(messages.find("CCITT Group 4"), std::string::npos) << messages;
}

TEST_F(Tlc2Rast, FailuresAreReportedAndLeaveNoOutput)
{
    // The valid file is needed only as bytes, to be cut short or used whole below. It is deleted
    // so that the exact list of names checked after each case holds.
    make_tlc(scratch / "good.tlc", drawing(900, 900, 6), 200);
    const std::string good = file_bytes(scratch / "good.tlc");
    fs::remove(scratch / "good.tlc");
    // The numbers agree with each other: 1000000 / 512 is 1953.125, so 1954 tiles each way. The
    // file itself is only 576 bytes, so the failure must be reported although the header reads
    // plausibly.
    std::string huge_header = "Quantrel Size 1000000,1000000 Tiled 512,512 Compressed Origin 0,0 Tiles 1954,1954 "
                              "Density 200 Table 4096,64 \r\n\x1a";
    huge_header.resize(512 + 64, '\0');
    struct Case {
        const char* name;
        std::string input;
        std::string code;
        int status;
        const char* says;
    };
    // Status 1 stands for input that cannot be converted, 2 for a request that is itself wrong;
    // the last case has a good file and only a bad code.
    const Case cases[] = {
        {"not a TLC file", "P4 1 1\n\x80", "G4", 1, "not a valid TLC file"},
        {"empty file", "", "PN", 1, "not a valid TLC file"},
        {"truncated TLC", good.substr(0, good.size() / 3), "PD", 1, "tlc2rast: "},
        {"a header of 10^6 x 10^6", huge_header, "TU", 1, "tlc2rast: "},
        {"unknown format code", good, "ZZ", 2, "unknown format code ZZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_bytes(scratch / "in.tlc", c.input);
        const Run_Result result = export_with(line_for(c.code, scratch / "out.file", scratch / "in.tlc"));
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // The same message in the error file; no output and no work file.
        EXPECT_NE(file_bytes(scratch / "TlcPr.Err").find(c.says), std::string::npos);
        // Compares the full list of names, so any extra file fails the case. TlcPr.Out is not in
        // it either, although the line names it with -Q.
        EXPECT_EQ(scratch.names(), (std::vector<std::string>{"Tlc2Rast.Dat", "TlcPr.Err", "in.tlc"}));
    }
    // A parameter file that cannot be found gives 1, while -@ without a name is a usage error and
    // gives 2.
    const Run_Result missing = run(program, {"-@", (scratch / "no such file").string()}, scratch.folder);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(run(program, {"-@"}, scratch.folder).status, 2);
    EXPECT_EQ(run(program, {"--version"}, scratch.folder).out, std::string("tlc2rast ") + TREVALON_VERSION + "\n");
    EXPECT_NE(run(program, {"--help"}, scratch.folder).out.find("FORMAT CODES"), std::string::npos);
}

TEST_F(Tlc2Rast, PdfPagesBeyondTheReadersLimitScaleTheirUnit)
{
    // 300 inches wide: 21 600 points, past the 14 400 that readers take.
    make_tlc(scratch / "long.tlc", drawing(30000, 8, 1), 100);
    // Halving brings 21 600 points to 10800, and the height of 8 pixels, 5.76 points, to 2.88.
    // UserUnit 2 restores the true size.
    ASSERT_EQ(export_with(line_for("PD", scratch / "long.pdf", scratch / "long.tlc")).status, 0);
    const std::string pdf = file_bytes(scratch / "long.pdf");
    check_pdf_structure(pdf);
    // UserUnit exists only from PDF 1.6 on, so the header has to announce that version.
    EXPECT_EQ(pdf.compare(0, 8, "%PDF-1.6"), 0);
    EXPECT_NE(pdf.find("/MediaBox [0 0 10800 2.88] /UserUnit 2"), std::string::npos);
}

}  // namespace
