// The viewer's temporary files (the "@@v" files of scaled images): made in
// the viewer's temporary folder, deleted by their owner, and deleted too when
// the program is ended by SIGINT, SIGTERM or SIGHUP.
#pragma once

#include <string>

namespace display {

// $TMP, else $TMPDIR, else /tmp, else the current folder: the first that is
// an existing folder.
std::string viewer_temp_folder();

// Creates a new empty file "<folder>/@@v<unique>" and registers it for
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

// Installs the handlers for SIGINT, SIGTERM and SIGHUP (once): they delete
// every registered file, then let the signal take its earlier course (the
// handler installed before, or the default action).
void install_temp_file_cleanup();
// What the handlers do before passing the signal on; for tests.
void remove_live_temp_files_now();

}  // namespace display
