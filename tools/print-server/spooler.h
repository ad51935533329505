// The server's work for each printer, one pass at a time: first finish what
// a killed run left in Printing/, then take every job folder of the request
// folder whose Done.Zor exists, one after the other in the order their
// Done.Zor appeared. A job is claimed by moving it into Printing/ before
// anything is read, so no other pass (and no late write into the request
// folder) meets it half done. Passes of different printers may run at the
// same time on their own workers (workers.h); one printer's passes never do.
#pragma once

#include "tools/print-server/job_delivery.h"
#include "tools/print-server/job_printer.h"
#include "tools/print-server/site.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>

namespace spoold {

struct Spool_Settings {
    std::string log_path;
    Converters converters;
    // Messages for the operator (standard error in the program).
    std::function<void(const std::string&)> note = [](const std::string&) {};
    // Asked between jobs: true to stop after the job in hand.
    std::function<bool()> stop = [] { return false; };
    // Where printed pages go beyond the PDFs (CUPS queues); null: nowhere.
    // Called from every printer's worker, for its own printer.
    Job_Delivery* delivery = nullptr;
    // A job folder without Done.Zor, unchanged this long, is moved to Stale/
    // (0: never).
    std::int64_t stale_after_seconds = 24 * 3600;
    // Where pointer files may lead (empty: anywhere the submitter may read).
    std::vector<std::string> pointer_folders;
};

struct Pass_Result {
    int printed = 0;
    int rejected = 0;
    int failed = 0;  // commits that could not finish; retried next pass
    int held = 0;    // jobs held: no space for them, or their printer cannot take them now
};

class Spooler {
public:
    Spooler(Site site, Spool_Settings settings);

    const Site& site() const { return site_; }
    // Every printer, one after the other.
    Pass_Result run_pass();
    // One printer (its index in site().printers).
    Pass_Result run_printer_pass(std::size_t printer);

    // The job folders of a request folder that wait for their Done.Zor: the
    // watcher looks into them.
    std::vector<std::string> waiting_folders(const Spool_Printer& printer) const;

private:
    void recover(const Spool_Printer& printer, Pass_Result& result);
    void take_new_jobs(const Spool_Printer& printer, Pass_Result& result);
    // False when the job is held: the printer's later jobs wait behind it.
    bool print_claimed(const Spool_Printer& printer, const std::string& job, Pass_Result& result);
    bool finish(const Spool_Printer& printer, const struct Commit_Record& record, bool recovering, Pass_Result& result);
    void note_once(const Spool_Printer& printer, const std::string& key, const std::string& message);
    std::set<std::string>& held_jobs(const Spool_Printer& printer);
    std::size_t index_of(const Spool_Printer& printer) const
    {
        return static_cast<std::size_t>(&printer - site_.printers.data());
    }
    void hold(const Spool_Printer& printer, const std::string& job, const std::string& why);
    void release(const Spool_Printer& printer, const std::string& job);
    std::int64_t newest_change(const std::string& folder) const;
    void move_stale(const Spool_Printer& printer, const std::string& name);
    // Whether the printer's jobs must wait; says why once.
    bool printer_held(const Spool_Printer& printer, Pass_Result& result);

    Site site_;
    Spool_Settings settings_;
    std::vector<std::set<std::string>> noted_;  // per printer, so that workers share nothing
    std::vector<std::set<std::string>> held_;   // per printer: jobs held in Printing/
};

// Whether the job folder is complete: Done.Zor (case ignored) is a regular
// file in it, not a link.
bool job_is_complete(const std::string& job_folder);

}  // namespace spoold
