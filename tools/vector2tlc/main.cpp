// vector2tlc: HP-GL and HP-GL/2 plots (our own rasteriser), PostScript, EPS
// and PDF (through Ghostscript) to TLC files.
#include <malloc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "tools/convert/program/failure.h"
#include "tools/vector2tlc/ghostscript.h"
#include "tools/vector2tlc/hpgl_conversion.h"
#include "tools/vector2tlc/options.h"
#include "tools/vector2tlc/page_set.h"

namespace {

// Printed by --help through fputs, not as a printf format, because the text itself holds percent
// signs, as in "%PDF".
const char usage_text[] = R"(NAME
    vector2tlc - convert a plot (HP-GL, HP-GL/2, PostScript, EPS, PDF) to TLC

SYNOPSIS
    vector2tlc -@ PARAMETER-FILE
    vector2tlc [-M MINISIZE] -o OUTPUT.tlc [-p PENS] [-d DPI] [-H HPGL] [-u] [-c]
               [-B L,T,R,B] [-C CHECKSUM,SYNC,EOM,STEPS] SOURCE
    vector2tlc --help | --version

DESCRIPTION
    Reads SOURCE, recognised by its content: PDF ("%PDF"), PostScript and
    EPS ("%!", or a DOS EPS header) are rendered by Ghostscript (gs, or the
    program $VECTOR2TLC_GS names); anything else is read as HP-GL or
    HP-GL/2, PCL and PJL wrappers passed over. The page is the plot's
    extent (or its PS plot size) plus the borders, rendered 1-bit at DPI.
    Further pages of a document go beside OUTPUT with 1, 2, 3 ... appended
    to its base name; nothing appears under any name until all are complete.
    Unknown and damaged HP-GL commands are passed over as a plotter does and
    counted on standard error; a file that is no plot gives no output.

    With -@ the options are the first line of PARAMETER-FILE, as the
    requester writes it; the source is the rest of that line after the last
    option, blanks and all (a source whose name starts with "-" is written
    with its folder, as ./-name).

OPTIONS
    -M MINISIZE   miniview whose longer side is at most MINISIZE pixels
                  (0 to 4096; empty or 0: none)
    -o OUTPUT     the TLC file to write (replaced when it exists)
    -p PENS       pen,width,pattern groups joined by commas: width in 1/40 mm,
                  pattern 0 solid, 1 to 15 the pen table's shades (6.25 %
                  steps), 16 or -1 opaque (the pen covers what lies beneath
                  with white). Pens not given draw 0.35 mm solid.
    -d DPI        resolution, 1 to 2400 dots per inch (default 200)
    -H HPGL       HP-GL commands run before the plot (one word, such as
                  RO90;). Other words between options are taken the same
                  way, so the requester's AddHpglCmd setting may hold either
                  options or bare HP-GL commands.
    -u            force pens: the widths of -p even where the plot sets its own
    -c            use colours: pens the plot makes white (PC) cover with white
    -B L,T,R,B    borders in inches added left, top, right and bottom
    -C ...        Calcomp settings; Calcomp plot files are not supported

EXIT STATUS
    0   the TLC file(s) were written
    1   the source could not be read or converted, or the output not written
    2   the command line or parameter file is wrong
)";

// Joins the arguments into one line and notes where each begins, so that a caller can also take
// the line from some word to its end. "-d 300 a.plt" gives the offsets 0, 3 and 7.
std::vector<vector2tlc::Word> argv_words(int argc, char** argv, std::string& line)
{
    std::vector<vector2tlc::Word> words;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty())
            line += ' ';
        words.push_back({{}, line.size()});
        line += argv[i];
    }
    // The words are cut out in a second pass because line may move in memory while it grows, which
    // would leave earlier views dangling.
    for (int i = 1; i < argc; ++i)
        words[static_cast<std::size_t>(i - 1)].text =
            std::string_view(line).substr(words[static_cast<std::size_t>(i - 1)].offset, std::strlen(argv[i]));
    return words;
}

// What the first bytes of the source say it is. hpgl is the fallback when nothing else matches;
// calcomp is told apart only to be refused with its own message.
enum class Input_Kind { hpgl, postscript, eps, pdf, calcomp };

// Looks at no more than the first 1024 bytes, and the order of the tests decides: a file that
// starts with "%!" but has "%PDF-" in that stretch counts as PDF. The file is closed again before
// the converters open it themselves.
Input_Kind sniff(const std::string& source, const vector2tlc::Options& options)
{
    std::FILE* file = std::fopen(source.c_str(), "rb");
    if (!file)
        convert::fail("cannot open %s: %s", source.c_str(), std::strerror(errno));
    unsigned char head[1024];
    const std::size_t count = std::fread(head, 1, sizeof head, file);
    // Asked before fclose, after which the stream may no longer be used.
    const bool failed = std::ferror(file);
    std::fclose(file);
    if (failed)
        convert::fail("cannot read %s", source.c_str());
    // The tests below read head[0] without checking count, so an empty file has to stop here.
    if (count == 0)
        convert::fail("%s is empty", source.c_str());
    const std::string_view text(reinterpret_cast<const char*>(head), count);
    // PDF readers look for the header within the first kilobyte.
    if (text.find("%PDF-") != std::string_view::npos)
        return Input_Kind::pdf;
    // The count comes first so that a shorter file does not have bytes compared that were never
    // read.
    if (count >= 4 && head[0] == 0xC5 && head[1] == 0xD0 && head[2] == 0xD3 && head[3] == 0xC6)
        return Input_Kind::eps;
    // One leading 0x04 byte is stepped over. With count at least 1, start never exceeds the
    // length, so substr cannot throw; a file of that single byte just gives an empty view.
    const std::size_t start = head[0] == 0x04 ? 1 : 0;
    if (text.substr(start, 2) == "%!") {
        // "%!PS-Adobe-3.0 EPSF-3.0" makes an EPS, "%!PS-Adobe-3.0" alone plain PostScript. Without
        // a line feed the whole stretch read is searched.
        const std::string_view first_line = text.substr(0, text.find('\n'));
        return first_line.find("EPSF") != std::string_view::npos ? Input_Kind::eps : Input_Kind::postscript;
    }
    // Needs the -C settings with a positive sync value; without them the same file is read as
    // HP-GL.
    if (options.calcomp.given && options.calcomp.sync > 0 && head[0] == options.calcomp.sync)
        return Input_Kind::calcomp;
    return Input_Kind::hpgl;
}

// Runs the HP-GL converter with the user's options and reports what it passed over. The memory
// budget, primitive limit and thread count keep Hpgl_Job's defaults. The page is ended here, but
// committing the output is left to main.
void convert_plot(const vector2tlc::Options& options, vector2tlc::Page_Set& pages)
{
    vector2tlc::Hpgl_Job job;
    job.plot.pens = options.pens;
    job.plot.dpi = options.dpi;
    job.plot.force_pens = options.force_pens;
    job.plot.use_colors = options.use_colors;
    job.extra_commands = options.extra_hpgl;
    job.borders = options.borders;
    const std::string& source = options.source;
    // The converter reads the input more than once, so each call opens the file anew at its start,
    // and the Byte_Source closes it when destroyed. The source name is captured by reference,
    // which holds because options outlives the conversion.
    const vector2tlc::Input_Opener open = [&source]() -> std::unique_ptr<vector2tlc::Byte_Source> {
        std::FILE* file = std::fopen(source.c_str(), "rb");
        if (!file)
            return nullptr;
        return std::make_unique<vector2tlc::Byte_Source>(file, true);
    };
    const vector2tlc::Hpgl_Outcome outcome = vector2tlc::convert_hpgl(job, open, pages);
    const vector2tlc::Plot_Counts& counts = outcome.counts;
    // Reported before outcome.ok is tested, so the counts also reach the user when the plot is
    // then refused.
    if (counts.unknown || counts.damaged || counts.garbage)
        std::fprintf(stderr, "%s: %s: passed over %llu unknown and %llu damaged commands and %llu stray bytes\n",
                     convert::program_name(), source.c_str(), static_cast<unsigned long long>(counts.unknown),
                     static_cast<unsigned long long>(counts.damaged), static_cast<unsigned long long>(counts.garbage));
    for (const std::string& font : outcome.missing_fonts)
        std::fprintf(stderr, "%s: %s: the outline font %s is not installed; its labels are set in the stroke font\n",
                     convert::program_name(), source.c_str(), font.c_str());
    if (outcome.ok && outcome.cuts_ink)
        std::fprintf(stderr, "%s: %s: part of the drawing lies beyond the plot size it states (PS) and is cut\n",
                     convert::program_name(), source.c_str());
    if (!outcome.ok) {
        // The comparison needs the exact wording that convert_hpgl puts in problem; if that text
        // changes, the Calcomp hint no longer appears. The problem is worded to follow the file
        // name in a sentence.
        if (options.calcomp.given && outcome.problem == "is not an HP-GL plot")
            convert::fail("%s %s (Calcomp plot files are not supported)", source.c_str(), outcome.problem.c_str());
        convert::fail("%s %s", source.c_str(), outcome.problem.c_str());
    }
    pages.end_page();
}

}  // namespace

// Settles the options first, from the command line and then the parameter file, and only then
// touches the source: sniff picks the converter, the converter fills the page set, and commit_all
// comes last.
int main(int argc, char** argv)
{
    convert::set_program_name("vector2tlc");
    convert::install_failure_handlers();
#ifdef M_MMAP_THRESHOLD
    // Each group of rows frees its display list, schedule and band buffers
    // before the next one takes its own. With a fixed, low threshold every
    // such block comes from and goes back to the system; left in the heap,
    // the blocks of one group stay resident beside the next one's, and the
    // peak would grow with the number of groups, that is with the page's
    // height.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
#endif
    vector2tlc::Options options;
    // The word offsets count from the start of this string, so it must stay unchanged until the
    // words have been parsed.
    std::string command_line;
    std::vector<vector2tlc::Word> words = argv_words(argc, argv, command_line);
    std::string parameter_line;
    // -@ names the parameter file: the rest of the command line, so that
    // its path may hold blanks too.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].text != "-@")
            continue;
        if (i + 1 >= words.size())
            convert::usage_fail("-@ needs the parameter file");
        // For "-@ my list.txt" the next word's offset is 3, and the rest of the line from there is
        // "my list.txt". Options placed after -@ would thus become part of the path.
        const std::string path(std::string_view(command_line).substr(words[i + 1].offset));
        std::string problem;
        if (!vector2tlc::read_parameter_line(path.c_str(), parameter_line, problem))
            convert::fail("%s", problem.c_str());
        // Drops -@ and the path, leaving the options before it for parse_words.
        words.resize(i);
        break;
    }
    if (std::string problem = vector2tlc::parse_words(words, command_line, options); !problem.empty())
        convert::usage_fail("%s", problem.c_str());
    // Parsed into the same options as the command line, so settings given before -@ and those in
    // the file work together.
    if (!parameter_line.empty() || options.source.empty()) {
        if (std::string problem =
                vector2tlc::parse_words(vector2tlc::split_line(parameter_line), parameter_line, options);
            !problem.empty())
            convert::usage_fail("%s", problem.c_str());
    }
    // Answered before the checks for output and source, so that --help and --version work alone.
    if (options.help) {
        std::fputs(usage_text, stdout);
        return convert::status_ok;
    }
    if (options.version) {
        std::printf("vector2tlc %s\n", TREVALON_VERSION);
        return convert::status_ok;
    }
    if (options.output.empty())
        convert::usage_fail("no output given (-o OUTPUT.tlc)");
    if (options.source.empty())
        convert::usage_fail("no source given");

    try {
        const Input_Kind kind = sniff(options.source, options);
        // Comes before the page set is given the output name, so that a source which is also the
        // output is refused first.
        convert::refuse_same_file(options.source.c_str(), options.output.c_str());
        vector2tlc::Page_Set pages(options.output, options.mini_size);
        switch (kind) {
        case Input_Kind::hpgl:
            convert_plot(options, pages);
            break;
        case Input_Kind::calcomp:
            // There is no break after this call: it relies on convert::fail not returning, or
            // control would fall into the document cases.
            convert::fail("%s: Calcomp plot files are not supported; convert it to HP-GL/2 first",
                          options.source.c_str());
        case Input_Kind::postscript:
        case Input_Kind::eps:
        case Input_Kind::pdf:
            vector2tlc::render_document(options.source,
                                        kind == Input_Kind::pdf   ? vector2tlc::Document_Kind::pdf
                                        : kind == Input_Kind::eps ? vector2tlc::Document_Kind::eps
                                                                  : vector2tlc::Document_Kind::postscript,
                                        options.dpi, options.borders, pages);
            break;
        }
        // Reached only when the conversion neither failed nor threw, which is how the output names
        // stay untouched until the pages are complete.
        pages.commit_all(options.source);
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so its handler has to stand first to give
        // this plainer message.
        convert::fail("out of memory");
    } catch (const std::exception& error) {
        convert::fail("%s", error.what());
    }
    return convert::status_ok;
}
