// raster2tlc: TIFF, PNG, PBM, PGM and PPM drawings to TLC files.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "tools/convert/program/failure.h"
#include "tools/convert/miniview.h"
#include "tools/convert/page_set.h"
#include "tools/raster2tlc/readers.h"

namespace {

constexpr std::size_t stream_buffer_bytes = 1 << 20;

const char usage_text[] = R"(NAME
    raster2tlc - convert a raster drawing to a TLC file

SYNOPSIS
    raster2tlc [-M MINISIZE] -o OUTPUT.tlc SOURCE
    raster2tlc --help | --version

DESCRIPTION
    Reads SOURCE, a TIFF (CCITT G3 or G4, LZW, Deflate, PackBits or
    uncompressed; strips or tiles; any photometric interpretation and fill
    order), PNG, or PBM/PGM/PPM file (plain or raw), recognised by its
    first bytes, and writes OUTPUT.tlc: 512 x 512 tiles, density from the
    file's resolution (centimetres converted; 200 dpi when it states none).
    Grey and colour pixels are ink when their luminance (0.299 R +
    0.587 G + 0.114 B) is below half of full scale, transparent pixels
    laid over white. Further pages of the source go beside OUTPUT with
    1, 2, 3 ... appended to its base name (plan.tlc, plan1.tlc, ...).
    Nothing appears under any output name until every page is complete.

OPTIONS
    -M MINISIZE
        Store a miniview whose longer side is at most MINISIZE pixels
        (0 to 4096; empty or 0: none). The image is reduced by the smallest
        power of two from 2 to 512 that gets there, a reduced pixel being
        ink when any pixel of its square is.
    -o OUTPUT.tlc
        The TLC file to write (replaced when it exists).

LIMITS
    At most 262 144 pixels wide, 2 097 152 lines high, 2^37 pixels and
    1 000 pages. Interlaced PNG files up to 64 MiB expanded.

EXIT STATUS
    0   the TLC file(s) were written
    1   the source could not be read or the output not written
    2   the command line is wrong
)";

// "" and "0" mean no miniview.
std::int32_t parse_mini_size(const char* text)
{
    // The empty text has to be let through here, since the digit test below would refuse it.
    if (!*text)
        return 0;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // strtol alone is too lenient: the digit test refuses "+64" and " 64", *end refuses "64k", and
    // errno catches a number too large for a long. The range check comes before the narrowing to
    // 32 bits.
    if (*end || errno || value < 0 || value > convert::max_mini_size ||
        !std::isdigit(static_cast<unsigned char>(*text)))
        convert::usage_fail("-M %s: a miniview size is a number from 0 to %d", text, convert::max_mini_size);
    return static_cast<std::int32_t>(value);
}

}  // namespace

int main(int argc, char** argv)
{
    convert::set_program_name("raster2tlc");
    convert::install_failure_handlers();
    std::int32_t mini_size = 0;
    const char* output = nullptr;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(usage_text, stdout);
            return convert::status_ok;
        }
        if (argument == "--version") {
            std::printf("raster2tlc %s\n", TREVALON_VERSION);
            return convert::status_ok;
        }
        // With "-M -o plan.tlc a.tif" the size stays 0 and -o is handled in the next round; any
        // other word after -M is taken as the size.
        if (argument == "-M") {
            // An empty MiniSize may also reach us as no argument at all.
            if (i + 1 < argc && std::strcmp(argv[i + 1], "-o") != 0)
                mini_size = parse_mini_size(argv[++i]);
        } else if (argument == "-o") {
            if (i + 1 >= argc)
                convert::usage_fail("-o needs the TLC file to write");
            // The next word is taken whatever it looks like, even with a leading dash; a repeated
            // -o replaces the earlier one.
            output = argv[++i];
        } else if (argument.size() > 1 && argument[0] == '-' && positional.empty()) {
            convert::usage_fail("unknown option %s", argument.c_str());
        } else {
            // Once one source word is in, a later word with a dash belongs to the source too, so
            // "site -old.tif" split in two is not refused as an option. The options tested above
            // are still recognised there. A lone "-" also lands here.
            positional.push_back(argument);
        }
    }
    if (!output || !*output)
        convert::usage_fail("no output given (-o OUTPUT.tlc)");
    if (positional.empty())
        convert::usage_fail("no source given");
    // A source path with blanks that reached us split into words is put
    // back together: the source is the rest of the command line.
    std::string source = positional[0];
    // The words "site" and "plan.tif" become "site plan.tif", joined by one blank each.
    for (std::size_t i = 1; i < positional.size(); ++i)
        source += " " + positional[i];

    try {
        std::FILE* file = std::fopen(source.c_str(), "rb");
        if (!file)
            convert::fail("cannot open %s: %s", source.c_str(), std::strerror(errno));
        std::setvbuf(file, nullptr, _IOFBF, stream_buffer_bytes);
        unsigned char head[8];
        // These bytes are now consumed from the stream. The PNM reader is therefore handed head
        // and count along with it, and the PNG reader tells libpng that 8 signature bytes are
        // already read. A file shorter than 8 bytes just gives a smaller count.
        const std::size_t count = std::fread(head, 1, sizeof head, file);
        convert::refuse_same_file(source.c_str(), output);
        convert::Page_Set pages(output, mini_size);
        // The stream changes hands here: read_png and read_pnm close it themselves, while
        // read_tiff gets only the path, so the stream is closed before that call.
        switch (raster2tlc::sniff_kind(head, count)) {
        case raster2tlc::Input_Kind::tiff:
            std::fclose(file);
            raster2tlc::read_tiff(source.c_str(), pages);
            break;
        case raster2tlc::Input_Kind::png:
            raster2tlc::read_png(source.c_str(), file, pages);
            break;
        case raster2tlc::Input_Kind::pnm:
            raster2tlc::read_pnm(source.c_str(), file, head, count, pages);
            break;
        case raster2tlc::Input_Kind::unknown:
            convert::fail("%s is not a TIFF, PNG, PBM, PGM or PPM file", source.c_str());
        }
        // Reached only after a reader has returned normally, with every page ended; a failure on a
        // later page skips it, and the pages done so far get no names.
        pages.commit_all(source.c_str());
    } catch (const std::bad_alloc&) {
        // This handler must stand before the general one, because bad_alloc is itself a
        // std::exception and would otherwise be reported with the library's own text.
        convert::fail("out of memory");
    } catch (const std::exception& error) {
        convert::fail("%s", error.what());
    }
    return convert::status_ok;
}
