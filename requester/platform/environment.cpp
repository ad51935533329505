// Environment references.
#include "environment.h"

#include <unistd.h>

// Takes the process environment as a list of texts and looks "%name" values up in such a list, so
// a lookup sees only the entries its caller passes in.
extern char** environ;

namespace sendix::platform {

QStringList environment_entries()
{
    QStringList entries;
    for (char** e = environ; e && *e; ++e)
        entries.push_back(QString::fromLocal8Bit(*e));
    return entries;
}

std::optional<QString> resolve_environment_reference(const QString& value, const QStringList& entries, bool upper_case)
{
    if (!value.startsWith(QLatin1Char('%')))
        return value;
    const QString name = value.mid(1).toUpper();
    if (name.isEmpty())
        return std::nullopt;
    // The whole name must match: "%TEMP" must not pick up TEMPLATE=...
    for (const QString& entry : entries) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0 || entry.left(equals).toUpper() != name)
            continue;
        // Only the first "=" splits an entry: "OPTS=a=b" gives "a=b". A variable set to nothing
        // gives an empty text, not nullopt.
        const QString found = entry.mid(equals + 1);
        return upper_case ? found.toUpper() : found;
    }
    return std::nullopt;
}

}  // namespace sendix::platform
