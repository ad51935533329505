// "Printing" one claimed job: every file of its records rendered onto the
// roll as PDF pages in a work folder under the output folder. Nothing here
// moves the job or changes the roll; the commit does that once the outcome
// is recorded.
#pragma once

#include "jobfile/job_record.h"
#include "tools/print-server/roll_info_file.h"
#include "tools/print-server/site.h"

#include <string>
#include <vector>

namespace spoold {

struct Printed_Page {
    std::string file;  // the job folder's file it came from
    std::string pdf;   // its name in the job's output folder
    double width_inches = 0;
    double length_inches = 0;
};

struct Print_Outcome {
    bool printed = false;
    bool held = false;   // not printed for want of disk space: try again later, do not refuse
    std::string reason;  // when !printed
    std::vector<Printed_Page> pages;
    int copies = 1;
    bool collate = false;
    std::string media;        // the record's media type
    std::string title;        // the job's name for the printer
    double paper_inches = 0;  // every page times the copies
};

struct Converters {
    std::string vector2tlc;  // empty: not installed
    std::string raster2tlc;
    std::string add_hpgl_cmd;  // the site's AddHpglCmd, given with the pens
};

// Whether the record's size answer applies to its file (by the source's
// extension: CGM, PDF, EPS, PS) and whether it asks for enhanced quality.
struct Size_Answer {
    bool applies = false;
    bool enhanced = false;
};
Size_Answer size_answer_of(const sendix::jobfile::JobRecord& record);

// Where a job's pages are written while it is printed.
std::string partial_output(const Spool_Printer& printer, const std::string& job_name);

// Every converter and renderer run of one job shares this much time.
inline constexpr int job_time_limit_seconds = 600;

// Prints the job folder `job_folder` (named `job_name`) of `printer` onto
// `roll`. The work folder is emptied first, so a second run after a kill
// starts clean; on refusal it is removed again.
// `pointer_folders`: where pointer files may lead (empty: anywhere the
// submitter may read).
Print_Outcome print_job(const Spool_Printer& printer, const std::string& job_folder, const std::string& job_name,
                        const Roll_Info& roll, const Converters& converters,
                        const std::vector<std::string>& pointer_folders = {});

// A name for a PDF: the file's name with anything but letters, digits, "-",
// "_" and "." replaced by "_", after the record's number.
std::string pdf_name(std::size_t record, const std::string& file, int page);

}  // namespace spoold
