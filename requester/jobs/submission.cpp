// submit_job and copy_with_retry. The order of the steps is what a print
// server relies on: every file of the job folder is written, stamped and
// flushed before Done.Zor appears, and a job that cannot be completed leaves
// no folder behind.
#include "jobs/submission.h"

#include "config/cipher.h"
#include "jobs/submission_strings.h"
#include "widgets/dialogs.h"
#include "platform/paths.h"
#include "platform/string_table.h"
#include "text/date_time_text.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace sendix::jobs {
namespace {

namespace fs = std::filesystem;

// Writes a job as a folder below the request folder, and also writes scan files and saved jobs
// through the same job writer. A submission checks its input, makes the folder, writes the job
// file and the copies, adds the pen file, stamps and flushes everything, updates the history and
// finally writes the marker. Failures once the folder has been made, up to the marker, go through
// give_up, which removes the folder again. Copying, flushing and marker errors are put to the user
// in loops that repeat the failed step on Retry. The copy codes 1, 3 and 5 (copied, abort, ignore)
// link copy_with_retry with its callers.
constexpr int history_length = 15;
constexpr std::string_view done_marker_text = "Done!\r\n";

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString from_utf8(const std::string& s)
{
    return QString::fromStdString(s);
}

QString program_title()
{
    return platform::load_string(platform::str::ProgramName);
}

}  // namespace

// The job writer's way back to this submission: its questions, copies and event processing go to
// the owner's hooks and dialogs. It keeps a reference only, so it must not outlive the Submission;
// the callers create it on the stack for one write_job call.
class Submission::WriterServices final : public JobWriterServices {
public:
    explicit WriterServices(Submission& owner) : owner_(owner) { }

    SizeReply ask_size(jobfile::SizeGroup group, const std::string& file_name,
                       const jobfile::SizeAnswer& shown) override
    {
        if (owner_.ask_size)
            return owner_.ask_size(group, file_name, shown);
        // Without a size dialog the proposed answer is taken over unchanged.
        return {shown, false};
    }
    int copy_file(const std::string& source, const std::string& target) override
    {
        // Flushed together once every file is there: the disk writes one
        // copy while the next is made.
        return owner_.copy_with_retry(from_utf8(source), from_utf8(target), platform::Flush::Later);
    }
    int pointer_failed(const std::string& error) override
    {
        const widgets::Answer answer = owner_.dialogs_.ask_question(
            platform::load_string(str::WriteErrorText) + u' ' + from_utf8(error),
            platform::load_string(str::WriteErrorTitle), widgets::Icon::Critical, widgets::Buttons::AbortRetryIgnore);
        // A box closed without a choice counts as Abort, so the writer receives only Abort, Retry
        // or Ignore.
        return static_cast<int>(
            answer == widgets::Answer::Retry || answer == widgets::Answer::Ignore ? answer : widgets::Answer::Abort);
    }
    void process_events() override
    {
        if (owner_.process_events)
            owner_.process_events();
    }

private:
    Submission& owner_;
};

// The time box counts only when the user typed in it; otherwise the time of `now` is joined to the
// date text. If the pair cannot be parsed, the result is `now` as a whole, so a bad time also
// discards a readable date.
QDateTime requested_moment(const QString& date_text, const QString& time_text, bool time_typed, const QDateTime& now)
{
    const QString time = time_typed ? time_text : text::long_time_text(now.time());
    if (const auto moment = text::parse_date_time(date_text, time))
        return *moment;
    return now;
}

QString recall_name(int number, const QString& extension)
{
    // The number is padded to two digits, so entry 1 with "Job" gives Recall01.Job and entry 12
    // gives Recall12.Job; sorting by name therefore also sorts by number.
    return QStringLiteral("Recall%1.%2").arg(number, 2, 10, QLatin1Char('0')).arg(extension);
}

Submission::Submission(widgets::Dialogs& dialogs, JobWriterMemory& memory, platform::FileWriting& writing)
    : dialogs_(dialogs), memory_(memory), writing_(writing)
{
}

void Submission::report(const QString& message)
{
    dialogs_.show_message(message, program_title(), widgets::Icon::Critical);
}

// Each pass of the loop is one full copy attempt, and only Retry starts another. Callers must tell
// 3 from 5: 3 means give up the whole operation, 5 means go on without this file.
int Submission::copy_with_retry(const QString& source, const QString& target, platform::Flush flush)
{
    for (;;) {
        // Stays empty when no feedback is set. The lambda refers to `source`, which is good for as
        // long as this call runs.
        platform::CopyProgress progress;
        if (feedback)
            progress = [this, &source](std::uint64_t done, std::uint64_t total) {
                return feedback->step(source, done, total);
            };
        const platform::DurableResult copied = copy_file_durably(utf8(source), utf8(target), writing_, progress, flush);
        // Called after each attempt, before any question, so a progress display is closed before
        // the error box opens and starts afresh on Retry.
        if (feedback)
            feedback->finished();
        if (copied.ok)
            return 1;
        // A cancel is the user's own choice, so it returns as Abort without an error box.
        if (copied.cancelled)
            return 3;
        const QString message = platform::load_string(str::CopyErrorText) + QStringLiteral(" \n") +
                                platform::load_string(str::CopyFrom) + QStringLiteral(" '") + source +
                                QStringLiteral("' \n") + platform::load_string(str::CopyTo) + QStringLiteral("   '") +
                                target + QStringLiteral("'\n\n") + from_utf8(copied.error);
        switch (dialogs_.ask_question(message, platform::load_string(str::CopyErrorTitle), widgets::Icon::Critical,
                                      widgets::Buttons::AbortRetryIgnore)) {
        case widgets::Answer::Retry:
            // Continues the surrounding for loop, not the switch, and so copies again from the
            // start.
            continue;
        case widgets::Answer::Ignore:
            return 5;
        default:
            return 3;  // Abort, and a box closed without an answer
        }
    }
}

// Must be called only once this submission has made the folder itself, since everything in it is
// deleted. The removal's own error is ignored; the user is told in either case that the job was
// not submitted, with the folder's path.
void Submission::give_up(const QString& job_folder)
{
    std::error_code ignored;
    fs::remove_all(fs::path(utf8(job_folder)), ignored);
    report(platform::load_string(str::JobNotSubmitted) + QStringLiteral("\n\n") +
           platform::load_string(str::FolderPrefix) + job_folder);
}

// Works in two passes: first every file gets the requested time, then every file is flushed, so
// the flush covers the new times as well as the contents. False means the user gave up, and the
// caller then removes the folder.
bool Submission::stamp_and_flush(const QString& job_folder, const QDateTime& when)
{
    const QDir dir(job_folder);
    // The list is taken once and serves both passes, so every file of the job must be in the
    // folder before this call. Hidden and system files are asked for because the default listing
    // leaves them out.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int stamped = config::touch_files(platform::join_path(job_folder, QStringLiteral("*.*")), when);
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        for (;;) {
            // touch_files gives a count only; a file it missed is stamped
            // again here to learn the system's reason.
            std::error_code failed;
            // Individual files are looked at only when the count falls short of the list. Times
            // are compared in whole seconds, so a difference in the fraction does not count as a
            // miss.
            if (stamped < names.size() &&
                QFileInfo(path).lastModified().toSecsSinceEpoch() != when.toSecsSinceEpoch()) {
                // The file clock may have another epoch than QDateTime, so the moment is carried
                // over as a distance from now. For a `when` two hours ahead the difference is
                // 7,200,000 ms, which is added to the file clock's present time.
                const auto target = fs::file_time_type::clock::now() +
                                    std::chrono::duration_cast<fs::file_time_type::duration>(std::chrono::milliseconds(
                                        when.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()));
                fs::last_write_time(fs::path(utf8(path)), target, failed);
            }
            if (!failed)
                break;
            const QString message = platform::load_string(str::StampFailed) + QStringLiteral("\n'") + path +
                                    QStringLiteral("': ") + from_utf8(failed.message());
            const widgets::Answer answer =
                dialogs_.ask_question(message, platform::load_string(str::WriteErrorTitle), widgets::Icon::Critical,
                                      widgets::Buttons::AbortRetryIgnore);
            // Ignore leaves this file with its present time and goes on to the next one; the file
            // is still flushed below.
            if (answer == widgets::Answer::Ignore)
                break;
            // Abort and a box closed without an answer both end here.
            if (answer != widgets::Answer::Retry)
                return false;
            stamped = 0;
        }
    }
    // The copies and their stamps must be on the disk before the marker is.
    for (const QString& name : names) {
        const std::string file = utf8(dir.filePath(name));
        // The loop's last clause flushes again, and it is reached only after Retry. There is no
        // Ignore here, because the marker must not be written over a file that may not be on the
        // disk.
        for (platform::DurableResult flushed = flush_file(file, writing_); !flushed.ok;
             flushed = platform::flush_file(file, writing_)) {
            const widgets::Answer answer = dialogs_.ask_question(
                platform::load_string(str::WriteErrorText) + u' ' + from_utf8(flushed.error),
                platform::load_string(str::WriteErrorTitle), widgets::Icon::Critical, widgets::Buttons::RetryCancel);
            if (answer != widgets::Answer::Retry)
                return false;
        }
    }
    return true;
}

// Moves each history entry up one number and puts the new job in as number 1. Failures are
// collected and shown together at the end instead of stopping the work, and nothing is returned,
// so a history problem does not stop the submission.
void Submission::rotate_history(const QString& recall_dir, const QString& job_file, const QString& pen_copy)
{
    QStringList failures;
    auto existing = [&](int number, const QString& extension) {
        return platform::find_ignoring_case(recall_dir, recall_name(number, extension));
    };
    // An entry already there under another spelling, such as RECALL02.JOB, is overwritten under
    // that spelling; otherwise a case-sensitive disk would end up with two files for one number.
    auto target = [&](int number, const QString& extension) {
        const QString found = existing(number, extension);
        return found.isEmpty() ? platform::join_path(recall_dir, recall_name(number, extension)) : found;
    };
    // Each entry is replaced whole (a copy beside it, then a rename), so an
    // interrupted rotation never leaves a cut job file in the history.
    auto copy = [&](const QString& from, const QString& to) {
        const std::string part = utf8(to) + ".part";
        platform::DurableResult copied = copy_file_durably(utf8(from), part, writing_);
        // The rename runs only after a successful copy, so a failed copy leaves the previous entry
        // as it was. The part file is in the same folder as its target because rename cannot cross
        // file systems.
        if (copied.ok && ::rename(part.c_str(), utf8(to).c_str()) != 0) {
            copied = {false, false, "'" + utf8(to) + "': " + std::strerror(errno)};
            ::unlink(part.c_str());
        }
        if (!copied.ok)
            failures << from_utf8(copied.error);
    };
    // Runs from the top down: 14 is copied to 15, then 13 to 14, and last 1 to 2. Going upwards
    // would overwrite entry 2 before it had been copied to 3, and spread entry 1 through the list.
    // The old entry 15 drops out when 14 exists.
    for (int i = history_length - 1; i >= 1; --i) {
        for (const QString& extension : {QStringLiteral("Job"), QStringLiteral("Pen")}) {
            const QString from = existing(i, extension);
            if (!from.isEmpty())
                copy(from, target(i + 1, extension));
        }
    }
    // Entry 1 has been copied to 2 by now, so it can be replaced by the new job.
    copy(job_file, target(1, QStringLiteral("Job")));
    // The pen file of the job as it went out: the pen file in use may itself
    // be a history entry that the rotation has just overwritten.
    if (!pen_copy.isEmpty()) {
        copy(pen_copy, target(1, QStringLiteral("Pen")));
    } else if (const QString stale = existing(1, QStringLiteral("Pen")); !stale.isEmpty()) {
        QFile::remove(stale);  // it belongs to the job now in Recall02
    }
    if (!failures.isEmpty())
        dialogs_.show_message(platform::load_string(str::HistoryNotKept) + u'\n' + failures.join(u'\n'),
                              program_title(), widgets::Icon::Exclamation);
}

// The checks before the folder is made return directly, as there is nothing to clean up; from
// write_job on, a failure has to pass through give_up first. EndProgram and Continue both mean the
// job was submitted, and NotSubmitted that it was not.
SubmitEnd Submission::submit_job(const SubmitInput& input)
{
    const QString request_dir = input.request_dir.trimmed();
    if (request_dir.isEmpty() || !QFileInfo(request_dir).isDir()) {
        dialogs_.show_message(platform::load_string(str::PrinterPathMissing) + request_dir, program_title(),
                              widgets::Icon::Critical);
        return SubmitEnd::NotSubmitted;
    }
    const QString job_name = input.job.job.job_name.trimmed();
    const QString job_folder = platform::join_path(request_dir, job_name);
    // An empty name would make the request folder itself the job folder, so it has to stop here,
    // before anything is created or removed.
    if (job_name.isEmpty()) {
        report(platform::load_string(str::JobFolderNotMade) + QStringLiteral("\n'") + job_folder + u'\'');
        return SubmitEnd::NotSubmitted;
    }
    // Checked before anything is written, because two entries with one name could not both be kept
    // in the job folder.
    if (const auto clash = clashing_job_entries(input.job.entries, input.job.settings.local_request)) {
        report(platform::load_string(str::SameNameInJob) + QStringLiteral("\n") + from_utf8(clash->first) + u'\n' +
               from_utf8(clash->second));
        return SubmitEnd::NotSubmitted;
    }
    if (QFileInfo::exists(job_folder)) {
        dialogs_.show_message(platform::load_string(str::JobFolderExists) + QStringLiteral("\n\n") +
                                  platform::load_string(str::FolderPrefix) + job_folder,
                              program_title(), widgets::Icon::Critical);
        return SubmitEnd::NotSubmitted;
    }

    // Turns the busy pointer on now and off in its destructor, so each return below restores it.
    // It holds a reference to the hook, which must stay in place until submit_job ends.
    struct Busy {
        const std::function<void(bool)>& set;
        explicit Busy(const std::function<void(bool)>& s) : set(s)
        {
            if (set)
                set(true);
        }
        ~Busy()
        {
            if (set)
                set(false);
        }
    } busy_pointer(busy);

    std::error_code made;
    // create_directory returns false without an error when the folder is already there, which can
    // happen if another program makes it after the check above. The return skips give_up, so a
    // folder this submission did not make is not deleted.
    if (!fs::create_directory(fs::path(utf8(job_folder)), made) || made) {
        report(platform::load_string(str::JobFolderNotMade) + QStringLiteral("\n'") + job_folder +
               QStringLiteral("': ") + from_utf8(made ? made.message() : std::string("it exists")));
        return SubmitEnd::NotSubmitted;
    }

    // In a shared request folder (set-group-id, as --make-site makes it) the
    // print server takes the job away as a member of the folder's group, and
    // moving a folder to another parent needs write permission on it.
    {
        const fs::path made_folder(utf8(job_folder));
        // Failures here are not reported; the folder then keeps the permissions it was created
        // with.
        std::error_code ignored;
        if ((fs::status(made_folder.parent_path(), ignored).permissions() & fs::perms::set_gid) != fs::perms::none)
            fs::permissions(made_folder, fs::perms::owner_all | fs::perms::group_all | fs::perms::set_gid, ignored);
    }

    const QString job_file = platform::join_path(job_folder, job_name + QStringLiteral(".ZOR"));
    WriterServices services(*this);
    const JobWriteResult written = write_job(utf8(job_file), utf8(job_folder), input.job, memory_, services);
    if (!written.ok) {
        // After an abort the user already knows the reason, so only the message from give_up
        // follows.
        if (!written.aborted)
            report(platform::load_string(str::JobFileNotWritten) + u'\n' + from_utf8(written.error));
        give_up(job_folder);
        return SubmitEnd::NotSubmitted;
    }

    QString pen_copy;
    if (!input.pen_file.trimmed().isEmpty()) {
        pen_copy = platform::join_path(job_folder, job_name + QStringLiteral(".PEN"));
        // Uses the default flush, so this copy is flushed at once, unlike those the job writer
        // asks for.
        const int copied = copy_with_retry(input.pen_file.trimmed(), pen_copy);
        if (copied == 3) {
            give_up(job_folder);
            return SubmitEnd::NotSubmitted;
        }
        // With the path cleared, rotate_history also stores no pen file for this job and removes
        // an old one under number 1.
        if (copied != 1)
            pen_copy.clear();  // Ignore: the job goes without its pen file
    }

    const QDateTime now = clock();
    // Comes after the last file is written, as a later write would change the modification time
    // again. The clock hook is read once, and its value serves as the fallback.
    if (!stamp_and_flush(job_folder, requested_moment(input.request_date, input.request_time, input.time_typed, now))) {
        give_up(job_folder);
        return SubmitEnd::NotSubmitted;
    }

    // The comparison ignores case and looks at the whole path; when it matches, the history is
    // left alone. The history is copied from the job folder before the marker exists, because once
    // it does a print server may take the folder away.
    if (!input.pen_file.toUpper().contains(QStringLiteral("RECALL01.PEN"))) {
        const QString recall_dir = input.recall_dir.trimmed();
        if (!recall_dir.isEmpty() && !QFileInfo(recall_dir).isDir())
            QDir().mkdir(recall_dir);
        if (!recall_dir.isEmpty() && QFileInfo(recall_dir).isDir())
            rotate_history(recall_dir, job_file, pen_copy);
        else
            dialogs_.show_message(platform::load_string(str::RecallFolderMissing) + QStringLiteral(" '") + recall_dir +
                                      u'\'',
                                  program_title(), widgets::Icon::None);
    }

    // The marker goes last, after the folder's entries are on the disk.
    const std::string folder = utf8(job_folder);
    const std::string marker_path = folder + "/Done.Zor";
    for (;;) {
        // The first sync puts the names of the job's files on the disk, and the one after the
        // marker does the same for the marker's name. A failure in any of the three steps leads to
        // the same question.
        platform::DurableResult marker = sync_folder(folder, writing_);
        if (marker.ok)
            marker = platform::write_file_durably(marker_path, done_marker_text, writing_);
        if (marker.ok)
            marker = platform::sync_folder(folder, writing_);
        if (marker.ok)
            break;
        ::unlink(marker_path.c_str());
        // The marker has been removed before this question opens, so no print server finds it
        // while the box waits. Retry then repeats all three steps.
        const widgets::Answer answer = dialogs_.ask_question(
            platform::load_string(str::WriteErrorText) + u' ' + from_utf8(marker.error),
            platform::load_string(str::WriteErrorTitle), widgets::Icon::Critical, widgets::Buttons::RetryCancel);
        if (answer != widgets::Answer::Retry) {
            give_up(job_folder);
            return SubmitEnd::NotSubmitted;
        }
    }

    if (input.multiple_requests) {
        dialogs_.show_message(platform::load_string(str::SubmitCompleted), program_title(), widgets::Icon::None);
        return SubmitEnd::Continue;
    }
    return SubmitEnd::EndProgram;
}

bool Submission::write_scan_file(const QString& scan_file, JobWriteInput input)
{
    // `input` is a copy made for this call, so the added placeholder does not reach the caller's
    // entries.
    input.entries << QString::fromLatin1(jobfile::scan_placeholder_entry.data(),
                                         static_cast<qsizetype>(jobfile::scan_placeholder_entry.size()));
    WriterServices services(*this);
    const JobWriteResult written = write_job(utf8(scan_file), std::nullopt, input, memory_, services);
    if (written.ok)
        return true;
    // When the writer gives no error text, the message names the file instead.
    report(platform::load_string(str::ScanFileNotWritten) + u'\n' +
           (written.error.empty() ? scan_file : from_utf8(written.error)));
    return false;
}

// Writes the job file first and the pen file second, so a false result can also mean that the job
// file is there but copying its pen file was aborted.
bool Submission::save_job(const QString& job_file, const QString& pen_file, const QString& pen_in_use,
                          const JobWriteInput& input)
{
    WriterServices services(*this);
    const JobWriteResult written = write_job(utf8(job_file), std::nullopt, input, memory_, services);
    if (!written.ok) {
        report(platform::load_string(str::JobFileNotWritten) + u'\n' +
               (written.error.empty() ? job_file : from_utf8(written.error)));
        return false;
    }
    if (pen_in_use.isEmpty()) {
        QFile::remove(pen_file);  // a pen file left by an earlier save is not this job's
        return true;
    }
    // The pen file in use is already the one to be saved, so there is nothing to copy.
    if (QFileInfo(pen_in_use).absoluteFilePath() == QFileInfo(pen_file).absoluteFilePath())
        return true;
    // Ignore (5) counts as saved, though without a new pen copy; only Abort or a cancelled copy
    // (3) makes the save fail.
    return copy_with_retry(pen_in_use, pen_file) != 3;
}

}  // namespace sendix::jobs
