// The job log: one JSON object per line, one line per finished job, appended
// durably. A line is written at most once: after a kill between appending it
// and finishing the job, the commit finds its id in the log's tail, even
// when other workers or another server sharing the log wrote after it. An
// append that fails (a full disk) is taken back, so every line is whole.
#pragma once

#include "tools/print-server/job_printer.h"

#include <string>

namespace spoold {

struct Log_Entry {
    std::string id;    // unique for the job's run through the server
    std::string time;  // UTC, ISO 8601
    std::string printer;
    std::string job;      // the job folder's name as submitted
    std::string outcome;  // "printed" or "rejected"
    std::string folder;   // where the job folder went
    std::string output;   // the PDFs' folder ("" when rejected)
    std::string reason;   // "" when printed
    int copies = 1;
    double paper_inches = 0;
    double roll_left_inches = 0;
    std::vector<Printed_Page> pages;
};

// The entry as one line of JSON, without a line end.
std::string format_log_line(const Log_Entry& entry);

// A JSON string literal, quotes included. Bytes that are not valid UTF-8 are
// written as \u00XX of their Latin-1 reading, so the line stays valid JSON.
std::string json_string(const std::string& text);

// Appends `line` (whose id is `id`) unless a line of that id is within the
// log's last `look_back` bytes (0: no look). Holds the log's lock meanwhile.
// errno is left set on failure.
bool append_log_line_once(const std::string& log_path, const std::string& id, const std::string& line,
                          std::size_t look_back, std::string* error);

// How far back a commit run again after a kill looks for its line.
inline constexpr std::size_t log_look_back_bytes = 16u << 20;

// The present moment, UTC, ISO 8601 with seconds.
std::string utc_now();

}  // namespace spoold
