// The job data panel's checks, apart from the widgets.
#include "jobs/job_checks.h"

#include <gtest/gtest.h>

namespace sendix::jobs {
namespace {

TEST(CheckedScale, HoldsTheEnlargementBetween5And3600WithOneDecimal)
{
    // Reading stops at the percent sign, so "100%50" is 100. The result is rounded to one decimal
    // and held to the limits: 66.66 gives 66.7, 4.99 rises to 5.0 and 5000 falls to 3600.0. Text
    // without a usable number gives the lower limit, not an error.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"2.5%", "5.0%"},     {"5000", "3600.0%"}, {"", "5.0%"},         {"5", "5.0%"},
        {"66.66", "66.7%"},   {"3600", "3600.0%"}, {"100%50", "100.0%"}, {"%", "5.0%"},
        {"150.0%", "150.0%"}, {"4.99", "5.0%"},    {"abc", "5.0%"},      {"-20%", "5.0%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checked_scale(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
}

TEST(CheckedDate, RewritesValidDatesAndRefusesOthers)
{
    EXPECT_EQ(checked_date(QStringLiteral("2026-3-7")), QStringLiteral("2026-03-07"));
    // Outer blanks are dropped, and 29 February passes in the leap year 2024 but not in 2023.
    EXPECT_EQ(checked_date(QStringLiteral(" 2024-02-29 ")), QStringLiteral("2024-02-29"));
    EXPECT_FALSE(checked_date(QStringLiteral("2023-02-29")));
    EXPECT_FALSE(checked_date(QStringLiteral("tomorrow")));
    EXPECT_FALSE(checked_date(QString()));
}

TEST(CheckedTime, NeedsAValidDateBesideIt)
{
    const QString date = QStringLiteral("2026-12-21");
    EXPECT_EQ(checked_time(date, QStringLiteral("8:00")), QStringLiteral("08:00"));
    EXPECT_EQ(checked_time(date, QStringLiteral("2:30 pm")), QStringLiteral("14:30"));
    // In the 12-hour form, 12 AM is hour 0, while "13:00 PM" is refused instead of being read as
    // 13:00. Seconds are cut off, not rounded up.
    EXPECT_EQ(checked_time(date, QStringLiteral("12:05 AM")), QStringLiteral("00:05"));
    EXPECT_EQ(checked_time(date, QStringLiteral("23:59:59")), QStringLiteral("23:59"));
    EXPECT_FALSE(checked_time(date, QStringLiteral("24:00")));
    EXPECT_FALSE(checked_time(date, QStringLiteral("13:00 PM")));
    EXPECT_FALSE(checked_time(date, QStringLiteral("noon")));
    // The same "8:00" passed above; the unusable date alone makes it fail.
    EXPECT_FALSE(checked_time(QStringLiteral("not a date"), QStringLiteral("8:00")));
}

TEST(SubmitCheck, ChecksInOrderRequesterDistributionScanFiles)
{
    // The state starts with every obstacle in place, and each step removes one, so the next check
    // in line answers. A requester of blanks counts as missing. Scan mode is asked before the
    // files, whose count is still zero at that point.
    SubmitState state;
    state.requester_required = true;
    state.distribution_required = true;
    state.requester = QStringLiteral("   ");
    state.scan_mode = true;
    EXPECT_EQ(submit_check(state), SubmitOutcome::RequesterMissing);
    state.requester = QStringLiteral(" Ann ");
    EXPECT_EQ(submit_check(state), SubmitOutcome::DistributionMissing);
    state.distribution = QStringLiteral("Site");
    EXPECT_EQ(submit_check(state), SubmitOutcome::FinishScan);
    state.scan_mode = false;
    EXPECT_EQ(submit_check(state), SubmitOutcome::NoFiles);
    state.selected_count = 2;
    EXPECT_EQ(submit_check(state), SubmitOutcome::Submit);
}

TEST(SubmitCheck, BlankFieldsPassWhenNotRequired)
{
    // Both required marks are off in a fresh SubmitState, so the empty fields do not stop the job.
    SubmitState state;
    state.selected_count = 1;
    EXPECT_EQ(submit_check(state), SubmitOutcome::Submit);
}

}  // namespace
}  // namespace sendix::jobs
