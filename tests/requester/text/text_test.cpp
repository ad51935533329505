// The shared texts: numbers read from the start of a text, the rounding rule,
// and the date and time forms with their parser.
#include "text/date_time_text.h"
#include "text/number_text.h"

#include <gtest/gtest.h>

namespace sendix::text {
namespace {

TEST(NumberAtStart, ReadsAWindowTextAsTheByteTextIsRead)
{
    // The same rule as for byte texts, with two cases only wide text has: the superscript two ends
    // the number after 4, and an Arabic-Indic digit is no digit here although Unicode classes it
    // as one.
    const struct {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"66.66", 66.66}, {u"-12abc", -12.0}, {u"+3", 3.0}, {u"1.2.3", 1.2},   {u"abc", 0.0},     {u"", 0.0},
        {u"-", 0.0},       {u".5%", 0.5},      {u" 7", 0.0}, {u"1000", 1000.0}, {u"4\u00b2", 4.0}, {u"\u0663", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(number_at_start(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(DateTimeText, ParserReadsBackWhatTheFormsWrite)
{
    // Day and month differ, so a swap would show, and there are no milliseconds, which the long
    // form could lose.
    const QDateTime moment(QDate(2027, 1, 2), QTime(9, 8, 7));
    EXPECT_EQ(parse_date(short_date_text(moment.date())), moment.date());
    EXPECT_EQ(parse_time(long_time_text(moment.time())), moment.time());
    // The medium form has no seconds, so 9:08:07 comes back as 9:08:00.
    EXPECT_EQ(parse_time(medium_time_text(moment.time())), QTime(9, 8));
    EXPECT_EQ(parse_date_time(short_date_text(moment.date()), long_time_text(moment.time())), moment);
}

// What a user types in the desktop's own short forms is read besides ISO;
// the locale is always given, never the machine's.
TEST(DateTimeText, ReadsTheLocalesShortDatesBesideIso)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QDate christmas(2026, 12, 24);
    // The locale decides the order and the separator, so each short form is refused under the
    // other locale, while ISO is read under both. A two-digit year lands in this century: 26 is
    // 2026. Blanks around the text are ignored, and a day that does not exist, such as 2/30, is
    // refused and not moved into March.
    const struct {
        const QLocale* locale;
        const char* typed;
        QDate date;  // invalid: refused
    } cases[] = {
        {&us, "12/24/2026", christmas},
        {&us, "12/24/26", christmas},
        {&us, "2026-12-24", christmas},
        {&us, " 1/5/2027 ", QDate(2027, 1, 5)},
        {&us, "24.12.2026", {}},
        {&us, "2/30/2027", {}},
        {&de, "24.12.2026", christmas},
        {&de, "24.12.26", christmas},
        {&de, "5.1.2027", QDate(2027, 1, 5)},
        {&de, "2026-12-24", christmas},
        {&de, "12/24/2026", {}},
        {&de, "30.02.2027", {}},
        {&de, "", {}},
        {&us, "tomorrow", {}},
    };
    for (const auto& c : cases) {
        // A refusal comes back without a value and is turned into the invalid QDate that the
        // refused rows hold, so one comparison serves both kinds of row.
        const auto date = parse_date(QString::fromLatin1(c.typed), *c.locale);
        EXPECT_EQ(date.value_or(QDate()), c.date) << c.typed << " in " << c.locale->name().toStdString();
    }
}

TEST(DateTimeText, ReadsTheLocalesTimes)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // The US forms are read with and without seconds, and PM adds twelve hours: 2:05 PM is 14:05.
    EXPECT_EQ(parse_time(QStringLiteral("2:05 PM"), us), QTime(14, 5));
    EXPECT_EQ(parse_time(QStringLiteral("2:05:09 PM"), us), QTime(14, 5, 9));
    EXPECT_EQ(parse_time(QStringLiteral("14:05"), de), QTime(14, 5));
    // A single-digit hour is accepted although the German form shown to the user is HH:mm.
    EXPECT_EQ(parse_time(QStringLiteral("9:05"), de), QTime(9, 5));
    EXPECT_FALSE(parse_time(QStringLiteral("25:00"), de));
    // Both parts are read with the same locale and joined into one moment.
    EXPECT_EQ(parse_date_time(QStringLiteral("24.12.2026"), QStringLiteral("18:30"), de),
              QDateTime(QDate(2026, 12, 24), QTime(18, 30)));
}

TEST(DateTimeText, EmptyBoxesShowTheFormsTheyTake)
{
    // ISO comes first, then the locale's own form, shown with a four-digit year even though two
    // digits are read as well.
    EXPECT_EQ(date_forms(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("yyyy-MM-dd, M/d/yyyy"));
    EXPECT_EQ(date_forms(QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("yyyy-MM-dd, dd.MM.yyyy"));
    // The German time form is the same as the general one and is listed only once; the US form
    // differs and is added.
    EXPECT_EQ(time_forms(QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("HH:mm"));
    EXPECT_EQ(time_forms(QLocale(QLocale::English, QLocale::UnitedStates)), QStringLiteral("HH:mm, h:mm AP"));
}

}  // namespace
}  // namespace sendix::text
