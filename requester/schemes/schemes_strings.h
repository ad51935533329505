// String-table entries of the printer title and the roll status line.
#pragma once

namespace sendix::schemes::str {
inline constexpr int RollInfoNotFound = 9207;  // "Roll Information Not Found!"
inline constexpr int RequestSuffix = 9208;     // "Request", after the machine type
}  // namespace sendix::schemes::str
