// Reading [OutputTypes] values by position.
#include "conversion/output_types.h"

namespace sendix::conversion {

// Cuts each string into three overlapping fields by position and stops at max_items, so a zero or
// negative limit gives an empty list.
std::vector<OutputType> output_types(const QStringList& values, int max_items)
{
    std::vector<OutputType> types;
    for (const QString& value : values) {
        if (static_cast<int>(types.size()) >= max_items)
            break;
        types.push_back({value.left(3).trimmed(), value.left(19).trimmed(), value.right(2)});
    }
    return types;
}

}  // namespace sendix::conversion
