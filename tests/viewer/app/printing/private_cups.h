// A private CUPS scheduler for the printing tests: its own folders in a temp
// folder, a local socket, and queues whose backend (a small script of ours)
// writes each job's document to a file the test reads.
#pragma once

#include <sys/types.h>

#include <string>

namespace corvina::printing::test {

class Private_Cups {
public:
    // Starts cupsd; running() says whether it came up. why_not() tells why
    // not, and skipped() whether that is only a missing program (the tests
    // skip) rather than a scheduler that failed (the tests fail).
    Private_Cups();
    ~Private_Cups();
    Private_Cups(const Private_Cups&) = delete;
    Private_Cups& operator=(const Private_Cups&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& why_not() const { return why_not_; }
    bool skipped() const { return skipped_; }
    // The value of CUPS_SERVER for clients of this scheduler.
    const std::string& socket() const { return socket_; }
    const std::string& folder() const { return folder_; }

    // A queue that takes PDF as it comes, on a 4 x 6 in card with no margins
    // at 200 dpi, its documents written to output_of(name). True on success.
    bool add_queue(const std::string& name, bool make_default);
    bool remove_queue(const std::string& name);
    std::string output_of(const std::string& name) const { return folder_ + "/out/" + name + ".pdf"; }
    // Waits for the queue's document until the scheduler has no unfinished
    // job on the queue (a job that ended without one) or, as a last guard
    // against a hung scheduler, two minutes pass; false when none came.
    bool wait_for_output(const std::string& name) const;
    // The scheduler's view of its queues and jobs and the warnings and errors
    // of its log: what a failed wait shows.
    std::string diagnosis() const;

    // A queue that keeps every document of every job, as it comes, in
    // collected(name)/<job>-<n>.pdf beside <job>-<n>.args, which holds the
    // backend's "title=", "copies=" and "options=" lines. While a file
    // named "hold" lies in that folder the backend waits; with one named
    // "cancel" it cancels the job instead.
    bool add_collecting_queue(const std::string& name);
    std::string collected(const std::string& name) const { return folder_ + "/out/" + name; }
    // cupsdisable and cupsenable.
    bool stop_queue(const std::string& name) { return run_tool("cupsdisable " + name); }
    bool start_queue(const std::string& name) { return run_tool("cupsenable " + name); }

private:
    bool run_tool(const std::string& command) const;

    std::string folder_;
    std::string socket_;
    std::string why_not_;
    pid_t pid_ = -1;
    bool skipped_ = false;
};

// Runs a shell command line; its exit status.
int run_shell(const std::string& command);

}  // namespace corvina::printing::test
