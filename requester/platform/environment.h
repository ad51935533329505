// Environment references of the configuration: a value "%name" stands for the
// environment variable of that name.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sendix::platform {

// The process environment as "NAME=value" entries, in the order the system
// keeps them.
QStringList environment_entries();

// For a value beginning with "%": the rest, upper-cased, names a variable;
// the first entry of that name (compared in capitals) gives its value, in
// capitals when `upper_case` is set. No such entry: no value. A value
// without "%" is returned as it is.
std::optional<QString> resolve_environment_reference(const QString& value, const QStringList& entries,
                                                     bool upper_case = true);

}  // namespace sendix::platform
