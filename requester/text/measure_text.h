// Measurement boxes (pen table borders, force-size length and margins): a
// number in the display unit's format followed by the unit suffix, and the
// rule by which a typed key changes such a text.
#pragma once

#include <QString>

namespace sendix::text {

struct MeasureUnit {
    QString suffix;    // " mm" or the inch mark
    int decimals = 2;  // 0 for millimetres, 2 for inches
};

// `value` in the unit's format, followed by its suffix ("25 mm", "1.50\"").
QString measure_text(double value, const MeasureUnit& unit);

// The number part of a measurement text: its leading sign, digits and point.
qsizetype measure_number_length(const QString& text);

struct MeasureEdit {
    bool accepted = false;  // false: the key is dropped and the box unchanged
    QString text;           // the rebuilt text
    int cursor = 0;         // after the typed character
};

// A digit, or a point where the unit has decimals, typed at `cursor` with
// `selection_start`/`selection_length` selected (length 0 for none). Refused
// inside the suffix. A point where there is one at or after the caret moves
// it there and drops the digits between; a digit within the decimals
// overwrites, one past them is refused. Every other key is refused: the
// caller lets Backspace and Ctrl+C act normally before asking.
MeasureEdit measure_key(const QString& text, int cursor, int selection_start, int selection_length, QChar typed,
                        const MeasureUnit& unit);

}  // namespace sendix::text
