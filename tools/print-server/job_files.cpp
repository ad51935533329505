// Resolving a job's records to open, checked files.
#include "tools/print-server/job_files.h"

#include "jobfile/job_file.h"
#include "jobfile/job_record_rules.h"
#include "platform/byte_file.h"
#include "tools/print-server/fs_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace spoold {

namespace {

std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string extension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : upper(name.substr(dot + 1));
}

// Opens a regular file without following a link at its last component and
// without blocking on a FIFO or device; -1 and a reason otherwise.
int open_regular(int folder_fd, const std::string& name, std::string& reason)
{
    const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = errno == ELOOP ? "is a symbolic link" : errno == ENOENT ? "is missing" : "cannot be opened";
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "is not a regular file";
        return -1;
    }
    // Back to blocking reads for the converters.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool has_dot_dot(const std::string& path)
{
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// The pointer file's one line: an absolute path to a regular file.
bool open_pointer_target(const std::string& pointer_path, Job_File& file, std::string& reason)
{
    const sendix::ByteFileRead read = sendix::read_byte_file(pointer_path, 4096);
    if (!read.ok) {
        reason = "its pointer file cannot be read";
        return false;
    }
    std::string line(read.bytes.begin(), read.bytes.end());
    line = line.substr(0, line.find_first_of("\r\n"));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.erase(0, 1);
    if (line.empty() || line.front() != '/' || has_dot_dot(line) || line.find('\0') != std::string::npos) {
        reason = "its pointer file does not hold an absolute path without \"..\"";
        return false;
    }
    std::string why;
    const int folder = ::open(parent_folder(line).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int fd = folder < 0 ? -1 : open_regular(folder, base_name(line), why);
    if (folder >= 0)
        ::close(folder);
    if (fd < 0) {
        reason = "its pointer file leads to " + line + ", which " + (why.empty() ? "is missing" : why);
        return false;
    }
    file.fd = Open_Fd(fd);
    file.source = line;
    return true;
}

}  // namespace

Open_Fd::~Open_Fd()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Open_Fd& Open_Fd::operator=(Open_Fd&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool is_plain_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string find_name_ignoring_case(const std::string& folder, const std::string& name)
{
    if (entry_kind(join(folder, name)) != Entry_Kind::missing)
        return name;
    const std::string wanted = upper(name);
    for (const std::string& candidate : folder_names(folder))
        if (upper(candidate) == wanted)
            return candidate;
    return {};
}

Job_Contents read_job_contents(const std::string& job_folder, const std::string& job_name)
{
    Job_Contents job;
    const std::string zor = find_name_ignoring_case(job_folder, job_name + ".ZOR");
    if (zor.empty()) {
        job.reason = "the job file " + job_name + ".ZOR is missing";
        return job;
    }
    job.job_file = join(job_folder, zor);
    if (entry_kind(job.job_file) != Entry_Kind::regular) {
        job.reason = "the job file " + zor + " is not a regular file";
        return job;
    }
    sendix::JobFileRead read = sendix::read_job_file(job.job_file);
    if (!read.ok) {
        job.reason = "the job file is not valid: " + read.error;
        return job;
    }
    job.records = std::move(read.records);
    // The record holds the job name cut to its 8 bytes.
    const std::string expected = job_name.substr(0, 8);
    const int folder_fd = ::open(job_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder_fd < 0) {
        job.reason = "the job folder cannot be opened";
        return job;
    }
    Open_Fd folder(folder_fd);
    for (std::size_t i = 0; i < job.records.size(); ++i) {
        const sendix::JobRecord& r = job.records[i];
        const std::string at = "record " + std::to_string(i + 1) + " (" + r.FileName + ")";
        if (r.JobName != expected) {
            job.reason = at + " belongs to job " + r.JobName + ", not " + expected;
            return job;
        }
        if (!is_plain_name(r.FileName)) {
            job.reason = at + " names a file outside the job folder";
            return job;
        }
        // FileName holds the name cut to 12 bytes: a longer copy is found
        // under the source's own name, or its pointer file, when that starts
        // with the cut name.
        std::string name = find_name_ignoring_case(job_folder, r.FileName);
        const std::string source_name = sendix::job_entry_name(r.Path);
        if (name.empty() && r.FileName.size() >= 12 && is_plain_name(source_name)) {
            for (const std::string& candidate : {source_name, sendix::pointer_file_name(source_name)})
                if (upper(candidate).rfind(upper(r.FileName), 0) == 0 && name.empty())
                    name = find_name_ignoring_case(job_folder, candidate);
        }
        if (name.empty()) {
            job.reason = at + ": the file is missing from the job folder";
            return job;
        }
        Job_File file;
        file.record = i;
        file.name = name;
        std::string why;
        const int fd = open_regular(folder.get(), name, why);
        if (fd < 0) {
            job.reason = at + ": " + name + " " + why;
            return job;
        }
        std::string type_name = name;
        if (extension(name) == "PTR") {
            ::close(fd);
            if (!open_pointer_target(join(job_folder, name), file, why)) {
                job.reason = at + ": " + why;
                return job;
            }
            type_name = file.source;
        } else {
            file.fd = Open_Fd(fd);
            file.source = join(job_folder, name);
        }
        if (extension(type_name) == "TLC")
            file.kind = File_Kind::tlc;
        else if (r.Kind == "V")
            file.kind = File_Kind::vector;
        else if (r.Kind == "R")
            file.kind = File_Kind::raster;
        else {
            job.reason = at + ": no converter for this type of file (kind \"" + r.Kind + "\")";
            return job;
        }
        job.files.push_back(std::move(file));
    }
    job.ok = true;
    return job;
}

}  // namespace spoold
