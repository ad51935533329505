// Printers bound to CUPS queues: a job goes to its queue through libcups
// (IPP) as one CUPS job holding one PDF document of all its pages in order,
// with the copies, collation, media size (the widest page's width by the
// longest page's length) and a job name taken from the job, and is followed
// until CUPS says it completed, was cancelled or aborted. A queue that
// stops under a sent job holds it: the server follows it again later.
//
// So that a server killed while CUPS prints never sends a job twice, the
// CUPS job's id is kept in <output>/<printer>/.cups-<job> beside the work
// folder (with the claimed job folder's identity) until the outcome is
// committed: a restart follows that CUPS job instead of sending a new one.
#pragma once

#include "tools/print-server/job_delivery.h"

#include <map>
#include <string>

namespace spoold {

class Cups_Output final : public Job_Delivery {
public:
    // `queues`: machine type -> queue; `server`: a socket path or
    // host[:port], empty for the system's scheduler (CUPS_SERVER, client.conf).
    Cups_Output(std::map<std::string, std::string> queues, std::string server);

    std::string held(const Spool_Printer& printer) override;
    Delivery deliver(const Spool_Printer& printer, const std::string& job_folder, const std::string& job,
                     const std::string& work, const Print_Outcome& outcome, const std::function<bool()>& stop) override;
    void committed(const Spool_Printer& printer, const std::string& job) override;

    // The queue of a printer; empty when it keeps the PDF output.
    std::string queue_of(const Spool_Printer& printer) const;

    // How often a CUPS job's state is asked for, in milliseconds.
    int poll_milliseconds = 500;

private:
    std::map<std::string, std::string> queues_;
    std::string server_;
};

// The media keyword for a page of width x length inches (Custom.WxLin, to
// the hundredth of an inch).
std::string cups_media(double width_inches, double length_inches);

// Text for a CUPS job name: control characters become "?", at most 255
// bytes, cut at a UTF-8 character boundary.
std::string cups_job_name(const std::string& text);

}  // namespace spoold
