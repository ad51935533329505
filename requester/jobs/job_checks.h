// The checks of the job data panel, kept apart from the widgets so that the
// rules can be tested without a window.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace sendix::jobs {

// The enlargement text as the scale box keeps it: the number in front of the
// first "%", held to 5..3600 and written with one decimal and a "%".
QString checked_scale(const QString& text);

// The date box's text rewritten in the short date form, or nothing when it
// does not read as a date (ours or the locale's).
std::optional<QString> checked_date(const QString& date_text, const QLocale& locale = QLocale());
// The time box's text rewritten in the medium time form, or nothing when the
// date and the time together do not read as a moment.
std::optional<QString> checked_time(const QString& date_text, const QString& time_text,
                                    const QLocale& locale = QLocale());

// What pressing Submit leads to, in the order the checks are made.
enum class SubmitOutcome {
    RequesterMissing,     // the requester is required and blank
    DistributionMissing,  // the distribution is required and blank
    FinishScan,           // scan mode: the scan file is written next
    NoFiles,              // nothing selected to submit
    Submit,               // hand the job over to submission
};

struct SubmitState {
    bool requester_required = false;
    bool distribution_required = false;
    bool scan_mode = false;
    QString requester;
    QString distribution;
    int selected_count = 0;
};

SubmitOutcome submit_check(const SubmitState& state);

}  // namespace sendix::jobs
