// The date and time texts the requester writes and the parser that reads
// them back, in our fixed forms and in the locale's.
#include "text/date_time_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace sendix::text {
namespace {

const QString iso_date_form = QStringLiteral("yyyy-MM-dd");
const QString our_time_form = QStringLiteral("HH:mm");

// A run of exactly two of `letter` becomes one: for parsing, "d" and "M" also
// take two digits, while "dd" and "MM" would refuse a typed "5".
QString relaxed(QString format, QChar letter)
{
    const QString two(2, letter);
    const QRegularExpression pair(
        QStringLiteral("(?<!%1)%2(?!%1)")
            .arg(QRegularExpression::escape(QString(letter)), QRegularExpression::escape(two)));
    return format.replace(pair, QString(letter));
}

// The year of a format as four digits, or as two ("yy"); empty when the
// format has no two-digit year to widen.
QString with_year(const QString& format, bool four_digits)
{
    static const QRegularExpression years(QStringLiteral("y+"));
    QString out = format;
    return out.replace(years, four_digits ? QStringLiteral("yyyy") : QStringLiteral("yy"));
}

QStringList locale_date_forms(const QLocale& locale)
{
    QString base = locale.dateFormat(QLocale::ShortFormat);
    base = relaxed(relaxed(base, u'd'), u'M');
    // The two-digit form first: a four-digit form would read "26" as the year 26.
    QStringList forms;
    if (base.contains(QStringLiteral("yy")) && !base.contains(QStringLiteral("yyy")))
        forms << with_year(base, false);
    forms << with_year(base, true);
    return forms;
}

// The locale's time forms without the time zone some long forms carry.
QStringList locale_time_forms(const QLocale& locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*t+"));
    QStringList forms;
    for (QLocale::FormatType type : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QString form = locale.timeFormat(type);
        form.remove(zone);
        form = relaxed(relaxed(form, u'H'), u'h');
        if (!forms.contains(form))
            forms << form;
    }
    return forms;
}

std::optional<QDate> parse_iso_date(const QString& text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const auto match = iso.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parse_our_time(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    const int second = match.captured(3).isEmpty() ? 0 : match.captured(3).toInt();
    const QString half = match.captured(4).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (half == u"PM" ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

}  // namespace

QString short_date_text(QDate date)
{
    return date.toString(iso_date_form);
}
QString medium_time_text(QTime time)
{
    return time.toString(our_time_form);
}
QString long_time_text(QTime time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDate> parse_date(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    if (const auto date = parse_iso_date(text))
        return date;
    for (const QString& form : locale_date_forms(locale)) {
        QDate date = locale.toDate(text, form);
        if (!date.isValid())
            continue;
        // The toolkit reads a two-digit year as 19xx, or as the first
        // century under a four-digit form; a requested date is of ours.
        if (!form.contains(QStringLiteral("yyyy")) && date.year() < 2000)
            date = date.addYears(100);
        else if (date.year() < 100)
            date = date.addYears(2000);
        if (!date.isValid())
            continue;
        return date;
    }
    return std::nullopt;
}

std::optional<QTime> parse_time(const QString& typed, const QLocale& locale)
{
    const QString text = typed.trimmed();
    if (const auto time = parse_our_time(text))
        return time;
    for (const QString& form : locale_time_forms(locale)) {
        const QTime time = locale.toTime(text, form);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<QDateTime> parse_date_time(const QString& date_text, const QString& time_text, const QLocale& locale)
{
    const auto date = parse_date(date_text, locale);
    const auto time = parse_time(time_text, locale);
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

QString date_forms(const QLocale& locale)
{
    const QString local = with_year(locale.dateFormat(QLocale::ShortFormat), true);
    return local == iso_date_form ? iso_date_form : iso_date_form + QStringLiteral(", ") + local;
}

QString time_forms(const QLocale& locale)
{
    const QString local = locale.timeFormat(QLocale::ShortFormat);
    return local == our_time_form ? our_time_form : our_time_form + QStringLiteral(", ") + local;
}

}  // namespace sendix::text
