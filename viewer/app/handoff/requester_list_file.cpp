// Making, filling and removing the requester's list file.
#include "viewer/app/handoff/requester_list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "viewer/app/display/temp_files.h"

namespace corvina::handoff {

namespace {

// Another process may take a name between our choice and the creation:
// O_EXCL turns that into EEXIST, and the next name is tried.
constexpr int name_tries = 100;
// Eight letters from an alphabet of 36 give about 2.8 million million names, so a clash is rare.
// The constructor counts this length in its limit check.
constexpr std::size_t unique_letters = 8;

std::string unique_part(std::mt19937& random)
{
    static constexpr char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // sizeof counts the closing zero too: 37 - 2 = 35, the index of 'z', and both ends of the
    // range are included.
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof letters) - 2);
    std::string part;
    for (std::size_t i = 0; i < unique_letters; ++i)
        part += letters[pick(random)];
    return part;
}

// A write may take only part of the bytes, so the loop goes on from done until all are out; a call
// broken by a signal is repeated.
bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

Requester_List_File::Requester_List_File(const std::string& folder, const std::string& document_path)
{
    std::string base = folder.empty() ? std::string(".") : folder;
    // One closing slash goes, but "/" alone stays and is emptied below, so the root gives
    // "/@@CVname" and not two slashes.
    if (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string stem = (base == "/" ? std::string() : base) + "/" + prefix;
    // Slash, prefix, letters and extension take 1 + 8 + 8 + 4 = 21 bytes, so a folder of up to 238
    // bytes fits in 259.
    if (stem.size() + unique_letters + std::strlen(extension) > max_name_bytes) {
        error_ = "the temporary folder's name is too long";
        return;
    }
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < name_tries; ++attempt) {
        const std::string name = stem + unique_part(random) + extension;
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            error_ = std::strerror(errno);
            return;
        }
        // Registered first, so a signal during the write removes it too.
        display::adopt_temp_file(name);
        const bool written = write_all(fd, document_path);
        // Saved at once, because close() may overwrite errno before the failure is reported.
        const int write_error = errno;
        if (::close(fd) != 0 || !written) {
            error_ = std::strerror(written ? errno : write_error);
            display::remove_temp_file(name);
            return;
        }
        // Set only after a complete write and close, so valid() is never true for a partial file.
        path_ = name;
        return;
    }
    error_ = "no unused file name was found";
}

Requester_List_File::~Requester_List_File()
{
    remove();
}

void Requester_List_File::remove()
{
    display::remove_temp_file(path_);
    // The destructor calls this again after an explicit remove(); the cleared name keeps it from
    // naming a file that may since belong to someone else.
    path_.clear();
}

}  // namespace corvina::handoff
