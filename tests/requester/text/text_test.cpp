// The shared texts: numbers read from the start of a text, the rounding rule,
// and the date and time forms with their parser.
#include "text/date_time_text.h"
#include "text/number_text.h"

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

TEST(DateTimeText, ParserReadsBackWhatTheFormsWrite)
{
    const QDateTime moment(QDate(2027, 1, 2), QTime(9, 8, 7));
    EXPECT_EQ(parse_date(short_date_text(moment.date())), moment.date());
    EXPECT_EQ(parse_time(long_time_text(moment.time())), moment.time());
    EXPECT_EQ(parse_time(medium_time_text(moment.time())), QTime(9, 8));
    EXPECT_EQ(parse_date_time(short_date_text(moment.date()), long_time_text(moment.time())), moment);
}

} // namespace
} // namespace sendix
