// Environment references of the configuration: a value "%name" stands for the
// environment variable of that name.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sendix {

// The process environment as "NAME=value" entries, in the order the system
// keeps them.
QStringList environment_entries();

// For a value beginning with "%": the rest upper-cased is a name N; the first
// entry whose upper-cased text begins with N gives the text after its first
// "=", taken from the upper-cased entry. No match: no value. A value without
// "%" is returned as it is.
std::optional<QString> resolve_environment_reference(const QString &value,
                                                     const QStringList &entries);

} // namespace sendix
