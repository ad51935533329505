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

namespace spoold {

bool job_is_complete(const std::string& job_folder)
{
    const std::string done = find_name_ignoring_case(job_folder, "Done.Zor");
    return !done.empty() && entry_kind(join(job_folder, done)) == Entry_Kind::regular;
}

Spooler::Spooler(Site site, Spool_Settings settings) : site_(std::move(site)), settings_(std::move(settings)) {}

Pass_Result Spooler::run_pass()
{
    Pass_Result result;
    for (const Spool_Printer& printer : site_.printers) {
        recover(printer, result);
        if (!settings_.stop())
            take_new_jobs(printer, result);
    }
    return result;
}

std::vector<std::string> Spooler::waiting_folders(const Spool_Printer& printer) const
{
    std::vector<std::string> folders;
    for (const std::string& name : folder_names(printer.request)) {
        const std::string path = join(printer.request, name);
        if (name[0] != '.' && entry_kind(path) == Entry_Kind::folder && !job_is_complete(path))
            folders.push_back(path);
    }
    return folders;
}

void Spooler::note_once(const std::string& key, const std::string& message)
{
    if (noted_.insert(key).second)
        settings_.note(message);
}

bool Spooler::printer_held(const Spool_Printer& printer, Pass_Result& result)
{
    const std::string why = settings_.delivery ? settings_.delivery->held(printer) : std::string();
    if (why.empty()) {
        noted_.erase("held:" + printer.name);
        return false;
    }
    if (noted_.insert("held:" + printer.name).second)
        settings_.note(printer.name + ": jobs wait: " + why);
    ++result.held;
    return true;
}

void Spooler::recover(const Spool_Printer& printer, Pass_Result& result)
{
    // Records first: their jobs have an outcome and only need finishing.
    for (const std::string& name : folder_names(printer.printing)) {
        const std::string job = job_of_commit_record(name);
        if (job.empty())
            continue;
        const std::string path = join(printer.printing, name);
        if (auto record = read_commit_record(path)) {
            finish(printer, *record, result);
        } else {
            // Written whole through a rename, so this is no record of ours;
            // the job, if there, is printed again.
            settings_.note(printer.name + ": " + path + " is not a commit record; removed");
            std::remove(path.c_str());
        }
    }
    for (const std::string& name : folder_names(printer.printing)) {
        if (settings_.stop())
            return;
        if (name[0] == '.' || entry_kind(join(printer.printing, name)) != Entry_Kind::folder)
            continue;
        if (entry_kind(commit_record_path(printer, name)) != Entry_Kind::missing)
            continue;  // its commit failed this pass; retried next pass
        if (printer_held(printer, result))
            return;
        settings_.note(printer.name + ": " + name + " was taken but not finished; printing it again");
        print_claimed(printer, name, result);
    }
}

void Spooler::take_new_jobs(const Spool_Printer& printer, Pass_Result& result)
{
    // Jobs in the order they were completed: by their Done.Zor's time, the
    // name deciding between equal times.
    std::vector<std::pair<std::int64_t, std::string>> complete;
    for (const std::string& name : folder_names(printer.request)) {
        if (name[0] == '.')
            continue;
        const std::string path = join(printer.request, name);
        const Entry_Kind kind = entry_kind(path);
        if (kind == Entry_Kind::symlink) {
            note_once("link:" + path, printer.name + ": " + path + " is a symbolic link, not a job folder; left alone");
            continue;
        }
        if (kind != Entry_Kind::folder || !job_is_complete(path))
            continue;
        struct stat done;
        const std::string marker = join(path, find_name_ignoring_case(path, "Done.Zor"));
        const std::int64_t stamp = ::lstat(marker.c_str(), &done) == 0
                                       ? static_cast<std::int64_t>(done.st_mtim.tv_sec) * 1000000000 + done.st_mtim.tv_nsec
                                       : 0;
        complete.emplace_back(stamp, name);
    }
    std::sort(complete.begin(), complete.end());
    if (!complete.empty() && printer_held(printer, result))
        return;
    for (const auto& [stamp, name] : complete) {
        if (settings_.stop())
            return;
        const std::string path = join(printer.request, name);
        const std::string claimed = join(printer.printing, name);
        std::string error;
        const Move_Result moved = move_no_replace(path, claimed, &error);
        if (moved == Move_Result::target_exists) {
            note_once("busy:" + claimed, printer.name + ": " + name + " waits: a job of that name is still in Printing/");
            continue;
        }
        if (moved != Move_Result::moved) {
            if (moved == Move_Result::failed)
                note_once("claim:" + path, printer.name + ": " + error);
            continue;
        }
        kill_point("claimed");
        print_claimed(printer, name, result);
    }
}

void Spooler::print_claimed(const Spool_Printer& printer, const std::string& job, Pass_Result& result)
{
    const std::string folder = join(printer.printing, job);
    std::string roll_error;
    const auto roll = read_roll_info_file(printer.status, &roll_error);
    Print_Outcome outcome;
    if (!roll) {
        outcome.reason = "the printer's roll is unknown: " + roll_error;
        remove_tree(partial_output(printer, job));
    } else {
        outcome = print_job(printer, folder, job, *roll, settings_.converters);
    }
    if (outcome.printed && settings_.delivery) {
        const Delivery delivery = settings_.delivery->deliver(printer, folder, job, partial_output(printer, job),
                                                              outcome, settings_.stop);
        if (delivery.state == Delivery::State::held) {
            // Not committed: the job stays in Printing/ and is printed again.
            note_once("held:" + printer.name, printer.name + ": " + job + " waits: " + delivery.message);
            ++result.held;
            return;
        }
        if (delivery.state == Delivery::State::failed) {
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
    entry.roll_left_inches = roll ? std::max(0.0, roll->length - record.paper_inches) : 0;
    entry.pages = outcome.pages;
    record.log_line = format_log_line(entry);

    std::string error;
    if (!write_commit_record(printer, record, error)) {
        // Without a record nothing has happened yet: the job stays in
        // Printing/ and is printed again on the next pass.
        settings_.note(printer.name + ": " + job + ": " + error);
        ++result.failed;
        return;
    }
    kill_point("recorded");
    finish(printer, record, result);
}

void Spooler::finish(const Spool_Printer& printer, const Commit_Record& record, Pass_Result& result)
{
    std::string error;
    if (!run_commit(printer, record, settings_.log_path, error)) {
        note_once("commit:" + record.id + error,
                  printer.name + ": " + record.job + " could not be finished (retried at every pass): " + error);
        ++result.failed;
        return;
    }
    if (settings_.delivery)
        settings_.delivery->committed(printer, record.job);
    settings_.note(printer.name + ": " + record.job + (record.printed ? " printed" : " rejected: " + record.reason));
    ++(record.printed ? result.printed : result.rejected);
}

}  // namespace spoold
