// One worker thread per printer, so that a slow job on one printer never
// delays another: each runs its printer's passes, one after the other, and
// sleeps until woken (a watched folder changed, the rescan time came) or
// told to stop. A wake that comes during a pass makes one more pass after
// it, so no change is missed.
#pragma once

#include "tools/print-server/spooler.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace spoold {

class Printer_Workers {
public:
    // `once`: each worker makes one pass and ends. `after_pass` is called
    // on the worker after each pass.
    Printer_Workers(Spooler& spooler, bool once, std::function<void(const Pass_Result&)> after_pass = {});
    ~Printer_Workers();
    Printer_Workers(const Printer_Workers&) = delete;
    Printer_Workers& operator=(const Printer_Workers&) = delete;

    void wake_all();
    // Each worker finishes the job in hand, then ends; waits for all.
    void stop_and_join();
    // Waits for every worker to end (with `once`, after its pass).
    void join();
    // What the passes came to: jobs left unfinished (commits that failed, jobs held), summed.
    int failed() const;

private:
    struct Worker {
        std::mutex lock;
        std::condition_variable woken;
        bool wake = false;
        bool stop = false;
        int failed = 0;
        std::thread thread;
    };
    void run(std::size_t printer, Worker& worker, bool once);

    Spooler& spooler_;
    std::function<void(const Pass_Result&)> after_pass_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace spoold
