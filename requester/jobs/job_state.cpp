// The force-size screen's texts from a job read back.
#include "jobs/job_state.h"

#include "jobfile/job_file.h"

namespace sendix {

ForceSizeScheme scheme_from_read_back(const jobfile::JobReadBack& read, const ForceSizeScheme& current,
                                      const QString& suffix, int decimals)
{
    ForceSizeScheme scheme = current;
    auto measure = [&](double value) { return (QString::number(value, 'f', decimals) + suffix).toStdString(); };
    scheme.RollSize = (QString::fromStdString(read.roll_width) + suffix).toStdString();
    scheme.Length = measure(read.length);
    if (read.force_scale.empty())
        scheme.EnlargeReduce = "Scale to Fit";
    else
        scheme.EnlargeReduce = read.force_scale + "%";
    scheme.Margins[MarginTop] = measure(read.margin_top);
    scheme.Margins[MarginBottom] = measure(read.margin_bottom);
    scheme.Margins[MarginRight] = measure(read.margin_right);
    scheme.Margins[MarginLeft] = measure(read.margin_left);
    if (read.placement >= 1 && read.placement <= 5)
        scheme.placement = static_cast<Placement>(read.placement);
    return scheme;
}

}  // namespace sendix
