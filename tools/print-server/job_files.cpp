// Resolving a job's records to open, checked files.
#include "tools/print-server/job_files.h"

#include "jobfile/job_file.h"
#include "jobfile/job_record_rules.h"
#include "tools/print-server/fs_ops.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace spoold {

namespace {

// Works on its own copy, so the caller's text is unchanged. The cast to unsigned char matters
// because toupper is undefined for negative values, which bytes above 127 become where char is
// signed.
std::string upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The upper-cased text after the last dot: "plan.ptr" gives "PTR", and a name with no dot gives an
// empty string. It is also used on whole paths, where "/a.b/plan" gives "B/PLAN", which matches no
// known type.
std::string extension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : upper(name.substr(dot + 1));
}

// An open file taken when it is a regular one, put back to blocking reads
// for the converters (it was opened without blocking on a FIFO or device);
// otherwise closed, with -1 and the reason.
int regular_file(int fd, std::string& reason)
{
    struct stat info;
    // Asks the open descriptor, not the path, so the answer holds for the very file that will be
    // read. On failure the descriptor is closed here, so callers must not close it again.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        reason = "is not a regular file";
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Opens a regular file without following a link at its last component and
// without blocking on a FIFO or device; -1 and a reason otherwise.
int open_regular(int folder_fd, const std::string& name, std::string& reason)
{
    // The name is resolved relative to the folder descriptor, so renaming or replacing the
    // folder's path in the meantime does not change where the search happens. O_NOCTTY keeps a
    // terminal device from becoming the server's controlling terminal.
    const int fd = ::openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ELOOP is what O_NOFOLLOW yields when the last component is a symbolic link. The texts
        // are sentence endings, which callers append to a file name.
        reason = errno == ELOOP ? "is a symbolic link" : errno == ENOENT ? "is missing" : "cannot be opened";
        return -1;
    }
    return regular_file(fd, reason);
}

// Looks at whole components between slashes: "/a/../b" is caught, while "/a/..b" passes because
// that component is three characters long.
bool has_dot_dot(const std::string& path)
{
    std::size_t start = 0;
    // The bound includes size() so that the last component is tested too; when no slash is left,
    // end becomes size() and the next start passes it, ending the loop.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// All of a file, from its descriptor; false when it is longer than `cap`.
bool read_whole(int fd, std::size_t cap, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Tested before appending, so the vector does not grow past the cap. A file of exactly
        // `cap` bytes is accepted; one byte more is refused.
        if (bytes.size() + static_cast<std::size_t>(n) > cap)
            return false;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
}

// The pointer file's text, read from the descriptor that was checked (a
// second open by name could meet another file swapped in meanwhile).
bool read_pointer_text(int fd, std::string& text)
{
    // One byte more than the longest accepted text: 4096 bytes leave room in the buffer and pass,
    // while 4097 fill it and are refused below.
    char buffer[4097];
    std::size_t got = 0;
    while (got < sizeof buffer) {
        // Reads at an explicit offset, which leaves the descriptor's own file position alone, and
        // loops because one call may return fewer bytes than asked.
        const ssize_t n = ::pread(fd, buffer + got, sizeof buffer - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got == sizeof buffer)
        return false;  // no pointer file is that long
    text.assign(buffer, got);
    return true;
}

// Opens `path` as the submitter would: a child that has become the
// submitter (all of its groups, none of the server's) opens it and passes
// the descriptor back. Only a server running as root can do this.
int open_as_user(const std::string& path, uid_t uid, gid_t gid, std::string& reason)
{
    // The groups are collected before the fork because the user database calls may allocate and
    // lock, which the child of a threaded process must not do.
    std::vector<gid_t> groups(64);
    {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf gives -1 when the system names no limit, hence the fallback size.
        std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
        passwd entry{}, *found = nullptr;
        int count = static_cast<int>(groups.size());
        if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
            // When the array is too small, getgrouplist fails and stores the needed number in
            // count, so the list is resized and fetched again. With 70 groups the first call fails
            // at 64 and the second has room for all 70.
            if (::getgrouplist(found->pw_name, gid, groups.data(), &count) < 0) {
                groups.resize(static_cast<std::size_t>(count));
                ::getgrouplist(found->pw_name, gid, groups.data(), &count);
            }
            groups.resize(static_cast<std::size_t>(std::max(count, 0)));
        } else {
            // A uid without a user database entry gets just the group it was passed with, so the
            // child still sheds the server's own groups.
            groups.assign(1, gid);
        }
    }
    // Split before the fork, since building strings allocates memory.
    const std::string folder = parent_folder(path), name = base_name(path);
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        reason = "cannot be checked";
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pair[0]);
        ::close(pair[1]);
        reason = "cannot be checked";
        return -1;
    }
    if (child == 0) {
        // Async-signal-safe calls only: the server has other threads.
        ::close(pair[0]);
        // The order is essential: setgroups and setgid need root's rights, and setuid gives them
        // up for good. If one of them fails the child exits without sending, so nothing is opened
        // with the server's rights.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        int answer = 0;  // 0 ok, else an errno
        int fd = -1;
        // Both opens run with the submitter's identity, so the kernel itself applies permissions
        // and access lists to the folders on the way and to the file.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0)
            answer = errno;
        else if ((fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) < 0)
            answer = errno;
        char control[CMSG_SPACE(sizeof(int))] = {};
        iovec part{&answer, sizeof answer};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        // A descriptor is attached only when the open succeeded. Otherwise the message carries
        // just the errno, which also serves as the ordinary data that a stream socket needs to
        // carry a descriptor along.
        if (fd >= 0) {
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            cmsghdr* c = CMSG_FIRSTHDR(&message);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int));
            std::memcpy(CMSG_DATA(c), &fd, sizeof fd);
        }
        ::_exit(::sendmsg(pair[1], &message, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof answer) ? 0 : 3);
    }
    ::close(pair[1]);
    // EIO stands until an answer arrives, so a child that dies early is reported as "cannot be
    // opened" rather than as a success.
    int answer = EIO, fd = -1;
    char control[CMSG_SPACE(sizeof(int))] = {};
    iovec part{&answer, sizeof answer};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got;
    // Needs the parent's copy of pair[1] closed first: if the child exits without sending, the
    // read then returns 0 instead of waiting forever. The received descriptor is marked
    // close-on-exec as it is created.
    while ((got = ::recvmsg(pair[0], &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) { }
    // The descriptor is taken only along with a complete answer of 0; in other cases fd stays -1
    // and the reason is chosen from answer.
    if (got == static_cast<ssize_t>(sizeof answer) && answer == 0)
        for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c))
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
                std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
    ::close(pair[0]);
    int status = 0;
    // Collects the child so that it does not linger as a zombie. Its exit status is not used,
    // because the message, or its absence, already tells the outcome.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (fd < 0) {
        reason = answer == ELOOP                       ? "is a symbolic link"
                 : answer == ENOENT                    ? "is missing"
                 : answer == EACCES || answer == EPERM ? "may not be read by the job's submitter"
                                                       : "cannot be opened";
        return -1;
    }
    // The child checks just that the file opens; its type is checked here, on the received
    // descriptor, and blocking reads are restored.
    return regular_file(fd, reason);
}

bool in_groups_of(uid_t uid, gid_t primary, gid_t group)
{
    // The primary group is answered without a lookup, so it also works for a uid that has no user
    // database entry.
    if (group == primary)
        return true;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{}, *found = nullptr;
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    std::vector<gid_t> groups(256);
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(found->pw_name, primary, groups.data(), &count) < 0)
        return false;
    return std::find(groups.begin(), groups.begin() + count, group) != groups.begin() + count;
}

// Whether the permission bits let `uid` do `want` (4 read, 1 search).
bool bits_allow(const struct stat& info, uid_t uid, gid_t gid, unsigned want)
{
    // The first class that matches decides alone, as in the kernel: an owner with mode 0044 is
    // refused although group and others may read. For a group member, mode 0640 shifted by 3
    // leaves 4 in the low bits, so reading is allowed.
    if (info.st_uid == uid)
        return (info.st_mode >> 6 & want) == want;
    if (in_groups_of(uid, gid, info.st_gid))
        return (info.st_mode >> 3 & want) == want;
    return (info.st_mode & want) == want;
}

// A server that is not root cannot become the submitter: it reads the
// permission bits of the file and of every folder on the way instead. (An
// access list can only be stricter than its bits' group class shows.)
bool bits_let_user_read(const std::string& path, const struct stat& file, uid_t uid, gid_t gid)
{
    if (!bits_allow(file, uid, gid, 4))
        return false;
    // Climbs one folder at a time and needs search permission on each: for "/data/plots/a.pdf" it
    // tests "/data/plots", "/data" and "/". The path must be absolute, since reaching "/" is the
    // successful end.
    for (std::string folder = parent_folder(path);; folder = parent_folder(folder)) {
        struct stat info;
        if (::stat(folder.c_str(), &info) != 0 || !bits_allow(info, uid, gid, 1))
            return false;
        if (folder == "/")
            return true;
    }
}

bool within_folders(int fd, const std::vector<std::string>& folders)
{
    // An empty list means no restriction, not that no folder is allowed.
    if (folders.empty())
        return true;
    char self[32], real[4096];
    // The kernel's link for the descriptor gives the file's resolved location, so a symbolic link
    // among the path's folders cannot make a file appear to lie in an allowed one.
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(self, real, sizeof real - 1);
    // A location that cannot be read counts as outside. readlink adds no terminating NUL, so the
    // string is built from the returned length.
    if (n <= 0)
        return false;
    const std::string where(real, static_cast<std::size_t>(n));
    for (const std::string& folder : folders)
        if (folder == "/" || where.compare(0, folder.size() + 1, folder + "/") == 0)
            return true;
    return false;
}

// The pointer file's one line: an absolute path to a regular file the
// submitter may read.
bool open_pointer_target(int pointer_fd, const struct stat& submitter, const std::vector<std::string>& folders,
                         Job_File& file, std::string& reason)
{
    std::string line;
    if (!read_pointer_text(pointer_fd, line)) {
        reason = "its pointer file cannot be read";
        return false;
    }
    // Keeps the first line, whichever line ending follows it; blanks around it are then trimmed,
    // while blanks inside the path stay.
    line = line.substr(0, line.find_first_of("\r\n"));
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.erase(0, 1);
    // A NUL inside the line is refused because c_str() would end the path there, and the file
    // opened would differ from the one named in messages.
    if (line.empty() || line.front() != '/' || has_dot_dot(line) || line.find('\0') != std::string::npos) {
        reason = "its pointer file does not hold an absolute path without \"..\"";
        return false;
    }
    std::string why;
    int fd = -1;
    // Becoming the submitter takes root, and is pointless when the submitter is root as well.
    const bool as_user = ::geteuid() == 0 && submitter.st_uid != 0;
    if (as_user) {
        fd = open_as_user(line, submitter.st_uid, submitter.st_gid, why);
    } else {
        const int folder = ::open(parent_folder(line).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fd = folder < 0 ? -1 : open_regular(folder, base_name(line), why);
        if (folder >= 0)
            ::close(folder);
        struct stat info;
        // Skipped when the submitter is the server's own user, since the open itself has then
        // tested the right permissions. The file's bits come from the open descriptor, those of
        // the folders from their paths.
        if (fd >= 0 && submitter.st_uid != ::geteuid() &&
            (::fstat(fd, &info) != 0 || !bits_let_user_read(line, info, submitter.st_uid, submitter.st_gid))) {
            ::close(fd);
            fd = -1;
            why = "may not be read by the job's submitter";
        }
    }
    // Applies to both ways of opening, and comes after the open because it judges the file
    // actually reached, not the text of the path.
    if (fd >= 0 && !within_folders(fd, folders)) {
        ::close(fd);
        fd = -1;
        why = "lies outside the folders pointer files may lead to";
    }
    if (fd < 0) {
        // An empty `why` means that the target's folder could not be opened, as the other failures
        // set their own text.
        reason = "its pointer file leads to " + line + ", which " + (why.empty() ? "is missing" : why);
        return false;
    }
    // From here the descriptor belongs to the Job_File, which closes it. The source is the path as
    // written in the pointer file.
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
    // Without this test, assigning an object to itself would close its descriptor and then lose
    // it. The source is left at -1 so that two objects do not close the same number.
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
    // An exact match wins when names differ only in case. Otherwise the first match in the order
    // of folder_names is returned, spelled as it is on disk.
    if (entry_kind(join(folder, name)) != Entry_Kind::missing)
        return name;
    const std::string wanted = upper(name);
    for (const std::string& candidate : folder_names(folder))
        if (upper(candidate) == wanted)
            return candidate;
    return {};
}

Job_Contents read_job_contents(const std::string& job_folder, const std::string& job_name,
                               const std::vector<std::string>& pointer_folders)
{
    // `ok` starts false and is set only at the very end, so each early return needs just a reason.
    // Files opened before a refusal are closed when the result is destroyed.
    Job_Contents job;
    const std::string zor = find_name_ignoring_case(job_folder, job_name + ".ZOR");
    if (zor.empty()) {
        job.reason = "the job file " + job_name + ".ZOR is missing";
        return job;
    }
    job.job_file = join(job_folder, zor);
    // This descriptor anchors the later opens in the job folder and the owner check, so they all
    // refer to one folder.
    const int folder_fd = ::open(job_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (folder_fd < 0) {
        job.reason = "the job folder cannot be opened";
        return job;
    }
    Open_Fd folder(folder_fd);
    // Read from the descriptor that was checked: the job folder is still its
    // submitter's, who could swap a link in by name.
    std::string why;
    const Open_Fd zor_fd(open_regular(folder.get(), zor, why));
    if (zor_fd.get() < 0) {
        job.reason = "the job file " + zor + " " + why;
        return job;
    }
    std::vector<std::uint8_t> bytes;
    // The cap is the size of a job file with the greatest allowed number of records, so an
    // oversized file is refused before parsing.
    if (!read_whole(zor_fd.get(), sendix::jobfile::max_job_records * sendix::jobfile::job_record_size, bytes)) {
        job.reason = "the job file is not valid: " + job.job_file + " cannot be read or is too large";
        return job;
    }
    sendix::jobfile::JobFileRead read = sendix::jobfile::parse_job_file(bytes, job.job_file);
    if (!read.ok) {
        job.reason = "the job file is not valid: " + read.error;
        return job;
    }
    job.records = std::move(read.records);
    // The record holds the job name cut to its 8 bytes.
    const std::string expected = job_name.substr(0, 8);
    // The submitter: whoever owns the job folder.
    struct stat submitter;
    // Taken from the open folder descriptor, so the owner is that of the folder whose files are
    // opened below.
    if (::fstat(folder.get(), &submitter) != 0) {
        job.reason = "the job folder cannot be opened";
        return job;
    }
    for (std::size_t i = 0; i < job.records.size(); ++i) {
        const sendix::jobfile::JobRecord& r = job.records[i];
        const std::string at = "record " + std::to_string(i + 1) + " (" + r.FileName + ")";
        // For a job named "DRAWING_07" the records must hold "DRAWING_".
        if (r.JobName != expected) {
            job.reason = at + " belongs to job " + r.JobName + ", not " + expected;
            return job;
        }
        // Must come before the lookup, which joins the name to the job folder; a slash or ".."
        // would lead that lookup elsewhere.
        if (!is_plain_name(r.FileName)) {
            job.reason = at + " names a file outside the job folder";
            return job;
        }
        // FileName holds the name cut to 12 bytes: a longer copy is found
        // under the source's own name, or its pointer file, when that starts
        // with the cut name.
        std::string name = find_name_ignoring_case(job_folder, r.FileName);
        const std::string source_name = sendix::jobfile::job_entry_name(r.Path);
        // A name shorter than 12 bytes was not cut, so no longer one is sought. "SITEPLAN_NOR" may
        // be found as "siteplan_north.tif", and that name is tried before its pointer file's.
        if (name.empty() && r.FileName.size() >= 12 && is_plain_name(source_name)) {
            for (const std::string& candidate : {source_name, sendix::jobfile::pointer_file_name(source_name)})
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
        const int fd = open_regular(folder.get(), name, why);
        if (fd < 0) {
            job.reason = at + ": " + name + " " + why;
            return job;
        }
        // For a pointer, the target's extension takes part in choosing the kind below, not "PTR".
        std::string type_name = name;
        if (extension(name) == "PTR") {
            // Owns the pointer file's descriptor and closes it at the end of this block; file.fd
            // receives the target's instead.
            const Open_Fd pointer(fd);
            if (!open_pointer_target(pointer.get(), submitter, pointer_folders, file, why)) {
                job.reason = at + ": " + why;
                return job;
            }
            type_name = file.source;
        } else {
            file.fd = Open_Fd(fd);
            file.source = join(job_folder, name);
        }
        // The extension is tested before the record's Kind, so a TLC file is treated as such even
        // when its record says "V" or "R".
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
        // Moved because Open_Fd cannot be copied; the list takes over the open descriptor.
        job.files.push_back(std::move(file));
    }
    job.ok = true;
    return job;
}

}  // namespace spoold
