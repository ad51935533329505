// Setting modification times through std::filesystem.
#include "file_stamps.h"

#include <QDir>

#include <chrono>
#include <filesystem>
#include <system_error>

namespace sendix::platform {

// Sets modification times: the folder call lists its direct entries and passes each to the
// single-file call, counting those that succeed, so one failure does not stop the rest.
bool stamp_file(const QString& path, const QDateTime& when)
{
    namespace fs = std::filesystem;
    using namespace std::chrono;
    const auto since_epoch = milliseconds(when.toMSecsSinceEpoch());
    // file_clock's epoch differs from the system clock's; convert through now.
    const auto sys_now = system_clock::now();
    const auto file_now = fs::file_time_type::clock::now();
    // The distance from now is the same on both clocks: a stamp one hour before sys_now becomes
    // file_now minus one hour.
    const auto target =
        file_now + duration_cast<fs::file_time_type::duration>(system_clock::time_point(since_epoch) - sys_now);
    std::error_code error;
    fs::last_write_time(fs::path(path.toStdString()), target, error);
    return !error;
}

int stamp_folder_files(const QString& folder, const QDateTime& when)
{
    int stamped = 0;
    const QDir dir(folder);
    // Subfolders are not entered; a missing folder lists nothing and gives 0.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (stamp_file(dir.filePath(name), when))
            ++stamped;
    return stamped;
}

}  // namespace sendix::platform
