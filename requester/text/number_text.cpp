// Numbers read from the start of a text, and the rounding rule.
#include "text/number_text.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace sendix::text {

double number_at_start(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Digits are gathered as a text and converted once, so that "0.1" reads
    // exactly as the compiler reads it.
    std::string digits;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (c == '.' && !point) {
            point = true;
            digits.push_back(c);
        } else {
            break;
        }
    }
    if (digits.empty() || digits == ".")
        return 0.0;
    // Too many digits for a double are held at its largest value, never infinity.
    const double value = std::min(std::strtod(digits.c_str(), nullptr), std::numeric_limits<double>::max());
    return negative ? -value : value;
}

double number_at_start(QStringView text)
{
    // A character outside ASCII is never a digit, a sign or the point, so the
    // UTF-8 form reads alike.
    return number_at_start(std::string_view(text.toUtf8()));
}

double round_to_even(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::nearbyint(value);  // the default rounding mode is to nearest, ties to even
}

std::int16_t round_half_even_16(double value)
{
    const double r = round_to_even(value);
    if (r <= std::numeric_limits<std::int16_t>::min())
        return std::numeric_limits<std::int16_t>::min();
    if (r >= std::numeric_limits<std::int16_t>::max())
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(r);
}

}  // namespace sendix::text
