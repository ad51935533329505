// Numbers read from the start of a text, and the rounding rule of job values.
#include "text/number_text.h"

#include <cmath>
#include <string>

namespace sendix {

double leading_number(QStringView text)
{
    std::string digits;
    qsizetype i = 0;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        digits += char(text[i++].unicode());
    bool point = false;
    bool any_digit = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits += char(c.unicode());
            any_digit = true;
        } else if (c == u'.' && !point) {
            digits += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!any_digit)
        return 0.0;
    return std::strtod(digits.c_str(), nullptr);
}

long long round_half_even(double value)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even
    // unless someone changed it; the explicit form does not depend on that.
    const double lower = std::floor(value);
    const double diff = value - lower;
    double result = lower;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(lower, 2.0) != 0.0))
        result = lower + 1.0;
    return static_cast<long long>(result);
}

} // namespace sendix
