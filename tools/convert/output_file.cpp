#include "tools/convert/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tools/convert/status.h"

namespace convert {

namespace {

// All pages of a multi-page input stay unfinished until the last one is
// complete; the names live in fixed buffers so that a signal handler can
// read them without allocating (untouched buffers take no memory).
constexpr int max_unfinished = max_unfinished_outputs;
constexpr std::size_t max_name_bytes = 4096;
char unfinished_names[max_unfinished][max_name_bytes];
std::atomic<bool> unfinished_used[max_unfinished];

int remember(const std::string& name)
{
    if (name.size() >= max_name_bytes)
        return -1;
    for (int slot = 0; slot < max_unfinished; ++slot)
        if (!unfinished_used[slot].load()) {
            std::memcpy(unfinished_names[slot], name.c_str(), name.size() + 1);
            unfinished_used[slot].store(true);
            return slot;
        }
    return -1;
}

void forget(int slot)
{
    if (slot >= 0)
        unfinished_used[slot].store(false);
}

}  // namespace

void remove_unfinished_outputs_now()
{
    for (int slot = 0; slot < max_unfinished; ++slot)
        if (unfinished_used[slot].exchange(false))
            ::unlink(unfinished_names[slot]);
}

Output_File::Output_File(std::string target) : target_(std::move(target))
{
    namespace fs = std::filesystem;
    const fs::path path(target_);
    if (path.filename().empty())
        throw_failure("%s names a folder, not a file", target_.c_str());
    // Hidden and unique, beside the target so that the rename never crosses
    // file systems.
    std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    if (pattern.size() >= max_name_bytes)
        throw_failure("%s: the path is too long", target_.c_str());
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw_failure("cannot create a file beside %s: %s", target_.c_str(), std::strerror(errno));
    temporary_ = name.data();
    slot_ = remember(temporary_);
    if (slot_ < 0) {
        ::close(fd);
        ::unlink(temporary_.c_str());
        throw_failure("too many unfinished outputs");
    }
    // mkstemp makes the file private; the finished output gets the usual
    // permissions a new file would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
}

Output_File::~Output_File()
{
    if (slot_ >= 0) {
        forget(slot_);
        ::unlink(temporary_.c_str());
    }
}

void Output_File::commit()
{
    if (slot_ < 0)
        return;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        throw_failure("cannot write %s: %s", target_.c_str(), std::strerror(errno));
    forget(slot_);
    slot_ = -1;
}

}  // namespace convert
