// The printers' worker threads.
#include "tools/print-server/workers.h"

#include <signal.h>

namespace spoold {

Printer_Workers::Printer_Workers(Spooler& spooler, bool once, std::function<void(const Pass_Result&)> after_pass)
    : spooler_(spooler), after_pass_(std::move(after_pass))
{
    // Signals go to the main thread, which waits on the watcher: the workers
    // only ever see the stop request.
    sigset_t all, before;
    // A new thread inherits its creator's mask, so signals are blocked before the first thread
    // starts and restored after the last.
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &before);
    // Every Worker exists before any thread starts, because the threads index workers_ while it
    // must no longer grow.
    for (std::size_t i = 0; i < spooler.site().printers.size(); ++i)
        workers_.push_back(std::make_unique<Worker>());
    for (std::size_t i = 0; i < workers_.size(); ++i)
        workers_[i]->thread = std::thread([this, i, once] { run(i, *workers_[i], once); });
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

Printer_Workers::~Printer_Workers()
{
    stop_and_join();
}

void Printer_Workers::run(std::size_t printer, Worker& worker, bool once)
{
    for (;;) {
        const Pass_Result pass = spooler_.run_printer_pass(printer);
        if (after_pass_)
            after_pass_(pass);
        // The lock is taken only after the pass, so wake_all() and stop_and_join() never wait for
        // printing.
        std::unique_lock<std::mutex> hold(worker.lock);
        worker.failed += pass.failed + pass.held;
        if (once)
            return;
        // The flag outlasts the notification: a wake during the pass makes this return at once,
        // and several wakes merge into one further pass.
        worker.woken.wait(hold, [&] { return worker.wake || worker.stop; });
        if (worker.stop)
            return;
        worker.wake = false;
    }
}

void Printer_Workers::wake_all()
{
    for (auto& worker : workers_) {
        {
            const std::lock_guard<std::mutex> hold(worker->lock);
            worker->wake = true;
        }
        worker->woken.notify_one();
    }
}

void Printer_Workers::stop_and_join()
{
    // All workers are told to stop before the first is joined, so they wind down side by side.
    for (auto& worker : workers_) {
        {
            const std::lock_guard<std::mutex> hold(worker->lock);
            worker->stop = true;
        }
        worker->woken.notify_one();
    }
    join();
}

void Printer_Workers::join()
{
    // The joinable test lets the destructor join again after an explicit join().
    for (auto& worker : workers_)
        if (worker->thread.joinable())
            worker->thread.join();
}

int Printer_Workers::failed() const
{
    int sum = 0;
    for (const auto& worker : workers_) {
        const std::lock_guard<std::mutex> hold(worker->lock);
        sum += worker->failed;
    }
    return sum;
}

}  // namespace spoold
