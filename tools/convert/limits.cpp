/*
 * Checks an image's size and returns the text of the first limit it breaks, or null when it breaks
 * none.
 */
#include "tools/convert/limits.h"

namespace convert {

const char* image_size_problem(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return "the image is empty";
    if (width > max_width)
        return "the image is wider than 262 144 pixels";
    if (height > max_height)
        return "the image is higher than 2 097 152 lines";
    // Both sides are bounded by now, so the product is at most 2^39 and cannot overflow.
    if (width * height > max_pixels)
        return "the image has more than 2^37 pixels";
    return nullptr;
}

}  // namespace convert
