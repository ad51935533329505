// The orientation table: codes to flags, composition of codes, and view
// tiles mapped to file tiles.
#include "viewer/engine/orientation.h"

#include "viewer/engine/bitmap.h"

namespace engine {

void turn_tile(std::uint8_t* tile, int code)
{
    code = orientation_normalise(code);
    if (code & 1)
        rotate_tile_90(tile);
    if (code & 2)
        rotate_tile_180(tile);
    if (code & 4)
        flip_tile_vertical(tile);
}

}  // namespace engine
