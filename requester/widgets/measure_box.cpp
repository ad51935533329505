// The keys of a measurement box.
#include "widgets/measure_box.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace sendix::widgets {

namespace {

bool passes_unchanged(const QKeyEvent& key)
{
    if (key.key() == Qt::Key_Backspace || key.matches(QKeySequence::Copy))
        return true;
    // Leaving the box and moving in it change no text.
    switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Shift:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

}  // namespace

MeasureKey take_measure_key(QLineEdit& box, const QKeyEvent& key, const text::MeasureUnit& unit)
{
    if (passes_unchanged(key))
        return MeasureKey::Passes;
    const QString typed = key.text();
    if (typed.size() != 1)
        return MeasureKey::Dropped;
    const text::MeasureEdit edit = measure_key(box.text(), box.cursorPosition(), box.selectionStart(),
                                               int(box.selectedText().size()), typed.front(), unit);
    if (!edit.accepted)
        return MeasureKey::Dropped;
    box.setText(edit.text);
    box.setCursorPosition(edit.cursor);
    return MeasureKey::Changed;
}

}  // namespace sendix::widgets
