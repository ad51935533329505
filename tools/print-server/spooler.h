// The server's work for each printer, one pass at a time: first finish what
// a killed run left in Printing/, then take every job folder of the request
// folder whose Done.Zor exists, one after the other. A job is claimed by
// moving it into Printing/ before anything is read, so no other pass (and no
// late write into the request folder) meets it half done.
#pragma once

#include "tools/print-server/job_delivery.h"
#include "tools/print-server/job_printer.h"
#include "tools/print-server/site.h"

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
    Job_Delivery* delivery = nullptr;
};

struct Pass_Result {
    int printed = 0;
    int rejected = 0;
    int failed = 0;   // commits that could not finish; retried next pass
    int held = 0;     // printers whose jobs wait for their queue
};

class Spooler {
public:
    Spooler(Site site, Spool_Settings settings);

    const Site& site() const { return site_; }
    Pass_Result run_pass();

    // The job folders of a request folder that wait for their Done.Zor: the
    // watcher looks into them.
    std::vector<std::string> waiting_folders(const Spool_Printer& printer) const;

private:
    void recover(const Spool_Printer& printer, Pass_Result& result);
    void take_new_jobs(const Spool_Printer& printer, Pass_Result& result);
    void print_claimed(const Spool_Printer& printer, const std::string& job, Pass_Result& result);
    void finish(const Spool_Printer& printer, const struct Commit_Record& record, Pass_Result& result);
    void note_once(const std::string& key, const std::string& message);
    // Whether the printer's jobs must wait; says why once.
    bool printer_held(const Spool_Printer& printer, Pass_Result& result);

    Site site_;
    Spool_Settings settings_;
    std::set<std::string> noted_;
};

// Whether the job folder is complete: Done.Zor (case ignored) is a regular
// file in it, not a link.
bool job_is_complete(const std::string& job_folder);

}  // namespace spoold
