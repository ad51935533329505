// Submission: hands the current job to the current printer by writing a job
// folder into its request folder, keeps the recent-job history, and writes
// the completion marker Done.Zor last, only over a complete, flushed folder.
#pragma once

#include "jobs/job_writer.h"
#include "platform/durable_copy.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace sendix::widgets {
class Dialogs;
}  // namespace sendix::widgets

namespace sendix::jobs {

// Shows how a long copy goes; step returns false when the user cancels.
class CopyFeedback {
public:
    virtual ~CopyFeedback() = default;
    virtual bool step(const QString& source, std::uint64_t done, std::uint64_t total) = 0;
    virtual void finished() { }
};

struct SubmitInput {
    QString request_dir;      // the current printer's RequestDir
    QString recall_dir;       // RecallDir
    QString pen_file;         // the pen file in use; empty for none
    QString request_date;     // txtRequestDate
    QString request_time;     // txtRequestTime
    bool time_typed = false;  // the user typed the time
    bool multiple_requests = false;
    JobWriteInput job;
};

enum class SubmitEnd {
    NotSubmitted,  // nothing is left in the request folder; the job can be submitted again
    Continue,      // submitted; "Submit Completed Successfully" shown: clear the selection
    EndProgram,    // submitted; MultipleRequests is off: unload and end
};

// The moment the job's files are stamped with: the date box and the typed
// time (else the present time), or the present moment when they do not read.
QDateTime requested_moment(const QString& date_text, const QString& time_text, bool time_typed, const QDateTime& now);

// The name of history entry `number` (1 to 15) with `extension` ("Job", "Pen").
QString recall_name(int number, const QString& extension);

class Submission {
public:
    Submission(widgets::Dialogs& dialogs, JobWriterMemory& memory,
               platform::FileWriting& writing = platform::system_file_writing());

    // The size dialog for the job writer; without one, the remembered answer.
    std::function<SizeReply(jobfile::SizeGroup, const std::string&, const jobfile::SizeAnswer&)> ask_size;
    CopyFeedback* feedback = nullptr;
    std::function<void()> process_events;
    std::function<void(bool)> busy;  // the busy pointer on and off
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    // 1 copied, 3 Abort (also a cancelled progress), 5 Ignore; Retry copies
    // again. With Flush::Later the caller flushes the copy.
    int copy_with_retry(const QString& source, const QString& target, platform::Flush flush = platform::Flush::Now);

    SubmitEnd submit_job(const SubmitInput& input);

    // Scan mode's OK: the records, the placeholder last, into the scan file
    // without a destination. False (the message shown) when it could not be written.
    bool write_scan_file(const QString& scan_file, JobWriteInput input);

    // A saved job: the records without a destination, and the pen file in use
    // copied beside them. False (the message shown) when it could not be written.
    bool save_job(const QString& job_file, const QString& pen_file, const QString& pen_in_use,
                  const JobWriteInput& input);

private:
    class WriterServices;
    // Removes the job folder made by this submission, which has no marker.
    void give_up(const QString& job_folder);
    void rotate_history(const QString& recall_dir, const QString& job_file, const QString& pen_copy);
    // Stamps every file of the folder and waits until all are on the disk.
    bool stamp_and_flush(const QString& job_folder, const QDateTime& when);
    void report(const QString& text);

    widgets::Dialogs& dialogs_;
    JobWriterMemory& memory_;
    platform::FileWriting& writing_;
};

}  // namespace sendix::jobs
