// Finishing a job exactly once. When a job's outcome is known, a commit
// record is written beside it in Printing/ (whole or not at all); from then
// on every step is one that can be run again without effect:
//   1. the work folder of PDFs gets the job's output name (or goes, when refused)
//   2. a refused job gets its Reason.txt
//   3. the roll is lowered, unless RollInfo.Dat already names this job last
//   4. the log line is appended, unless the log's tail already holds its id
//   5. the job folder moves to Printed/ or Rejected/
//   6. the commit record goes
// A kill anywhere is mended by running the record again at the next start.
//
// A step that fails for want of space (a full output, log or status disk)
// holds the job: the record stays and the steps run again at the next pass.
// A step that can never succeed (a planted folder in the way, a folder the
// server may not change) does not make the job run for ever: pages that
// cannot take their place turn the job into a rejected one; a Reason.txt
// that cannot be written is left out (the reason stays in the log); a job
// folder that cannot leave Printing/ stays there with its record marked
// stuck, and is never printed again.
#pragma once

#include "tools/print-server/site.h"

#include <optional>
#include <string>

namespace spoold {

struct Commit_Record {
    std::string id;
    std::string job;  // the name in Printing/
    bool printed = false;
    std::string destination;  // the name in Printed/ or Rejected/, and of the output folder
    double paper_inches = 0;
    std::string reason;
    std::string log_line;
    std::string stuck;  // why the job folder cannot leave Printing/ (then nothing is left to do)
};

std::string commit_record_path(const Spool_Printer& printer, const std::string& job);
// The job a commit record's file name belongs to, or empty when it is none.
std::string job_of_commit_record(const std::string& file_name);

std::string format_commit_record(const Commit_Record& record);
std::optional<Commit_Record> parse_commit_record(const std::string& text);

bool write_commit_record(const Spool_Printer& printer, const Commit_Record& record, std::string& error);
std::optional<Commit_Record> read_commit_record(const std::string& path);

enum class Commit_Status {
    done,   // finished, the record gone
    held,   // no space for a step: run again later
    stuck,  // finished but for the job folder's move, which can never be done
};

struct Commit_Result {
    Commit_Status status = Commit_Status::done;
    std::string error;  // for held and stuck
};

// Runs the steps. `recovering`: the record is run again (after a kill or a
// held step), so the log is searched for its line first.
Commit_Result run_commit(const Spool_Printer& printer, Commit_Record record, const std::string& log_path,
                         bool recovering);

// Whether a failed step's errno means "try again later" (no space) rather
// than "never".
bool is_lack_of_space(int error_number);

// A name free in Printed/, Rejected/ and the output folder: the job's name,
// else with "-2", "-3" ... after it (the requester may reuse a job name
// once the job has left its request folder).
std::string free_destination(const Spool_Printer& printer, const std::string& job);

}  // namespace spoold
