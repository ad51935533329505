// The job reader on arbitrary files: the whole-file checks, the records, and
// what reading a job back would put into the window.
#include <cstdint>
#include <span>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "jobfile/job_file.h"

namespace {

// A job file holds at most 32767 records of 323 bytes; inputs far beyond a
// few hundred records teach the reader nothing new.
constexpr std::size_t max_input_bytes = 323 * 512;

}  // namespace

int fuzz::job_reader_one_input(const std::uint8_t* data, std::size_t size)
{
    if (size > max_input_bytes)
        return -1;
    const sendix::jobfile::JobFileRead read = sendix::jobfile::parse_job_file(std::span(data, size), "fuzz.job");
    if (!read.ok)
        return read.records.empty() ? 0 : 1;  // a refused file must bring no records
    for (const double factor : {1.0, 25.4}) {
        const sendix::jobfile::JobReadBack back = sendix::jobfile::read_back_job(
            read.records, factor, [](const std::string& path) { return path.size() % 2 == 0; });
        if (back.files.size() > read.records.size())
            return 1;
    }
    return 0;
}

#ifndef TREVALON_FUZZ_REPLAY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzz::job_reader_one_input(data, size) > 0 ? (__builtin_trap(), 0) : 0;
}
#endif
