// What the job writer, the reader and submission keep for the whole run
// beside the main window: the writer's memory, the pen file in use and the
// force-size values a job is written with.
#pragma once

#include "jobs/job_writer.h"
#include "schemes/force_size_scheme.h"

#include <QString>

namespace sendix {

struct JobState {
    JobWriterMemory writer;
    // The pen file a loaded saved or recent job brought; empty: the pen table
    // chosen in the panel is the one in use.
    QString loaded_pen_file;
    // The force-size screen's values, as its texts show them.
    ForceSizeScheme force_size;
    bool ignore_smaller = false;

    QString pen_file_in_use(const QString &chosen) const
    {
        return loaded_pen_file.isEmpty() ? chosen : loaded_pen_file;
    }
};

// The force-size screen's values as a job read back gives them: texts in the
// unit of Units with its suffix (`suffix`, `number_format` as the
// configuration gives them).
struct JobReadBack;
ForceSizeScheme scheme_from_read_back(const JobReadBack &read, const ForceSizeScheme &current, const QString &suffix,
                                      int decimals);

} // namespace sendix
