// The job data of one print job besides its files: what the job data panel
// shows and collects, and what the job file writer and submission read.
#pragma once

#include <QString>

namespace sendix::jobs {

struct JobData {
    QString job_name;   // 8 capital letters, or the name of a loaded saved job
    QString requester;  // as typed or chosen; the prompts may require it
    QString distribution;
    QString description;
    // As typed: any characters may be; the job record's rules read the number
    // (copies_value in jobfile/job_record_rules.h).
    QString copies = QStringLiteral("1");
    bool collate = false;
    QString media_type;  // the shown entry of the media list
    // The enlargement text ("66.7%"); ignored while force_size is set.
    QString scale = QStringLiteral("100.0%");
    // "Force Size" is chosen: the force-size screen's values apply.
    bool force_size = false;
    bool invert = false;
    bool mirror = false;
    bool fold_set = false;
    QString pen_table;  // full path of the chosen pen file; empty for none
    // The requested date and time as the boxes hold them, and whether the
    // user typed in them: a typed box no longer follows the clock.
    QString request_date;
    QString request_time;
    bool date_typed = false;
    bool time_typed = false;

    bool operator==(const JobData&) const = default;
};

}  // namespace sendix::jobs
