// An error handler for tests: it records what the engine reports and
// returns, instead of ending the program, so that behaviour after a report
// can be checked.
#pragma once

#include <string>
#include <vector>

namespace support::test {

struct Report {
    std::string message;
    int code;
};

inline std::vector<Report> reports;

inline void record(const char* message, int code)
{
    reports.push_back({message ? message : "", code});
}

}  // namespace support::test
