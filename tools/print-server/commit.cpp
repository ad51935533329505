// The commit record and its repeatable steps.
#include "tools/print-server/commit.h"

#include "platform/byte_file.h"
#include "tools/print-server/fs_ops.h"
#include "tools/print-server/job_log.h"
#include "tools/print-server/job_printer.h"
#include "tools/print-server/roll_info_file.h"
#include "tools/print-server/safe_text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <sstream>

namespace spoold {

namespace {

// The leading dot keeps records apart from jobs: parse_commit_record refuses a job name that
// starts with one.
constexpr const char* commit_prefix = ".commit-";
constexpr const char* record_header = "zor-spoold commit 1";

// Each value takes one line of the record, so line breaks are written as a backslash and a letter.
// Backslashes are doubled, so that a value holding a backslash and an n does not come back as a
// line break.
std::string escaped(const std::string& value)
{
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescaped(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            // Anything but n and r stands for itself, which turns a doubled backslash into one. A
            // single backslash at the very end is kept by the other branch.
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The record of a printed job whose pages cannot be put in place, turned
// into a refusal with `reason`.
Commit_Record rejected_instead(const Spool_Printer& printer, const Commit_Record& printed, const std::string& reason)
{
    // The id, job and destination stay the same, so the remaining steps go on under the names
    // already chosen. Only the outcome, the paper, the reason and the log line change.
    Commit_Record r = printed;
    r.printed = false;
    r.paper_inches = 0;
    r.reason = reason;
    Log_Entry entry;
    entry.id = r.id;
    entry.time = utc_now();
    entry.printer = printer.name;
    entry.job = r.job;
    entry.outcome = "rejected";
    entry.folder = join(printer.rejected, r.destination);
    entry.reason = reason;
    r.log_line = format_log_line(entry);
    return r;
}

}  // namespace

std::string commit_record_path(const Spool_Printer& printer, const std::string& job)
{
    return join(printer.printing, job_file_name(commit_prefix, job));
}

bool is_lack_of_space(int error_number)
{
    // Shortage of memory and interrupted calls count as well: like a full disk or quota they can
    // pass, so the job is held and not given up.
    return error_number == ENOSPC || error_number == EDQUOT || error_number == EAGAIN || error_number == ENOMEM ||
           error_number == EINTR;
}

std::string job_of_commit_record(const std::string& file_name)
{
    const std::string prefix = commit_prefix;
    if (file_name.size() <= prefix.size() || file_name.compare(0, prefix.size(), prefix) != 0)
        return {};
    return file_name.substr(prefix.size());
}

std::string format_commit_record(const Commit_Record& r)
{
    char paper[32];
    // A length of 11 inches is written as 11.000000, which strtod reads back.
    std::snprintf(paper, sizeof paper, "%.6f", r.paper_inches);
    // The closing "end" line lets the parser tell a whole record from a cut one. The stuck line is
    // written only when there is a reason to give.
    return std::string(record_header) + "\n" + "id=" + escaped(r.id) + "\n" + "job=" + escaped(r.job) + "\n" +
           "outcome=" + (r.printed ? "printed" : "rejected") + "\n" + "destination=" + escaped(r.destination) + "\n" +
           "paper=" + paper + "\n" + "reason=" + escaped(r.reason) + "\n" + "log=" + escaped(r.log_line) + "\n" +
           (r.stuck.empty() ? "" : "stuck=" + escaped(r.stuck) + "\n") + "end\n";
}

std::optional<Commit_Record> parse_commit_record(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != record_header)
        return std::nullopt;
    Commit_Record r;
    bool complete = false, has_outcome = false;
    while (std::getline(lines, line)) {
        if (line == "end") {
            complete = true;
            break;
        }
        // The split is at the first equals sign, so a value may hold more of them. A line without
        // one spoils the whole record, while an unknown key is passed over.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        const std::string key = line.substr(0, equals);
        const std::string value = unescaped(line.substr(equals + 1));
        if (key == "id")
            r.id = value;
        else if (key == "job")
            r.job = value;
        else if (key == "outcome") {
            r.printed = value == "printed";
            // Any other word leaves this false and the record is refused, so a damaged outcome is
            // never taken for a rejection.
            has_outcome = value == "printed" || value == "rejected";
        } else if (key == "destination")
            r.destination = value;
        else if (key == "paper")
            r.paper_inches = std::strtod(value.c_str(), nullptr);
        else if (key == "reason")
            r.reason = value;
        else if (key == "log")
            r.log_line = value;
        else if (key == "stuck")
            r.stuck = value;
    }
    // The file is written whole through a rename; a record that is not whole
    // or names no plain folder is not one of ours.
    if (!complete || !has_outcome || r.id.empty() || r.job.empty() || r.destination.empty() ||
        r.job.find('/') != std::string::npos || r.destination.find('/') != std::string::npos || r.job[0] == '.' ||
        r.destination[0] == '.')
        return std::nullopt;
    return r;
}

bool write_commit_record(const Spool_Printer& printer, const Commit_Record& record, std::string& error)
{
    // The path depends only on the printer and the job, so writing a changed record replaces the
    // earlier one.
    return write_file_atomically(commit_record_path(printer, record.job), format_commit_record(record), 0600, &error);
}

std::optional<Commit_Record> read_commit_record(const std::string& path)
{
    const sendix::platform::ByteFileRead read = sendix::platform::read_byte_file(path, 1 << 20);
    if (!read.ok)
        return std::nullopt;
    return parse_commit_record(std::string(read.bytes.begin(), read.bytes.end()));
}

std::string free_destination(const Spool_Printer& printer, const std::string& job)
{
    for (int n = 1;; ++n) {
        // The first try is the plain name; the second adds "-2", which leaves 253 bytes of a
        // 255-byte name.
        const std::string suffix = n == 1 ? std::string() : "-" + std::to_string(n);
        // A name of up to 255 bytes keeps room for its number, cut at a character.
        std::size_t keep = std::min(job.size(), max_name_bytes - suffix.size());
        // job[keep] is the first byte left out. If it is a UTF-8 continuation byte, the cut would
        // split a character, so it moves back to where that character starts.
        while (keep > 0 && keep < job.size() && (static_cast<unsigned char>(job[keep]) & 0xC0) == 0x80)
            --keep;
        const std::string name = job.substr(0, keep) + suffix;
        // All three places must be free, because one name serves the output folder and either
        // final folder, and a printed job can still turn into a rejected one.
        if (entry_kind(join(printer.printed, name)) == Entry_Kind::missing &&
            entry_kind(join(printer.rejected, name)) == Entry_Kind::missing &&
            entry_kind(join(printer.output, name)) == Entry_Kind::missing)
            return name;
    }
}

// The record is taken by value because it may change on the way, to a rejection or to stuck. A
// return before the last step leaves the record on disk, and the next run starts at the first step
// again and passes over what is already done.
Commit_Result run_commit(const Spool_Printer& printer, Commit_Record r, const std::string& log_path, bool recovering)
{
    if (!r.stuck.empty())
        return {Commit_Status::stuck, r.stuck};
    std::string error;
    const auto held = [&](const std::string& what) { return Commit_Result{Commit_Status::held, what}; };
    // Uses the text in error at the moment of the call, so the failed step must have filled it
    // just before.
    const auto cannot = [&](int error_number) {
        return is_lack_of_space(error_number) ? held(error) : Commit_Result{Commit_Status::stuck, error};
    };
    const std::string in_printing = join(printer.printing, r.job);
    const std::string work = partial_output(printer, r.job);
    // 1. The pages.
    if (r.printed) {
        // The move is tried only while the work folder is there and the output is not. After a
        // kill that followed the move, the work folder is missing and the step is passed over.
        const std::string output = join(printer.output, r.destination);
        if (entry_kind(work) == Entry_Kind::folder && entry_kind(output) == Entry_Kind::missing &&
            move_no_replace(work, output, &error) != Move_Result::moved) {
            if (is_lack_of_space(errno))
                return held(error);
            // They can never take their place: the job is refused instead, once.
            r = rejected_instead(printer, r, "the pages cannot be put in the output folder: " + error);
            if (!write_commit_record(printer, r, error))
                return held(error);
            // This goes one level deep at most: the record is now a rejection, so the next call
            // takes the other branch. It was saved first, so a kill from here on resumes as a
            // rejection too.
            return run_commit(printer, r, log_path, recovering);
        }
    } else {
        remove_tree(work);
    }
    kill_point("output");
    // 2. The reason, inside the job folder while it is still ours. A folder
    // that cannot take it (a planted Reason.txt folder, no right to write)
    // goes without: the reason is in the log.
    if (!r.printed && entry_kind(in_printing) == Entry_Kind::folder &&
        !write_file_atomically(join(in_printing, "Reason.txt"), safe_text(r.reason) + "\r\n", 0644, &error) &&
        is_lack_of_space(errno))
        return held(error);
    kill_point("reason");
    // 3. The roll, once: RollInfo.Dat names the job last taken off it.
    if (r.printed && r.paper_inches > 0) {
        std::string why;
        // The job's id and the lowered length go into the file in one atomic write. A second run
        // therefore finds either both or neither, and cannot take the paper off twice. Without a
        // readable roll file the step is left out.
        if (auto roll = read_roll_info_file(printer.status, &why); roll && roll->last_job != r.id) {
            // With 100 left and 2.5 used, 97.5 remain; a job longer than the rest leaves zero, not
            // a negative length.
            roll->length = std::max(0.0, roll->length - r.paper_inches);
            roll->last_job = r.id;
            if (!write_file_atomically(roll_info_path(printer.status), format_roll_info(*roll), 0644, &error))
                return held(error);
        }
    }
    kill_point("roll");
    // 4. The log line, once.
    if (!log_path.empty() &&
        !append_log_line_once(log_path, r.id, r.log_line, recovering ? log_look_back_bytes : 0, &error))
        return held(error);
    kill_point("log");
    // 5. The job folder.
    if (entry_kind(in_printing) != Entry_Kind::missing) {
        const std::string target = join(r.printed ? printer.printed : printer.rejected, r.destination);
        if (move_no_replace(in_printing, target, &error) != Move_Result::moved) {
            // Saved at once, before another call can change errno.
            const int saved = errno;
            const Commit_Result result = cannot(saved);
            if (result.status == Commit_Status::stuck) {
                // Never tried again: the record says so.
                r.stuck = error;
                // A failure to write the mark does not change the answer: the caller is told stuck
                // either way.
                std::string ignored;
                write_commit_record(printer, r, ignored);
            }
            return result;
        }
    }
    kill_point("moved");
    // 6. Done.
    if (std::remove(commit_record_path(printer, r.job).c_str()) != 0 && errno != ENOENT)
        return held("cannot remove the commit record of " + r.job + ": " + std::strerror(errno));
    // Also reached when the record was already gone, which counts as removed.
    sync_folder(printer.printing);
    return {};
}

}  // namespace spoold
