// Handing a drawing to the requester (Sendix): a list file naming it, the
// requester started on that file by argument list, a wait that keeps the
// windows painting but lets no user input through, and the file removed on
// every way out. A plain class: it needs an application object, no window.
#pragma once

#include <QString>

#include <string>

namespace corvina::handoff {

struct Handoff_Result {
    enum class Outcome {
        Ended,        // the requester ran and ended (how it ended is not used)
        NoRequester,  // no requester program is set: nothing done
        Busy,         // a hand-off is already waiting: nothing done
        NoListFile,   // the list file could not be made: nothing started
        NotStarted,   // the program could not be started
        LeftRunning,  // the viewer was asked to quit during the wait
    };
    Outcome outcome = Outcome::Ended;
    // What to tell the user; empty when there is nothing to tell.
    QString message;
};

class Requester_Handoff {
public:
    // Writes the list file for document_path into temp_folder, starts
    // requester with the list file's name as its one argument, and waits
    // until it ends. Called again while waiting, it returns Busy at once.
    Handoff_Result run(const QString& requester, const QString& document_path, const std::string& temp_folder);

    // True from the list file's creation until the wait is over: the
    // main window refuses to close meanwhile.
    bool running() const { return running_; }

private:
    bool running_ = false;
};

// Shows result.message through the viewer's dialogs, when there is one.
void report(const Handoff_Result& result);

}  // namespace corvina::handoff
