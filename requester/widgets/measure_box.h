// A measurement box's keys: the line edits of the pen table's borders and the
// force-size length and margins take a typed key through the measurement
// rule instead of editing freely.
#pragma once

#include "text/measure_text.h"

class QKeyEvent;
class QLineEdit;

namespace sendix::widgets {

enum class MeasureKey {
    Passes,   // a key that edits nothing (Backspace, Copy, moving, leaving): the box handles it
    Dropped,  // refused by the rule: the box stays as it was
    Changed,  // the rule rebuilt the text and placed the caret
};

// Applies `key` to `box`; the caller lets a key that passes go on to the box
// and swallows the others.
MeasureKey take_measure_key(QLineEdit& box, const QKeyEvent& key, const text::MeasureUnit& unit);

}  // namespace sendix::widgets
