// The scratch file each fuzz input is written to and opened from.
#include "fuzz/fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "viewer/support/error_report.h"

namespace fuzz {

namespace {

// The name is built once per process, and the process id keeps parallel runs apart: with TMPDIR
// unset or empty, process 42 gets /tmp/trevalon-fuzz-42.bin. Every Input_File of a process shares
// it, so only one may live at a time.
const std::string& scratch_path()
{
    static const std::string path = [] {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/trevalon-fuzz-" + std::to_string(getpid()) + ".bin";
    }();
    return path;
}

[[noreturn]] void abort_handler(const char* message, int code)
{
    std::fprintf(stderr, "engine error %d: %s\n", code, message ? message : "");
    std::abort();
}

}  // namespace

Input_File::Input_File(const std::uint8_t* data, std::size_t size)
{
    std::FILE* stream = std::fopen(scratch_path().c_str(), "wb");
    // An empty input passes, as 0 bytes written equals size 0; fclose flushes, so its result
    // counts too.
    if (!stream || std::fwrite(data, 1, size, stream) != size || std::fclose(stream) != 0) {
        std::perror("fuzz scratch file");
        std::abort();
    }
    file_ = engine::Open_File(scratch_path().c_str(), "rb", "Fuzz input");
}

const char* Input_File::path() const
{
    return scratch_path().c_str();
}

Input_File::~Input_File()
{
    // Closed explicitly because the member's own destructor runs only after this body.
    file_.close();
    std::remove(scratch_path().c_str());
}

void abort_on_engine_errors()
{
    support::set_error_handler(abort_handler);
}

}  // namespace fuzz
