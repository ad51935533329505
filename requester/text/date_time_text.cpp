// The date and time texts the requester writes and the parser that reads
// them back.
#include "text/date_time_text.h"

#include <QRegularExpression>

namespace sendix {

QString short_date_text(QDate date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
QString medium_time_text(QTime time) { return time.toString(QStringLiteral("HH:mm")); }
QString long_time_text(QTime time) { return time.toString(QStringLiteral("HH:mm:ss")); }

std::optional<QDate> parse_date(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const auto match = iso.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parse_time(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    const auto match = form.match(text.trimmed());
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

std::optional<QDateTime> parse_date_time(const QString &date_text, const QString &time_text)
{
    const auto date = parse_date(date_text);
    const auto time = parse_time(time_text);
    if (!date || !time)
        return std::nullopt;
    return QDateTime(*date, *time);
}

} // namespace sendix
