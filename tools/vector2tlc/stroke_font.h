// The stroke font that draws labels: printable ASCII as polylines on a small
// grid, 4 units wide and 6 from baseline to cap height, 2 below for
// descenders. Characters outside it draw nothing but still advance.
#pragma once

#include <string_view>

namespace vector2tlc {

inline constexpr int glyph_grid_width = 4;
inline constexpr int glyph_cap_height = 6;

// The glyph of c: polylines separated by blanks, each a run of two-digit
// points "xy" (x from 0 to 4, y from 0 to 9 with the baseline at 2). Empty
// for characters without one.
std::string_view glyph_strokes(unsigned char c);

}  // namespace vector2tlc
