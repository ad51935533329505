// What the job writer, the reader and submission keep for the whole run
// beside the main window: the writer's memory and the force-size values a
// job is written with.
#pragma once

#include "jobs/job_writer.h"
#include "schemes/force_size_settings.h"

#include <QString>

namespace sendix::jobfile {
struct JobReadBack;
}  // namespace sendix::jobfile

namespace sendix::jobs {

struct JobState {
    JobWriterMemory writer;
    // The force-size values: the screen shows and collects them, a job read
    // back puts its own in.
    schemes::ForceSizeSettings force_size;
};

// The force-size screen's values as a job read back gives them: texts in the
// unit of Units with its suffix (`suffix`, `number_format` as the
// configuration gives them).
schemes::ForceSizeScheme scheme_from_read_back(const jobfile::JobReadBack& read,
                                               const schemes::ForceSizeScheme& current, const QString& suffix,
                                               int decimals);

}  // namespace sendix::jobs
