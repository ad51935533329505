// Handing a job's finished pages to its printer. The spooler asks before it
// takes a job whether the printer can have one, and after a job is printed
// into its work folder hands the pages over, then commits the outcome.
// Without a delivery (or for a printer bound to no queue) the PDFs in the
// output folder are the print.
#pragma once

#include "tools/print-server/job_printer.h"
#include "tools/print-server/site.h"

#include <functional>
#include <string>

namespace spoold {

struct Delivery {
    enum class State {
        delivered,  // the printer printed it: commit as printed
        held,       // not now (queue stopped, missing, unreachable): the job waits
        failed,     // the printer gave up on it (cancelled, aborted): commit as rejected
    };
    State state = State::delivered;
    std::string message;  // why, when held or failed
};

class Job_Delivery {
public:
    virtual ~Job_Delivery() = default;
    // Empty when the printer can take a job now, else why its jobs wait.
    virtual std::string held(const Spool_Printer& printer) = 0;
    // Hands the pages of `outcome` (in printer.output's work folder
    // `work`) to the printer and follows them to their end. `job_folder`
    // is the claimed job folder, `stop` asked while waiting.
    virtual Delivery deliver(const Spool_Printer& printer, const std::string& job_folder, const std::string& job,
                             const std::string& work, const Print_Outcome& outcome,
                             const std::function<bool()>& stop) = 0;
    // The job's outcome is committed: what was kept for a restart can go.
    virtual void committed(const Spool_Printer& printer, const std::string& job) = 0;
};

}  // namespace spoold
