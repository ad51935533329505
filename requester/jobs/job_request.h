// What a job is written with, gathered from its models (the job data the
// panel shows, the selected files, the force-size values, the configuration,
// the pen file in use), and what a job read back puts into the job data.
// Plain functions: the main window only hands the models over.
#pragma once

#include "jobs/job_data.h"
#include "jobs/job_writer.h"

#include <QString>
#include <QStringList>

namespace sendix::schemes {
class ForceSizeSettings;
}  // namespace sendix::schemes

namespace sendix::config {
struct SendixConfig;
}  // namespace sendix::config

namespace sendix::jobfile {
struct JobReadBack;
}  // namespace sendix::jobfile

namespace sendix::jobs {

// `pen_file` is the pen file the job goes out with (empty for none); its
// PlotFileDPI is the job's resolution when it reads, else 400. The force-size
// values are read only for a force-sized job.
JobWriteInput job_write_input(const JobData& job, const QStringList& entries, schemes::ForceSizeSettings& force_size,
                              const config::SendixConfig& config, const QString& pen_file);

// `job` with the values a job read back restores: requester, distribution,
// the first media entry of `media_types` containing the stored one, the scale
// or "Force Size", copies, collate, mirror, invert, fold set, description.
// The force-size values go into `force_size` (texts in the configured unit).
JobData job_from_read_back(JobData job, const jobfile::JobReadBack& back, const QStringList& media_types,
                           schemes::ForceSizeSettings& force_size, const config::SendixConfig& config);

}  // namespace sendix::jobs
