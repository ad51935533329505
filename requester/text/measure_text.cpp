// Measurement texts and their key rule.
#include "text/measure_text.h"

#include "text/number_text.h"

#include <algorithm>

namespace sendix::text {

QString measure_text(double value, const MeasureUnit& unit)
{
    QString number = QString::number(value, 'f', unit.decimals);
    // A rounded negative zero is a plain zero.
    if (number.startsWith(u'-') && number_at_start(number) == 0.0)
        number.remove(0, 1);
    return number + unit.suffix;
}

qsizetype measure_number_length(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() &&
           (text[n].isDigit() || text[n] == u'.' || (n == 0 && (text[n] == u'-' || text[n] == u'+'))))
        ++n;
    return n;
}

MeasureEdit measure_key(const QString& text, int cursor, int selection_start, int selection_length, QChar typed,
                        const MeasureUnit& unit)
{
    MeasureEdit edit;
    const bool point = typed == u'.';
    if (!(typed.isDigit() && typed.unicode() < 128) && !(point && unit.decimals > 0))
        return edit;
    const int number_end = int(measure_number_length(text));
    int caret = selection_length > 0 ? selection_start : cursor;
    if (caret < 0 || caret > number_end)
        return edit;
    QString number = text.left(number_end);
    if (selection_length > 0)
        number.remove(caret, std::min(selection_start + selection_length, number_end) - caret);

    const qsizetype old_point = number.indexOf(u'.');
    if (point) {
        if (old_point < 0) {
            number.insert(caret, u'.');
        } else if (old_point >= caret) {
            number = number.left(caret) + u'.' + number.mid(old_point + 1);
        } else {
            caret = int(old_point);  // the point stays; the cursor goes after it
        }
    } else if (old_point >= 0 && caret > old_point) {
        const int place = caret - int(old_point);  // 1 for the first decimal
        if (place > unit.decimals)
            return edit;
        if (caret < number.size())
            number[caret] = typed;
        else
            number.insert(caret, typed);
    } else {
        number.insert(caret, typed);
    }
    const int typed_end = caret + 1;

    // The rebuilt number may gain or lose digits (a leading zero, the
    // decimals): the cursor keeps its place relative to the point.
    const QString rebuilt = measure_text(number_at_start(number), unit);
    const int rebuilt_end = int(measure_number_length(rebuilt));
    const qsizetype new_point = rebuilt.left(rebuilt_end).indexOf(u'.');
    const qsizetype point_now = number.indexOf(u'.');
    int at;
    if (point_now >= 0 && typed_end > point_now && new_point >= 0) {
        at = int(new_point) + (typed_end - int(point_now));
    } else {
        const int whole_before = int(point_now >= 0 ? point_now : number.size());
        const int whole_after = int(new_point >= 0 ? new_point : rebuilt_end);
        at = whole_after - (whole_before - typed_end);
    }
    edit.accepted = true;
    edit.text = rebuilt;
    edit.cursor = std::clamp(at, 0, rebuilt_end);
    return edit;
}

}  // namespace sendix::text
