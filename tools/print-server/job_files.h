// Finding the files a job's records name, without ever leaving the job folder
// by accident: a name with "/" or "..", a symbolic link, anything but a
// regular file is refused, and pointer files lead only to regular files. Each
// file is kept open from the check on, so what is checked is what is printed.
#pragma once

#include "jobfile/job_record.h"

#include <string>
#include <vector>

namespace spoold {

enum class File_Kind { tlc, vector, raster };

// An open descriptor that closes itself.
class Open_Fd {
public:
    Open_Fd() = default;
    explicit Open_Fd(int fd) : fd_(fd) { }
    ~Open_Fd();
    Open_Fd(Open_Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Open_Fd& operator=(Open_Fd&& other) noexcept;
    Open_Fd(const Open_Fd&) = delete;
    Open_Fd& operator=(const Open_Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_ = -1;
};

struct Job_File {
    std::size_t record = 0;  // index of its record
    std::string name;        // the file's name in the job folder (the pointer file's for pointers)
    std::string source;      // where it was read: job folder file or pointer target
    File_Kind kind = File_Kind::tlc;
    Open_Fd fd;  // open for reading, a regular file
};

struct Job_Contents {
    bool ok = false;
    std::string reason;  // why the job is refused, when !ok
    std::vector<sendix::jobfile::JobRecord> records;
    std::vector<Job_File> files;  // one per record, in record order
    std::string job_file;         // the .ZOR file's path
};

// Reads <job folder>/<name>.ZOR (case ignored) with the requester's job
// reader and resolves every record. `job_name` is the folder's name. A
// pointer file's target must be readable by the job's submitter, the owner
// of the job folder (checked as that user when the server runs as root, by
// the permission bits otherwise), and lie in one of `pointer_folders` when
// any are given.
Job_Contents read_job_contents(const std::string& job_folder, const std::string& job_name,
                               const std::vector<std::string>& pointer_folders = {});

// Whether `name` is a plain name inside a folder: not empty, no "/", not "."
// or "..", no NUL.
bool is_plain_name(const std::string& name);

// The name in `folder` equal to `name` ignoring ASCII case, exact match first;
// empty when none.
std::string find_name_ignoring_case(const std::string& folder, const std::string& name);

}  // namespace spoold
