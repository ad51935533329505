// The file-system steps the print server builds its guarantees on: moves that
// never replace, writes that appear whole, and flushes that make a step stay
// done across a power cut or a kill.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace spoold {

enum class Move_Result { moved, target_exists, source_missing, failed };

// rename() that refuses to replace an existing target (files or folders);
// both must lie on one file system. `error` gets the reason on failure.
Move_Result move_no_replace(const std::string& from, const std::string& to, std::string* error = nullptr);

// Writes `bytes` as the whole file `path` with permissions `mode` through
// the one atomic writer (common/files/atomic_file.h): readers see the old or
// the new file, nothing is written through a name a user planted, and the
// file and its folder are flushed. errno is left set on failure.
bool write_file_atomically(const std::string& path, const std::string& bytes, mode_t mode,
                           std::string* error = nullptr);

// Flushes a folder's entries (after a rename or a create inside it).
void sync_folder(const std::string& folder);

// Whether a step that failed with `message` while writing into `folder`
// failed for want of space: the message says so, or the folder's file system
// has less than a megabyte left.
bool folder_lacks_space(const std::string& folder, const std::string& message);

// Removes a file or a whole folder without following symbolic links; true
// when nothing is left.
bool remove_tree(const std::string& path);

// Creates the folder (one level, with exactly `mode`) unless it exists as a
// real folder. The default is the server's own (its outputs are not for
// every user).
bool ensure_folder(const std::string& path, std::string* error = nullptr, mode_t mode = 0750);

enum class Entry_Kind { missing, folder, regular, symlink, other };
// What lies at `path`, links not followed.
Entry_Kind entry_kind(const std::string& path);

// The names in a folder, "." and ".." left out, sorted; empty when it
// cannot be read.
std::vector<std::string> folder_names(const std::string& folder);

// The most bytes a file name may have.
inline constexpr std::size_t max_name_bytes = 255;

// A name for a file or folder of the server's that is `prefix` + `job`, or,
// when that would not fit in a name, `prefix` + "#" + a digest of the job's
// name (a job's name may use all of a name's 255 bytes).
std::string job_file_name(const std::string& prefix, const std::string& job);

std::string join(const std::string& folder, const std::string& name);
// The text after the last "/".
std::string base_name(const std::string& path);
// The text before the last "/" ("/" for "/x").
std::string parent_folder(const std::string& path);

}  // namespace spoold

namespace spoold {

// The recovery tests' way to kill the server at a named step: when the
// environment's ZOR_SPOOLD_KILL_AT names `step`, the process sends itself
// SIGKILL there, as a power cut or kill -9 would stop it.
void kill_point(const char* step);

}  // namespace spoold
