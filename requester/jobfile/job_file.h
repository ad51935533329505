// The job file: one job record per file, in list order, nothing else. Written
// into a job folder on submission, as a saved or recent job, or as a scan file.
#pragma once

#include "jobfile/job_record.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sendix::jobfile {

// A job holds at most this many records: FileCount is a 16-bit count.
inline constexpr std::size_t max_job_records = 32767;

struct JobFileResult {
    bool ok = false;
    std::string error;  // the path and the reason when !ok
};

// Collects the records of one job and writes them in one go, so that the job
// writer can run its loop (size dialogs, copies, pending events) record by record
// and a job file never holds part of a job. Nothing reaches the disk before
// commit(); a writer dropped without commit() leaves an existing file as it was.
class JobFileWriter {
public:
    explicit JobFileWriter(std::string path);

    void append(const JobRecord& record);
    std::size_t count() const { return bytes_.size() / job_record_size; }

    // Replaces the file at the path with exactly the records appended: written
    // beside it, flushed to the disk, then renamed over it. Every record's
    // FileCount becomes the number of records; a job without records is refused.
    JobFileResult commit();

private:
    std::string path_;
    std::vector<std::uint8_t> bytes_;
};

JobFileResult write_job_file(const std::string& path, std::span<const JobRecord> records);

struct JobFileRead {
    bool ok = false;
    std::string error;  // the path and what is wrong when !ok; no records then
    std::vector<JobRecord> records;
};

// Reads a whole job file, or nothing: a file that is empty, cut off in a
// record, too large, not a regular file, or whose records could not have been
// written by a job writer gives an error and no records, so that the caller
// changes nothing.
JobFileRead read_job_file(const std::string& path);

// The checks behind read_job_file on bytes already in memory.
JobFileRead parse_job_file(std::span<const std::uint8_t> bytes, const std::string& path);

// What the first record holds that is not plausible for a record of a job
// of `record_count` records, or nothing when it is plausible.
std::optional<std::string> implausible_job_record(const JobRecord& record, std::size_t record_count);

// What reading a job back puts into the requester's window: the job-level
// values come from the first record, the files from every record. The job
// name, date and time, converter kinds, paper fields, TextSize, TextPos,
// PlotFileDPI and the ignore-smaller box are not restored.
struct JobReadBack {
    std::string requester;
    std::string distribution;
    std::string media_type;   // select the first media entry containing it (empty: the first entry)
    bool force_size = false;  // Scale was 0: "Force Size" and the values below
    std::string print_scale;  // Scale 0: empty; else e.g. "66.7%" or "100.0%"
    // Force size, in the displayed unit (inches times the unit factor).
    std::string roll_width;   // one decimal, no zero before the point below 1 ("914.0", ".5")
    double length = 0;        // Length rounded to one decimal, times the factor
    std::string force_scale;  // empty for "Scale to Fit", else the plain decimal ("66.7")
    double margin_top = 0;
    double margin_bottom = 0;
    double margin_right = 0;
    double margin_left = 0;
    int placement = 0;  // 1 to 5; 0: leave the placement as it is
    int copies = 1;
    bool collate = false;
    bool mirror = false;
    bool invert = false;
    bool fold_set = false;
    std::string description;
    std::vector<std::string> files;  // existing files only, in record order
};

// `records` must not be empty; `file_exists` decides which paths are kept.
JobReadBack read_back_job(std::span<const JobRecord> records, double unit_factor,
                          const std::function<bool(const std::string&)>& file_exists);

// The index of the first of `entries`, from `from` on, that contains `text`
// (an empty text is in every entry), or entries.size() when none does: how
// media type, roll width and enlargement choose their list entries.
std::size_t first_entry_containing(std::span<const std::string> entries, std::string_view text, std::size_t from = 0);

// Writes the pointer file `file_name` (pointer_file_name of the source's
// name, or the short name job_folder_names gave it) in `folder` when files
// are not copied: one line, the source's short path. `file_name` comes back
// in the result, for the record.
struct PointerFileResult {
    bool ok = false;
    std::string error;
    std::string file_name;
};
PointerFileResult write_pointer_file(const std::string& folder, std::string_view file_name,
                                     std::string_view short_path);

// The job's pen file: the job file's path with its last three characters
// replaced by "PEN" (Recall01.Job gives Recall01.PEN).
std::string job_pen_file_path(const std::string& job_file_path);

}  // namespace sendix::jobfile
