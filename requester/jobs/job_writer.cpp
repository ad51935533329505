// The job writer's loop; the record rules are in job_record_rules.
#include "jobs/job_writer.h"

#include "platform/paths.h"

#include <map>

namespace sendix::jobs {
namespace {

// Turns the selected-files list into one job file. The names in the job folder are worked out
// first for the whole list; then each entry in turn gets its size answer, its copy or pointer file
// and its record, and the file is committed at the end. Size answers and carried values live in
// the caller's memory object and pass from one entry to the next, so the order of the list
// matters. Dialogs and copying go through the services object, whose answer codes decide whether
// an entry is kept, left out or ends the write.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

}  // namespace

jobfile::JobRecord job_record_for(const JobWriteInput& input, const std::string& path, const std::string& file_name)
{
    const JobData& job = input.job;
    jobfile::JobRecord r;
    r.JobName = utf8(job.job_name.trimmed());
    r.FileName = file_name;
    r.Path = path;
    r.Requester = utf8(job.requester);
    r.Distribution = utf8(job.distribution);
    r.MediaType = utf8(job.media_type);
    r.Description = utf8(job.description);
    r.Kind = jobfile::converter_kind(path, input.settings.input_types);
    // A force-sized job stores 0 here and puts its scale in ForceScale below instead.
    r.Scale = job.force_size ? 0.0f : jobfile::print_scale_value(utf8(job.scale));
    if (job.force_size) {
        const schemes::ForceSizeValues& f = input.force_size;
        r.Placement = static_cast<std::int16_t>(f.placement);
        r.IgnoreSmaller = f.ignore_smaller ? 1.0f : 0.0f;
        r.RollWidth = static_cast<float>(f.roll_width);
        r.Length = static_cast<float>(f.length);
        r.ForceScale = static_cast<float>(f.force_scale);
        r.MarginTop = static_cast<float>(f.margins[schemes::MarginTop]);
        r.MarginBottom = static_cast<float>(f.margins[schemes::MarginBottom]);
        r.MarginRight = static_cast<float>(f.margins[schemes::MarginRight]);
        r.MarginLeft = static_cast<float>(f.margins[schemes::MarginLeft]);
    }
    // The cap is applied before the cast to 16 bits, so a list longer than max_job_records counts
    // as max_job_records.
    r.FileCount = static_cast<std::int16_t>(std::min<qsizetype>(input.entries.size(), jobfile::max_job_records));
    r.Copies = jobfile::copies_value(utf8(job.copies));
    r.Collate = job.collate ? 1 : 0;
    r.Invert = job.invert ? 1 : 0;
    r.Mirror = job.mirror ? 1 : 0;
    r.FoldSet = job.fold_set ? 1.0f : 0.0f;
    r.PlotFileDPI = static_cast<std::int16_t>(input.plot_dpi);
    r.TextSize = jobfile::text_size_value(input.settings.text_size);
    r.TextPos = jobfile::text_pos_value(input.settings.text_pos);
    return r;
}

std::optional<std::pair<std::string, std::string>> clashing_job_entries(const QStringList& entries, bool local_request)
{
    std::map<std::string, std::string> taken;  // name in the job folder -> source
    for (const QString& entry : entries) {
        const std::string source = jobfile::job_entry_path(utf8(entry));
        const std::string name = jobfile::job_entry_name(source);
        const std::string placed = local_request ? jobfile::pointer_file_name(name) : name;
        // emplace leaves a name that is already taken alone, so `at` then points to the first
        // source that claimed it. With plan.plt chosen from folders a and b, the second one finds
        // the first and the pair is returned. The same file listed twice has equal sources and is
        // no clash.
        const auto [at, fresh] = taken.emplace(placed, source);
        if (!fresh && at->second != source)
            return std::make_pair(at->second, source);
    }
    return std::nullopt;
}

JobWriteResult write_job(const std::string& path, const std::optional<std::string>& destination,
                         const JobWriteInput& input, JobWriterMemory& memory, JobWriterServices& services)
{
    JobWriteResult result;
    // Announces a new job to the remembered size answers before the loop first consults them.
    memory.sizes.start_job_write();
    jobfile::JobFileWriter file(path);
    // What each file is called in the job folder: a name the record's
    // FileName holds whole, so that the record always names its copy.
    std::vector<std::string> wanted;
    wanted.reserve(static_cast<std::size_t>(input.entries.size()));
    for (const QString& entry : input.entries) {
        const std::string name = jobfile::job_entry_name(jobfile::job_entry_path(utf8(entry)));
        wanted.push_back(input.settings.local_request ? jobfile::pointer_file_name(name) : name);
    }
    // All names go in together, since whether two of them collide shows only over the whole list.
    // The loop reads the result by the entry's own index, so `wanted` must keep one name per entry
    // in list order.
    const std::vector<std::string> placed_names = jobfile::job_folder_names(wanted);
    for (qsizetype index = 0; index < input.entries.size(); ++index) {
        const std::string source = jobfile::job_entry_path(utf8(input.entries[index]));
        const std::string name = jobfile::job_entry_name(source);
        const std::string& placed_name = placed_names[static_cast<std::size_t>(index)];

        const jobfile::SizeGroup group = jobfile::size_group(name);
        jobfile::SizeAnswer paper;
        if (group != jobfile::SizeGroup::None) {
            // When the group needs no question, the remembered answer is used as it stands. A
            // fresh reply is stored first and then read back, so both ways end in the same line
            // below.
            if (memory.sizes.asks(group)) {
                const SizeReply reply = services.ask_size(group, name, memory.sizes.answer(group));
                memory.sizes.answered(group, reply.answer, reply.set_remaining);
            }
            paper = memory.sizes.answer(group);
        }

        std::string file_name = name;
        if (destination) {
            if (input.settings.local_request) {
                const std::string short_path = utf8(platform::existing_path(QString::fromStdString(source)));
                jobfile::PointerFileResult pointer;
                // Starting at 4, the Retry code, makes the loop run at least once. Success turns
                // it into 1; Abort (3) and Ignore (5) also end the loop and are told apart below.
                int answer = 4;
                while (answer == 4) {
                    // If no existing path is found for the source, the pointer file gets the
                    // source path as it was selected.
                    pointer = jobfile::write_pointer_file(*destination, placed_name,
                                                          short_path.empty() ? source : short_path);
                    answer = pointer.ok ? 1 : services.pointer_failed(pointer.error);
                }
                if (answer == 3) {
                    result.aborted = true;
                    return result;
                }
                if (answer == 5)
                    continue;
                file_name = pointer.file_name;
            } else {
                file_name = placed_name;
                const int copied = services.copy_file(source, *destination + "/" + placed_name);
                if (copied == 3) {
                    result.aborted = true;
                    return result;
                }
                if (copied != 1)
                    continue;  // Ignore: the file is not part of this job
            }
            // Reached only by entries whose copy or pointer file was made. Without a destination
            // nothing is listed here and the record keeps the entry's own file name.
            result.placed.push_back(file_name);
        }

        jobfile::JobRecord record = job_record_for(input, source, file_name);
        if (group != jobfile::SizeGroup::None) {
            // The dialog answers in the configured unit, so both sizes are converted before they
            // enter the record.
            record.PaperWidth = jobfile::paper_inches(paper.width, input.settings.units);
            record.PaperLength = jobfile::paper_inches(paper.length, input.settings.units);
            record.PaperOption = paper.option ? 1.0f : 0.0f;
        }
        // Comes after the force-size and paper fields are filled, and is told which of the two
        // groups this record has set itself.
        memory.carried.apply(record, input.job.force_size, group != jobfile::SizeGroup::None);
        if (file.count() >= jobfile::max_job_records)
            break;
        file.append(record);
        services.process_events();
    }
    result.records = file.count();
    // An empty selection ends here too, before anything is committed.
    if (result.records == 0) {
        result.aborted = true;  // every file was left out: there is no job
        return result;
    }
    // A failed commit leaves `aborted` false, so the caller can tell it from an abort and show the
    // error.
    const jobfile::JobFileResult committed = file.commit();
    result.ok = committed.ok;
    result.error = committed.error;
    return result;
}

}  // namespace sendix::jobs
