// The viewer's temporary files (the "@@v" files of scaled images): made in
// the viewer's temporary folder, deleted by their owner, and deleted too when
// the program is ended by any signal it can catch. Their names carry the
// owner's process id ("@@v<pid>-XXXXXX"), so the files of a run that was
// killed (SIGKILL, a power cut) are found and removed at the next start.
#pragma once

#include <string>
#include <sys/types.h>

namespace corvina::display {

// $TMP, else $TMPDIR, else /tmp, else the current folder: the first that is
// an existing folder.
std::string viewer_temp_folder();

// Creates a new empty file "<folder>/@@v<pid>-<unique>" and registers it for
// removal at a catchable end; "" when none can be made. The first call
// installs the signal handlers.
std::string make_temp_file();
// Registers a file another part of the viewer made (the requester's list
// file) for the same removal at a catchable end; false when the table is full.
bool adopt_temp_file(const std::string& path);
// Deletes the file and forgets it; nothing when path is empty.
void remove_temp_file(const std::string& path);
// Files registered and not yet removed; for tests.
int live_temp_file_count();

// Installs the handlers (once) for every signal whose default action ends the
// program and that can be caught: they delete every registered file, then let
// the signal take its earlier course (the handler installed before, or the
// default action). A signal inherited as ignored stays ignored.
void install_temp_file_cleanup();

// The owner's process id read from a temporary file's name, -1 when the name
// is not one of ours ("@@v<digits>-<six characters>").
pid_t temp_file_owner(const std::string& name);
// Removes from folder the temporary files of runs that ended without cleaning
// up: regular files named by temp_file_owner, belonging to this user, whose
// owner process no longer exists. Returns how many went.
int remove_orphaned_temp_files(const std::string& folder);

}  // namespace corvina::display
