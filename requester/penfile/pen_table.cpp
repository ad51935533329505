// Pattern names of the pen table.
#include "penfile/pen_table.h"

namespace sendix::penfile {

std::string_view pattern_name(int index)
{
    // The coverage of each pattern, in the order the printer numbers them.
    static constexpr std::array<std::string_view, pattern_name_count> names{
        " 0 - Solid",  " 1 - 50.00%", " 2 - 25.00%", " 3 - 75.00%", " 4 - 12.50%", " 5 - 37.50%",
        " 6 - 62.50%", " 7 - 87.50%", " 8 -  6.25%", " 9 - 18.75%", "10 - 31.25%", "11 - 43.75%",
        "12 - 56.25%", "13 - 68.75%", "14 - 81.25%", "15 - 93.75%", "16 - Opaque"};
    if (index < 0 || index >= pattern_name_count)
        return {};
    return names[static_cast<std::size_t>(index)];
}

bool is_plot_resolution(int dpi)
{
    return dpi == 100 || dpi == 200 || dpi == 300 || dpi == 400;
}

}  // namespace sendix::penfile
