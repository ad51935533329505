// The fixed date and time texts the requester shows and writes (the job data
// panel, the contents list, job files) and the parser that reads them back.
// ISO dates keep the text unambiguous in every locale; what users type in
// their desktop's own short forms is read too.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>

#include <optional>

namespace sendix::text {

QString short_date_text(QDate date);   // 2026-12-21
QString medium_time_text(QTime time);  // 14:05
QString long_time_text(QTime time);    // 14:05:09

// Accepts what short_date_text writes (also with one-digit month and day)
// and the locale's short date form, its year in two or four digits (12/24/2026
// and 12/24/26 in an American locale, 24.12.2026 in a German one). Two-digit
// years are of this century.
std::optional<QDate> parse_date(const QString& text, const QLocale& locale = QLocale());
// Accepts 24-hour times with or without seconds, 12-hour times with AM/PM,
// and the locale's short and long time forms.
std::optional<QTime> parse_time(const QString& text, const QLocale& locale = QLocale());
// The date text and the time text read as one moment.
std::optional<QDateTime> parse_date_time(const QString& date_text, const QString& time_text,
                                         const QLocale& locale = QLocale());

// What the date and time boxes show while empty: the forms they take.
QString date_forms(const QLocale& locale = QLocale());  // "yyyy-MM-dd, M/d/yyyy"
QString time_forms(const QLocale& locale = QLocale());  // "HH:mm, h:mm AP"

}  // namespace sendix::text
