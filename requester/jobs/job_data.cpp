// The numbers the job file takes from the job data.
#include "jobs/job_data.h"

#include "text/number_text.h"

namespace sendix {

int copies_for_job(const QString &copies)
{
    const double number = leading_number(QStringView(copies));
    // Held before rounding, so that no text can overflow the conversion.
    if (!(number >= 0.5 && number <= 999.5))
        return 1;
    const long long rounded = round_half_even(number);
    return rounded < 1 || rounded > 999 ? 1 : static_cast<int>(rounded);
}

float scale_for_job(const JobData &job)
{
    if (job.force_size)
        return 0.0f;
    QString text = job.scale;
    const qsizetype percent = text.indexOf(u'%');
    if (percent >= 0)
        text[percent] = u' ';
    return static_cast<float>(leading_number(QStringView(text)));
}

} // namespace sendix
