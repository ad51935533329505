// The job data panel's checks of scale, date and time, and of Submit.
#include "jobs/job_checks.h"

#include "text/date_time_text.h"
#include "text/number_text.h"

namespace sendix::jobs {

// Decides whether the panel's texts can stand and what Submit leads to, without touching a widget.
// The checks of scale, date and time return the text in its settled form; a scale is forced into
// range, while a date or time that does not read gives nothing and leaves the message to the
// caller.
QString checked_scale(const QString& text)
{
    const qsizetype percent = text.indexOf(u'%');
    const QStringView number = percent < 0 ? QStringView(text) : QStringView(text).left(percent);
    // The job file holds the enlargement as a 4-byte real, so round through one.
    float p = static_cast<float>(text::number_at_start(number));
    // The negated test also turns a NaN into 5.0; "3%" comes out as "5.0%".
    if (!(p >= 5.0f))
        p = 5.0f;
    else if (p > 3600.0f)
        p = 3600.0f;
    return QString::number(static_cast<double>(p), 'f', 1) + u'%';
}

std::optional<QString> checked_date(const QString& date_text, const QLocale& locale)
{
    const auto date = text::parse_date(date_text, locale);
    if (!date)
        return std::nullopt;
    return text::short_date_text(*date);
}

std::optional<QString> checked_time(const QString& date_text, const QString& time_text, const QLocale& locale)
{
    const auto moment = text::parse_date_time(date_text, time_text, locale);
    if (!moment)
        return std::nullopt;
    return text::medium_time_text(moment->time());
}

SubmitOutcome submit_check(const SubmitState& state)
{
    if (state.requester_required && state.requester.trimmed().isEmpty())
        return SubmitOutcome::RequesterMissing;
    if (state.distribution_required && state.distribution.trimmed().isEmpty())
        return SubmitOutcome::DistributionMissing;
    // Scan mode still needs the required names, but it comes before the file count, so no
    // selection is needed.
    if (state.scan_mode)
        return SubmitOutcome::FinishScan;
    if (state.selected_count == 0)
        return SubmitOutcome::NoFiles;
    return SubmitOutcome::Submit;
}

}  // namespace sendix::jobs
