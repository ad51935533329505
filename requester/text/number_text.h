// Reading the number a text starts with, and the one rounding rule (halves
// to the even neighbour) of every value the requester writes or shows.
#pragma once

#include <QStringView>

#include <cstdint>
#include <string_view>

namespace sendix::text {

// The number a text starts with: an optional sign, digits and at most one
// decimal point, stopped at the first other character; 0 when there is none.
// Always finite: too many digits are held at the largest double.
double number_at_start(std::string_view text);
double number_at_start(QStringView text);

// Nearest whole number, halves going to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2); NaN gives 0, infinities stay.
double round_to_even(double value);

// round_to_even held within the 16-bit range of the record and pen fields.
std::int16_t round_half_even_16(double value);

}  // namespace sendix::text
