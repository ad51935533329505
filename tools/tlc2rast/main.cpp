// tlc2rast: TLC files to TIFF, PNG, PBM and PDF.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "tools/convert/band_reader.h"
#include "tools/convert/program/failure.h"
#include "tools/convert/output_file.h"
#include "tools/tlc2rast/request.h"
#include "tools/tlc2rast/writers.h"

namespace {

// Printed as it stands by --help. The format codes are also listed in the unknown-code message in
// main, so a new code has to be added in both places.
const char usage_text[] = R"(NAME
    tlc2rast - export a TLC file to a raster or PDF file

SYNOPSIS
    tlc2rast -@ PARAMETER-FILE
    tlc2rast [-E ERROR-FILE] [-Q MESSAGE-FILE] CODE -o OUTPUT INPUT.tlc
    tlc2rast --help | --version

DESCRIPTION
    Writes the main image of INPUT.tlc to OUTPUT in the format that CODE
    names. With -@ the options come from the first line of PARAMETER-FILE
    (ending in CR LF or LF), laid out as on the command line; there the
    input is the rest of the line after the output, so it may hold blanks.
    OUTPUT appears only once it is complete.

FORMAT CODES (either case)
    G4  TIFF, CCITT Group 4, strips of 512 lines
    GT  TIFF, CCITT Group 4, tiles of 512 x 512
    TU  TIFF, uncompressed
    PN  PNG, 1-bit grey
    PB  PBM (binary)
    PD  PDF, one page of the drawing's size holding one CCITT Group 4 image
    Every TIFF is bilevel with white 0; TIFF, PNG and PDF carry the TLC
    file's density.

OPTIONS
    -E ERROR-FILE
        Created empty at the start; the error messages of a failed run are
        written to it as well as to standard error.
    -Q MESSAGE-FILE
        Written at the end of a successful run: what was converted, the
        image's size and density, and the output's format.

EXIT STATUS
    0   the output was written
    1   the input could not be read or the output not written
    2   the command line or parameter file is wrong
)";

// Does nothing when no message file was named. It runs after the writer has finished but before
// the output is committed, so a message file that cannot be opened leaves OUTPUT unpublished.
void write_messages(const tlc2rast::Request& request, const convert::Tlc_Band_Reader& reader,
                    const tlc2rast::Format_Entry& format)
{
    if (request.message_file.empty())
        return;
    // Binary mode keeps the CR LF line ends exactly as written below.
    std::FILE* file = std::fopen(request.message_file.c_str(), "wb");
    if (!file)
        convert::fail("cannot write the message file %s", request.message_file.c_str());
    std::fprintf(file, "tlc2rast %s\r\n%s: %d x %d pixels at %d dpi\r\n%s written: %s\r\n", TREVALON_VERSION,
                 request.input.c_str(), reader.width(), reader.height(), reader.density(), request.output.c_str(),
                 format.name);
    if (std::ferror(file) | std::fclose(file))
        convert::fail("cannot write the message file %s", request.message_file.c_str());
}

}  // namespace

// Command-line problems are collected as text first and reported only once the error file is
// known. The conversion then runs inside one try block, and the output is committed as its last
// step.
int main(int argc, char** argv)
{
    convert::set_program_name("tlc2rast");
    convert::install_failure_handlers();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // The whole command line is searched before anything is parsed, so --help or --version works
    // in any position, even after otherwise wrong arguments. The line in a parameter file is not
    // searched.
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage_text, stdout);
            return convert::status_ok;
        }
        if (argument == "--version") {
            std::printf("tlc2rast %s\n", TREVALON_VERSION);
            return convert::status_ok;
        }
    }
    tlc2rast::Request request;
    std::string problem;
    // Recognised only as the first argument; anywhere else -@ is left to parse_arguments.
    if (!arguments.empty() && arguments[0] == "-@") {
        if (arguments.size() != 2)
            convert::usage_fail("-@ takes one parameter file and nothing else");
        std::string line;
        // The -E name would stand in this very line, so a failure to read it comes before any
        // error file is set.
        if (!tlc2rast::read_parameter_line(arguments[1].c_str(), line))
            convert::fail("cannot read the parameter file %s", arguments[1].c_str());
        // An empty problem means success. A message is kept rather than reported here, since
        // request.error_file may have been filled in before the mistake was met.
        problem = tlc2rast::parse_line(line, request);
    } else {
        problem = tlc2rast::parse_arguments(arguments, request);
    }
    // Named error files hear about everything from here on, usage included.
    convert::set_error_file(request.error_file.empty() ? nullptr : request.error_file.c_str());
    if (!problem.empty())
        convert::usage_fail("%s", problem.c_str());
    const tlc2rast::Format_Entry* format = tlc2rast::find_format(request.format_code);
    if (!format)
        convert::usage_fail("unknown format code %s (G4, GT, TU, PN, PB or PD)", request.format_code.c_str());

    try {
        // A hand-written parameter line may carry blanks after the path.
        std::error_code error;
        // The error_code form does not throw: a path that cannot be examined counts as not
        // existing.
        if (!std::filesystem::exists(request.input, error)) {
            // Trimming is tried only when the path as given does not exist, so a file whose name
            // really ends in a blank can still be converted. If the trimmed path does not exist
            // either, request.input stays as given and later messages show it unchanged.
            std::string trimmed = request.input;
            while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t'))
                trimmed.pop_back();
            if (std::filesystem::exists(trimmed, error))
                request.input = trimmed;
        }
        // Placed after the trimming, so that the path really used is compared, and before the
        // output is created.
        convert::refuse_same_file(request.input.c_str(), request.output.c_str());
        // Opened before the output because the writer needs the image's width, height and density
        // from the start.
        convert::Tlc_Band_Reader reader(request.input.c_str());
        convert::Output_File output(request.output);
        // The writer gets the temporary path, never the requested one; commit() is what makes the
        // result appear under its final name.
        auto writer = tlc2rast::make_writer(format->format, output.temporary(),
                                            {reader.width(), reader.height(), reader.density()});
        const std::uint8_t* lines = nullptr;
        // A count of 0 ends the loop. Each band is passed to the writer before the next is
        // requested, so the whole image is never gathered here.
        while (const std::int32_t count = reader.next_band(lines))
            writer->put_lines(lines, count, reader.line_bytes());
        writer->finish();
        // Destroys the writer before the commit, so that it no longer holds anything on the
        // temporary file by then.
        writer.reset();
        write_messages(request, reader, *format);
        // Last on purpose: an exception from any step above skips it, and the writer, output and
        // reader are destroyed before the handlers below run.
        output.commit();
    } catch (const std::bad_alloc&) {
        // Must stay ahead of the std::exception handler, which would also match bad_alloc and
        // print its what() text instead.
        convert::fail("out of memory");
    } catch (const std::exception& error) {
        convert::fail("%s", error.what());
    }
    return convert::status_ok;
}
