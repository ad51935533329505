// Recovering, claiming and printing jobs, printer by printer.
#include "tools/print-server/spooler.h"

#include "tools/print-server/commit.h"
#include "tools/print-server/fs_ops.h"
#include "tools/print-server/job_files.h"
#include "tools/print-server/job_log.h"
#include "tools/print-server/roll_info_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace spoold {

// Carries jobs from a request folder through Printing/ to Printed/ or Rejected/, one printer after
// another. A pass first recovers what an earlier one left in Printing/, then claims complete jobs
// by renaming them, oldest first. A claimed job is printed, handed to the delivery if there is
// one, and written to a commit record before finish() carries out the moves. That record is the
// turning point: a job without one is printed again, a job with one is only finished. The notes
// already given and the held jobs are kept per printer between passes.
bool job_is_complete(const std::string& job_folder)
{
    const std::string done = find_name_ignoring_case(job_folder, "Done.Zor");
    return !done.empty() && entry_kind(join(job_folder, done)) == Entry_Kind::regular;
}

// The sets are sized from site_, not from the parameter, which has been moved from by then. This
// needs site_ to be initialized before them.
Spooler::Spooler(Site site, Spool_Settings settings)
    : site_(std::move(site)), settings_(std::move(settings)), noted_(site_.printers.size()),
      held_(site_.printers.size())
{
}

Pass_Result Spooler::run_pass()
{
    Pass_Result result;
    for (std::size_t i = 0; i < site_.printers.size(); ++i) {
        const Pass_Result one = run_printer_pass(i);
        result.printed += one.printed;
        result.rejected += one.rejected;
        result.failed += one.failed;
    }
    return result;
}

Pass_Result Spooler::run_printer_pass(std::size_t index)
{
    Pass_Result result;
    const Spool_Printer& printer = site_.printers.at(index);
    recover(printer, result);
    // recover() also returns early when a stop is requested, so the question is asked again before
    // any new job is claimed.
    if (!settings_.stop())
        take_new_jobs(printer, result);
    return result;
}

std::vector<std::string> Spooler::waiting_folders(const Spool_Printer& printer) const
{
    std::vector<std::string> folders;
    for (const std::string& name : folder_names(printer.request)) {
        const std::string path = join(printer.request, name);
        // The same tests as in take_new_jobs(): names starting with a dot and links are not jobs.
        if (name[0] != '.' && entry_kind(path) == Entry_Kind::folder && !job_is_complete(path))
            folders.push_back(path);
    }
    return folders;
}

void Spooler::note_once(const Spool_Printer& printer, const std::string& key, const std::string& message)
{
    // The key, not the message, decides what counts as a repeat. It starts with the kind of
    // trouble, such as "link:" or "busy:", so two different troubles with one path are each
    // reported.
    if (noted_.at(index_of(printer)).insert(key).second)
        settings_.note(message);
}

bool Spooler::printer_held(const Spool_Printer& printer, Pass_Result& result)
{
    const std::string why = settings_.delivery ? settings_.delivery->held(printer) : std::string();
    if (why.empty()) {
        // Forgetting the key when the hold ends lets the next hold be reported again.
        noted_.at(index_of(printer)).erase("held:" + printer.name);
        return false;
    }
    if (noted_.at(index_of(printer)).insert("held:" + printer.name).second)
        settings_.note(printer.name + ": jobs wait: " + why);
    ++result.held;
    return true;
}

void Spooler::recover(const Spool_Printer& printer, Pass_Result& result)
{
    // Records first: their jobs have an outcome and only need finishing.
    for (const std::string& name : folder_names(printer.printing)) {
        // An empty result means the name is not that of a commit record; job folders are left for
        // the second loop.
        if (job_of_commit_record(name).empty())
            continue;
        const std::string path = join(printer.printing, name);
        if (auto record = read_commit_record(path)) {
            if (!finish(printer, *record, true, result))
                return;  // held: the jobs after it wait too
        } else {
            // Written whole through a rename, so this is no record of ours;
            // the job, if there, is printed again.
            settings_.note(printer.name + ": " + path + " is not a commit record; removed");
            std::remove(path.c_str());
        }
    }
    // The folder is listed afresh, because the loop above may have moved finished jobs out of it.
    for (const std::string& name : folder_names(printer.printing)) {
        if (settings_.stop())
            return;
        if (name[0] == '.' || entry_kind(join(printer.printing, name)) != Entry_Kind::folder)
            continue;
        // A job whose record is still there has its outcome already; printing it here would
        // produce it twice.
        if (entry_kind(commit_record_path(printer, name)) != Entry_Kind::missing)
            continue;  // its commit is held or stuck
        if (printer_held(printer, result))
            return;
        // A held job comes through here at every pass and was announced by hold(), so only a job
        // left by an interrupted run is reported.
        if (!held_jobs(printer).count(name))
            settings_.note(printer.name + ": " + name + " was taken but not finished; printing it again");
        if (!print_claimed(printer, name, result))
            return;
    }
}

std::set<std::string>& Spooler::held_jobs(const Spool_Printer& printer)
{
    return held_.at(index_of(printer));
}

void Spooler::hold(const Spool_Printer& printer, const std::string& job, const std::string& why)
{
    // Only the first hold of a job is reported; the set remembers it until release(), so repeated
    // tries stay quiet even if the reason changes.
    if (held_jobs(printer).insert(job).second)
        settings_.note(printer.name + ": " + job + " is held and tried again at every pass: " + why);
}

void Spooler::release(const Spool_Printer& printer, const std::string& job)
{
    // Says something only if the job was held; finish() calls this for jobs that never were, too.
    if (held_jobs(printer).erase(job))
        settings_.note(printer.name + ": " + job + " is no longer held");
}

void Spooler::take_new_jobs(const Spool_Printer& printer, Pass_Result& result)
{
    // Jobs in the order they were completed: by their Done.Zor's time, the
    // name deciding between equal times.
    std::vector<std::pair<std::int64_t, std::string>> complete;
    // One time serves the whole listing, so every folder's age is measured from the same moment.
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    for (const std::string& name : folder_names(printer.request)) {
        if (name[0] == '.')
            continue;
        const std::string path = join(printer.request, name);
        const Entry_Kind kind = entry_kind(path);
        if (kind == Entry_Kind::symlink) {
            note_once(printer, "link:" + path,
                      printer.name + ": " + path + " is a symbolic link, not a job folder; left alone");
            continue;
        }
        if (kind != Entry_Kind::folder)
            continue;
        if (!job_is_complete(path)) {
            // Age counts from the latest change, so a slow submission that is still writing stays.
            // With a limit of 86400 seconds a folder last changed 86400 seconds ago stays and one
            // of 86401 is moved; a limit of 0 turns this off.
            if (settings_.stale_after_seconds > 0 && now - newest_change(path) > settings_.stale_after_seconds)
                move_stale(printer, name);
            continue;
        }
        struct stat done;
        const std::string marker = join(path, find_name_ignoring_case(path, "Done.Zor"));
        // Seconds and nanoseconds are joined into one number, so 12 s and 5 ns give 12000000005
        // and jobs completed within the same second keep their order. A marker that can no longer
        // be read gives 0 and sorts first.
        const std::int64_t stamp =
            ::lstat(marker.c_str(), &done) == 0
                ? static_cast<std::int64_t>(done.st_mtim.tv_sec) * 1000000000 + done.st_mtim.tv_nsec
                : 0;
        complete.emplace_back(stamp, name);
    }
    std::sort(complete.begin(), complete.end());
    // The delivery is asked only when a job is ready, so an idle printer is not counted as held.
    if (!complete.empty() && printer_held(printer, result))
        return;
    for (const auto& [stamp, name] : complete) {
        if (settings_.stop())
            return;
        const std::string path = join(printer.request, name);
        const std::string claimed = join(printer.printing, name);
        std::string error;
        // The rename is the claim: the job leaves the request folder in one step, and an existing
        // folder in Printing/ is not overwritten.
        const Move_Result moved = move_no_replace(path, claimed, &error);
        if (moved == Move_Result::target_exists) {
            note_once(printer, "busy:" + claimed,
                      printer.name + ": " + name + " waits: a job of that name is still in Printing/");
            continue;
        }
        if (moved != Move_Result::moved) {
            // Outcomes other than a plain failure are passed over without a note, and the next job
            // is tried.
            if (moved == Move_Result::failed)
                note_once(printer, "claim:" + path, printer.name + ": " + error);
            continue;
        }
        kill_point("claimed");
        if (!print_claimed(printer, name, result))
            return;  // held: the jobs after it wait, in their order
    }
}

std::int64_t Spooler::newest_change(const std::string& folder) const
{
    struct stat info;
    // Looks at the folder and its direct entries. The folder's own time changes when entries come
    // or go, but not when an existing file grows, so the files must be asked as well.
    std::int64_t newest = ::lstat(folder.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtime) : 0;
    for (const std::string& name : folder_names(folder))
        if (::lstat(join(folder, name).c_str(), &info) == 0)
            newest = std::max(newest, static_cast<std::int64_t>(info.st_mtime));
    return newest;
}

void Spooler::move_stale(const Spool_Printer& printer, const std::string& name)
{
    // Never deleted: a submission that was killed, moved aside with its files.
    std::string error;
    if (!ensure_folder(printer.stale, &error, 0755)) {
        note_once(printer, "stale:" + printer.stale, printer.name + ": " + error);
        return;
    }
    std::string destination;
    // Tries the name itself, then "-2", "-3" and so on. The name is cut to make room for the
    // suffix: one already max_name_bytes long loses its last two bytes to "-2".
    for (int n = 1; destination.empty(); ++n) {
        const std::string suffix = n == 1 ? std::string() : "-" + std::to_string(n);
        const std::string candidate = name.substr(0, std::min(name.size(), max_name_bytes - suffix.size())) + suffix;
        if (entry_kind(join(printer.stale, candidate)) == Entry_Kind::missing)
            destination = candidate;
    }
    const std::string target = join(printer.stale, destination);
    // The free name was only looked up, so another process could take it first; the move then
    // fails without replacing anything, and the folder stays for the next pass.
    if (move_no_replace(join(printer.request, name), target, &error) != Move_Result::moved) {
        note_once(printer, "stale-move:" + name, printer.name + ": " + error);
        return;
    }
    Log_Entry entry;
    entry.time = utc_now();
    // Time and process id tell this entry from an earlier one for the same name, which matters
    // because append_log_line_once() is given the id to recognize a line.
    entry.id = printer.name + "/stale/" + destination + "@" + entry.time + "#" + std::to_string(::getpid());
    entry.printer = printer.name;
    entry.job = name;
    entry.outcome = "stale";
    entry.folder = target;
    entry.reason = "no Done.Zor after " + std::to_string(settings_.stale_after_seconds / 3600) +
                   " hours: the submission never ended";
    std::string log_error;
    // The folder has already moved, so trouble with the log is reported and does not undo the
    // move. An empty log path means no log is kept.
    if (!settings_.log_path.empty() &&
        !append_log_line_once(settings_.log_path, entry.id, format_log_line(entry), 0, &log_error))
        settings_.note(printer.name + ": " + log_error);
    settings_.note(printer.name + ": " + name + " had no Done.Zor for too long; moved to " + target);
}

bool Spooler::print_claimed(const Spool_Printer& printer, const std::string& job, Pass_Result& result)
{
    // From here on, false means the job stays in Printing/ and the caller must stop, so that no
    // later job overtakes it; true means its outcome is settled and the next one may follow.
    const std::string folder = join(printer.printing, job);
    std::string roll_error;
    const auto roll = read_roll_info_file(printer.status, &roll_error);
    Print_Outcome outcome;
    if (!roll) {
        outcome.reason = "the printer's roll is unknown: " + roll_error;
        // An unknown roll is not a hold: the job goes on to the commit with this reason. Partial
        // output from an earlier try is removed, since print_job() does not run.
        remove_tree(partial_output(printer, job));
    } else {
        outcome = print_job(printer, folder, job, *roll, settings_.converters, settings_.pointer_folders);
    }
    if (outcome.held) {
        hold(printer, job, "the output disk (" + printer.output + ") is full; " + outcome.reason);
        ++result.held;
        return false;
    }
    if (outcome.printed && settings_.delivery) {
        // The delivery works on the partial output, before anything is committed, so its failure
        // can still change the outcome. It is given the stop function as well.
        const Delivery delivery =
            settings_.delivery->deliver(printer, folder, job, partial_output(printer, job), outcome, settings_.stop);
        if (delivery.state == Delivery::State::held) {
            // Not committed: the job stays in Printing/ and is printed again.
            hold(printer, job, delivery.message);
            ++result.held;
            return false;
        }
        if (delivery.state == Delivery::State::failed) {
            // A refused delivery turns a printed job into a rejected one. Pages and paper are
            // cleared so that the log and the roll's remainder count nothing for it.
            outcome.printed = false;
            outcome.reason = delivery.message;
            outcome.pages.clear();
            outcome.paper_inches = 0;
            remove_tree(partial_output(printer, job));
        }
    }

    kill_point("printed");
    Commit_Record record;
    record.job = job;
    record.printed = outcome.printed;
    record.destination = free_destination(printer, job);
    record.paper_inches = outcome.printed ? outcome.paper_inches : 0;
    record.reason = outcome.reason;
    Log_Entry entry;
    entry.time = utc_now();
    // Uses the same time as the log entry; the id is then shared by the record and its log line.
    record.id = printer.name + "/" + record.destination + "@" + entry.time + "#" + std::to_string(::getpid());
    entry.id = record.id;
    entry.printer = printer.name;
    entry.job = job;
    entry.outcome = outcome.printed ? "printed" : "rejected";
    entry.folder = join(outcome.printed ? printer.printed : printer.rejected, record.destination);
    entry.output = outcome.printed ? join(printer.output, record.destination) : std::string();
    entry.reason = outcome.reason;
    entry.copies = outcome.copies;
    entry.paper_inches = record.paper_inches;
    // A roll of 100 inches less 36 leaves 64, and less 120 gives 0 rather than a negative length.
    // A rejected job has used no paper, so the full length is logged.
    entry.roll_left_inches = roll ? std::max(0.0, roll->length - record.paper_inches) : 0;
    entry.pages = outcome.pages;
    // The line is formatted now and kept in the record, so a recovery after a crash has the
    // original time, id and pages without printing again.
    record.log_line = format_log_line(entry);

    std::string error;
    if (!write_commit_record(printer, record, error)) {
        // Without a record nothing has happened yet: the job stays in
        // Printing/ and is printed again on the next pass.
        hold(printer, job, error);
        ++result.failed;
        return false;
    }
    kill_point("recorded");
    return finish(printer, record, false, result);
}

bool Spooler::finish(const Spool_Printer& printer, const Commit_Record& record, bool recovering, Pass_Result& result)
{
    // Called right after the record is written and again by recover() for records found on disk;
    // the flag tells run_commit() which case it is.
    const Commit_Result commit = run_commit(printer, record, settings_.log_path, recovering);
    if (commit.status == Commit_Status::held) {
        hold(printer, record.job, commit.error);
        ++result.failed;
        return false;
    }
    if (commit.status == Commit_Status::stuck) {
        // The outcome stands, so this returns true and later jobs go on. The record stays behind
        // and brings the job here again at the next pass, so committed() can be called more than
        // once for it.
        note_once(printer, "stuck:" + record.id,
                  printer.name + ": " + record.job + " is finished but cannot leave Printing/ (" + commit.error +
                      "); it is not printed again");
        if (settings_.delivery)
            settings_.delivery->committed(printer, record.job);
        return true;
    }
    if (settings_.delivery)
        settings_.delivery->committed(printer, record.job);
    release(printer, record.job);
    // priority_of_note() recognizes the ending " printed" and the phrase " rejected: ", so this
    // wording must change together with it.
    settings_.note(printer.name + ": " + record.job + (record.printed ? " printed" : " rejected: " + record.reason));
    ++(record.printed ? result.printed : result.rejected);
    return true;
}

}  // namespace spoold
