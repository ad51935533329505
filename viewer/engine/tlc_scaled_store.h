// The reduced image of a TLC image: its tiles are computed on demand from the
// full image in run form and kept in a temporary TLC file (the "Shrink temp"
// file), so each is computed once and afterwards read back.
#pragma once

#include <cstdint>

#include "viewer/engine/tlc_store.h"
#include "viewer/support/guarded_alloc.h"

namespace engine {

class Tlc_Scaled_Store : public Tlc_Store {
public:
    // One tile of source shrinks (or grows) to piece_width x piece_height
    // pixels. The geometry fields are left to the creator (set_up does it
    // the way the viewer's display does).
    Tlc_Scaled_Store(Tlc_Store* source, std::int32_t piece_width, std::int32_t piece_height);
    ~Tlc_Scaled_Store() override;

    // The reduced image's size, origin, tiles and density from the source
    // and the piece size; the tile size stays the source's. Returns 1 when
    // the work buffer cannot be had.
    [[nodiscard]] std::int32_t set_up();

    // Computes the tile, or reads it back from the temp file when it was
    // computed before.
    [[nodiscard]] std::int32_t read_tile(std::uint8_t* buffer, std::int32_t column, std::int32_t row) override;

    // A null path uses no temp file. Otherwise the file is created empty
    // (mode "w+b") and made ready for writing tiles.
    [[nodiscard]] std::int32_t open_temp(const char* path);
    // Completes the temp file as a TLC file of the tiles computed, and
    // closes it.
    [[nodiscard]] std::int32_t close_temp();

    Tlc_Store* source;
    std::int32_t piece_width;
    std::int32_t piece_height;
    // One source tile scaled to the piece size.
    support::Guarded_Ptr<std::uint8_t[]> work;
    const char* temp_path = nullptr;

private:
    Open_File temp_file_;
    bool holds_tile(std::int32_t column, std::int32_t row) const;
};

}  // namespace engine
