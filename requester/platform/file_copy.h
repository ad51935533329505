// Copying a regular file so that its target is replaced whole or left as it
// was.
#pragma once

#include <QString>

#include <string>

namespace sendix::platform {

struct CopyOutcome {
    bool ok = false;
    std::string error;  // the path and the system's reason when !ok
};

// Copies a regular file through a temporary file beside `target` and a
// rename, so an existing target is replaced whole or left as it was.
CopyOutcome copy_file_replacing(const QString& source, const QString& target);

}  // namespace sendix::platform
