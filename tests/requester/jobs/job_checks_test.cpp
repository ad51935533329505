#include "jobs/date_time_text.h"
#include "jobs/job_checks.h"
#include "jobs/number_text.h"

#include <gtest/gtest.h>

namespace sendix {
namespace {

TEST(LeadingNumber, ReadsSignDigitsAndOnePointOnly)
{
    const struct {
        const char16_t *text;
        double value;
    } cases[] = {
        {u"66.66", 66.66}, {u"-12abc", -12.0}, {u"+3", 3.0}, {u"1.2.3", 1.2},
        {u"abc", 0.0},     {u"", 0.0},         {u"-", 0.0},  {u".5%", 0.5},
        {u" 7", 0.0},      {u"1000", 1000.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(leading_number(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(3.5), 4);
    EXPECT_EQ(round_half_even(2.4), 2);
    EXPECT_EQ(round_half_even(2.6), 3);
    EXPECT_EQ(round_half_even(-2.5), -2);
    EXPECT_EQ(round_half_even(0.5), 0);
}

TEST(CheckedScale, HoldsTheEnlargementBetween5And3600WithOneDecimal)
{
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"2.5%", "5.0%"},   {"5000", "3600.0%"}, {"", "5.0%"},          {"5", "5.0%"},
        {"66.66", "66.7%"}, {"3600", "3600.0%"}, {"100%50", "100.0%"},  {"%", "5.0%"},
        {"150.0%", "150.0%"}, {"4.99", "5.0%"},  {"abc", "5.0%"},       {"-20%", "5.0%"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checked_scale(QString::fromUtf8(c.typed)), QString::fromUtf8(c.shown)) << c.typed;
}

TEST(CheckedDate, RewritesValidDatesAndRefusesOthers)
{
    EXPECT_EQ(checked_date(QStringLiteral("2026-3-7")), QStringLiteral("2026-03-07"));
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
    EXPECT_EQ(checked_time(date, QStringLiteral("12:05 AM")), QStringLiteral("00:05"));
    EXPECT_EQ(checked_time(date, QStringLiteral("23:59:59")), QStringLiteral("23:59"));
    EXPECT_FALSE(checked_time(date, QStringLiteral("24:00")));
    EXPECT_FALSE(checked_time(date, QStringLiteral("13:00 PM")));
    EXPECT_FALSE(checked_time(date, QStringLiteral("noon")));
    EXPECT_FALSE(checked_time(QStringLiteral("not a date"), QStringLiteral("8:00")));
}

TEST(DateTimeText, ParserReadsBackWhatTheFormsWrite)
{
    const QDateTime moment(QDate(2027, 1, 2), QTime(9, 8, 7));
    EXPECT_EQ(parse_date(short_date_text(moment.date())), moment.date());
    EXPECT_EQ(parse_time(long_time_text(moment.time())), moment.time());
    EXPECT_EQ(parse_time(medium_time_text(moment.time())), QTime(9, 8));
    EXPECT_EQ(parse_date_time(short_date_text(moment.date()), long_time_text(moment.time())), moment);
}

TEST(SubmitCheck, ChecksInOrderRequesterDistributionScanFiles)
{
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
    SubmitState state;
    state.selected_count = 1;
    EXPECT_EQ(submit_check(state), SubmitOutcome::Submit);
}

} // namespace
} // namespace sendix
