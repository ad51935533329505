#include "tools/convert/page_names.h"

#include <filesystem>

namespace convert {

std::string page_path(const std::string& output, int index)
{
    if (index == 0)
        return output;
    const std::filesystem::path path(output);
    // Only the file name's own extension counts; a dot in a folder name
    // does not.
    std::filesystem::path name = path.filename();
    const std::string numbered = name.stem().string() + std::to_string(index) + name.extension().string();
    return (path.parent_path() / numbered).string();
}

}  // namespace convert
