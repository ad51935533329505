// What a file named on the command line adds to the request: a saved job, a
// list file (.LST, .FNL) or one file to print.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sendix::startup {

struct CommandFileAction {
    enum class Kind { None, SavedJob, ListFile, SingleFile };
    Kind kind = Kind::None;

    // SavedJob: the job file, and the job name for lblJobName. The caller
    // reads the job and switches MultipleRequests off for this run.
    QString job_path;
    QString job_name;

    // ListFile, SingleFile: paths to append to lstSelectedFiles in order,
    // then UpdateControls.
    QStringList files;
    std::optional<QString> num_copies;   // for txtNumCopies
    std::optional<QString> description;  // for txtDescription
    // The new start folder (LastDir): the folder of the last file appended,
    // empty when none was. No value for None and SavedJob.
    std::optional<QString> last_dir;
};

struct ListFileContents {
    QStringList files;  // existing regular files only, trimmed, in file order
    std::optional<QString> num_copies;
    std::optional<QString> description;
};

// Reads a list file; a missing or unreadable file, one that is not a regular
// file, or one longer than list_file_cap gives nothing.
ListFileContents read_list_file(const QString& path);
ListFileContents parse_list_file(const QByteArray& contents);

bool is_saved_job_name(const QString& name);  // ends in "JOB", any case
bool is_list_file_name(const QString& name);  // ends in ".LST" or ".FNL"

// Nothing happens unless a file of that name exists.
CommandFileAction read_command_file(const QString& command_file);

}  // namespace sendix::startup
