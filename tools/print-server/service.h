// zor-spoold as a system service: messages with syslog priorities for the
// journal, and the service manager told what the server is doing.
//
// Under systemd (JOURNAL_STREAM names standard error) each message goes to
// standard error as one line with a "<N>" priority prefix, which the
// journal reads as the line's priority; elsewhere as "zor-spoold: message".
// With NOTIFY_SOCKET set (Type=notify), READY=1, RELOADING=1, STOPPING=1 and
// STATUS= lines go to the service manager's socket.
#pragma once

#include <string>

namespace spoold {

enum class Priority { error = 3, warning = 4, notice = 5, info = 6 };

// Whether standard error is the journal's stream.
bool stderr_is_journal();

// One message, control characters and line ends made visible so that it
// stays one line.
void log_message(Priority priority, const std::string& message);

// The priority of a spooler message: a printed job is information, a
// rejected one a notice, anything else (a job waiting, a folder that cannot
// be used) a warning.
Priority priority_of_note(const std::string& message);

// Sends `state` (lines such as "READY=1" or "STATUS=...") to the service
// manager; does nothing without NOTIFY_SOCKET.
void notify_service(const std::string& state);

}  // namespace spoold
