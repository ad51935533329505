// Gathering a job's write input and restoring a job read back.
#include "jobs/job_request.h"

#include "config/sendix_config.h"
#include "jobfile/job_file.h"
#include "jobs/job_state.h"
#include "penfile/pen_file.h"
#include "pens/pen_tables.h"
#include "schemes/force_size_settings.h"

namespace sendix::jobs {
namespace {

std::vector<std::string> utf8_list(const QStringList& list)
{
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

}  // namespace

JobWriteInput job_write_input(const JobData& job, const QStringList& entries, schemes::ForceSizeSettings& force_size,
                              const config::SendixConfig& config, const QString& pen_file)
{
    JobWriteInput input;
    input.job = job;
    input.entries = entries;
    if (job.force_size)
        input.force_size = force_size.values();
    input.settings.units = config.Units.toStdString();
    input.settings.text_size = config.TextSize.toStdString();
    input.settings.text_pos = config.TextPos.toStdString();
    input.settings.input_types = utf8_list(config.ConvertTypes);
    input.settings.local_request = config.LocalRequest;
    if (!pen_file.isEmpty()) {
        const penfile::PenFileLoad loaded = penfile::load_pen_file(pen_file.toStdString(), penfile::PenTable{},
                                                                   pens::opaque_pen_numbers(config.OpaquePens));
        if (loaded.status == penfile::PenFileStatus::Loaded || loaded.status == penfile::PenFileStatus::CutShort)
            input.plot_dpi = loaded.table.PlotFileDPI;
    }
    return input;
}

JobData job_from_read_back(JobData job, const jobfile::JobReadBack& back, const QStringList& media_types,
                           schemes::ForceSizeSettings& force_size, const config::SendixConfig& config)
{
    job.requester = QString::fromStdString(back.requester);
    job.distribution = QString::fromStdString(back.distribution);
    const std::vector<std::string> entries = utf8_list(media_types);
    const std::size_t chosen = jobfile::first_entry_containing(entries, back.media_type);
    if (chosen < entries.size())
        job.media_type = media_types[static_cast<qsizetype>(chosen)];
    job.force_size = back.force_size;
    if (!back.force_size) {
        job.scale = QString::fromStdString(back.print_scale);
    } else {
        force_size.set(scheme_from_read_back(back, force_size.scheme(), config.unit_suffix(), config.metric() ? 0 : 2),
                       force_size.ignore_smaller());
    }
    job.copies = QString::number(back.copies);
    job.collate = back.collate;
    job.mirror = back.mirror;
    job.invert = back.invert;
    job.fold_set = back.fold_set;
    job.description = QString::fromStdString(back.description);
    return job;
}

}  // namespace sendix::jobs
