// The output type table ([OutputTypes]) read by character position: the
// items of the four convert menus and what each asks of the exporter.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace sendix::conversion {

struct OutputType {
    QString extension;  // positions 1-3, blanks trimmed; "TLC" means no export
    QString caption;    // the first 19 characters, blanks trimmed
    QString code;       // the last two characters, handed to the exporter
    bool exports() const { return extension.toUpper() != QLatin1String("TLC"); }
};

// One entry per value, at most `max_items` (the menus hold 11).
std::vector<OutputType> output_types(const QStringList& values, int max_items = 11);

}  // namespace sendix::conversion
