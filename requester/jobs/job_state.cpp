// The force-size screen's texts from a job read back.
#include "jobs/job_state.h"

#include "jobfile/job_file.h"

namespace sendix::jobs {

// Turns the force-size values of a job read back into the texts of the force-size screen, working
// on a copy of the current scheme so that anything the record does not supply stays as it was.
schemes::ForceSizeScheme scheme_from_read_back(const jobfile::JobReadBack& read,
                                               const schemes::ForceSizeScheme& current, const QString& suffix,
                                               int decimals)
{
    schemes::ForceSizeScheme scheme = current;
    auto measure = [&](double value) { return (QString::number(value, 'f', decimals) + suffix).toStdString(); };
    // The roll width is already text in the record, so it only gains the suffix; `decimals` does
    // not touch it.
    scheme.RollSize = (QString::fromStdString(read.roll_width) + suffix).toStdString();
    scheme.Length = measure(read.length);
    if (read.force_scale.empty())
        scheme.EnlargeReduce = "Scale to Fit";
    else
        scheme.EnlargeReduce = read.force_scale + "%";
    scheme.Margins[schemes::MarginTop] = measure(read.margin_top);
    scheme.Margins[schemes::MarginBottom] = measure(read.margin_bottom);
    scheme.Margins[schemes::MarginRight] = measure(read.margin_right);
    scheme.Margins[schemes::MarginLeft] = measure(read.margin_left);
    // A placement outside 1 to 5 is never cast to the enum; the current one stays.
    if (read.placement >= 1 && read.placement <= 5)
        scheme.placement = static_cast<schemes::Placement>(read.placement);
    return scheme;
}

}  // namespace sendix::jobs
