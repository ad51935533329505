// A keyed reflection per position over printable ASCII: c -> k - c (mod n).
// A reflection is its own inverse, so one routine enciphers and deciphers.
//
// Position 0 pairs the blank with a capital letter chosen by the key, and
// every later position pairs the blank with a non-blank character. So a
// result begins with a blank only when the text begins with that letter, and
// a text that does not begin with it never gives an all-blank result; the
// configuration writer steers around that one letter by its case.
#include "cipher.h"

#include "platform/file_stamps.h"
#include "platform/paths.h"
#include "user_settings.h"

#include <QDir>
#include <QSettings>

namespace sendix::config {
namespace {

constexpr int first_printable = 0x20;
constexpr int printable_count = 95;  // 0x20 .. 0x7E

int key_byte(const QByteArray& key, int i)
{
    if (key.isEmpty())
        return 0;
    return static_cast<unsigned char>(key[i % key.size()]);
}

// The reflection constant of position i, never 0 (0 would fix the blank).
int position_constant(const QByteArray& key, int i)
{
    if (i == 0) {
        int sum = 0;
        for (char c : key)
            sum += static_cast<unsigned char>(c);
        return 'A' - first_printable + sum % 26;  // the blank's partner is 'A'..'Z'
    }
    const int k = (key_byte(key, i) * 7 + key_byte(key, i * 3 + 1) + i * 31) % printable_count;
    return k == 0 ? 1 : k;
}

}  // namespace

QByteArray cipher_text(const QByteArray& text, const QByteArray& key, std::int32_t)
{
    QByteArray result = text;
    for (int i = 0; i < result.size(); ++i) {
        const int c = static_cast<unsigned char>(result[i]);
        if (c < first_printable || c >= first_printable + printable_count)
            continue;  // control bytes and UTF-8 sequences stay as they are
        const int k = position_constant(key, i);
        const int mapped = ((k - (c - first_printable)) % printable_count + printable_count) % printable_count;
        result[i] = static_cast<char>(first_printable + mapped);
    }
    return result;
}

QString cipher_text(const QString& text, const QString& key, std::int32_t mode)
{
    return QString::fromUtf8(cipher_text(text.toUtf8(), key.toUtf8(), mode));
}

QString cipher_key_setting()
{
    const QString key = open_user_settings()->value(QStringLiteral("Settings/CipherKey")).toString();
    return key.isEmpty() ? QString::fromLatin1(default_cipher_key) : key;
}

std::int16_t touch_files(const QString& pattern, const QDateTime& when, std::int32_t)
{
    const QString folder = platform::folder_part(pattern);
    QString name_pattern = pattern.mid(pattern.lastIndexOf(QLatin1Char('/')) + 1);
    // "*.*" means every file here, also those without a dot in their name.
    if (name_pattern == QLatin1String("*.*"))
        name_pattern = QStringLiteral("*");
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    int stamped = 0;
    for (const QString& name : dir.entryList({name_pattern}, QDir::Files | QDir::Hidden))
        if (platform::stamp_file(dir.filePath(name), when))
            ++stamped;
    return static_cast<std::int16_t>(stamped > 32767 ? 32767 : stamped);
}

}  // namespace sendix::config
