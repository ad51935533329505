// The fixed date and time texts the requester shows and writes (the job data
// panel, the contents list, job files) and the parser that reads them back.
// ISO dates keep the text unambiguous in every locale.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <optional>

namespace sendix {

QString short_date_text(QDate date);   // 2026-12-21
QString medium_time_text(QTime time);  // 14:05
QString long_time_text(QTime time);    // 14:05:09

// Accepts what short_date_text writes, also with one-digit month and day.
std::optional<QDate> parse_date(const QString &text);
// Accepts 24-hour times with or without seconds and 12-hour times with AM/PM.
std::optional<QTime> parse_time(const QString &text);
// The date text and the time text read as one moment.
std::optional<QDateTime> parse_date_time(const QString &date_text, const QString &time_text);

} // namespace sendix
