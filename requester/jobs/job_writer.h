// The job writer: one job record per entry of the selected-files list, in
// list order, with the plot files copied (or pointer files written) into a
// job folder when one is given.
#pragma once

#include "jobs/job_data.h"
#include "jobfile/job_file.h"
#include "jobfile/job_record_rules.h"
#include "schemes/force_size_scheme.h"

#include <QStringList>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sendix::jobs {

// What the configuration gives the writer.
struct JobWriteSettings {
    std::string units = "ENGLISH";         // Units
    std::string text_size;                 // TextSize, as written in Sendix.ini
    std::string text_pos;                  // TextPos
    std::vector<std::string> input_types;  // the values of [ConvertTypes]
    bool local_request = false;            // pointer files instead of copies
};

// Everything a job write reads besides the files themselves.
struct JobWriteInput {
    JobData job;
    QStringList entries;                  // lstSelectedFiles, in order
    schemes::ForceSizeValues force_size;  // taken when job.force_size
    int plot_dpi = 400;                   // resolution of the pen table in memory
    JobWriteSettings settings;
};

// The size dialog's answer for one file, in the unit of Units.
struct SizeReply {
    jobfile::SizeAnswer answer;
    bool set_remaining = false;
};

// The parts of a job write that meet the user or the disk.
class JobWriterServices {
public:
    virtual ~JobWriterServices() = default;
    // The size dialog for `file_name`, showing `shown` (its own defaults when
    // shown.given is false).
    virtual SizeReply ask_size(jobfile::SizeGroup group, const std::string& file_name,
                               const jobfile::SizeAnswer& shown) = 0;
    // copy_with_retry: 1 copied, 3 Abort, 5 Ignore.
    virtual int copy_file(const std::string& source, const std::string& target) = 0;
    // A pointer file could not be written: 3 Abort, 4 Retry, 5 Ignore.
    virtual int pointer_failed(const std::string& error) = 0;
    // Lets pending window events run between records.
    virtual void process_events() { }
};

// The long-lived state of the writer: the size dialog's remembered answers
// and the values records carry from the last write of the run.
struct JobWriterMemory {
    jobfile::SizeAnswers sizes;
    jobfile::CarriedJobValues carried;
};

// The record of one list entry, before the size answer and the carried
// values are applied; `file_name` is the name the print server finds.
jobfile::JobRecord job_record_for(const JobWriteInput& input, const std::string& path, const std::string& file_name);

struct JobWriteResult {
    bool ok = false;
    bool aborted = false;  // the user chose Abort (or cancelled a copy)
    std::string error;     // when !ok and !aborted: the job file and the reason
    std::size_t records = 0;
    // Files placed in the destination folder (copies or pointer files), by name.
    std::vector<std::string> placed;
};

// Two selected files that would take the same name in the job folder (the
// same file name from two folders, or the same pointer file name): the first
// such pair in list order, or nothing. Submitting them would let the second
// copy overwrite the first, and the print server would print one file twice.
std::optional<std::pair<std::string, std::string>> clashing_job_entries(const QStringList& entries, bool local_request);

// Writes the job file at `path`, replacing it whole. With a destination
// folder each file is copied into it (or its pointer file written); a file
// the user chose to ignore is left out of the job, so every record names a
// file that is in the folder. Nothing is committed when the user aborts or
// when no file is left.
JobWriteResult write_job(const std::string& path, const std::optional<std::string>& destination,
                         const JobWriteInput& input, JobWriterMemory& memory, JobWriterServices& services);

}  // namespace sendix::jobs
