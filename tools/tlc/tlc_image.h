// Whole TLC images to and from PBM, one tile row at a time: memory holds one
// band of tile-height rows whatever the image's height.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tools/tlc/pbm.h"
#include "viewer/engine/tlc_file.h"
#include "viewer/engine/tlc_store.h"

namespace tlc {

// The most memory one band of tile rows may take; wider images would need
// more than a workstation has.
inline constexpr std::size_t max_band_bytes = std::size_t{1} << 30;

// Opens path into file, or fails with the tool's message when it cannot be
// opened or its main image is not a valid TLC image.
void open_or_fail(engine::Tlc_File& file, const char* path);
// The file's miniview, read; fails when there is none or it is not a valid
// TLC image.
engine::Tlc_Store& miniview_or_fail(engine::Tlc_File& file);

// Writes the image, cropped by its Origin and Size, to out (made with the
// store's width and height).
void decode_image(engine::Tlc_Store& store, Pbm_Writer& out);

struct Encode_Settings {
    std::int32_t tile_width = 512;
    std::int32_t tile_height = 512;
    std::int32_t compaction = 0;
    std::int32_t density = 400;
    std::int32_t origin_x = 0;
    std::int32_t origin_y = 0;
};

// Writes the whole image from in as a complete TLC image at store.file:
// tiles in row-major order over the smallest grid holding the origin and
// the image, every bit outside the image 0. With miniview_follows the
// header names a miniview at the position just after the table, which
// store.miniview then holds.
void encode_image(Pbm_Reader& in, engine::Tlc_Store& store, const Encode_Settings& settings, bool miniview_follows);

}  // namespace tlc
