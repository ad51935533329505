// Reading the number a text starts with, and the rounding rule the job values use.
#pragma once

#include <QStringView>

namespace sendix {

// An optional sign, digits and at most one decimal point, read from the start
// and stopped at the first other character; 0 when the text starts with none.
double leading_number(QStringView text);

// Nearest whole number, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
long long round_half_even(double value);

} // namespace sendix
