// Converting and rendering the files of one job.
#include "tools/print-server/job_printer.h"

#include "tools/print-server/child_process.h"
#include "tools/print-server/fs_ops.h"
#include "tools/print-server/job_files.h"
#include "tools/print-server/job_document.h"
#include "tools/print-server/job_pens.h"
#include "tools/print-server/page_render.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace spoold {

namespace {

// The converters write further pages beside the output with 1, 2, 3 ...
// after the base name: out.tlc, out1.tlc, out2.tlc ... in page order.
std::vector<std::string> converted_pages(const std::string& folder)
{
    // Lists the numbered pages first, then puts out.tlc in front. The length test leaves out.tlc
    // itself out of the loop, as it has exactly 7 characters.
    std::vector<std::string> pages;
    for (const std::string& name : folder_names(folder))
        if (name.size() > 7 && name.compare(0, 3, "out") == 0 && name.compare(name.size() - 4, 4, ".tlc") == 0)
            pages.push_back(name);
    // Shorter names come first, so out2.tlc precedes out10.tlc; plain text order would swap them
    // and print the pages out of order.
    std::sort(pages.begin(), pages.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    if (entry_kind(join(folder, "out.tlc")) == Entry_Kind::regular)
        pages.insert(pages.begin(), "out.tlc");
    return pages;
}

// Cuts a tool's output down to one line for the refusal reason. An empty first line gives "no
// message", even if text follows it.
std::string first_line(const std::string& text)
{
    std::string line = text.substr(0, text.find('\n'));
    return line.empty() ? "no message" : line;
}

}  // namespace

// Judges by the extension in the record's source path. PaperOption is read in opposite ways: 0
// makes the size apply for CGM and PDF, while for EPS and PS the size applies regardless and a
// value other than 0 asks for enhanced quality. Other extensions leave both answers false.
Size_Answer size_answer_of(const sendix::jobfile::JobRecord& record)
{
    Size_Answer answer;
    std::string name = record.Path;
    const std::size_t slash = name.find_last_of("\\/");
    // Both kinds of slash end a folder name. Removing the folders first keeps a dot in one of them
    // from being taken for the extension.
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    if (ext == "CGM" || ext == "PDF") {
        // The option box is "Use Size in Image": ticked, the drawing's own size.
        answer.applies = record.PaperOption == 0;
    } else if (ext == "EPS" || ext == "PS") {
        // Both sizes always given; the box is "Enhanced Quality".
        answer.applies = true;
        answer.enhanced = record.PaperOption != 0;
    }
    return answer;
}

std::string partial_output(const Spool_Printer& printer, const std::string& job_name)
{
    return join(printer.output, job_file_name(".partial-", job_name));
}

// The record index counts from 0 and the name from 1: record 0, file "a b.plt", page 2 gives
// "01-a_b.plt-p2.pdf". Replacement goes byte by byte, so a two-byte UTF-8 letter becomes two
// underscores.
std::string pdf_name(std::size_t record, const std::string& file, int page)
{
    char number[16];
    std::snprintf(number, sizeof number, "%02zu-", record + 1);
    std::string name = number;
    for (char c : file) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        name += keep ? c : '_';
    }
    const std::string page_part = page > 1 ? "-p" + std::to_string(page) : std::string();
    // Within a name's 255 bytes, whatever the file's name.
    name.resize(std::min(name.size(), max_name_bytes - page_part.size() - 4));
    return name + page_part + ".pdf";
}

// Clears the work folder, reads the job, then converts where needed and renders each file in turn.
// The paper total is compared with the roll only after all pages are rendered, since their lengths
// are not known before. Every failure leaves through refuse, which removes the work folder.
Print_Outcome print_job(const Spool_Printer& printer, const std::string& job_folder, const std::string& job_name,
                        const Roll_Info& roll, const Converters& converters,
                        const std::vector<std::string>& pointer_folders)
{
    Print_Outcome outcome;
    const std::string work = partial_output(printer, job_name);
    // A steady clock, so setting the system time neither extends nor cuts the job's time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(job_time_limit_seconds);
    // What is left of the job's time, for the next converter or renderer.
    const auto time_left = [&] {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - std::chrono::steady_clock::now());
        // Whole seconds, rounded down and never negative: with 0.9 s left the next run is given 0.
        return static_cast<int>(std::max<std::int64_t>(0, left.count()));
    };
    auto refuse = [&](const std::string& reason) {
        // A full output disk holds the job rather than refusing it.
        outcome.held = folder_lacks_space(work, reason);
        // Comes after the space check, because removing the pages gives back the space that check
        // looks at.
        remove_tree(work);
        outcome.printed = false;
        outcome.reason = reason;
        outcome.pages.clear();
        outcome.paper_inches = 0;
        return outcome;
    };
    // Pages left by an interrupted run must not mix with the new ones.
    remove_tree(work);
    std::string error;
    if (!ensure_folder(work, &error))
        return refuse("the output folder cannot take the job: " + error);

    // Holds the open descriptors of the job's files, so it has to outlive the loop that converts
    // and renders them.
    Job_Contents job = read_job_contents(job_folder, job_name, pointer_folders);
    if (!job.ok)
        return refuse(job.reason);
    // Copies, collation, media and title come from the first record for the whole job; later
    // records supply only the settings of their own files. There must be at least one record here.
    const sendix::jobfile::JobRecord& first = job.records.front();
    // Out of range counts are brought to the nearest limit: 0 prints one copy and 5000 prints 999.
    outcome.copies = std::clamp<int>(first.Copies, 1, 999);
    outcome.collate = first.Collate != 0;
    outcome.media = first.MediaType;
    outcome.title = job_name;
    if (!first.Description.empty())
        outcome.title += " " + first.Description;

    for (Job_File& file : job.files) {
        const std::string at = file.name + ": ";
        std::vector<int> tlc_pages;      // descriptors of the TLC pages to print
        std::vector<Open_Fd> converted;  // owns the converted pages' descriptors
        const std::string convert_folder = join(work, ".convert");
        const sendix::jobfile::JobRecord& record = job.records[file.record];
        const Size_Answer size = size_answer_of(record);
        const Page_Settings settings = page_settings(record, size.applies && file.kind == File_Kind::vector);
        if (file.kind == File_Kind::tlc) {
            // Already in the renderer's format, so it skips conversion. The descriptor is borrowed
            // and stays owned by the job.
            tlc_pages.push_back(file.fd.get());
        } else {
            const bool vector = file.kind == File_Kind::vector;
            const std::string& program = vector ? converters.vector2tlc : converters.raster2tlc;
            const char* tool = vector ? "vector2tlc" : "raster2tlc";
            if (program.empty())
                return refuse(at + "a " + std::string(vector ? "plot" : "raster") + " file needs " + tool +
                              ", which is not installed beside zor-spoold or on PATH");
            // converted_pages collects by name alone, so each file needs an empty folder or pages
            // of another file could be printed as its own.
            remove_tree(convert_folder);
            if (!ensure_folder(convert_folder, &error))
                return refuse(error);
            std::vector<std::string> arguments{"-o", join(convert_folder, "out.tlc")};
            if (vector) {
                // The job's own pens at the record's resolution; "Enhanced
                // Quality" renders at twice that.
                int dpi = record.PlotFileDPI >= 1 && record.PlotFileDPI <= 2400 ? record.PlotFileDPI : 0;
                // Without a resolution in the record, 200 is the base, giving 400. Doubling stops
                // at 2400, so 1500 gives 2400 and not 3000, which pen_arguments would ignore as
                // out of range.
                if (size.enhanced)
                    dpi = std::min(2 * (dpi > 0 ? dpi : 200), 2400);
                std::vector<std::string> pens = pen_arguments(job_folder, job_name, dpi, converters.add_hpgl_cmd);
                // Without a usable pen file no "-d" comes back, and the record's resolution would
                // be lost if it were not added here. With a dpi of 0 the converter keeps its
                // default.
                if (std::find(pens.begin(), pens.end(), "-d") == pens.end() && dpi > 0)
                    pens.insert(pens.end(), {"-d", std::to_string(dpi)});
                arguments.insert(arguments.end(), pens.begin(), pens.end());
            }
            arguments.push_back(child_input_path);
            // The input goes in as an open descriptor. TMPDIR points into the folder that is
            // cleared after each file, so temporary files put there go with it.
            const Child_Result run =
                run_child(program, arguments, file.fd.get(), time_left(), {"TMPDIR=" + convert_folder});
            if (!run.started || run.timed_out || run.exit_status != 0)
                return refuse(
                    at + tool + " could not convert it: " +
                    (run.timed_out ? std::string("the job took longer than 10 minutes") : first_line(run.output)));
            for (const std::string& page : converted_pages(convert_folder)) {
                const std::string path = join(convert_folder, page);
                const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
                if (fd < 0)
                    return refuse(at + "the converted page " + page + " cannot be read");
                // The owner closes the page at the end of this file's turn; tlc_pages holds bare
                // numbers and closes nothing.
                converted.emplace_back(fd);
                tlc_pages.push_back(fd);
            }
            if (tlc_pages.empty())
                return refuse(at + tool + " wrote no page");
        }
        int page_number = 0;
        for (const int fd : tlc_pages) {
            ++page_number;
            // Page numbers start again at 1 for each file.
            const std::string name = pdf_name(file.record, file.name, page_number);
            const Rendered_Page page = render_page(fd, join(work, name), roll.width, settings, time_left());
            if (!page.ok)
                return refuse(at + "cannot be printed: " + first_line(page.error));
            kill_point("page");
            outcome.pages.push_back(
                {file.name, name, static_cast<double>(page.width) / page.density, page.length_inches()});
            // Counts every copy: a 48 inch page in 3 copies adds 144 inches.
            outcome.paper_inches += page.length_inches() * outcome.copies;
        }
        // The pages' descriptors are still open here, which is no obstacle to deleting the files
        // on a POSIX system.
        remove_tree(convert_folder);
    }
    // The small allowance keeps rounding in the added lengths from refusing a job that fits the
    // roll exactly.
    if (outcome.paper_inches > roll.length + 1e-6) {
        char text[160];
        // Both lengths are kept in inches and divided by 12 for the message, so 144 reads as 12.0
        // ft.
        std::snprintf(text, sizeof text, "the job needs %.1f ft of paper and the roll has %.1f ft left",
                      outcome.paper_inches / 12, roll.length / 12);
        return refuse(text);
    }
    if (outcome.copies > 1) {
        // The PDF output delivers what the printer would: every copy, in
        // the job's collation, as one document beside the page PDFs.
        std::vector<std::string> delivered;
        // The order is a list of indexes into the rendered pages, so one PDF can be named several
        // times without being rendered again.
        for (const std::size_t page : delivery_order(outcome.pages.size(), outcome.copies, outcome.collate))
            delivered.push_back(join(work, outcome.pages[page].pdf));
        if (!write_job_document(delivered, join(work, copies_document_name), error, 0644))
            return refuse("the job's copies cannot be written: " + error);
    }
    // Done before the outcome is marked as printed, so the caller does not act on success ahead of
    // it.
    sync_folder(work);
    outcome.printed = true;
    return outcome;
}

}  // namespace spoold
