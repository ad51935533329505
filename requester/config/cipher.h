// The cipher that keeps the master password and the pull-down entries and
// passwords unreadable in Sendix.ini, and the stamping of a job's files.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace sendix::config {

// The key used when no setting names another one.
inline constexpr const char* default_cipher_key = "3?%0+;9]-[6$:4!/.7*2<~^5>&8=_{1)}(#";

// The key in use: the per-user or system-wide setting "CipherKey" of group
// "Settings", else the default. Every installation that shares a Sendix.ini
// must use the same key.
QString cipher_key_setting();

// Enciphers a plain text and deciphers a stored one: applying it twice gives
// the text back. The result has the same length and holds no line break the
// text did not hold; it begins with a blank only when the text begins with
// one capital letter chosen by the key, and so is all blanks only for one
// text of each length (the configuration writer steers around both). Bytes
// outside printable ASCII pass through unchanged. `mode` has no effect.
QByteArray cipher_text(const QByteArray& text, const QByteArray& key, std::int32_t mode = 0);
QString cipher_text(const QString& text, const QString& key, std::int32_t mode = 0);

// Gives every file matching `pattern` (a folder followed by "/*.*", or any
// wildcard pattern in the last component) the modification time `when`.
// The result is not checked by callers; it is the number of files stamped.
std::int16_t touch_files(const QString& pattern, const QDateTime& when, std::int32_t mode = 2);

}  // namespace sendix::config
